// A form's place (top, left, height, width) kept in a settings file section,
// for every window of the program: read back with the checks of
// WindowPlacement.h, so a place that cannot work is brought back, and written
// only while the window is neither maximized nor minimized.
#pragma once

#include "vcl/Forms.h"
#include "base/IniFile.h"

#include <string>

// `smallestClient`: the client size below which the window's controls no
// longer fit; a stored size smaller than it (with the frame) is raised to it.
void LoadFormPlace(TForm& form, const TIniFile& ini, const std::string& section, TSize smallestClient = {});
void SaveFormPlace(const TForm& form, TIniFile& ini, const std::string& section);
