// The peers of the standard Win32 controls the toolkit places on a form or
// panel: the memo (the log), the button, the combo box and the spin edit.
// Each owns its control's window (WindowPeer, PeerWindow.h) and turns the
// control's notifications into its owner's events: a click, a user's choice,
// a changed value. The windows themselves are made by Controls.cpp.
#include "PeerWindow.h"

#include "Controls.h"
#include "Text.h"

#include "vcl/Peers.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace win32;

class Win32MemoPeer final : public WindowPeer<TMemoPeer> {
public:
    explicit Win32MemoPeer(TWinControl& parent) { Adopt(CreateLogEdit(HwndOf(parent), 0)); }
    void AddLine(const UnicodeString& line) override { AppendLogLine(FWindow, WideFrom(line)); }
    void ClearLines() override { SetWindowTextW(FWindow, L""); }
    // Lines as the program added them, not as word wrap shows them.
    int LineCount() const override { return static_cast<int>(Lines().size()); }
    UnicodeString Line(int index) const override
    {
        const auto lines = Lines();
        return index >= 0 && index < static_cast<int>(lines.size()) ? FromWide(lines[static_cast<std::size_t>(index)])
                                                                    : UnicodeString();
    }

private:
    std::vector<std::wstring> Lines() const
    {
        const std::wstring text = WindowText(FWindow);
        std::vector<std::wstring> lines;
        if (text.empty())
            return lines;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
        return lines;
    }
};

class Win32ButtonPeer final : public WindowPeer<TButtonPeer> {
public:
    Win32ButtonPeer(TscButton& owner, TWinControl& parent) : FOwner(owner)
    {
        Adopt(CreateDarkButton(HwndOf(parent), 0, L""));
    }
    void SetCaption(const UnicodeString& c) override
    {
        SetWindowTextW(FWindow, WideFrom(c).c_str());
        InvalidateRect(FWindow, nullptr, TRUE);
    }
    void OnCommand(WORD code) override
    {
        if (code == BN_CLICKED)
            FOwner.Click();
    }

private:
    TscButton& FOwner;
};

class Win32ComboBoxPeer final : public WindowPeer<TComboBoxPeer> {
public:
    Win32ComboBoxPeer(TscComboBox& owner, TWinControl& parent) : FOwner(owner)
    {
        Adopt(CreateDeviceCombo(HwndOf(parent), 0));
    }
    // The drop-down list's height comes with the bounds' height: Win32 sizes
    // a combo box's window to the field plus its open list.
    void Place(const TRect& bounds) override
    {
        FBounds = bounds;
        MoveWindow(FWindow, Scaled(FWindow, bounds.Left), Scaled(FWindow, bounds.Top), Scaled(FWindow, bounds.Width),
                   Scaled(FWindow, bounds.Height + 200), TRUE);
    }
    int AddItem(const UnicodeString& item) override
    {
        const std::wstring wide = WideFrom(item);
        // CB_INSERTSTRING at the end keeps the program's order.
        return static_cast<int>(
            SendMessageW(FWindow, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str())));
    }
    int ItemCount() const override { return static_cast<int>(SendMessageW(FWindow, CB_GETCOUNT, 0, 0)); }
    UnicodeString Item(int index) const override
    {
        const LRESULT length = SendMessageW(FWindow, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length == CB_ERR)
            return {};
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(FWindow, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return FromWide(text);
    }
    int ItemIndex() const override { return static_cast<int>(SendMessageW(FWindow, CB_GETCURSEL, 0, 0)); }
    void SetItemIndex(int i) override { SendMessageW(FWindow, CB_SETCURSEL, static_cast<WPARAM>(i), 0); }
    void SetItemHeight(int h) override { SendMessageW(FWindow, CB_SETITEMHEIGHT, 0, Scaled(FWindow, h)); }
    // Only a user's choice: CB_SETCURSEL sends no CBN_SELCHANGE.
    void OnCommand(WORD code) override
    {
        if (code == CBN_SELCHANGE)
            FOwner.Change();
    }

private:
    TscComboBox& FOwner;
};

