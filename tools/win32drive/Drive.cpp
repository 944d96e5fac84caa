// lumivane-drive: drives a running Lumivane window from outside, as a test or
// a screenshot script does: finds the window by its caption and its controls
// by their class and text or accessible name (the hidden label before a
// control without a caption), clicks buttons, reads texts and the parts of a
// painted control, and sends it keys.
//
//   lumivane-drive <caption> <command>...
//     click <button text>          BM_CLICK on that button
//     text <name>                  prints the text of the control so named
//     wait-text <name> <text> <s>  waits up to s seconds for the text in it
//     labels <name> <s>            waits up to s seconds until every shown
//                                  label in the control so named shows a
//                                  value, as a screen reader reads them, and
//                                  prints the shown ones a line each:
//                                  "<label name>: <value>" (a hidden label,
//                                  the monitor's line status while DMX comes,
//                                  is left out)
//     read-labels <name>           prints the shown labels in the control so
//                                  named at once, as labels does, a blank
//                                  one as "<label name>: " (a channel past
//                                  the frame's last slot); the window's own
//                                  caption names the form: the labels it
//                                  paints, then its controls' windows
//     parts <name>                 prints the accessible children of the
//                                  painted control so named at once, a line
//                                  each: "<part name>\t<value>\t<description>"
//     wait-part <name> <part> <text> <s>
//                                  waits up to s seconds until the part so
//                                  named of that control has the text in its
//                                  value or description, and prints its line
//     key <name> <key>             sends a key to the control so named and
//                                  returns when it was handled: left, right,
//                                  up, down, home, end, pageup, pagedown,
//                                  space, enter (WM_KEYDOWN), or one
//                                  character it types (WM_CHAR)
//     save-as <caption> <path> <s> waits up to s seconds for the program's
//                                  save dialog so captioned, puts the path
//                                  into its file name field and presses
//                                  Save; done when the dialog has closed
//                                  within s seconds more. The click that
//                                  opens the dialog returns only when it
//                                  has closed: run it in a drive of its own.
//     rect                         prints the window's left top width height
//     work-area                    prints the left top width height of the
//                                  work area of the screen nearest the window
//     sleep <ms>
//     close                        asks the window to close (WM_CLOSE)
//     query-end-session            asks whether the session may end
//                                  (WM_QUERYENDSESSION), prints the answer 1/0
//     end-session <1|0>            tells that the session ends, 1, or that
//                                  its end was cancelled, 0 (WM_ENDSESSION)
// Exit code 0 when every command did what it says, 1 otherwise.
#include <windows.h>
#include <dlgs.h>
#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::wstring Wide(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// WM_GETTEXT works across processes, also for edit controls.
std::wstring TextOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND FindButton(HWND window, const std::wstring& text)
{
    for (HWND child : Children(window))
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && TextOf(child) == text)
            return child;
    return nullptr;
}

// The control a hidden label names is the window right after it; the
// window's own caption names the window itself.
HWND FindNamed(HWND window, const std::wstring& name)
{
    for (HWND child : Children(window))
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && !IsWindowVisible(child) && TextOf(child) == name)
            return GetWindow(child, GW_HWNDNEXT);
    return TextOf(window) == name ? window : nullptr;
}

// Every shown child of the control's accessible object: its name and value,
// as a screen reader asks for them (across processes, through COM).
std::vector<std::pair<std::wstring, std::wstring>> AccessibleChildren(HWND control)
{
    std::vector<std::pair<std::wstring, std::wstring>> children;
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)) !=
        S_OK)
        return children;
    LONG count = 0;
    if (object->get_accChildCount(&count) == S_OK) {
        for (LONG i = 1; i <= count; ++i) {
            VARIANT id;
            id.vt = VT_I4;
            id.lVal = i;
            VARIANT state;
            VariantInit(&state);
            if (object->get_accState(id, &state) == S_OK && state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_INVISIBLE))
                continue;
            BSTR name = nullptr, value = nullptr;
            object->get_accName(id, &name);
            object->get_accValue(id, &value);
            children.emplace_back(name ? name : L"", value ? value : L"");
            SysFreeString(name);
            SysFreeString(value);
        }
    }
    object->Release();
    return children;
}

