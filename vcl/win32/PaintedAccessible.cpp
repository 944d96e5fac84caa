/*
 * Answers WM_GETOBJECT for a window that paints its own content. ServePaintedElements hangs the
 * element list on the window as a property; AnswerGetObject looks for it there, wraps the system's
 * standard object in a PaintedAccessible and hands that out. Questions about a child go through
 * Classify, which sorts the number into the window itself, an element or a control window, and
 * ElementText finishes the ones that ask for text. Child numbers coming back from the standard
 * object are shifted by OurNumbering, so the two must agree on the order: elements first, control
 * windows after.
 */
#include "PaintedAccessible.h"

#include "Controls.h"

#include <algorithm>
#include <atomic>

namespace win32 {

namespace {

// The key under which ServePaintedElements stores the list pointer and from which Elements and
// AnswerGetObject read it.
constexpr const wchar_t* ElementsProp = L"LumivanePaintedElements";

// The length is passed along, so a null character inside the text does not cut it short. The
// caller owns the result, which is null when memory runs out.
BSTR MakeBstr(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Which child a question is about.
struct Asked {
    // S_OK: the standard object's (the window itself, or a form's control
    // window); S_FALSE: an element; else an error.
    HRESULT Result = S_OK;
    // Counted from 0, one less than the child number; stays -1 when the question is not about an
    // element.
    int Index = -1; // the element's index
    PaintedElement Element;
    // With three elements and two control windows, child 5 becomes 2 here.
    LONG StandardId = CHILDID_SELF; // S_OK: the child as the standard object numbers it

    // Control windows also come with S_OK, so the result alone does not tell the window from them.
    bool Self() const { return Result == S_OK && StandardId == CHILDID_SELF; }
    VARIANT Standard() const
    {
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = StandardId;
        return id;
    }
};

// One window's accessible object. It holds the window, never the elements:
// they are asked for through the window's property on every call, so an
// object a screen reader keeps after the window is gone answers "gone".
class PaintedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard without adding one; the last Release gives it
    // back.
    PaintedAccessible(HWND window, IAccessible* standard) : FWindow(window), FStandard(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = --FReferences;
        if (left == 0) {
            FStandard->Release();
            delete this;
        }
        return left;
    }

    // IDispatch: callers use the vtable; late binding is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: CHILDID_SELF goes to the standard object, an element's
    // number is answered here.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return Alive() ? FStandard->get_accParent(parent) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        // Fetched once and tested, since the window or its list can be gone by the time a client
        // asks.
        const PaintedElementList* elements = Elements();
        if (!elements)
            return RPC_E_DISCONNECTED;
        *count = elements->ElementCount() + StandardChildCount();
        return S_OK;
    }
    // Elements are simple: they have no object of their own.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // For an element the S_FALSE of Classify goes straight to the caller with a null object,
        // which is how MSAA marks a child that is served by its parent.
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return FStandard->get_accChild(asked.Standard(), out);
        return asked.Result;
    }
    // The window itself is named by its hidden name label where the
    // standard object finds no name (Wine's looks only at the window text).
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        const HRESULT result =
            ElementText(child, name, &IAccessible::get_accName, [](const PaintedElement& e) { return e.Name; });
        // Only the window itself with no name, or an empty one, goes on from here. FAILED is
        // tested before *name is read, because a null name pointer has already come back as
        // E_POINTER.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF || FAILED(result) || (*name && SysStringLen(*name) > 0))
            return result;
        // The standard object may have returned an empty but allocated string; SysFreeString
        // accepts null as well.
        SysFreeString(*name);
        *name = nullptr;
        HWND label = NameLabelOf(FWindow);
        if (!label)
            return S_FALSE;
        // Room for 255 characters and the terminator; a longer label text is cut there.
        wchar_t text[256]{};
        GetWindowTextW(label, text, 256);
        *name = SysAllocString(text);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return ElementText(child, value, &IAccessible::get_accValue, [](const PaintedElement& e) { return e.Value; });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return ElementText(child, text, &IAccessible::get_accDescription,
                           [](const PaintedElement& e) { return e.Description; });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override
    {
        // Elements have no help text, so Nothing yields an empty string and ElementText turns that
        // into S_FALSE. The window and its control windows still get the standard answer.
        return ElementText(child, text, &IAccessible::get_accHelp, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return ElementText(child, text, &IAccessible::get_accKeyboardShortcut, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override
    {
        return ElementText(child, text, &IAccessible::get_accDefaultAction, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!role)
            return E_POINTER;
        VariantInit(role);
        const Asked asked = Classify(child);
        // Past this test the list exists, because Classify reports RPC_E_DISCONNECTED without one.
        if (FAILED(asked.Result))
            return asked.Result;
        const LONG own = Elements()->OwnRole();
        // A role from the list replaces only the window's own. With OwnRole 0, and for control
        // windows in either case, the standard object decides.
        if (asked.Result == S_OK && (own == 0 || !asked.Self()))
            return FStandard->get_accRole(asked.Standard(), role);
        role->vt = VT_I4;
        role->lVal = asked.Result == S_OK ? own : Elements()->ElementRole();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!state)
            return E_POINTER;
        VariantInit(state);
        const Asked asked = Classify(child);
        if (FAILED(asked.Result))
            return asked.Result;
        const PaintedElementList* elements = Elements();
        if (asked.Result == S_OK) {
            const HRESULT standard = FStandard->get_accState(asked.Standard(), state);
            // The flag is added only to a state that came back as a number, and only for the
            // window itself: a control window's state stays as the standard object gave it.
            if (SUCCEEDED(standard) && state->vt == VT_I4 && asked.Self() && elements->ElementsFocusable())
                state->lVal |= STATE_SYSTEM_FOCUSABLE;
            return standard;
        }
        LONG flags = asked.Element.Visible ? 0 : STATE_SYSTEM_INVISIBLE;
        if (!elements->ElementsFocusable()) {
            flags |= STATE_SYSTEM_READONLY;
        } else {
            flags |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
            // The current element stays selected while the window lacks the focus; the focused
            // flag needs both. This matches get_accSelection, which ignores the window's focus,
            // and get_accFocus, which asks for it.
            if (asked.Index == elements->FocusedIndex())
                flags |= STATE_SYSTEM_SELECTED | (GetFocus() == FWindow ? STATE_SYSTEM_FOCUSED : 0);
        }
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        if (!file || !topic)
            return E_POINTER;
        *file = nullptr;
        *topic = 0;
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return FStandard->get_accHelpTopic(file, asked.Standard(), topic);
        // Elements end here with S_FALSE, the file null and the topic 0 as set above.
        return asked.Result;
    }
    // The element the keyboard is on while the window has the focus.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        if (!child)
            return E_POINTER;
        VariantInit(child);
        const PaintedElementList* elements = Elements();
        if (!elements)
            return RPC_E_DISCONNECTED;
        const int focused = elements->FocusedIndex();
        // The index comes from the list's owner and is checked against the count before it is
        // handed out: index 2 of 3 becomes child 3, while -1 or 3 falls through to the standard
        // object.
        if (GetFocus() == FWindow && focused >= 0 && focused < elements->ElementCount())
            return ChildId(focused + 1, child);
        return OurNumbering(FStandard->get_accFocus(child), child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        if (!children)
            return E_POINTER;
        VariantInit(children);
        const PaintedElementList* elements = Elements();
        if (!elements)
            return RPC_E_DISCONNECTED;
        const int focused = elements->FocusedIndex();
        // Lists whose elements cannot take the focus have no selection of their own and leave the
        // question to the standard object.
        if (elements->ElementsFocusable() && focused >= 0 && focused < elements->ElementCount())
            return ChildId(focused + 1, children);
        return OurNumbering(FStandard->get_accSelection(children), children);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return FStandard->accSelect(flags, asked.Standard());
        // S_FALSE would read as success, so for an element it is turned into the error that says
        // the action is not supported.
        return asked.Result == S_FALSE ? DISP_E_MEMBERNOTFOUND : asked.Result;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return FStandard->accDoDefaultAction(asked.Standard());
        return asked.Result == S_FALSE ? DISP_E_MEMBERNOTFOUND : asked.Result;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return FStandard->accLocation(left, top, width, height, asked.Standard());
        if (asked.Result != S_FALSE)
            return asked.Result;
        // Bounds are client pixels while the caller expects screen ones. Both corners are mapped
        // as two points, then the second is turned into a width and height.
        RECT r = asked.Element.Bounds;
        MapWindowPoints(FWindow, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    // From a child to its neighbours in number order; from the window itself
    // into its first or last child; everything else as the standard object
    // has it.
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (!end)
            return E_POINTER;
        VariantInit(end);
        const Asked asked = Classify(start);
        if (FAILED(asked.Result))
            return asked.Result;
        // Elements and control windows count as one row, so stepping crosses from the last element
        // to the first control.
        const LONG count = Elements()->ElementCount() + StandardChildCount();
        // Stays 0 when there is nowhere to go, which ends in S_FALSE below.
        LONG to = 0;
        if (asked.Self()) {
            if (direction == NAVDIR_FIRSTCHILD)
                to = count > 0 ? 1 : 0;
            else if (direction == NAVDIR_LASTCHILD)
                to = count;
            else
                return FStandard->accNavigate(direction, asked.Standard(), end);
        } else if (direction == NAVDIR_NEXT) {
            // With three elements and two controls count is 5: from 3 the next is 4, the first
            // control, and from 5 there is none.
            to = start.lVal < count ? start.lVal + 1 : 0;
        } else if (direction == NAVDIR_PREVIOUS) {
            // From child 1 this gives 0, so there is no previous one.
            to = start.lVal - 1;
        } else if (asked.Result == S_OK) {
            // Other directions from a control window are asked in the standard object's numbers
            // and the answer is shifted back. From an element they match no branch and leave to at
            // 0.
            return OurNumbering(FStandard->accNavigate(direction, asked.Standard(), end), end);
        }
        if (to <= 0)
            return S_FALSE;
        return ChildId(to, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        if (!child)
            return E_POINTER;
        VariantInit(child);
        const PaintedElementList* elements = Elements();
        if (!elements)
            return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(FWindow, &p);
        // Where visible elements overlap, the first in the list wins. PtInRect leaves out the
        // right and bottom edges, so elements that touch do not both claim a point.
        for (int i = 0; i < elements->ElementCount(); ++i) {
            const PaintedElement element = elements->ElementAt(i);
            if (element.Visible && PtInRect(&element.Bounds, p))
                return ChildId(i + 1, child);
        }
        // Points outside the elements may still lie on a control window or on the window itself.
        return OurNumbering(FStandard->accHitTest(x, y, child), child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    static std::wstring Nothing(const PaintedElement&) { return {}; }

    static HRESULT ChildId(LONG id, VARIANT* out)
    {
        out->vt = VT_I4;
        out->lVal = id;
        return S_OK;
    }

    // Read afresh on each call and not to be kept across calls. Null means the window is destroyed
    // or the list withdrawn, and callers answer RPC_E_DISCONNECTED.
    const PaintedElementList* Elements() const
    {
        return IsWindow(FWindow) ? static_cast<const PaintedElementList*>(GetPropW(FWindow, ElementsProp)) : nullptr;
    }
    bool Alive() const { return Elements() != nullptr; }

    // The window's child windows the standard object numbers, where they
    // follow the elements.
    LONG StandardChildCount() const
    {
        const PaintedElementList* elements = Elements();
        LONG count = 0;
        // A list that does not let child windows follow counts none, so their numbers are refused
        // by Classify even if such windows exist.
        if (!elements || !elements->ChildWindowsFollow() || FAILED(FStandard->get_accChildCount(&count)))
            return 0;
        return std::max<LONG>(count, 0);
    }

    // A child the standard object names by its number comes after the elements.
    HRESULT OurNumbering(HRESULT standard, VARIANT* child) const
    {
        const PaintedElementList* elements = Elements();
        // Only positive numbers are shifted: 2 becomes 5 after three elements. CHILDID_SELF is 0
        // and stays the window, and an answer given as an object carries no number to shift.
        if (SUCCEEDED(standard) && child->vt == VT_I4 && child->lVal > 0 && elements && elements->ChildWindowsFollow())
            child->lVal += elements->ElementCount();
        return standard;
    }

    // Turns a child number into what it stands for. With three elements and two control windows, 0
    // is the window, 1 to 3 are elements 0 to 2, 4 and 5 are the standard object's 1 and 2, and
    // anything else is E_INVALIDARG. The element is fetched here, so the methods work on one copy
    // of it.
    Asked Classify(const VARIANT& child) const
    {
        const PaintedElementList* elements = Elements();
        if (!elements)
            return {RPC_E_DISCONNECTED, -1, {}};
        if (child.vt != VT_I4)
            return {E_INVALIDARG, -1, {}};
        if (child.lVal == CHILDID_SELF)
            return {S_OK, -1, {}};
        const LONG count = elements->ElementCount();
        // Tested before the range check below, which would refuse the numbers beyond the elements.
        if (child.lVal > count && child.lVal - count <= StandardChildCount())
            return {S_OK, -1, {}, child.lVal - count};
        if (child.lVal < 1 || child.lVal > count)
            return {E_INVALIDARG, -1, {}};
        const int index = child.lVal - 1;
        return {S_FALSE, index, elements->ElementAt(index)};
    }

    // The shared path of the text questions. The member pointer names the method to call on the
    // standard object for the window and its controls; get picks the matching field of an element.
    template <class Get>
    HRESULT ElementText(VARIANT child, BSTR* out, HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, BSTR*),
                        Get get)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const Asked asked = Classify(child);
        if (asked.Result == S_OK)
            return (FStandard->*standard)(asked.Standard(), out);
        if (asked.Result != S_FALSE)
            return asked.Result;
        const std::wstring text = get(asked.Element);
        // An element without such a text answers S_FALSE with a null string, not an empty one.
        if (text.empty())
            return S_FALSE;
        *out = MakeBstr(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1 for the creator, AnswerGetObject, which drops that reference once the system has
    // taken its own.
    std::atomic<ULONG> FReferences{1};
    HWND FWindow;
    // Owned: one reference, held from construction to the last Release.
    IAccessible* FStandard;
};

} // namespace

void ServePaintedElements(HWND window, const PaintedElementList* elements)
{
    // The cast is needed only because a property holds a non-const handle; Elements reads it back
    // as const.
    if (elements)
        SetPropW(window, ElementsProp, const_cast<PaintedElementList*>(elements));
    else
        RemovePropW(window, ElementsProp);
}

LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp)
{
    // OBJID_CLIENT is negative, and in a 64-bit process lp can arrive without its sign extended.
    // Cutting it to 32 bits makes the comparison hold either way.
    if (static_cast<LONG>(lp) != OBJID_CLIENT || !GetPropW(window, ElementsProp))
        return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))))
        return 0;
    auto* object = new PaintedAccessible(window, standard);
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wp, object);
    // LresultFromObject keeps its own reference when it succeeds; when it fails, this Release
    // destroys the object and with it the standard one.
    object->Release();
    // Errors come back as negative values; 0 sends the request to the default window procedure
    // instead.
    return answer > 0 ? answer : 0;
}

void NotifyElementValueChanged(HWND window, int index)
{
    // Child numbers start at 1, so index 0 is reported as child 1, the number Classify maps back
    // to it.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, index + 1);
}

void NotifyElementFocused(HWND window, int index)
{
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, index + 1);
}

} // namespace win32
