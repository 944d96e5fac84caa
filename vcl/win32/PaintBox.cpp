/*
 * Runs a child window that draws through its owner's callbacks and reports keys, clicks and focus
 * to them. The window itself carries its state: the callbacks in its user data, the gathered
 * rectangles in its extra bytes, the font and the memory bitmap as properties. Marked rectangles
 * collect in a region until a posted message or the next paint invalidates them; WM_PAINT then
 * draws into the bitmap and copies the result to the screen. WM_NCCREATE sets up the callbacks and
 * the region, and WM_NCDESTROY frees what the window owns.
 */
#include "PaintBox.h"

#include "DarkTheme.h"
#include "PaintedAccessible.h"

#include <algorithm>

namespace win32 {

namespace {

constexpr const wchar_t* PaintBoxClass = L"LumivanePaintBox";
constexpr const wchar_t* FontProp = L"LumivaneFont";

// Null once DetachPaintBox has run, so callers test the pointer as well as the callback they want.
PaintBoxCallbacks* CallbacksOf(HWND window)
{
    return reinterpret_cast<PaintBoxCallbacks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The memory bitmap a window paints into, the size of its client area,
// kept from one paint to the next (a paint at a frame's rate would make
// and drop one each time).
struct PaintBuffer {
    HDC Dc = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    SIZE Size{};
};

constexpr const wchar_t* BufferProp = L"LumivanePaintBuffer";

void DropBuffer(HWND window)
{
    // Removing the property also hands back the pointer, so a second call finds nothing and
    // returns.
    auto* buffer = static_cast<PaintBuffer*>(RemovePropW(window, BufferProp));
    if (!buffer)
        return;
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back in first.
    SelectObject(buffer->Dc, buffer->OldBitmap);
    DeleteObject(buffer->Bitmap);
    DeleteDC(buffer->Dc);
    delete buffer;
}

// A buffer at least the client's size, compatible with target.
PaintBuffer* BufferFor(HWND window, HDC target)
{
    RECT client;
    GetClientRect(window, &client);
    auto* buffer = static_cast<PaintBuffer*>(GetPropW(window, BufferProp));
    // A larger buffer is kept when the window shrinks. With a 300 by 200 buffer, a 250 by 100
    // client reuses it, while a 400 by 100 client gets a new one of exactly 400 by 100.
    if (buffer && buffer->Size.cx >= client.right && buffer->Size.cy >= client.bottom)
        return buffer;
    DropBuffer(window);
    buffer = new PaintBuffer;
    buffer->Size = {std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    buffer->Dc = CreateCompatibleDC(target);
    // Made from target, not from the new memory DC, which starts with a monochrome bitmap and
    // would yield another.
    buffer->Bitmap = CreateCompatibleBitmap(target, buffer->Size.cx, buffer->Size.cy);
    buffer->OldBitmap = SelectObject(buffer->Dc, buffer->Bitmap);
    SetPropW(window, BufferProp, buffer);
    return buffer;
}

// Paints paint (client pixels) into the buffer, then copies it to target.
void PaintBuffered(HWND window, HDC target, const RECT& paint)
{
    const int width = paint.right - paint.left, height = paint.bottom - paint.top;
    if (width <= 0 || height <= 0)
        return;
    HDC memory = BufferFor(window, target)->Dc;
    // The memory DC lives on between paints: without the save and restore, each clip would narrow
    // the one before until nothing was drawn.
    const int saved = SaveDC(memory);
    IntersectClipRect(memory, paint.left, paint.top, paint.right, paint.bottom);
    FillRect(memory, &paint, BrushOf(CharcoalDarkSlate.Window));
    HGDIOBJ font = GetPropW(window, FontProp);
    SelectObject(memory, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    if (PaintBoxCallbacks* callbacks = CallbacksOf(window); callbacks && callbacks->Paint)
        callbacks->Paint(memory, paint);
    RestoreDC(memory, saved);
    BitBlt(target, paint.left, paint.top, width, height, memory, paint.left, paint.top, SRCCOPY);
}

// The rectangles marked since they were last handed over, kept in the
// window's extra bytes: reading them is no round trip to the window server,
// as a window property would be under Wine.
struct Gathered {
    HRGN Region = CreateRectRgn(0, 0, 0, 0);
    // Holds the rectangle being added, so that marking one creates no new region.
    HRGN Scratch = CreateRectRgn(0, 0, 0, 0);
    // True from the first mark until the hand-over; while it is true, further marks post no
    // message.
    bool Any = false;
    ~Gathered()
    {
        DeleteObject(Region);
        DeleteObject(Scratch);
    }
};

constexpr UINT HandOverGathered = WM_APP + 1;

Gathered* GatheredOf(HWND window)
{
    return reinterpret_cast<Gathered*>(GetWindowLongPtrW(window, 0));
}

void TellKey(HWND window, TKey key, char16_t typed = 0)
{
    if (PaintBoxCallbacks* callbacks = CallbacksOf(window); callbacks && callbacks->Key)
        callbacks->Key({key, typed});
}

// The dialog navigation of the form (IsDialogMessage) keeps Tab and
// Escape; the arrows, characters and Enter come here.
LRESULT DialogCode(const MSG* message)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Claims the message itself only for Enter, which the dialog code would otherwise use to press
    // the default button. The query may come without a message, hence the null test.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT CALLBACK PaintBoxWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    // Comes before WM_CREATE and brings the pointer given to CreateWindowExW, so later handlers
    // find their state. It goes on to DefWindowProcW, whose result lets the creation continue.
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new Gathered));
        break;
    case HandOverGathered:
        InvalidateGathered(hwnd);
        return 0;
    case WM_PAINT: {
        // Must precede BeginPaint, which takes the update region and validates it; rectangles
        // added afterwards would cause a second paint.
        InvalidateGathered(hwnd); // painted now, with the rest
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintBuffered(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(hwnd, &client);
        PaintBuffered(hwnd, reinterpret_cast<HDC>(wp), client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills everything: erasing first would flicker
    case WM_SETFONT:
        // Only the handle is kept and WM_NCDESTROY does not delete it, so the font stays its
        // sender's and must live as long as it is set here.
        SetPropW(hwnd, FontProp, reinterpret_cast<HANDLE>(wp));
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetPropW(hwnd, FontProp));
    case WM_GETDLGCODE:
        return DialogCode(reinterpret_cast<const MSG*>(lp));
    case WM_KEYDOWN:
        // A key without a name is not told here; if it types a character, that arrives as WM_CHAR.
        if (const TKey key = KeyOfVirtualKey(wp); key != TKey::Other)
            TellKey(hwnd, key);
        return 0;
    case WM_CHAR:
        // Space and Enter were told at WM_KEYDOWN.
        if (wp != L' ' && wp != L'\r' && wp != L'\n')
            TellKey(hwnd, TKey::Other, static_cast<char16_t>(wp));
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (PaintBoxCallbacks* callbacks = CallbacksOf(hwnd); callbacks && callbacks->MouseDown)
            callbacks->MouseDown({static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (PaintBoxCallbacks* callbacks = CallbacksOf(hwnd); callbacks && callbacks->FocusChanged)
            callbacks->FocusChanged(msg == WM_SETFOCUS);
        return 0;
    case WM_GETOBJECT:
        if (LRESULT answer = AnswerGetObject(hwnd, wp, lp))
            return answer;
        break;
    case WM_NCDESTROY:
        RemovePropW(hwnd, FontProp);
        DropBuffer(hwnd);
        delete GatheredOf(hwnd);
        // Cleared after the delete, so that GatheredOf gives null instead of a dangling pointer.
        SetWindowLongPtrW(hwnd, 0, 0);
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

HWND CreatePaintBoxWindow(HWND parent, PaintBoxCallbacks* callbacks)
{
    // Runs once per process, at the first call; a failed registration is remembered and later
    // calls return null as well.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // No CS_HREDRAW/CS_VREDRAW: a wider window paints only what it gained.
        wc.lpfnWndProc = PaintBoxWindowProc;
        // Room for the one pointer at offset 0. Windows zeroes these bytes, so GatheredOf gives
        // null until WM_NCCREATE fills them.
        wc.cbWndExtra = sizeof(Gathered*);
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = PaintBoxClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    // Created with no size; it shows nothing until it is given bounds.
    return CreateWindowExW(0, PaintBoxClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, nullptr, GetModuleHandleW(nullptr), callbacks);
}

// Adds the rectangle to the region. If a frame marks 200 cells, the first posts the message and
// the other 199 only widen the region. Without a Gathered the rectangle is invalidated directly.
void InvalidateSoon(HWND window, const RECT& r)
{
    Gathered* gathered = GatheredOf(window);
    if (!gathered) {
        InvalidateRect(window, &r, FALSE);
        return;
    }
    SetRectRgn(gathered->Scratch, r.left, r.top, r.right, r.bottom);
    CombineRgn(gathered->Region, gathered->Region, gathered->Scratch, RGN_OR);
    if (!gathered->Any)
        PostMessageW(window, HandOverGathered, 0, 0);
    gathered->Any = true;
}

void InvalidateGathered(HWND window)
{
    Gathered* gathered = GatheredOf(window);
    if (!gathered || !gathered->Any)
        return;
    // The system adds the region to its own update region and leaves ours to us, so it can be
    // emptied and used again. A posted message that arrives after a paint finds Any false and does
    // nothing.
    InvalidateRgn(window, gathered->Region, FALSE);
    SetRectRgn(gathered->Region, 0, 0, 0, 0);
    gathered->Any = false;
}

// The window lives on without its owner: it still fills itself with the window colour, but
// drawing, keys, clicks and focus changes reach nobody.
void DetachPaintBox(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

TKey KeyOfVirtualKey(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_LEFT:
        return TKey::Left;
    case VK_RIGHT:
        return TKey::Right;
    case VK_UP:
        return TKey::Up;
    case VK_DOWN:
        return TKey::Down;
    case VK_HOME:
        return TKey::Home;
    case VK_END:
        return TKey::End;
    case VK_PRIOR:
        return TKey::PageUp;
    case VK_NEXT:
        return TKey::PageDown;
    case VK_SPACE:
        return TKey::Space;
    case VK_RETURN:
        return TKey::Enter;
    // WM_KEYDOWN takes Other as nothing to tell, so a key newly named here is reported from then
    // on, and again at WM_CHAR if it types a character not left out there.
    default:
        return TKey::Other;
    }
}

} // namespace win32