// One painted part as a screen reader reads it.
struct Part {
    std::wstring Name, Value, Description;
};

std::wstring Text(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), LONG child)
{
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    BSTR text = nullptr;
    std::wstring read;
    if ((object->*get)(id, &text) == S_OK && text)
        read = text;
    SysFreeString(text);
    return read;
}

std::vector<Part> AccessibleParts(HWND control)
{
    std::vector<Part> parts;
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)) !=
        S_OK)
        return parts;
    LONG count = 0;
    if (object->get_accChildCount(&count) == S_OK) {
        for (LONG i = 1; i <= count; ++i)
            parts.push_back({Text(object, &IAccessible::get_accName, i), Text(object, &IAccessible::get_accValue, i),
                             Text(object, &IAccessible::get_accDescription, i)});
    }
    object->Release();
    return parts;
}

// The part so named, read as a screen reader reads it; only the names are
// read up to it, since each reading crosses to the window's process.
std::optional<Part> AccessiblePart(HWND control, const std::wstring& name)
{
    std::optional<Part> found;
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)) !=
        S_OK)
        return found;
    LONG count = 0;
    if (object->get_accChildCount(&count) == S_OK) {
        for (LONG i = 1; i <= count && !found; ++i)
            if (Text(object, &IAccessible::get_accName, i) == name)
                found = Part{name, Text(object, &IAccessible::get_accValue, i),
                             Text(object, &IAccessible::get_accDescription, i)};
    }
    object->Release();
    return found;
}

void PrintPart(const Part& part)
{
    std::printf("%s\t%s\t%s\n", Utf8(part.Name).c_str(), Utf8(part.Value).c_str(), Utf8(part.Description).c_str());
}

// The virtual key of a key's name; 0 for none.
WPARAM VirtualKeyNamed(const std::string& name)
{
    static const std::pair<const char*, WPARAM> keys[] = {
        {"left", VK_LEFT}, {"right", VK_RIGHT},  {"up", VK_UP},         {"down", VK_DOWN},   {"home", VK_HOME},
        {"end", VK_END},   {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"space", VK_SPACE}, {"enter", VK_RETURN},
    };
    for (const auto& [keyName, key] : keys)
        if (name == keyName)
            return key;
    return 0;
}

// Sends the key and waits until the window handled it (at most 10 s).
bool SendKey(HWND control, const std::string& name)
{
    DWORD_PTR result = 0;
    auto send = [&](UINT message, WPARAM wp) {
        return SendMessageTimeoutW(control, message, wp, 1, SMTO_NORMAL, 10000, &result) != 0;
    };
    if (const WPARAM key = VirtualKeyNamed(name))
        return send(WM_KEYDOWN, key) && send(WM_KEYUP, key);
    const std::wstring typed = Wide(name.c_str());
    if (typed.size() != 1)
        return false;
    return send(WM_CHAR, typed[0]);
}

// Asks done() every 100 ms until it says yes or the seconds are over. The
// seconds are counted on the clock: one asking may itself take seconds (all
// 512 parts of a grid read across processes).
template <class Done>
bool PollFor(int seconds, Done done)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (GetTickCount64() < deadline) {
        if (done())
            return true;
        Sleep(100);
    }
    return done();
}

void PrintLabels(const std::vector<std::pair<std::wstring, std::wstring>>& children)
{
    for (const auto& [label, value] : children)
        std::printf("%s: %s\n", Utf8(label).c_str(), Utf8(value).c_str());
}

