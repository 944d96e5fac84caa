// The toolkit's shared rules over the Win32 backend: the anchor layout, a
// label sized to its text, the log's lines, the spin box's clamping, the
// close road and an exception in a click, on real Win32 windows.
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

HWND ChildOfClass(HWND parent, const wchar_t* cls, int index = 0)
{
    struct Search {
        const wchar_t* cls;
        int index;
        HWND found;
    } s{cls, index, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[32]{};
            GetClassNameW(child, name, 32);
            if (_wcsicmp(name, s->cls) == 0 && IsWindowVisible(child) && s->index-- == 0) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

class Win32Toolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(200, 100);
        form->SetCaption("Toolkit test");
        form->SetFont({"Tahoma", 8});
    }
    void TearDown() override { delete form; }
    HWND FormWindow() const { return FindWindowW(nullptr, L"Toolkit test"); }
    TForm* form = nullptr;
};

TEST_F(Win32Toolkit, AnchoredControlsFollowTheClientArea)
{
    auto* memo = new TscMemo(form);
    memo->Design(8, 8, 184, 60, akLeft | akTop | akRight | akBottom, 200, 100);
    auto* button = new TscButton(form);
    button->Design(120, 72, 72, 20, akRight | akBottom, 200, 100);
    form->SetClientWidth(300);
    form->SetClientHeight(150);
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_EQ(form->ClientHeight(), 150);
    EXPECT_EQ(memo->BoundsRect(), (TRect{8, 8, 284, 110}));
    EXPECT_EQ(button->BoundsRect(), (TRect{220, 122, 72, 20}));
}

TEST_F(Win32Toolkit, ALabelTakesItsTextsExtentAndKeepsItsPlace)
{
    auto* label = new TscLabel(form);
    label->SetBounds(8, 80, 10, 10);
    label->SetCaption("Channel");
    const int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 10);
    EXPECT_GT(label->Height(), 0);
    label->SetCaption("Channel Count:");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Left(), 8);
    EXPECT_EQ(label->Top(), 80);
}

TEST_F(Win32Toolkit, TheLogCountsTheLinesAddedNotTheWrappedOnes)
{
    auto* memo = new TscMemo(form);
    memo->Design(0, 0, 120, 60, akLeft | akTop, 200, 100);
    EXPECT_EQ(memo->Lines()->Count(), 0);
    memo->Lines()->Add("Output on USBDMX Pro port: VIRT0001  Firmware: 1.44, long enough to wrap twice");
    memo->Lines()->Add("  Break: 11  Mark: 12  Frame: 40");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ((*memo->Lines())[1], UnicodeString("  Break: 11  Mark: 12  Frame: 40"));
    memo->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);
}

TEST_F(Win32Toolkit, TheSpinBoxClampsSetAndTypedValuesToItsRange)
{
    auto* spin = new TscSpinEdit(form);
    spin->Design(0, 0, 60, 21, akLeft | akTop, 200, 100);
    spin->SetMinValue(0);
    spin->SetMaxValue(512);
    spin->SetValue(600);
    EXPECT_EQ(spin->ValueAsInt(), 512);
    spin->SetValue(-4);
    EXPECT_EQ(spin->ValueAsInt(), 0);
    form->Show();
    HWND edit = ChildOfClass(FormWindow(), L"Edit");
    ASSERT_NE(edit, nullptr);
    struct Row {
        const wchar_t* typed;
        int value;
    };
    // Digits of any script count by their value (here Arabic-Indic 3 and 0).
    for (const Row& r : {Row{L"24", 24}, Row{L"9999", 512}, Row{L"\x0663\x0660", 30}}) {
        SetWindowTextW(edit, r.typed);
        EXPECT_EQ(spin->ValueAsInt(), r.value);
    }
}

TEST_F(Win32Toolkit, ARefusedCloseKeepsTheWindowAndAnAllowedOneHidesIt)
{
    bool canClose = false;
    int asked = 0;
    form->OnCloseQuery = [&](TObject*, bool& CanClose) {
        ++asked;
        CanClose = canClose;
    };
    form->Show();
    ASSERT_TRUE(form->Showing());
    form->Close();
    EXPECT_TRUE(form->Showing());
    // The title bar's close button and the system menu send WM_CLOSE.
    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(SendMessageW(FormWindow(), WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(asked, 3);
    canClose = true;
    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Showing());
}

TEST_F(Win32Toolkit, AnExceptionInAClickShowsTheErrorBoxAndTheWindowGoesOn)
{
    std::vector<TDialogRequest> shown;
    const TDialogHook previous = SetDialogHook([&](const TDialogRequest& r) {
        shown.push_back(r);
        return int(mrOk);
    });
    auto* button = new TscButton(form);
    button->Design(8, 8, 80, 24, akLeft | akTop, 200, 100);
    button->SetCaption("Read Snapshot");
    button->OnClick = [](TObject*) { throw std::runtime_error("No interface is open"); };
    form->Show();
    HWND window = ChildOfClass(FormWindow(), L"Button");
    ASSERT_NE(window, nullptr);
    SendMessageW(window, BM_CLICK, 0, 0);
    SetDialogHook(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Source, TDialogSource::Exception);
    EXPECT_EQ(shown[0].Text, UnicodeString("No interface is open."));
    EXPECT_TRUE(form->Showing());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
