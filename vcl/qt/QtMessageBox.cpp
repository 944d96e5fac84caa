/*
 * Turns a dialog request into a modal QMessageBox and the click back into a modal result. The
 * request's type picks the icon and the title, and one table of button pairs serves both
 * directions: it adds the requested buttons before exec() and translates the clicked one after it.
 */
#include "QtMessageBox.h"

#include "QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// mtCustom has no title of its own: it leaves the switch and gets the application's name.
QString TitleFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    return QApplication::applicationName();
}

// The real modal box. Its exec() is a nested event loop, so clicks, posted
// events and handed-over timer ticks keep running while it is open.
} // namespace

int ShowMessageBox(const TDialogRequest& r)
{
    QMessageBox box(IconFor(r.Type), TitleFor(r.Type), ToQString(r.Text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    struct Pair { TMsgDlgBtn vcl; QMessageBox::StandardButton qt; int result; };
    const Pair pairs[] = {{mbYes, QMessageBox::Yes, mrYes},
                          {mbNo, QMessageBox::No, mrNo},
                          {mbOK, QMessageBox::Ok, mrOk},
                          {mbCancel, QMessageBox::Cancel, mrCancel}};
    // Buttons is tested bit by bit: a request with mbYes and mbNo set adds two buttons, and a
    // click on No returns mrNo.
    for (const Pair& p : pairs)
        if (r.Buttons & p.vcl)
            box.addButton(p.qt);
    // A request that names none of the four buttons gets OK, which the table below turns into
    // mrOk.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    const int clicked = box.exec();
    for (const Pair& p : pairs)
        if (clicked == p.qt)
            return p.result;
    return mrCancel;
}

