// Records every dialog the program asks for, instead of showing it, for as
// long as it lives. An optional action runs inside the dialog, as a user
// would act while a modal box is open.
#pragma once

#include "base/Dialogs.h"

#include <functional>
#include <string>
#include <vector>

class DialogRecorder {
public:
    DialogRecorder()
    {
        FPrevious = SetDialogHook([this](const TDialogRequest& r) {
            Requests.push_back(r);
            if (WhileOpen)
                WhileOpen(r);
            return int(mrOk);
        });
    }
    ~DialogRecorder() { SetDialogHook(std::move(FPrevious)); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Each dialog's text, UTF-8, oldest first.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Requests)
            texts.push_back(UiToUtf8(r.Text));
        return texts;
    }
    // All texts, one a line: for failure messages.
    std::string Joined() const
    {
        std::string joined;
        for (const std::string& text : Texts())
            joined += text + '\n';
        return joined;
    }

    std::vector<TDialogRequest> Requests;
    std::function<void(const TDialogRequest&)> WhileOpen;

private:
    TDialogHook FPrevious;
};
