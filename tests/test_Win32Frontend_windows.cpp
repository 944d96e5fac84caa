// The Win32 front end: message loop and hand-over, the message box, the
// dark look, DPI scaling and the form window's close road.
#include "vcl/win32/Application.h"
#include "vcl/win32/Controls.h"
#include "vcl/win32/DarkTheme.h"
#include "vcl/win32/Dpi.h"
#include "vcl/win32/FormWindow.h"
#include "vcl/win32/MessageBox.h"

#include "base/Dialogs.h"
#include "base/Synchronize.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A form window whose close query answers `mayClose` and counts the times
// it was asked; `destroyed` once the window is gone.
struct CountedForm {
    bool mayClose = false;
    int asked = 0;
    bool destroyed = false;
    // The window is given the address of this member and both handlers capture `this`, so the
    // object has to stay in place and outlive the window. A copy would carry handlers that still
    // point at the first object.
    win32::FormCallbacks callbacks;
    HWND window = nullptr;

    explicit CountedForm(const wchar_t* caption, bool mayCloseAtFirst = false) : mayClose(mayCloseAtFirst)
    {
        callbacks.CloseQuery = [this] {
            ++asked;
            return mayClose;
        };
        callbacks.Destroyed = [this] { destroyed = true; };
        window = win32::CreateFormWindow(caption, 200, 100, &callbacks);
    }
};