// A shown dialog of the program's own process so captioned; null for none.
HWND FindDialogOf(HWND window, const std::wstring& caption)
{
    struct Search {
        DWORD process;
        const std::wstring& caption;
        HWND found;
    } search{0, caption, nullptr};
    GetWindowThreadProcessId(window, &search.process);
    EnumWindows(
        [](HWND top, LPARAM state) {
            auto& s = *reinterpret_cast<Search*>(state);
            DWORD process = 0;
            GetWindowThreadProcessId(top, &process);
            if (process != s.process || !IsWindowVisible(top) || ClassOf(top) != L"#32770" || TextOf(top) != s.caption)
                return TRUE;
            s.found = top;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The edit that holds a save dialog's file name: in the explorer-style
// dialog the one inside its combo box cmb13 (Wine's nests an extended combo
// box, a combo box and the edit there, all of that number); in the old
// style the edit edt1.
HWND FileNameField(HWND dialog)
{
    if (HWND combo = GetDlgItem(dialog, cmb13)) {
        if (_wcsicmp(ClassOf(combo).c_str(), L"Edit") == 0)
            return combo;
        for (HWND inner : Children(combo))
            if (_wcsicmp(ClassOf(inner).c_str(), L"Edit") == 0)
                return inner;
    }
    return GetDlgItem(dialog, edt1);
}

// Fills the program's save dialog with `path` and presses Save. Posted, not
// sent: the press may open a question of its own and must not block here.
bool SaveAs(HWND window, const std::wstring& caption, const std::wstring& path, int seconds)
{
    HWND dialog = nullptr;
    if (!PollFor(seconds, [&] { return (dialog = FindDialogOf(window, caption)) != nullptr; })) {
        std::fprintf(stderr, "lumivane-drive: no save dialog \"%s\" after %d s\n", Utf8(caption).c_str(), seconds);
        return false;
    }
    HWND field = FileNameField(dialog);
    if (!field) {
        std::fprintf(stderr, "lumivane-drive: the save dialog has no file name field; its controls:\n");
        for (HWND child : Children(dialog))
            std::fprintf(stderr, "  %#x %s \"%s\"\n", GetDlgCtrlID(child), Utf8(ClassOf(child)).c_str(),
                         Utf8(TextOf(child)).c_str());
        return false;
    }
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (!PollFor(seconds, [&] { return !IsWindow(dialog); })) {
        std::fprintf(stderr, "lumivane-drive: the save dialog stayed open after Save with \"%s\"\n",
                     Utf8(TextOf(field)).c_str());
        return false;
    }
    return true;
}

// The arguments in UTF-8 as given, whatever the system's code page: a
// caption such as "Record…" reaches the window as typed.
std::vector<std::string> ArgumentsInUtf8()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

HWND WaitForWindow(const std::wstring& caption, int seconds)
{
    HWND window = nullptr;
    const bool shown = PollFor(seconds, [&] {
        window = FindWindowW(nullptr, caption.c_str());
        return window && IsWindowVisible(window);
    });
    return shown ? window : nullptr;
}

} // namespace

int main()
{
    const std::vector<std::string> arguments = ArgumentsInUtf8();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int argc = static_cast<int>(argv.size());
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumivane-drive <caption> <command>...\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = WaitForWindow(Wide(argv[1]), 30);
    if (!window) {
        std::fprintf(stderr, "lumivane-drive: no window \"%s\"\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string command = argv[i];
        auto arg = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumivane-drive: %s needs %s\n", command.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (command == "click") {
            const char* text = arg("a button text");
            HWND button = FindButton(window, Wide(text));
            if (!button) {
                std::fprintf(stderr, "lumivane-drive: no button \"%s\"\n", text);
                return 1;
            }
            SendMessageW(button, BM_CLICK, 0, 0);
        } else if (command == "text" || command == "wait-text") {
            const char* name = arg("a control name");
            HWND control = FindNamed(window, Wide(name));
            if (!control) {
                std::fprintf(stderr, "lumivane-drive: no control named \"%s\"\n", name);
                return 1;
            }
            if (command == "text") {
                std::printf("%s\n", Utf8(TextOf(control)).c_str());
                continue;
            }
            const std::wstring wanted = Wide(arg("a text"));
            const int seconds = std::atoi(arg("seconds"));
            if (!PollFor(seconds, [&] { return TextOf(control).find(wanted) != std::wstring::npos; })) {
                std::fprintf(stderr, "lumivane-drive: no \"%s\" in %s after %d s; it holds:\n%s\n",
                             Utf8(wanted).c_str(), name, seconds, Utf8(TextOf(control)).c_str());
                return 1;
            }
        } else if (command == "labels" || command == "read-labels") {
            const char* name = arg("a control name");
            const int seconds = command == "labels" ? std::atoi(arg("seconds")) : 0;
            HWND control = FindNamed(window, Wide(name));
            if (!control) {
                std::fprintf(stderr, "lumivane-drive: no control named \"%s\"\n", name);
                return 1;
            }
            if (command == "read-labels") {
                PrintLabels(AccessibleChildren(control));
                continue;
            }
            std::vector<std::pair<std::wstring, std::wstring>> children;
            const bool everyOneShows = PollFor(seconds, [&] {
                children = AccessibleChildren(control);
                return !children.empty() &&
                    std::none_of(children.begin(), children.end(), [](const auto& c) { return c.second.empty(); });
            });
            PrintLabels(children);
            if (!everyOneShows) {
                std::fprintf(stderr, "lumivane-drive: %zu shown labels in %s after %d s, not every one shows a value\n",
                             children.size(), name, seconds);
                return 1;
            }
        } else if (command == "parts" || command == "wait-part" || command == "key") {
            const char* name = arg("a control name");
            HWND control = FindNamed(window, Wide(name));
            if (!control) {
                std::fprintf(stderr, "lumivane-drive: no control named \"%s\"\n", name);
                return 1;
            }
            if (command == "parts") {
                for (const Part& part : AccessibleParts(control))
                    PrintPart(part);
            } else if (command == "key") {
                const std::string key = arg("a key");
                if (!SendKey(control, key)) {
                    std::fprintf(stderr, "lumivane-drive: cannot send the key \"%s\" to %s\n", key.c_str(), name);
                    return VirtualKeyNamed(key) || Wide(key.c_str()).size() == 1 ? 1 : 2;
                }
            } else {
                const std::wstring partName = Wide(arg("a part name"));
                const std::wstring wanted = Wide(arg("a text"));
                const int seconds = std::atoi(arg("seconds"));
                Part last;
                const bool shown = PollFor(seconds, [&] {
                    const std::optional<Part> part = AccessiblePart(control, partName);
                    if (!part)
                        return false;
                    last = *part;
                    return part->Value.find(wanted) != std::wstring::npos ||
                        part->Description.find(wanted) != std::wstring::npos;
                });
                if (!shown) {
                    std::fprintf(stderr,
                                 "lumivane-drive: no \"%s\" in %s's part \"%s\" after %d s; it shows \"%s\" (%s)\n",
                                 Utf8(wanted).c_str(), name, Utf8(partName).c_str(), seconds, Utf8(last.Value).c_str(),
                                 Utf8(last.Description).c_str());
                    return 1;
                }
                PrintPart(last);
            }
        } else if (command == "save-as") {
            const std::wstring caption = Wide(arg("a dialog caption"));
            const std::wstring path = Wide(arg("a path"));
            if (!SaveAs(window, caption, path, std::atoi(arg("seconds"))))
                return 1;
        } else if (command == "rect") {
            RECT r{};
            GetWindowRect(window, &r);
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        } else if (command == "work-area") {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
            const RECT& r = info.rcWork;
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        } else if (command == "sleep") {
            Sleep(static_cast<DWORD>(std::atoi(arg("milliseconds"))));
        } else if (command == "close") {
            PostMessageW(window, WM_CLOSE, 0, 0);
        } else if (command == "query-end-session") {
            std::printf("%d\n", SendMessageW(window, WM_QUERYENDSESSION, 0, 0) ? 1 : 0);
        } else if (command == "end-session") {
            SendMessageW(window, WM_ENDSESSION, std::atoi(arg("1 or 0")) ? TRUE : FALSE, 0);
        } else {
            std::fprintf(stderr, "lumivane-drive: unknown command %s\n", command.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
