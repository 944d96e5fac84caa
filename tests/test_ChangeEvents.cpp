// A combo box's and a spin edit's change handlers: they run for what a user
// does, not for the program's own settings.
#include "vcl/Forms.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace {

void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(ChangeEvents, AComboBoxTellsAUsersChoiceOnly)
{
    TForm form(300, 200);
    auto* combo = new TscComboBox(&form);
    combo->SetBounds(10, 10, 120, 22);
    combo->Items()->Add("Decimal");
    combo->Items()->Add("Hexadecimal");
    std::vector<int> seen;
    combo->OnChange = [&](TObject*) { seen.push_back(combo->ItemIndex()); };
    combo->SetItemIndex(0);
    form.Show();
    EXPECT_TRUE(seen.empty()) << "the program's own choice";
    PressKey(QtPeer<QComboBox>(combo), Qt::Key_Down);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(ChangeEvents, ASpinEditTellsAUsersStepOnly)
{
    TForm form(300, 200);
    auto* spin = new TscSpinEdit(&form);
    spin->SetBounds(10, 10, 60, 22);
    spin->SetMinValue(0);
    spin->SetMaxValue(512);
    std::vector<int> seen;
    spin->OnChange = [&](TObject*) { seen.push_back(spin->ValueAsInt()); };
    spin->SetValue(7);
    spin->SetMaxValue(5); // clamps the value to 5
    EXPECT_TRUE(seen.empty()) << "the program's own values";
    form.Show();
    PressKey(QtPeer<QSpinBox>(spin), Qt::Key_Down);
    EXPECT_EQ(seen, std::vector<int>{4});
}

} // namespace