// Handles the messages waiting, then says whether a quit request was among
// them, and takes it.
bool QuitRequestWaits()
{
    win32::ProcessWaitingMessages();
    MSG quit;
    // The filter picks out WM_QUIT alone, and removing it keeps it from ending the message loop of
    // a later test.
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

class Win32Frontend : public ::testing::Test {
protected:
    // googletest runs this once per suite, and Win32Controls inherits it, so InitializeApplication
    // has to bear being called more than once in a process.
    static void SetUpTestSuite() { win32::InitializeApplication(); }
};

TEST_F(Win32Frontend, HandedOverCallRunsInTheMessageLoopOnTheMainThread)
{
    bool ranOnMain = false;
    std::thread worker([&] {
        // Synchronize holds the worker until its call has run. The loop must therefore run before
        // the join; the other way round, both threads would wait for each other.
        Synchronize([&] {
            ranOnMain = IsMainThread();
            win32::Terminate(7);
        });
    });
    EXPECT_EQ(win32::RunMessageLoop(), 7);
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(Win32Frontend, ProcessMessagesHandlesWaitingMessagesAndKeepsAQuitForTheLoop)
{
    std::vector<int> order;
    // The call runs on the main thread inside ProcessMessages, so `order` is touched by that
    // thread alone and needs no lock.
    std::thread worker([&] { Synchronize([&] { order.push_back(1); }); });
    // The worker waits until its call has run; ProcessMessages runs it.
    while (order.empty())
        win32::ProcessMessages();
    worker.join();
    // The quit is already pending when ProcessMessages runs. If that call swallowed it,
    // RunMessageLoop would be left waiting for a quit that no longer comes.
    win32::Terminate(3);
    win32::ProcessMessages();
    EXPECT_EQ(win32::RunMessageLoop(), 3);
    EXPECT_EQ(order, std::vector<int>{1});
}

TEST_F(Win32Frontend, MessageBoxRunsHandedOverCallsWhileOpenAndReturnsThePressedButton)
{
    // A worker's call runs inside the box's own modal loop and presses "No".
    bool found = false;
    // The worker has to start before MessageDlg, which holds the main thread until the box closes.
    // It looks for the box by its title for up to 500 * 10 ms, or five seconds, and then hands its
    // call over either way, so `found` tells whether the box was there.
    std::thread worker([&] {
        for (int i = 0; i < 500 && !FindWindowW(nullptr, L"Confirm"); ++i)
            Sleep(10);
        Synchronize([&] {
            HWND box = FindWindowW(nullptr, L"Confirm");
            found = box != nullptr;
            // Posted, not sent, so that the handed-over call returns to the box's loop before the
            // box handles its button and closes.
            if (box)
                PostMessageW(box, WM_COMMAND, IDNO, 0);
        });
    });
    const int result = MessageDlg("Save the changes?", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, 0);
    worker.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(result, mrNo);
}

TEST(Win32MessageBox, StyleAndResultTable)
{
    struct Row {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        unsigned icon, set;
    };
    const Row rows[] = {
        {TMsgDlgType::mtError, mbOK, MB_ICONERROR, MB_OK},
        {TMsgDlgType::mtWarning, mbOK | mbCancel, MB_ICONWARNING, MB_OKCANCEL},
        {TMsgDlgType::mtConfirmation, mbYes | mbNo, MB_ICONQUESTION, MB_YESNO},
        {TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, MB_ICONQUESTION, MB_YESNOCANCEL},
        {TMsgDlgType::mtInformation, 0, MB_ICONINFORMATION, MB_OK},
        {TMsgDlgType::mtCustom, mbOK, 0, MB_OK},
    };
    for (const Row& r : rows) {
        const unsigned style = win32::MessageBoxStyleFor(r.type, r.buttons);
        // The two masks cut the style into its icon and its button set, so each is checked by
        // itself. An empty set of buttons falls back to MB_OK, and a custom dialog gets no icon.
        EXPECT_EQ(style & MB_ICONMASK, r.icon) << r.buttons;
        EXPECT_EQ(style & MB_TYPEMASK, r.set) << r.buttons;
    }
    EXPECT_EQ(win32::ModalResultFor(IDOK), mrOk);
    EXPECT_EQ(win32::ModalResultFor(IDYES), mrYes);
    EXPECT_EQ(win32::ModalResultFor(IDNO), mrNo);
    EXPECT_EQ(win32::ModalResultFor(IDCANCEL), mrCancel);
    EXPECT_STREQ(win32::MessageBoxTitleFor(TMsgDlgType::mtError), L"Error");
}

TEST(Win32Dpi, DesignedSizesAndTheFontScaleWithTheDpi)
{
    struct Row {
        int designed;
        UINT dpi;
        int scaled;
    };
    // Sizes scale by dpi / 96 and round to the nearest pixel, halves upwards: 485 * 120 / 96 =
    // 606.25 gives 606, and 485 * 144 / 96 = 727.5 gives 728.
    for (const Row& r : {Row{485, 96, 485}, Row{485, 120, 606}, Row{485, 144, 728}, Row{485, 192, 970}, Row{0, 144, 0}})
        EXPECT_EQ(win32::ScaleToDpi(r.designed, r.dpi), r.scaled) << r.designed << " at " << r.dpi;
    // The height is points * dpi / 72, rounded: 8 * 96 / 72 = 10.67 gives 11. The sign matters, as
    // Windows reads a negative font height as the character height and a positive one as the cell
    // height.
    EXPECT_EQ(win32::FontHeightFor(8, 96), -11);
    EXPECT_EQ(win32::FontHeightFor(8, 144), -16);
    EXPECT_EQ(win32::FontHeightFor(8, 192), -21);
}

// A memory DC to draw into and read pixels back from.
struct Canvas {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one
    // compatible with that would lose the colours. The members initialise in the order declared,
    // so `screen` and `dc` must stay above their users.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ~Canvas()
    {
        // The old bitmap goes back in first, since a bitmap should not be deleted while it is
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
};

TEST(Win32DarkTheme, ControlsGetTheSlateColours)
{
    const auto& c = win32::CharcoalDarkSlate;
    Canvas canvas;
    // Comparing handles relies on BrushOf giving the same brush for the same colour on each call.
    // ColourControl also sets the text and background colours on the DC, which the next lines read
    // back.
    EXPECT_EQ(win32::ColourControl(WM_CTLCOLOREDIT, canvas.dc), win32::BrushOf(c.Base));
    EXPECT_EQ(GetTextColor(canvas.dc), c.Text);
    EXPECT_EQ(GetBkColor(canvas.dc), c.Base);
    EXPECT_EQ(win32::ColourControl(WM_CTLCOLORSTATIC, canvas.dc), win32::BrushOf(c.Window));
    EXPECT_EQ(GetBkColor(canvas.dc), c.Window);
    EXPECT_EQ(win32::ColourControl(WM_PAINT, canvas.dc), nullptr);
}

TEST(Win32DarkTheme, OwnerDrawnButtonIsSlateWithItsBorderAndPressedLook)
{
    const auto& c = win32::CharcoalDarkSlate;
    // An empty caption leaves no text that could cover the pixel read at (5, 5). The window is not
    // shown; it only serves as the item's handle.
    HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP | BS_OWNERDRAW, 0, 0, 80, 30, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    Canvas canvas;
    // Zeroed, so the first drawing has itemState 0: neither pressed nor focused.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button;
    item.hDC = canvas.dc;
    item.rcItem = {0, 0, 80, 30};
    win32::DrawDarkButton(item);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.ButtonBorder);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), c.Button);
    // The two states show in different places, focus in the border at (0, 0) and the press in the
    // face at (5, 5), so one drawing checks both.
    item.itemState = ODS_SELECTED | ODS_FOCUS;
    win32::DrawDarkButton(item);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.Focus);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), c.ButtonPressed);
    DestroyWindow(button);
}

