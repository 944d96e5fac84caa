// The toolkit's shared rules over the Win32 backend: the anchor layout, a
// label sized to its text, the log's lines, the spin box's clamping, the
// close road and the end of the session, an exception in a click and the
// labels a panel or a form paints (on screen and to a screen reader), on
// real Win32 windows.
#include "vcl/Controls.h"
#include "base/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/win32/DarkTheme.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <algorithm>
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
    EXPECT_EQ(asked, 2);
    canClose = true;
    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Showing());
}

// A form of the application's own, made by CreateForm: its main form.
struct MainTestForm : TForm {
    MainTestForm() : TForm(200, 100) { SetCaption("Main test form"); }
};

// Handles the messages waiting, then says whether a quit request was among
// them, and takes it.
bool QuitRequestWaits()
{
    Application->ProcessMessages();
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

TEST_F(Win32Toolkit, OnlyTheMainFormsCloseEndsTheMessageLoop)
{
    MainTestForm* main = nullptr;
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    main->Show();
    form->Show(); // a second form, as a dialog form would be
    ASSERT_FALSE(QuitRequestWaits());

    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Showing());
    EXPECT_FALSE(QuitRequestWaits()) << "the second form's close ended the loop";
    delete form;
    form = nullptr;
    EXPECT_FALSE(QuitRequestWaits()) << "the second form's end ended the loop";

    SendMessageW(FindWindowW(nullptr, L"Main test form"), WM_CLOSE, 0, 0);
    EXPECT_TRUE(QuitRequestWaits()) << "the main form's close must end the loop";
    Application->DestroyMainForm();
    EXPECT_FALSE(QuitRequestWaits()) << "the loop is asked to end once";
}

