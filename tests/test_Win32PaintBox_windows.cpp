// The painted control over Win32, on real windows: what it paints lands on
// screen where it was drawn, keys and clicks reach its handlers the way the
// message loop delivers them, a screen reader finds its parts through the
// accessible object, and the save dialog answers with the chosen path.
#include "vcl/Controls.h"
#include "base/FileDialogs.h"
#include "vcl/Forms.h"
#include "vcl/PaintBox.h"
#include "vcl/win32/Text.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using win32::FromWide;
using win32::WideFrom;

constexpr TColor Slate{0x30, 0x34, 0x38};
constexpr TColor Red{0xff, 0x00, 0x00};
constexpr TColor Green{0x00, 0xff, 0x00};
constexpr TColor Blue{0x00, 0x00, 0xff};
constexpr TColor White{0xff, 0xff, 0xff};

// COLORREF keeps red in its lowest byte, so Slate becomes 0x00383430. GetPixel answers in the same
// form, which lets the tests compare the two directly.
COLORREF Ref(TColor c)
{
    return RGB(c.R, c.G, c.B);
}

// Finds only a direct child of the parent, and the first one of that class. The form has one
// button and one paint box, so the class alone is enough to tell them apart.
HWND WindowOf(const wchar_t* cls, HWND parent)
{
    return FindWindowExW(parent, nullptr, cls, nullptr);
}

// The window's client area as it is on screen now.
class Screenshot {
public:
    // Copies pixels already on screen and asks for no painting, so the window must have been shown
    // and painted before. The copy is fixed: later paints need a new Screenshot.
    explicit Screenshot(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        HDC source = GetDC(window);
        FDc = CreateCompatibleDC(source);
        // Made to match the window's DC, not FDc: a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with that would lose the colours.
        FBitmap = CreateCompatibleBitmap(source, client.right, client.bottom);
        FOld = SelectObject(FDc, FBitmap);
        BitBlt(FDc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        ReleaseDC(window, source);
    }
    ~Screenshot()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(FDc, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    // Outside the copied area GetPixel gives CLR_INVALID, which no colour from Ref equals, so a
    // point off the window never counts as a match.
    COLORREF At(int x, int y) const { return GetPixel(FDc, x, y); }
    // The right and bottom edges are exclusive: {10, 10, 30, 20} covers x 10 to 39 and y 10 to 29,
    // 600 pixels.
    int Count(const TRect& r, TColor c) const
    {
        int n = 0;
        for (int y = r.Top; y < r.Top + r.Height; ++y)
            for (int x = r.Left; x < r.Left + r.Width; ++x)
                n += At(x, y) == Ref(c);
        return n;
    }

private:
    HDC FDc;
    HBITMAP FBitmap;
    HGDIOBJ FOld;
};

class Win32PaintBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(300, 200);
        form->SetCaption("Paint box test");
        form->SetFont({"Tahoma", 8});
        button = new TscButton(form);
        button->SetBounds(220, 170, 70, 24);
        button->SetCaption("Freeze");
        box = new TscPaintBox(form);
        box->SetBounds(10, 10, 200, 120);
        box->SetAccessibleName("Channels");
        // The default handler records each paint and its clip rectangle before filling the box. A
        // test that sets its own OnPaint gets no counts in paints and clips.
        box->OnPaint = [this](TCanvas& canvas) {
            ++paints;
            clips.push_back(canvas.ClipRect());
            canvas.FillRect({0, 0, 200, 120}, Slate);
        };
    }
    // Only the form is deleted; the button and the box were constructed with it and are not
    // deleted separately.
    void TearDown() override { delete form; }
    // Update paints the box at once, and ProcessMessages then handles what showing the form left
    // in the queue. Tests that count paints reset the counters after this call, so that the first
    // paints are not included.
    void ShowAndPaint()
    {
        form->Show();
        box->Update();
        Application->ProcessMessages();
    }
    // Looks the form up by its title, which must stay the same as the caption set in SetUp and the
    // title RunDrive passes on.
    HWND FormWindow() const { return FindWindowW(nullptr, L"Paint box test"); }
    HWND BoxWindow() const { return WindowOf(L"LumivanePaintBox", FormWindow()); }

    TForm* form = nullptr;
    TscButton* button = nullptr;
    TscPaintBox* box = nullptr;
    int paints = 0;
    std::vector<TRect> clips;
};