TEST_F(Win32Frontend, CloseRoadAsksTheFormAndARefusalKeepsTheWindow)
{
    CountedForm counted(L"Close road");
    HWND form = counted.window;
    ASSERT_NE(form, nullptr);
    // A reference to the member that CloseQuery reads, so setting it changes the answer to the
    // next close.
    bool& mayClose = counted.mayClose;
    const int& asked = counted.asked;
    const bool& destroyed = counted.destroyed;

    // A message sent to a window of the same thread is handled before SendMessageW returns, so the
    // outcome can be checked at once without running a loop.
    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(form));
    // The system menu's Close arrives as WM_CLOSE too.
    SendMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(form));
    EXPECT_EQ(asked, 2);

    mayClose = true;
    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(form));
    EXPECT_TRUE(destroyed);
    // A form window's end is no quit request: a program's second form (a
    // dialog form) goes without ending the loop.
    EXPECT_FALSE(QuitRequestWaits());
}

// Windows asks whether the session may end, then tells whether it does: a
// shut-down cancelled after the question leaves the program as it was.
TEST_F(Win32Frontend, TheEndOfTheSessionClosesTheFormOnlyWhenItReallyEnds)
{
    for (const bool mayClose : {true, false}) {
        SCOPED_TRACE(mayClose ? "the form may close" : "the form refuses");
        CountedForm counted(L"Session end", mayClose);
        HWND form = counted.window;
        ASSERT_NE(form, nullptr);
        const int& asked = counted.asked;
        const bool& destroyed = counted.destroyed;

        // The answer is TRUE even for the form that refuses, and its close query must not run yet,
        // since the session may still go on.
        EXPECT_EQ(SendMessageW(form, WM_QUERYENDSESSION, 0, 0), TRUE);
        EXPECT_EQ(asked, 0);
        SendMessageW(form, WM_ENDSESSION, FALSE, 0); // cancelled
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(IsWindow(form));
        // It ends: the form's close runs once, and the window goes whatever
        // the form answers, as the process ends with the session.
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(IsWindow(form));
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(QuitRequestWaits());
    }
}

TEST_F(Win32Frontend, AnExceptionInAHandlerShowsTheErrorBoxAndTheWindowGoesOn)
{
    std::vector<TDialogRequest> shown;
    // The hook takes the place of the box: it records the request and answers OK at once, so
    // nothing waits for a user. It refers to the local `shown`, so the previous hook has to be
    // back before this test returns.
    const TDialogHook previous = SetDialogHook([&](const TDialogRequest& r) {
        shown.push_back(r);
        return int(mrOk);
    });
    win32::FormCallbacks callbacks;
    callbacks.Command = [](HWND, WORD) { throw std::runtime_error("No interface open"); };
    callbacks.CloseQuery = []() -> bool { throw std::runtime_error("Cannot write the settings."); };
    HWND form = win32::CreateFormWindow(L"Exception", 200, 100, &callbacks);
    ASSERT_NE(form, nullptr);
    HWND button = win32::CreateDarkButton(form, 4, L"Monitor");
    MoveWindow(button, 10, 10, 80, 24, FALSE);

    // The click reaches the form as WM_COMMAND, and its Command handler throws. The exception has
    // to be caught before it leaves the window procedure, as it must not travel through Windows'
    // own calling code.
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindow(form));
    // An error in the close query is shown, and the window still closes:
    // it must never become impossible to close.
    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(form));
    SetDialogHook(previous);
    win32::ProcessWaitingMessages();

    ASSERT_EQ(shown.size(), 2u);
    for (const TDialogRequest& r : shown) {
        EXPECT_EQ(r.Source, TDialogSource::Exception);
        EXPECT_EQ(r.Type, TMsgDlgType::mtError);
        EXPECT_EQ(r.Buttons, TMsgDlgButtons(mbOK));
    }
    // A full stop is added where the exception's text has none; the second text already ends in
    // one and stays as it is.
    EXPECT_EQ(shown[0].Text, UnicodeString("No interface open."));
    EXPECT_EQ(shown[1].Text, UnicodeString("Cannot write the settings."));
}