// Digits of any script count by their value; anything else is dropped.
int ParseDigits(const std::wstring& text, int minValue, int maxValue)
{
    long long value = 0;
    bool any = false;
    for (wchar_t ch : text) {
        WORD type = 0;
        if (!GetStringTypeW(CT_CTYPE1, &ch, 1, &type) || !(type & C1_DIGIT))
            continue;
        wchar_t folded = ch;
        FoldStringW(MAP_FOLDDIGITS, &ch, 1, &folded, 1);
        if (folded < L'0' || folded > L'9')
            continue;
        value = std::min<long long>(value * 10 + (folded - L'0'), 1'000'000'000LL);
        any = true;
    }
    if (!any)
        return minValue;
    return static_cast<int>(std::clamp<long long>(value, minValue, maxValue));
}

class Win32SpinEditPeer final : public WindowPeer<TSpinEditPeer> {
public:
    Win32SpinEditPeer(TscSpinEdit& owner, TWinControl& parent) : FOwner(owner)
    {
        const ProgramChange quiet(FProgramChange);
        Adopt(CreateSpinEdit(HwndOf(parent), 0, FMin, FMax, FMin));
    }
    ~Win32SpinEditPeer() override { DestroyWindow(SpinUpDownOf(FWindow)); }
    void Place(const TRect& bounds) override
    {
        WindowPeer::Place(bounds);
        // The up-down sits inside the edit's right edge again.
        SendMessageW(SpinUpDownOf(FWindow), UDM_SETBUDDY, reinterpret_cast<WPARAM>(FWindow), 0);
    }
    void SetVisible(bool v) override
    {
        WindowPeer::SetVisible(v);
        ShowWindow(SpinUpDownOf(FWindow), v ? SW_SHOWNA : SW_HIDE);
    }
    int Value() const override { return ParseDigits(WindowText(FWindow), FMin, FMax); }
    void SetValue(int v) override
    {
        const ProgramChange quiet(FProgramChange);
        SetSpinValue(FWindow, v);
    }
    int MinValue() const override { return FMin; }
    int MaxValue() const override { return FMax; }
    void SetRange(int minValue, int maxValue) override
    {
        const ProgramChange quiet(FProgramChange);
        FMin = minValue;
        FMax = maxValue;
        SendMessageW(SpinUpDownOf(FWindow), UDM_SETRANGE32, minValue, maxValue);
    }
    // Leaving the field shows the clamped value. The text changes as the
    // user types or steps; the program's own changes call no handler.
    void OnCommand(WORD code) override
    {
        if (code == EN_KILLFOCUS) {
            const ProgramChange quiet(FProgramChange);
            SetSpinValue(FWindow, Value());
        } else if (code == EN_CHANGE && !FProgramChange) {
            FOwner.Change();
        }
    }

private:
    // Set while the program itself changes the text.
    struct ProgramChange {
        explicit ProgramChange(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
        ~ProgramChange() { Flag = Before; }
        bool& Flag;
        bool Before;
    };
    TscSpinEdit& FOwner;
    bool FProgramChange = false;
    int FMin = 0;
    int FMax = 100;
};

} // namespace

std::unique_ptr<TMemoPeer> CreateMemoPeer(TscMemo&, TWinControl& parent)
{
    return std::make_unique<Win32MemoPeer>(parent);
}

std::unique_ptr<TButtonPeer> CreateButtonPeer(TscButton& owner, TWinControl& parent)
{
    return std::make_unique<Win32ButtonPeer>(owner, parent);
}

std::unique_ptr<TComboBoxPeer> CreateComboBoxPeer(TscComboBox& owner, TWinControl& parent)
{
    return std::make_unique<Win32ComboBoxPeer>(owner, parent);
}

std::unique_ptr<TSpinEditPeer> CreateSpinEditPeer(TscSpinEdit& owner, TWinControl& parent)
{
    return std::make_unique<Win32SpinEditPeer>(owner, parent);
}