TEST_F(Win32PaintBox, WhatIsDrawnLandsWhereItWasDrawnAndTextStaysInItsRectangle)
{
    TSize extent;
    // Replaces the fixture's handler before the form is shown, so the first paint already draws
    // these shapes and fills in extent for the checks below.
    box->OnPaint = [&](TCanvas& canvas) {
        canvas.FillRect({0, 0, 200, 120}, Slate);
        canvas.FillRect({10, 10, 30, 20}, Red);
        canvas.FrameRect({50, 10, 40, 30}, Blue);
        const TPoint line[] = {{100, 50}, {140, 50}, {140, 60}};
        canvas.Polyline(line, Green);
        canvas.TextRect({10, 60, 100, 20}, "255", White, TAlignment::taLeftJustify);
        // Cut off at its rectangle's right edge.
        canvas.TextRect({150, 90, 6, 20}, "888888", White, TAlignment::taLeftJustify);
        extent = canvas.TextExtent("255");
    };
    ShowAndPaint();
    Screenshot shot(BoxWindow());
    EXPECT_EQ(shot.Count({10, 10, 30, 20}, Red), 30 * 20);
    // One pixel left of the red rectangle, and below at (40, 30) the first pixel past its far
    // corner, as 10 + 30 = 40 and 10 + 20 = 30. Together they show the fill does not spill over.
    EXPECT_EQ(shot.At(9, 10), Ref(Slate));
    EXPECT_EQ(shot.At(40, 30), Ref(Slate));
    // A one-pixel frame just inside the rectangle.
    for (POINT p : {POINT{50, 10}, POINT{89, 10}, POINT{50, 39}, POINT{89, 39}, POINT{70, 10}, POINT{50, 25}})
        EXPECT_EQ(shot.At(p.x, p.y), Ref(Blue)) << p.x << "," << p.y;
    // Just inside the frame's corner, so the frame is one pixel thick and not filled. The next
    // check, at (90, 40), is just past its last pixel at (89, 39).
    EXPECT_EQ(shot.At(51, 11), Ref(Slate));
    EXPECT_EQ(shot.At(90, 40), Ref(Slate));
    // The line through every point, its last one included.
    for (POINT p : {POINT{100, 50}, POINT{120, 50}, POINT{140, 50}, POINT{140, 55}, POINT{140, 60}})
        EXPECT_EQ(shot.At(p.x, p.y), Ref(Green)) << p.x << "," << p.y;
    EXPECT_EQ(shot.At(140, 61), Ref(Slate));
    EXPECT_EQ(shot.At(141, 50), Ref(Slate));
    // How many pixels come out pure white depends on the font and its smoothing, so the test asks
    // only that there are some.
    EXPECT_GT(shot.Count({10, 60, 100, 20}, White), 0);
    EXPECT_GT(shot.Count({150, 90, 6, 20}, White), 0);
    // The narrow rectangle ends at 150 + 6 = 156. From there to the box's right edge at 200 no
    // white may show, though six digits are wider than six pixels.
    EXPECT_EQ(shot.Count({156, 90, 44, 20}, White), 0);
    // At 96 DPI the designed pixels are the screen's.
    EXPECT_GT(extent.Width, 6);
    EXPECT_GT(extent.Height, 6);
    EXPECT_LT(extent.Height, 30);

    // Erasing the background paints nothing over what is shown.
    HDC dc = GetDC(BoxWindow());
    // A nonzero answer tells Windows the background is dealt with. The new screenshot afterwards
    // proves that the red pixels survived the message.
    EXPECT_NE(SendMessageW(BoxWindow(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(BoxWindow(), dc);
    EXPECT_EQ(Screenshot(BoxWindow()).Count({10, 10, 30, 20}, Red), 30 * 20);
}

TEST_F(Win32PaintBox, RepaintsAskedForTogetherArePaintedOnceAndOnlyWhereAskedFor)
{
    ShowAndPaint();
    paints = 0;
    clips.clear();
    box->InvalidateRect({20, 30, 10, 5});
    box->Update();
    ASSERT_EQ(paints, 1);
    // A single request must arrive as the exact clip rectangle, with no rounding or growth.
    EXPECT_EQ(clips[0], (TRect{20, 30, 10, 5}));

    box->InvalidateRect({0, 0, 10, 10});
    box->InvalidateRect({100, 100, 10, 10});
    box->Update();
    box->Update(); // nothing left to paint
    ASSERT_EQ(paints, 2);
    // One paint covering both (the window system merges into one box).
    const TRect& both = clips[1];
    // The smallest box around both requests is {0, 0, 110, 110}, as 100 + 10 = 110. The
    // inequalities also accept a larger clip, but not one that misses either request.
    EXPECT_LE(both.Left, 0);
    EXPECT_LE(both.Top, 0);
    EXPECT_GE(both.Left + both.Width, 110);
    EXPECT_GE(both.Top + both.Height, 110);

    // Hidden, it paints nothing.
    box->SetVisible(false);
    box->Invalidate();
    box->Update();
    EXPECT_EQ(paints, 2);
}

TEST_F(Win32PaintBox, ManyCellsAskedForInOneHandlerReachTheWindowSystemTogetherAfterIt)
{
    ShowAndPaint();
    paints = 0;
    clips.clear();
    // A frame's handler asks for 512 cells of 8 by 4 pixels: 25 a row.
    for (int cell = 0; cell < 512; ++cell)
        box->InvalidateRect({(cell % 25) * 8, (cell / 25) * 4, 8, 4});
    // None is handed over one by one while the handler runs (under Wine
    // each would be a round trip to the window server)...
    RECT update;
    // GetUpdateRect returns zero while the window has nothing to repaint. This relies on
    // ShowAndPaint having left no paint pending.
    EXPECT_FALSE(GetUpdateRect(BoxWindow(), &update, FALSE));
    // ...but all together once the messages waiting are handled: one paint.
    Application->ProcessMessages();
    ASSERT_EQ(paints, 1);
    EXPECT_EQ(clips[0], (TRect{0, 0, 200, 84}));
    // A second round of messages must bring no further paint: the collected requests are gone once
    // handed over.
    Application->ProcessMessages();
    EXPECT_EQ(paints, 1);
}

struct KeyRow {
    WPARAM VirtualKey;
    TKey Key;
};

// Keys with a TKey of their own. Space and Enter also produce a WM_CHAR, but they are told from
// WM_KEYDOWN like the others, so their characters have to be ignored later.
const KeyRow KeyTable[] = {
    {VK_LEFT, TKey::Left},   {VK_RIGHT, TKey::Right},  {VK_UP, TKey::Up},        {VK_DOWN, TKey::Down},
    {VK_HOME, TKey::Home},   {VK_END, TKey::End},      {VK_PRIOR, TKey::PageUp}, {VK_NEXT, TKey::PageDown},
    {VK_SPACE, TKey::Space}, {VK_RETURN, TKey::Enter},
};

TEST_F(Win32PaintBox, KeysReachTheHandlerMappedOrAsTheCharacterTheyType)
{
    std::vector<TKeyPress> told;
    box->OnKeyDown = [&](const TKeyPress& k) { told.push_back(k); };
    ShowAndPaint();
    HWND window = BoxWindow();
    for (const KeyRow& row : KeyTable) {
        told.clear();
        // Sent straight to the window, so no message loop translates it and no WM_CHAR follows.
        // Each row therefore sees the key message alone.
        SendMessageW(window, WM_KEYDOWN, row.VirtualKey, 1);
        ASSERT_EQ(told.size(), 1u) << row.VirtualKey;
        EXPECT_EQ(told[0].Key, row.Key) << row.VirtualKey;
        EXPECT_EQ(told[0].Char, 0);
    }
    told.clear();
    SendMessageW(window, WM_KEYDOWN, VK_F5, 1); // no key of its own, types nothing
    SendMessageW(window, WM_CHAR, L' ', 1); // told as Space already
    SendMessageW(window, WM_CHAR, L'\r', 1); // told as Enter already
    EXPECT_TRUE(told.empty());
    // A typed character has no entry in the table, so it arrives as TKey::Other with the character
    // in Char; mapped keys have Char 0.
    SendMessageW(window, WM_CHAR, L'r', 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Key, TKey::Other);
    EXPECT_EQ(told[0].Char, u'r');
}

// Keys as the message loop delivers them: through the form's dialog
// navigation, which keeps Tab, and the translation into characters.
TEST_F(Win32PaintBox, TheMessageLoopLeavesArrowsSpaceAndEnterToTheControlAndKeepsTab)
{
    std::vector<TKeyPress> told;
    box->OnKeyDown = [&](const TKeyPress& k) { told.push_back(k); };
    ShowAndPaint();
    HWND window = BoxWindow();
    box->SetFocus();
    ASSERT_TRUE(box->Focused());
    // Posts the key instead of sending it, so it passes through the application's loop. The scan
    // code sits from bit 16 up and the repeat count is 1: Space, scan code 0x39, gives 0x00390001.
    // Bits 30 and 31 in the second message mark a key that was down and is now released.
    auto press = [&](WPARAM vk) {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(window, WM_KEYDOWN, vk, scan | 1);
        PostMessageW(window, WM_KEYUP, vk, scan | 1 | (3u << 30));
        Application->ProcessMessages();
    };
    press(VK_RIGHT);
    press(VK_DOWN);
    press(VK_SPACE);
    press(VK_RETURN);
    // The virtual key is the capital letter whatever is typed; the translation, with no Shift
    // held, turns it into the lowercase r expected below.
    press('R');
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told[0].Key, TKey::Right);
    EXPECT_EQ(told[1].Key, TKey::Down);
    EXPECT_EQ(told[2].Key, TKey::Space);
    EXPECT_EQ(told[3].Key, TKey::Enter);
    EXPECT_EQ(told[4].Key, TKey::Other);
    EXPECT_EQ(told[4].Char, u'r');
    EXPECT_TRUE(box->Focused());
    // Tab moves the focus away and is not told to the handler, so the count stays at five.
    press(VK_TAB);
    EXPECT_EQ(told.size(), 5u);
    EXPECT_FALSE(box->Focused());
}

TEST_F(Win32PaintBox, AClickFocusesTheControlFirstAndComesInDesignedPixels)
{
    std::vector<TPoint> clicks;
    bool focusedWhenClicked = false;
    box->OnMouseDown = [&](TPoint at) {
        clicks.push_back(at);
        // Read inside the handler because the order matters: checked after the click, the focus
        // would look right even if it had arrived late.
        focusedWhenClicked = box->Focused();
    };
    ShowAndPaint();
    // The button takes the focus first so that the click has a focus change to make. The messages
    // this causes are handled before paints is reset.
    SetFocus(WindowOf(L"Button", FormWindow()));
    ASSERT_FALSE(box->Focused());
    Application->ProcessMessages();
    paints = 0;
    // MAKELPARAM puts x in the low word and y in the high word, relative to the box's client area.
    // At 96 DPI the handler gets the same numbers back.
    SendMessageW(BoxWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (TPoint{30, 40}));
    EXPECT_TRUE(focusedWhenClicked);
    // The focus moved: the program gets to paint its focus cue.
    box->Update();
    EXPECT_GE(paints, 1);
    // With no change of focus in between, Update must paint nothing. This shows that the paint
    // before came from the focus change, and so does the one after the button takes the focus
    // back.
    paints = 0;
    box->Update();
    EXPECT_EQ(paints, 0);
    SetFocus(WindowOf(L"Button", FormWindow()));
    box->Update();
    EXPECT_GE(paints, 1);
}

// What a screen reader reads of a part.
struct ReadPart {
    HRESULT Result = E_FAIL;
    std::wstring Name, Value, Description;
    LONG Role = 0, State = 0;
    RECT Screen{};
};

// The getters for name, value and description share one signature, so one function serves them
// through a member pointer. Anything but S_OK with a text reads as empty. The caller owns the BSTR
// and frees it here; SysFreeString accepts null.
std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object, VARIANT id,
                  HRESULT* result = nullptr)
{
    BSTR text = nullptr;
    const HRESULT r = (object->*get)(id, &text);
    if (result)
        *result = r;
    std::wstring read = r == S_OK && text ? text : L"";
    SysFreeString(text);
    return read;
}

// Child 0, CHILDID_SELF, is the control itself; its parts count from 1, one more than the index
// the box's handlers receive.
ReadPart Read(IAccessible* object, LONG child)
{
    ReadPart read;
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    read.Name = Text(&IAccessible::get_accName, object, id, &read.Result);
    read.Value = Text(&IAccessible::get_accValue, object, id);
    read.Description = Text(&IAccessible::get_accDescription, object, id);
    VARIANT v;
    VariantInit(&v);
    if (object->get_accRole(id, &v) == S_OK && v.vt == VT_I4)
        read.Role = v.lVal;
    VariantInit(&v);
    if (object->get_accState(id, &v) == S_OK && v.vt == VT_I4)
        read.State = v.lVal;
    LONG left = 0, top = 0, width = 0, height = 0;
    // accLocation gives a width and a height in screen coordinates; they are turned into right and
    // bottom so that EqualRect can compare the result with ScreenOf.
    if (object->accLocation(&left, &top, &width, &height, id) == S_OK)
        read.Screen = {left, top, left + width, top + height};
    return read;
}

// Repeats every four parts, so the text for any index can be worked out: part 511 has 511 % 4 = 3,
// "changed and back".
const char* StateOf(int i)
{
    static const char* const states[] = {"unchanged", "up", "down", "changed and back"};
    return states[i % 4];
}

// A grid of 32 columns of cells 6 by 10 designed pixels.
TRect CellBounds(int i)
{
    return {(i % 32) * 6, (i / 32) * 7, 6, 7};
}

// Gives the box parts and fetches its accessible object. The handlers read count and focused each
// time they are called, so a test changes what a screen reader sees just by assigning to them.
class Win32PaintBoxParts : public Win32PaintBox {
protected:
    void SetUp() override
    {
        Win32PaintBox::SetUp();
        box->SetPartsRole(TPartsRole::Cells);
        box->OnPartCount = [this] { return count; };
        box->OnPart = [](int i) {
            return TPaintPart{UnicodeString("Channel ") + IntToStr(i + 1), IntToStr(i % 256), StateOf(i),
                              CellBounds(i)};
        };
        box->OnFocusedPart = [this] { return focused; };
        ShowAndPaint();
        // The object is asked for from the window, which is why the form is shown first. If this
        // fails, the test body is skipped but TearDown still runs, hence its null check.
        ASSERT_EQ(AccessibleObjectFromWindow(BoxWindow(), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
    }
    void TearDown() override
    {
        // Released before the form and its window are destroyed.
        if (object)
            object->Release();
        Win32PaintBox::TearDown();
    }
    LONG ChildCount() const
    {
        // Starts at -1 so that a call that sets nothing cannot pass for a count of zero.
        LONG n = -1;
        EXPECT_EQ(object->get_accChildCount(&n), S_OK);
        return n;
    }
    RECT ScreenOf(const TRect& r) const
    {
        // Mapping to a null window converts client to screen coordinates, which is what
        // accLocation and accHitTest use.
        POINT corners[2]{{r.Left, r.Top}, {r.Left + r.Width, r.Top + r.Height}};
        MapWindowPoints(BoxWindow(), nullptr, corners, 2);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

    int count = 512;
    // No part has index -1, so no part is focused until a test sets one.
    int focused = -1;
    IAccessible* object = nullptr;
};

TEST_F(Win32PaintBoxParts, AScreenReaderReadsEachPartsNameValueDescriptionAndPlace)
{
    ReadPart self = Read(object, CHILDID_SELF);
    EXPECT_EQ(self.Name, L"Channels");
    EXPECT_EQ(self.Role, ROLE_SYSTEM_TABLE);
    EXPECT_TRUE(self.State & STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(ChildCount(), 512);

    struct Row {
        LONG Child;
        const wchar_t *Name, *Value, *Description;
    };
    // The first part, one with the last of the four states, and the last part. Child 512 is index
    // 511, so its value wraps to 511 % 256 = 255.
    for (const Row& row : {Row{1, L"Channel 1", L"0", L"unchanged"}, Row{4, L"Channel 4", L"3", L"changed and back"},
                           Row{512, L"Channel 512", L"255", L"changed and back"}}) {
        const ReadPart part = Read(object, row.Child);
        EXPECT_EQ(part.Name, row.Name);
        EXPECT_EQ(part.Value, row.Value);
        EXPECT_EQ(part.Description, row.Description);
        EXPECT_EQ(part.Role, ROLE_SYSTEM_CELL);
        const RECT expected = ScreenOf(CellBounds(row.Child - 1));
        EXPECT_TRUE(EqualRect(&part.Screen, &expected)) << row.Child;
    }

    // The hit test finds the part under a point on screen.
    const RECT third = ScreenOf(CellBounds(34));
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(object->accHitTest((third.left + third.right) / 2, (third.top + third.bottom) / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 35);

    // Screen readers list the children through AccessibleChildren (S_FALSE:
    // fewer than asked for).
    count = 24;
    std::vector<VARIANT> children(30);
    LONG obtained = 0;
    ASSERT_EQ(AccessibleChildren(object, 0, 30, children.data(), &obtained), S_FALSE);
    EXPECT_EQ(obtained, 24);
    EXPECT_EQ(children[23].vt, VT_I4);
    EXPECT_EQ(children[23].lVal, 24);
}

TEST_F(Win32PaintBoxParts, TheChildrenFollowTheCountTheOwnerGivesNow)
{
    // The count shrinks, drops to nothing and grows again on the same object. Child n + 1 is just
    // past the end each time; with no parts even child 1 is refused.
    for (int n : {512, 24, 0, 3}) {
        count = n;
        EXPECT_EQ(ChildCount(), n);
        EXPECT_EQ(Read(object, n + 1).Result, E_INVALIDARG) << n;
        if (n > 0) {
            EXPECT_EQ(Read(object, n).Name, L"Channel " + std::to_wstring(n));
        }
    }
}

TEST_F(Win32PaintBoxParts, TheRolesFollowThePartsRole)
{
    struct Row {
        TPartsRole Role;
        LONG Own, Part;
    };
    for (const Row& row : {Row{TPartsRole::Lines, ROLE_SYSTEM_LIST, ROLE_SYSTEM_LISTITEM},
                           Row{TPartsRole::Cells, ROLE_SYSTEM_TABLE, ROLE_SYSTEM_CELL}}) {
        // Changed after the object was fetched, so the roles have to be looked up at each call.
        box->SetPartsRole(row.Role);
        EXPECT_EQ(Read(object, CHILDID_SELF).Role, row.Own);
        EXPECT_EQ(Read(object, 1).Role, row.Part);
    }
}

TEST_F(Win32PaintBoxParts, TheFocusedPartIsSelectedAndHasTheFocusWhileTheControlHasIt)
{
    // Index 2 is child 3. With the focus on the button the part is selected but not focused; once
    // the box has the focus it is both.
    focused = 2;
    SetFocus(WindowOf(L"Button", FormWindow()));
    EXPECT_TRUE(Read(object, 3).State & STATE_SYSTEM_SELECTED);
    EXPECT_FALSE(Read(object, 3).State & STATE_SYSTEM_FOCUSED);
    box->SetFocus();
    const LONG state = Read(object, 3).State;
    EXPECT_TRUE(state & STATE_SYSTEM_FOCUSED);
    EXPECT_TRUE(state & STATE_SYSTEM_SELECTED);
    const LONG other = Read(object, 1).State;
    EXPECT_TRUE(other & STATE_SYSTEM_FOCUSABLE);
    // Another part can take the focus but has neither state, so the two belong to the focused part
    // alone.
    EXPECT_FALSE(other & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED));
    VARIANT focus;
    VariantInit(&focus);
    ASSERT_EQ(object->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 3);
}

// The events a screen reader listens for, as this thread receives them.
struct HeardEvent {
    DWORD Event;
    HWND Window;
    LONG Object, Child;
};
// A WinEvent callback has no parameter for the caller's own data, so Listen finds the running
// test's list through this pointer. While it is null, events are dropped.
std::vector<HeardEvent>* Heard = nullptr;

void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (Heard)
        Heard->push_back({event, window, object, child});
}

TEST_F(Win32PaintBoxParts, AScreenReaderHearsOfAMovedFocusOnlyWhileFocusedAndOfEveryChangedPart)
{
    std::vector<HeardEvent> heard;
    Heard = &heard;
    // Events hooked out of context reach this thread through its message loop, so they are heard
    // only when messages are processed. The range also covers events between the two named ones,
    // which heardOf filters out.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, Listen,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // Handles the waiting messages first, then keeps the children of the wanted event on the box's
    // client object. It clears the whole list, other events too, so each call tells only what
    // happened since the one before.
    auto heardOf = [&](DWORD event) {
        Application->ProcessMessages();
        std::vector<LONG> children;
        for (const HeardEvent& e : heard)
            if (e.Event == event && e.Window == BoxWindow() && e.Object == OBJID_CLIENT)
                children.push_back(e.Child);
        heard.clear();
        return children;
    };
    SetFocus(WindowOf(L"Button", FormWindow()));
    // The result is dropped: this call just empties the list after the focus moved to the button.
    heardOf(EVENT_OBJECT_FOCUS);
    // The box does not have the focus, so nothing may be announced. A changed part, below, is
    // announced all the same, index 7 as child 8.
    box->PartFocused(5);
    EXPECT_TRUE(heardOf(EVENT_OBJECT_FOCUS).empty());
    box->PartChanged(7);
    EXPECT_EQ(heardOf(EVENT_OBJECT_VALUECHANGE), std::vector<LONG>{8});
    focused = 5;
    box->SetFocus();
    // Taking the focus tells the part the keyboard is on.
    const std::vector<LONG> focus = heardOf(EVENT_OBJECT_FOCUS);
    ASSERT_FALSE(focus.empty());
    // Taking the focus can raise an event for the control itself too, so only the last one has to
    // name the part: index 5, child 6.
    EXPECT_EQ(focus.back(), 6);
    box->PartFocused(9);
    EXPECT_EQ(heardOf(EVENT_OBJECT_FOCUS), std::vector<LONG>{10});
    UnhookWinEvent(hook);
    Heard = nullptr;
}

// lumivane-drive (beside this test's folder, as the build puts it) run
// against this process's window; this thread answers its questions while it
// runs. Returns its exit code and standard output.
struct DriveRun {
    // Differs from the codes the tests expect, 0, 1 and 2, so a tool that never started cannot
    // pass.
    DWORD ExitCode = 0xffffffff;
    std::string Output;
};

DriveRun RunDrive(const std::wstring& arguments)
{
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    // Cuts the program's name off but keeps the last separator, so the tool's relative path can be
    // appended directly.
    folder.resize(folder.find_last_of(L"\\/") + 1);
    std::wstring drive = folder + WideFrom(UnicodeString(LUMIVANE_DRIVE));
    for (wchar_t& ch : drive)
        if (ch == L'/')
            ch = L'\\';
    std::wstring command = L"\"" + drive + L"\" \"Paint box test\" " + arguments;

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    // The output is read only after the tool has ended, so the pipe asks for a buffer of 1 MiB; a
    // tool that filled it would wait for a reader.
    CreatePipe(&read, &write, &inherit, 1 << 20);
    // The pipe's handles are inheritable, which the tool needs for the write end only; the read
    // end stays with this process.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    DriveRun run;
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The tool has its own copy of the write end. If this one stayed open, the read loop below
    // would never see the end of the output.
    CloseHandle(write);
    if (!started) {
        ADD_FAILURE() << "cannot start " << std::string(drive.begin(), drive.end());
        CloseHandle(read);
        return run;
    }
    // Wakes when the tool ends or a message arrives; WAIT_OBJECT_0 + 1 means a message. The tool's
    // calls into this window are answered only while this thread handles messages, so a plain wait
    // would leave both waiting. It gives up after 30 seconds without either.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        Application->ProcessMessages();
    GetExitCodeProcess(process.hProcess, &run.ExitCode);
    char buffer[4096];
    DWORD got = 0;
    // Once the tool has ended and the pipe is empty, ReadFile fails and the loop stops.
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.Output.append(buffer, got);
    std::erase(run.Output, '\r');
    CloseHandle(read);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

TEST_F(Win32PaintBoxParts, TheDriveToolReadsThePartsAndSendsKeysFromAnotherProcess)
{
    count = 3;
    DriveRun run = RunDrive(L"parts Channels");
    EXPECT_EQ(run.ExitCode, 0u);
    // One line a part: name, value and description, separated by tabs.
    EXPECT_EQ(run.Output, "Channel 1\t0\tunchanged\nChannel 2\t1\tup\nChannel 3\t2\tdown\n");

    // Two commands in one run. The first waits for a description, "up", the second for a value,
    // "2"; each prints the part it found.
    run = RunDrive(L"wait-part Channels \"Channel 2\" up 1 wait-part Channels \"Channel 3\" 2 1");
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_EQ(run.Output, "Channel 2\t1\tup\nChannel 3\t2\tdown\n");
    // Channel 2 stays "up", so the wait for "down" cannot succeed and the tool reports 1.
    EXPECT_EQ(RunDrive(L"wait-part Channels \"Channel 2\" down 1").ExitCode, 1u);

    std::vector<TKeyPress> told;
    box->OnKeyDown = [&](const TKeyPress& k) { told.push_back(k); };
    EXPECT_EQ(RunDrive(L"key Channels right key Channels space key Channels r").ExitCode, 0u);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].Key, TKey::Right);
    EXPECT_EQ(told[1].Key, TKey::Space);
    EXPECT_EQ(told[2].Key, TKey::Other);
    EXPECT_EQ(told[2].Char, u'r');
    // A key name the tool does not know gives 2, unlike a control it cannot find, which gives 1.
    EXPECT_EQ(RunDrive(L"key Channels sideways").ExitCode, 2u);
    EXPECT_EQ(RunDrive(L"parts Nothing").ExitCode, 1u);
}

// The save dialog's field for the file name: a plain edit (edt1), or the
// edit inside the explorer dialog's combo box (cmb13).
HWND FileNameField(HWND dialog)
{
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) {
            wchar_t cls[16]{};
            GetClassNameW(child, cls, 16);
            const int id = GetDlgCtrlID(child);
            // The class is checked along with the number because the combo box around the edit can
            // carry the same number. EnumChildWindows also visits nested windows, so the inner
            // edit is reached.
            if (_wcsicmp(cls, L"Edit") == 0 && (id == 0x480 || id == 0x47c)) {
                *reinterpret_cast<HWND*>(out) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What a user does in the save dialog, from another thread while the
// program waits in it: reads the proposed name, types another (or none)
// and presses the button.
struct DialogAnswer {
    std::wstring Typed; // empty: Cancel
    std::wstring Proposed;
    HWND Owner = nullptr;
    bool Found = false;
};

std::wstring FieldText(HWND field)
{
    wchar_t text[MAX_PATH]{};
    SendMessageW(field, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
    return text;
}

// Waits until the dialog is up and shows a proposed name: the dialog fills
// its field while it starts, which would overwrite what was typed earlier.
HWND WaitForSaveDialog(const wchar_t* title)
{
    // Up to 200 tries 50 ms apart, about ten seconds, before giving up with null.
    for (int i = 0; i < 200; ++i) {
        HWND dialog = FindWindowW(L"#32770", title);
        HWND field = dialog ? FileNameField(dialog) : nullptr;
        if (field && IsWindowVisible(dialog) && IsWindowEnabled(dialog) && !FieldText(field).empty()) {
            // A further pause after the name appears, in case the dialog is still setting itself
            // up.
            Sleep(300);
            return dialog;
        }
        Sleep(50);
    }
    return nullptr;
}

void AnswerSaveDialog(const wchar_t* title, DialogAnswer& answer)
{
    HWND dialog = WaitForSaveDialog(title);
    if (!dialog) {
        // Not as expected: say what is there, and let the program go on.
        if (HWND any = FindWindowW(nullptr, title)) {
            wchar_t cls[64]{};
            GetClassNameW(any, cls, 64);
            std::fprintf(stderr, "window \"%ls\" of class %ls:\n", title, cls);
            EnumChildWindows(
                any,
                [](HWND child, LPARAM) {
                    wchar_t name[64]{};
                    GetClassNameW(child, name, 64);
                    std::fprintf(stderr, "  id %#x class %ls\n", GetDlgCtrlID(child), name);
                    return TRUE;
                },
                0);
            // Closes whatever has the title; otherwise the program would stay in its dialog and
            // the test would never get to join this thread.
            PostMessageW(any, WM_CLOSE, 0, 0);
        }
        return;
    }
    answer.Found = true;
    answer.Owner = GetWindow(dialog, GW_OWNER);
    HWND field = FileNameField(dialog);
    answer.Proposed = FieldText(field);
    int button = IDCANCEL;
    if (!answer.Typed.empty()) {
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.Typed.c_str()));
        // Read back so that the test can tell whether the field really took the text.
        answer.Typed = FieldText(field);
        button = IDOK;
    }
    // Posted, so this thread does not wait while the dialog handles the button.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    // Waits for the dialog to go, for about ten seconds at most. The next one has the same title
    // and could otherwise be mistaken for this one.
    for (int i = 0; i < 200 && IsWindow(dialog); ++i)
        Sleep(50);
}

TEST_F(Win32PaintBox, TheSaveDialogAnswersWithTheChosenPathOrNothingWhenCancelled)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    // The process number in the name keeps test runs going at the same time out of each other's
    // folder.
    const std::wstring folder = std::wstring(temp) + L"lumivane-save-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ShowAndPaint();
    TSaveRequest request;
    request.Title = "Export CSV";
    request.FileName = FromWide(folder + L"\\scope.csv");
    request.Filters = {{"CSV files", "*.csv"}, {"All files", "*.*"}};

    // A name typed without an extension gets the first filter's.
    DialogAnswer answer;
    answer.Typed = L"scope-2";
    // Must start before the prompt, which does not return until the dialog is answered. std::ref
    // is needed because a thread copies its arguments, and the answers would land in the copy.
    std::thread user(AnswerSaveDialog, L"Export CSV", std::ref(answer));
    UnicodeString chosen;
    const bool saved = PromptForSaveFileName(request, chosen);
    user.join();
    ASSERT_TRUE(answer.Found);
    EXPECT_EQ(answer.Typed, L"scope-2");
    EXPECT_EQ(answer.Proposed, L"scope.csv");
    EXPECT_EQ(answer.Owner, FormWindow());
    EXPECT_TRUE(saved);
    EXPECT_EQ(WideFrom(chosen), folder + L"\\scope-2.csv");

    DialogAnswer cancel;
    std::thread canceller(AnswerSaveDialog, L"Export CSV", std::ref(cancel));
    // Set beforehand to show that cancelling leaves the caller's string as it was.
    chosen = "unchanged";
    EXPECT_FALSE(PromptForSaveFileName(request, chosen));
    canceller.join();
    EXPECT_TRUE(cancel.Found);
    EXPECT_EQ(chosen, UnicodeString("unchanged"));
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Created after InitGoogleTest has taken its own flags out of the arguments. It lives until
    // main returns, so the tests can use Application throughout.
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