TEST_F(Win32Frontend, ACloseRequestFromInsideTheCloseQueryIsRefused)
{
    // Captured by reference, because the handler has to exist before the window does; by the time
    // a close runs the query, the handle is filled in.
    HWND form = nullptr;
    int asked = 0;
    bool keptByTheEndOfTheSession = false;
    win32::FormCallbacks callbacks;
    callbacks.CloseQuery = [&] {
        ++asked;
        // The close under way ends the window itself, also when the session
        // ends meanwhile.
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        // Read before the nested WM_CLOSE goes out, so it shows the effect of the session's end
        // alone.
        keptByTheEndOfTheSession = IsWindow(form);
        // If this were not refused, the query would call itself again without end. `asked` stays
        // at 1, and the window goes only after the outer query has returned true.
        SendMessageW(form, WM_CLOSE, 0, 0);
        return true;
    };
    form = win32::CreateFormWindow(L"Nested close", 200, 100, &callbacks);
    ASSERT_NE(form, nullptr);
    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(keptByTheEndOfTheSession);
    EXPECT_FALSE(IsWindow(form));
    win32::ProcessWaitingMessages();
}

TEST_F(Win32Frontend, FormWindowIsScaledToTheScreenDpi)
{
    win32::FormCallbacks callbacks;
    HWND form = win32::CreateFormWindow(L"Scaled", 485, 300, &callbacks);
    ASSERT_NE(form, nullptr);
    RECT client;
    GetClientRect(form, &client);
    const UINT dpi = win32::DpiOf(form);
    // The client rectangle starts at 0, 0, so its right and bottom are its width and height. The
    // expected size comes from the window's own dpi, so the test holds on any screen: 485 stays
    // 485 at 96 dpi and becomes 728 at 144.
    EXPECT_EQ(client.right, win32::ScaleToDpi(485, dpi));
    EXPECT_EQ(client.bottom, win32::ScaleToDpi(300, dpi));
    DestroyWindow(form);
    win32::ProcessWaitingMessages();
}

// The form's controls on a hidden form.
class Win32Controls : public Win32Frontend {
protected:
    void SetUp() override { form = win32::CreateFormWindow(L"Controls", 485, 300, &callbacks); }
    void TearDown() override
    {
        // Ends the window directly, without the close query, and while `callbacks` still exists.
        // Handling what is left in the queue then keeps it away from the next test.
        DestroyWindow(form);
        win32::ProcessWaitingMessages();
    }
    // The window works through a pointer to this member, so a test can still set a handler after
    // SetUp has created the form.
    win32::FormCallbacks callbacks;
    HWND form = nullptr;
};