TEST_F(Win32Toolkit, TheEndOfTheSessionRunsTheCloseQueryOnlyWhenTheSessionEnds)
{
    int asked = 0;
    form->OnCloseQuery = [&](TObject*, bool& CanClose) {
        ++asked;
        CanClose = false; // the session ends all the same
    };
    form->Show();
    // Asked whether the session may end, the form says yes and closes nothing:
    // the shut-down may still be cancelled.
    EXPECT_EQ(SendMessageW(FormWindow(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(FormWindow(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(form->Showing());
    SendMessageW(FormWindow(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(asked, 1);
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

// What a screen reader reads of one child of an accessible object.
struct ReadChild {
    std::wstring Name, Value;
    LONG Role = 0;
    RECT Screen{};
};

ReadChild Read(IAccessible* object, LONG child)
{
    ReadChild read;
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    BSTR text = nullptr;
    if (object->get_accName(id, &text) == S_OK && text)
        read.Name = text;
    SysFreeString(text);
    text = nullptr;
    if (object->get_accValue(id, &text) == S_OK && text)
        read.Value = text;
    SysFreeString(text);
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(id, &role) == S_OK && role.vt == VT_I4)
        read.Role = role.lVal;
    LONG left = 0, top = 0, width = 0, height = 0;
    if (object->accLocation(&left, &top, &width, &height, id) == S_OK)
        read.Screen = {left, top, left + width, top + height};
    return read;
}

RECT ScreenRectOf(HWND window, const TRect& r)
{
    POINT corners[2]{{r.Left, r.Top}, {r.Left + r.Width, r.Top + r.Height}};
    MapWindowPoints(window, nullptr, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The colours of the pixels in r of a window's client area, as the window
// paints itself for WM_PRINTCLIENT.
std::vector<COLORREF> PaintedPixels(HWND window, const TRect& r)
{
    RECT client;
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    for (int y = r.Top; y < r.Top + r.Height; ++y)
        for (int x = r.Left; x < r.Left + r.Width; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

int PixelsOfColour(HWND window, const TRect& r, COLORREF colour)
{
    const std::vector<COLORREF> pixels = PaintedPixels(window, r);
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

TEST_F(Win32Toolkit, APanelPaintsItsLabelsAndAScreenReaderReadsThemAsChannels)
{
    auto* panel = new TscPanel(form);
    panel->Design(10, 10, 120, 40, akLeft | akTop, 200, 100);
    panel->SetAccessibleName("Channel monitor");
    TscLabel* labels[2];
    for (int i = 0; i < 2; ++i) {
        labels[i] = new TscLabel(panel);
        labels[i]->SetAccessibleName(UnicodeString("Channel ") + IntToStr(i + 1));
        labels[i]->SetAlignment(TAlignment::taCenter);
        labels[i]->SetBounds(4 + 44 * i, 4, 40, 13);
    }
    labels[0]->SetCaption("255");
    form->Show();
    HWND window = ChildOfClass(FormWindow(), L"LumivanePanel");
    ASSERT_NE(window, nullptr);

    // Painted: ink where the first label is, none where the empty one is.
    auto inkIn = [&](const TRect& r) {
        return r.Width * r.Height - PixelsOfColour(window, r, win32::CharcoalDarkSlate.Window);
    };
    EXPECT_GT(inkIn(labels[0]->BoundsRect()), 0);
    EXPECT_EQ(inkIn(labels[1]->BoundsRect()), 0);

    IAccessible* object = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
        S_OK);
    LONG count = 0;
    EXPECT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    ReadChild first = Read(object, 1);
    EXPECT_EQ(first.Name, L"Channel 1");
    EXPECT_EQ(first.Value, L"255");
    EXPECT_EQ(first.Role, ROLE_SYSTEM_STATICTEXT);
    const RECT expected = ScreenRectOf(window, labels[0]->BoundsRect());
    EXPECT_TRUE(EqualRect(&first.Screen, &expected));
    VARIANT hit;
    VariantInit(&hit);
    EXPECT_EQ(object->accHitTest((expected.left + expected.right) / 2, (expected.top + expected.bottom) / 2, &hit),
              S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 1);
    // The panel itself keeps the name it was given.
    EXPECT_EQ(Read(object, CHILDID_SELF).Name, L"Channel monitor");

    // A new value is read at once, and painted.
    EXPECT_EQ(Read(object, 2).Value, L"");
    labels[1]->SetCaption("17");
    EXPECT_EQ(Read(object, 2).Value, L"17");
    EXPECT_GT(inkIn(labels[1]->BoundsRect()), 0);
    // Beyond the labels there is nothing to read.
    VARIANT beyond;
    beyond.vt = VT_I4;
    beyond.lVal = 3;
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(beyond, &name), E_INVALIDARG);

    // A reader that keeps the object after the panel is gone hears so.
    delete panel;
    EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
    object->Release();
}

TEST_F(Win32Toolkit, ADimmedLabelIsPaintedDimAndAnOpaqueStatusLineHidesWhatLiesUnderIt)
{
    auto* panel = new TscPanel(form);
    panel->Design(10, 10, 120, 40, akLeft | akTop, 200, 100);
    auto* channel = new TscLabel(panel);
    channel->SetAccessibleName("Channel 1");
    channel->SetBounds(4, 4, 40, 13);
    channel->SetCaption("255");
    auto* status = new TscLabel(panel); // made later: painted above the channel
    status->SetAccessibleName("Line status");
    status->SetAutoSize(false);
    status->SetAlignment(TAlignment::taCenter);
    status->SetBounds(1, 22, 118, 17);
    form->Show();
    HWND window = ChildOfClass(FormWindow(), L"LumivanePanel");
    ASSERT_NE(window, nullptr);
    const win32::DarkColours& c = win32::CharcoalDarkSlate;
    const TRect where = channel->BoundsRect();

    EXPECT_GT(PixelsOfColour(window, where, c.Text), 0);
    EXPECT_EQ(PixelsOfColour(window, where, c.DimText), 0);
    channel->SetDimmed(true);
    EXPECT_EQ(PixelsOfColour(window, where, c.Text), 0);
    EXPECT_GT(PixelsOfColour(window, where, c.DimText), 0);

    IAccessible* object = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
        S_OK);
    EXPECT_EQ(Read(object, 1).Value, L"255"); // dimmed, still the same value

    // An opaque label over the channel, with no text yet: only the panel's colour.
    status->SetTransparent(false);
    status->SetBounds(1, 2, 118, 17);
    EXPECT_EQ(PixelsOfColour(window, where, c.Window), where.Width * where.Height);
    status->SetCaption("No DMX for 0.3 s");
    EXPECT_GT(PixelsOfColour(window, status->BoundsRect(), c.Text), 0);
    ReadChild line = Read(object, 2);
    EXPECT_EQ(line.Name, L"Line status");
    EXPECT_EQ(line.Value, L"No DMX for 0.3 s");
    object->Release();
}

// The labels a form paints itself (the analyzer's selected-channel line, its
// recording status) are its first accessible children; its controls' windows
// follow, as the system's object for the window has them.
TEST_F(Win32Toolkit, AScreenReaderReadsTheLabelsAFormPaintsAndStillFindsItsControls)
{
    auto* details = new TscLabel(form);
    details->SetAccessibleName("Selected channel");
    details->SetBounds(8, 8, 180, 13);
    details->SetCaption("Channel 12: 255");
    auto* nameLabel = new TscLabel(form); // named by what it shows
    nameLabel->SetBounds(8, 26, 60, 13);
    nameLabel->SetCaption("Source:");
    auto* recording = new TscLabel(form);
    recording->SetAccessibleName("Recording");
    recording->SetBounds(8, 80, 180, 13);
    recording->Hide();
    auto* button = new TscButton(form);
    button->SetCaption("Reset");
    button->SetBounds(100, 40, 70, 24);
    form->Show();
    HWND window = FormWindow();
    ASSERT_NE(window, nullptr);

    IAccessible* object = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
        S_OK);
    const struct {
        LONG child;
        const wchar_t* name;
        const wchar_t* value;
        TscLabel* label;
    } labels[] = {
        {1, L"Selected channel", L"Channel 12: 255", details},
        {2, L"Source:", L"", nameLabel},
        {3, L"Recording", L"", recording},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.child);
        const ReadChild read = Read(object, l.child);
        EXPECT_EQ(read.Name, l.name);
        EXPECT_EQ(read.Value, l.value);
        EXPECT_EQ(read.Role, ROLE_SYSTEM_STATICTEXT);
        const RECT expected = ScreenRectOf(window, l.label->BoundsRect());
        EXPECT_TRUE(EqualRect(&read.Screen, &expected));
    }
    const auto invisible = [&](LONG child) {
        VARIANT id, state;
        id.vt = VT_I4;
        id.lVal = child;
        VariantInit(&state);
        return object->get_accState(id, &state) == S_OK && state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_INVISIBLE);
    };
    EXPECT_FALSE(invisible(1));
    EXPECT_TRUE(invisible(3));
    // The recording starts: its line shows, and is read at once.
    recording->SetCaption("Recording to line.txt");
    recording->Show();
    EXPECT_EQ(Read(object, 3).Value, L"Recording to line.txt");
    EXPECT_FALSE(invisible(3));
    const RECT onDetails = ScreenRectOf(window, details->BoundsRect());
    VARIANT hit;
    VariantInit(&hit);
    EXPECT_EQ(object->accHitTest(onDetails.left + 2, onDetails.top + 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 1);

    // The controls' windows are still its children, after the labels: asked
    // of it, each answers as the system's own object for the window answers
    // for it (under Wine, which numbers them but hands out no object, too).
    IAccessible* standard = nullptr;
    ASSERT_EQ(
        CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard)),
        S_OK);
    LONG count = 0, standardCount = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    ASSERT_EQ(standard->get_accChildCount(&standardCount), S_OK);
    EXPECT_GE(standardCount, 1); // the button
    EXPECT_EQ(count, 3 + standardCount);
    const auto windowOfChild = [](IAccessible* of, LONG child, HRESULT& result) {
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = child;
        IDispatch* dispatch = nullptr;
        result = of->get_accChild(id, &dispatch);
        HWND found = nullptr;
        IAccessible* control = nullptr;
        if (dispatch &&
            SUCCEEDED(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&control)))) {
            WindowFromAccessibleObject(control, &found);
            control->Release();
        }
        if (dispatch)
            dispatch->Release();
        return found;
    };
    for (LONG child = 1; child <= standardCount; ++child) {
        SCOPED_TRACE(child);
        HRESULT ours = S_OK, system = S_OK;
        EXPECT_EQ(windowOfChild(object, 3 + child, ours), windowOfChild(standard, child, system));
        EXPECT_EQ(ours, system);
        const ReadChild read = Read(object, 3 + child), expected = Read(standard, child);
        EXPECT_EQ(read.Name, expected.Name);
        EXPECT_EQ(read.Role, expected.Role);
    }
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = count + 1;
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(id, &name), E_INVALIDARG);
    standard->Release();

    // A reader that keeps the object after the form is gone hears so.
    delete form;
    form = nullptr;
    EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
    object->Release();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
