// Records every dialog the program asks for, instead of showing it, for as
// long as it lives. An optional action runs inside the dialog, as a user
// would act while a modal box is open.
#pragma once

#include "vcl/Dialogs.h"

#include <QStringList>
#include <functional>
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

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& r : Requests)
            texts << r.Text;
        return texts;
    }

    std::vector<TDialogRequest> Requests;
    std::function<void(const TDialogRequest&)> WhileOpen;

private:
    TDialogHook FPrevious;
};