TEST_F(Win32Controls, LogAppendsLinesEditableWrappedWithAVerticalScrollBar)
{
    HWND log = win32::CreateLogEdit(form, 1);
    const LONG style = GetWindowLongW(log, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_VSCROLL);
    // A multi-line edit without horizontal scrolling wraps its long lines, so all three bits have
    // to be off.
    EXPECT_FALSE(style & (ES_AUTOHSCROLL | WS_HSCROLL | ES_READONLY));
    win32::AppendLogLine(log, L"Interface: one");
    win32::AppendLogLine(log, L"DMX in: 1");
    // The line break goes before each line but the first, so the text does not end in an empty
    // line and the count below is 2.
    EXPECT_EQ(win32::WindowText(log), L"Interface: one\r\nDMX in: 1");
    EXPECT_EQ(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(Win32Controls, TheLogKeepsEveryLineFarPastTheEditControlsDefaultLimit)
{
    HWND log = win32::CreateLogEdit(form, 1);
    // Snapshot lines of 256 channels: 200 of them are some 155,000 characters.
    std::wstring values;
    for (int channel = 0; channel < 256; ++channel)
        values += L" 5A";
    std::wstring expected;
    for (int i = 0; i < 200; ++i) {
        const std::wstring line = L"DMX in: " + std::to_wstring(i) + values;
        win32::AppendLogLine(log, line);
        expected += (i ? L"\r\n" : L"") + line;
    }
    // Makes sure that the test data itself is long enough: each line has 768 characters of values
    // besides its prefix, and 200 of them pass 131,072.
    ASSERT_GT(expected.size(), 2u * 65536u);
    const std::wstring text = win32::WindowText(log);
    EXPECT_EQ(text.size(), expected.size());
    // Compared as a bool, so that a failure prints only the last 40 characters and not two texts
    // of this length. The min covers a log shorter than that.
    EXPECT_TRUE(text == expected) << "the log ends in: "
                                  << text.substr(text.size() - std::min<std::size_t>(text.size(), 40));
}

TEST_F(Win32Controls, SpinEditKeepsTheChannelCountWithinItsRange)
{
    HWND spin = win32::CreateSpinEdit(form, 2, 0, 512, 512);
    EXPECT_EQ(win32::SpinValue(spin), 512);
    EXPECT_EQ(win32::WindowText(spin), L"512");
    struct Row {
        int set, read;
    };
    // Values beyond the range move to its nearest end instead of being refused: 600 reads back as
    // 512 and -3 as 0.
    for (const Row& r : {Row{0, 0}, Row{24, 24}, Row{600, 512}, Row{-3, 0}}) {
        win32::SetSpinValue(spin, r.set);
        EXPECT_EQ(win32::SpinValue(spin), r.read) << r.set;
    }
    EXPECT_TRUE(GetWindowLongW(spin, GWL_STYLE) & ES_NUMBER);
}

TEST_F(Win32Controls, DeviceComboIsAnEditableDropDown)
{
    HWND combo = win32::CreateDeviceCombo(form, 3);
    // The low two bits hold the combo's kind as a number. CBS_DROPDOWNLIST is 3 and contains the
    // bit of CBS_DROPDOWN, 2, so only comparing both bits tells the editable kind from the fixed
    // list.
    EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"EN123456 - USB DMX"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(win32::WindowText(combo), L"EN123456 - USB DMX");
}

TEST_F(Win32Controls, ControlsWithoutCaptionAreNamedByAHiddenLabelJustBeforeThem)
{
    HWND log = win32::CreateLogEdit(form, 1);
    HWND combo = win32::CreateDeviceCombo(form, 3);
    // Both controls exist before either is named, so a label simply added last would end up behind
    // the combo. NameControl has to place it directly before its own control in the window order.
    win32::NameControl(log, L"Log");
    win32::NameControl(combo, L"Interfaces");
    for (auto [control, name] : {std::pair{log, L"Log"}, std::pair{combo, L"Interfaces"}}) {
        HWND label = GetWindow(control, GW_HWNDPREV);
        ASSERT_NE(label, nullptr);
        wchar_t cls[16]{};
        GetClassNameW(label, cls, 16);
        EXPECT_STREQ(cls, L"Static");
        EXPECT_EQ(win32::WindowText(label), name);
        EXPECT_FALSE(IsWindowVisible(label));
    }
    // What a screen reader reads as the log's name (Wine's standard object
    // reads the label for an edit, not for a combo box).
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(log, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    // CHILDID_SELF asks for the name of the object itself, not of one of its children.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR read = nullptr;
    EXPECT_EQ(object->get_accName(self, &read), S_OK);
    // The name may come back null, and a std::wstring must not be built from a null pointer. The
    // caller owns the BSTR and frees it.
    EXPECT_EQ(std::wstring(read ? read : L""), L"Log");
    SysFreeString(read);
    object->Release();
}

TEST_F(Win32Controls, ButtonIsOwnerDrawnAndClickedReachesTheForm)
{
    HWND button = win32::CreateDarkButton(form, 4, L"Quit");
    MoveWindow(button, 10, 10, 80, 24, FALSE);
    // The button's type is a number within the masked bits, not a single flag, so the whole field
    // is compared.
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    HWND clicked = nullptr;
    callbacks.Command = [&](HWND control, WORD code) {
        // The handler receives other notification codes as well, so only BN_CLICKED may count as
        // the click.
        if (code == BN_CLICKED)
            clicked = control;
    };
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(clicked, button);
}

} // namespace
