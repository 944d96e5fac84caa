// The guard every event handler of the toolkit runs inside (a control's
// click or change, a painted control's paint, keys and clicks, a form's
// create, close query and resize): an exception that escapes the handler is
// shown in the standard exception box (its text and a full stop) and the
// event loop goes on.
//
// It sits below both the controls (Controls.cpp, PaintBox.cpp) and the forms
// and application (Forms.cpp), so that the controls need nothing of the
// forms, which build on them. TApplication::Guard and ShowException hand on
// to it.
#pragma once

#include <exception>
#include <functional>

// The standard exception box: the message followed by a full stop.
void ShowExceptionBox(const std::exception& e);

// Runs a handler; an exception that escapes goes to the exception box.
void GuardHandler(const std::function<void()>& handler);
