/*
 * Lets screen readers see text that a window paints itself and that has no window of its own. A
 * PaintedLabelList is hung on the window as a property; a WM_GETOBJECT request for the client area
 * is answered with an object wrapping the system's standard one. Each call that takes a child
 * number first sorts it: the window itself goes to the standard object, a label is answered from
 * the list. Numbers run from 1 while list indexes run from 0. The list has to be taken off the
 * window before it dies, since the property holds a plain pointer.
 */
#include "LabelAccessible.h"

#include "Controls.h"

#include <oleacc.h>

#include <atomic>

namespace win32 {

namespace {

// Its presence also marks a window as served: without it AnswerGetObject declines and existing
// objects report themselves disconnected.
constexpr const wchar_t* LabelsProp = L"LumivaneAccessibleLabels";

BSTR MakeBstr(const std::wstring& text)
{
    // The length is passed on, so the text need not end at a null character. A null result means
    // out of memory.
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// One window's accessible object. It holds the window, never the labels:
// they are asked for through the window's property on every call, so an
// object a screen reader keeps after the window is gone answers "gone".
class LabelsAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard, which the last Release gives back.
    LabelsAccessible(HWND window, IAccessible* standard) : FWindow(window), FStandard(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // COM rule: a pointer handed out carries a reference that its receiver must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first, because the object may be gone by the time it is returned.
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

    // IAccessible: CHILDID_SELF goes to the standard object, a label's
    // number is answered here.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        // The check comes first, as the standard object describes a window that may no longer
        // exist.
        return Alive() ? FStandard->get_accParent(parent) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        const PaintedLabelList* labels = Labels();
        if (!labels)
            return RPC_E_DISCONNECTED;
        *count = labels->LabelCount();
        return S_OK;
    }
    // Labels are simple elements: they have no object of their own.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return FStandard->get_accChild(child, out);
        // S_FALSE with a null object tells the caller to keep using this object with the child's
        // number.
        return which == S_FALSE ? S_FALSE : which;
    }
    // The window itself is named by its hidden name label where the
    // standard object finds no name (Wine's looks only at the window text).
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        const HRESULT result =
            LabelText(child, name, &IAccessible::get_accName, [](const AccessibleLabel& l) { return l.Name; });
        // The fallback is for the window alone, and only after a successful call without text; a
        // label with an empty name keeps its S_FALSE. FAILED is tested before *name is read, so a
        // null name, already refused with E_POINTER, is not dereferenced.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF || FAILED(result) || (*name && SysStringLen(*name) > 0))
            return result;
        // An empty string can still be an allocated BSTR, so it is freed before the pointer is
        // reused.
        SysFreeString(*name);
        *name = nullptr;
        HWND label = NameLabelOf(FWindow);
        if (!label)
            return S_FALSE;
        // Room for 255 characters and the final null; a longer caption is cut.
        wchar_t text[256]{};
        GetWindowTextW(label, text, 256);
        *name = SysAllocString(text);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return LabelText(child, value, &IAccessible::get_accValue, [](const AccessibleLabel& l) { return l.Value; });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return LabelText(child, text, &IAccessible::get_accDescription, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override
    {
        return LabelText(child, text, &IAccessible::get_accHelp, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return LabelText(child, text, &IAccessible::get_accKeyboardShortcut, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override
    {
        return LabelText(child, text, &IAccessible::get_accDefaultAction, Nothing);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        // The standard getter is passed as a member pointer, so one helper serves both role and
        // state.
        return LabelNumber(child, role, &IAccessible::get_accRole,
                           [](const AccessibleLabel&) { return LONG{ROLE_SYSTEM_STATICTEXT}; });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return LabelNumber(child, state, &IAccessible::get_accState, [](const AccessibleLabel& l) {
            // A hidden label is flagged, not left out: it keeps its number and still counts in
            // get_accChildCount, so the numbers of the others do not shift.
            return LONG{STATE_SYSTEM_READONLY | (l.Visible ? 0 : STATE_SYSTEM_INVISIBLE)};
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        // Handled by hand because the two outputs do not fit LabelText; both are cleared before
        // anything can fail.
        if (!file || !topic)
            return E_POINTER;
        *file = nullptr;
        *topic = 0;
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return FStandard->get_accHelpTopic(file, child, topic);
        return which == S_FALSE ? S_FALSE : which;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        return Alive() ? FStandard->get_accFocus(child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return Alive() ? FStandard->get_accSelection(children) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return FStandard->accSelect(flags, child);
        // A label can be neither selected nor focused, so the action is reported as not supported.
        return which == S_FALSE ? DISP_E_MEMBERNOTFOUND : which;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return FStandard->accDoDefaultAction(child);
        return which == S_FALSE ? DISP_E_MEMBERNOTFOUND : which;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return FStandard->accLocation(left, top, width, height, child);
        if (which != S_FALSE)
            return which;
        RECT r = label.Bounds;
        // Label bounds are in client pixels and callers expect screen pixels. The RECT is passed
        // as two points, so both corners are converted in one call.
        MapWindowPoints(FWindow, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    // From a label to its neighbours in number order; from the window itself
    // into its first or last label; everything else as the standard object
    // has it.
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (!end)
            return E_POINTER;
        VariantInit(end);
        AccessibleLabel label;
        const HRESULT which = Classify(start, label);
        if (which != S_OK && which != S_FALSE)
            return which;
        // Classify returns these two results only after finding the list, so Labels() is not
        // tested for null again.
        const LONG count = Labels()->LabelCount();
        // Zero stands for no target. Directions that a label does not handle, such as up or left,
        // leave it so and end in S_FALSE.
        LONG to = 0;
        if (which == S_OK) {
            if (direction == NAVDIR_FIRSTCHILD)
                to = count > 0 ? 1 : 0;
            else if (direction == NAVDIR_LASTCHILD)
                to = count;
            else
                return FStandard->accNavigate(direction, start, end);
        } else if (direction == NAVDIR_NEXT) {
            // With three labels, next from 2 gives 3 and next from 3 gives 0, the end.
            to = start.lVal < count ? start.lVal + 1 : 0;
        } else if (direction == NAVDIR_PREVIOUS) {
            // Previous from label 1 gives 0, which means no neighbour here and not the window
            // itself.
            to = start.lVal - 1;
        }
        if (to <= 0)
            return S_FALSE;
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        if (!child)
            return E_POINTER;
        VariantInit(child);
        const PaintedLabelList* labels = Labels();
        if (!labels)
            return RPC_E_DISCONNECTED;
        // The point arrives in screen pixels, while label bounds are in client pixels.
        POINT p{x, y};
        ScreenToClient(FWindow, &p);
        // Where visible labels overlap, the first in the list wins. A point on a label's right or
        // bottom edge lies outside it, as PtInRect counts.
        for (int i = 0; i < labels->LabelCount(); ++i) {
            const AccessibleLabel label = labels->LabelAt(i);
            if (label.Visible && PtInRect(&label.Bounds, p)) {
                child->vt = VT_I4;
                child->lVal = i + 1;
                return S_OK;
            }
        }
        // No label was hit, so the standard object finds the child window or the client area under
        // the point.
        return FStandard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // For properties a label does not have: the empty text makes LabelText return S_FALSE.
    static std::wstring Nothing(const AccessibleLabel&) { return {}; }

    const PaintedLabelList* Labels() const
    {
        // Fetched anew on each call and not cached, since the list can be taken away between two
        // calls of a screen reader.
        return IsWindow(FWindow) ? static_cast<const PaintedLabelList*>(GetPropW(FWindow, LabelsProp)) : nullptr;
    }
    bool Alive() const { return Labels() != nullptr; }

    // S_OK: the window itself; S_FALSE: a label, copied into label; an
    // error otherwise.
    HRESULT Classify(const VARIANT& child, AccessibleLabel& label) const
    {
        const PaintedLabelList* labels = Labels();
        if (!labels)
            return RPC_E_DISCONNECTED;
        // Numbers are the one accepted form of child; a variant holding an object is refused.
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF)
            return S_OK;
        // With three labels, number 3 reads index 2, while 4 and -1 are refused. The list is read
        // at call time, so a number kept from a longer list can become invalid.
        if (child.lVal < 1 || child.lVal > labels->LabelCount())
            return E_INVALIDARG;
        label = labels->LabelAt(child.lVal - 1);
        return S_FALSE;
    }

    // The common path of the text properties: clear the output, sort the child, then ask either
    // the standard object or get. S_OK from Classify means the window and S_FALSE a label, so the
    // usual SUCCEEDED test would mix the two up.
    template <class Get>
    HRESULT LabelText(VARIANT child, BSTR* out, HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, BSTR*),
                      Get get)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return (FStandard->*standard)(child, out);
        if (which != S_FALSE)
            return which;
        const std::wstring text = get(label);
        // Having no text is reported as S_FALSE with a null string, which differs from a failure.
        if (text.empty())
            return S_FALSE;
        *out = MakeBstr(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // A number (role, state) of the window itself from the standard object,
    // of a label from get.
    template <class Get>
    HRESULT LabelNumber(VARIANT child, VARIANT* out,
                        HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, VARIANT*), Get get)
    {
        if (!out)
            return E_POINTER;
        // Initialised before Classify, so that an error leaves an empty variant and not whatever
        // the caller had there.
        VariantInit(out);
        AccessibleLabel label;
        const HRESULT which = Classify(child, label);
        if (which == S_OK)
            return (FStandard->*standard)(child, out);
        if (which != S_FALSE)
            return which;
        out->vt = VT_I4;
        out->lVal = get(label);
        return S_OK;
    }

    // Starts at one, the creator's own reference, which AnswerGetObject releases.
    std::atomic<ULONG> FReferences{1};
    HWND FWindow;
    // One owned reference, released together with this object.
    IAccessible* FStandard;
};

} // namespace

// Stores the pointer without copying the list or taking ownership. Null ends the service, after
// which objects still held by screen readers answer RPC_E_DISCONNECTED.
void ServeLabels(HWND window, const PaintedLabelList* labels)
{
    if (labels)
        SetPropW(window, LabelsProp, const_cast<PaintedLabelList*>(labels));
    else
        RemovePropW(window, LabelsProp);
}

LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp)
{
    // Object ids are 32-bit and OBJID_CLIENT is negative, so lp is narrowed first: its upper half
    // may be filled with zeros or with the sign on 64-bit systems. Zero means there is no answer
    // from here.
    if (static_cast<LONG>(lp) != OBJID_CLIENT || !GetPropW(window, LabelsProp))
        return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))))
        return 0;
    auto* object = new LabelsAccessible(window, standard);
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wp, object);
    // LresultFromObject keeps whatever reference it needs, so the creator's is dropped either way;
    // if it failed, this destroys the object and releases the standard one.
    object->Release();
    // An error comes back as a failure code in place of an answer, and is turned into zero.
    return answer > 0 ? answer : 0;
}

void NotifyLabelValueChanged(HWND window, int index)
{
    // The index counts from 0 but the event carries a child number, so the first label is sent as
    // 1; 0 would name the window itself.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, index + 1);
}

} // namespace win32
