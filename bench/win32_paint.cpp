// The Win32 painted control's cost of one repaint of 512 changed cells (a
// coloured cell with its number each, through the canvas and the memory
// bitmap), beside the reference: a plain window whose WM_PAINT draws the
// same 512 numbers straight onto the screen with no colour and no buffer.
// Prints the median wall time of a paint over 200 paints of each, and the
// main thread's CPU time per paint over all of them (the system's CPU clock
// is coarse: only the total is meaningful).
#include "vcl/Forms.h"
#include "vcl/PaintBox.h"

#include "Figures.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Cells = 512, Columns = 32, CellWidth = 24, CellHeight = 20, Paints = 200;

std::array<int, Cells> Values{};

// A TRect here holds left, top, width and height, not right and bottom. Cells run row by row, 32
// to a row: cell 33 is column 1 of row 1, so {24, 20, 24, 20}.
TRect CellRect(int i)
{
    return {(i % Columns) * CellWidth, (i / Columns) * CellHeight, CellWidth, CellHeight};
}

// Each round raises a cell's number by one, with 255 followed by 0, so no cell keeps its text from
// one round to the next. Cell 300 shows 44 in round 0 and 45 in round 1.
void Change(int round)
{
    for (int i = 0; i < Cells; ++i)
        Values[static_cast<std::size_t>(i)] = (i + round) % 256;
}

double Seconds()
{
    // The counter's frequency is fixed while the system runs, so one query on the first call
    // serves all later ones.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    // A FILETIME counts 100 ns units in two 32-bit halves, so the high half is widened before the
    // shift, and the sum of kernel and user time is divided by 1e7 to give seconds.
    auto value = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(value(kernel) + value(user)) / 1e7;
}

// The plain window: the numbers straight onto the paint DC.
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        // The window class has no background brush and the repaints ask for no erasing, so the old
        // numbers are cleared here.
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (int i = 0; i < Cells; ++i) {
            const TRect c = CellRect(i);
            RECT r{c.Left, c.Top, c.Left + c.Width, c.Top + c.Height};
            const std::wstring text = std::to_wstring(Values[static_cast<std::size_t>(i)]);
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

struct Result {
    Figures Wall;
    double CpuPerPaint;
};

// The repaint must have finished drawing when it returns, as the wall clock stops right after it.
// Changing the values falls outside each wall time but inside the CPU total, which spans the whole
// loop and is divided by 200.
template <class Repaint>
Result Measure(Repaint repaint)
{
    std::vector<double> wall;
    const double cpuStart = ThreadCpuSeconds();
    for (int round = 0; round < Paints; ++round) {
        Change(round);
        const double start = Seconds();
        repaint();
        wall.push_back((Seconds() - start) * 1e6);
    }
    return {Summarize(wall), (ThreadCpuSeconds() - cpuStart) * 1e6 / Paints};
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    auto* form = new TForm(Columns * CellWidth + 20, 16 * CellHeight + 20);
    form->SetCaption("Paint benchmark");
    form->SetFont({"Tahoma", 8});
    auto* box = new TscPaintBox(form);
    box->SetBounds(10, 10, Columns * CellWidth, 16 * CellHeight);
    const TColor colours[] = {{0x30, 0x34, 0x38}, {0x1d, 0x4e, 0x2b}, {0x5a, 0x1e, 0x1e}, {0x5a, 0x4a, 0x12}};
    box->OnPaint = [&](TCanvas& canvas) {
        for (int i = 0; i < Cells; ++i) {
            const int value = Values[static_cast<std::size_t>(i)];
            // Consecutive values differ modulo 4, 255 and 0 included, so the fill changes every
            // round along with the number.
            canvas.FillRect(CellRect(i), colours[value % 4]);
            canvas.TextRect(CellRect(i), IntToStr(value), {0xff, 0xff, 0xff}, TAlignment::taCenter);
        }
    };
    form->Show();
    // Handles the messages from showing the form before timing starts.
    Application->ProcessMessages();
    const Result painted = Measure([&] {
        box->Invalidate();
        box->Update();
    });

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlainNumbers";
    RegisterClassExW(&wc);
    HWND plain =
        CreateWindowExW(0, wc.lpszClassName, L"Plain numbers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        Columns * CellWidth + 40, 16 * CellHeight + 60, nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(plain);
    // UpdateWindow sends WM_PAINT at once, past the message queue, but only if something is
    // invalid, so the invalidation comes first.
    const Result reference = Measure([&] {
        InvalidateRect(plain, nullptr, FALSE);
        UpdateWindow(plain);
    });
    DestroyWindow(plain);
    delete form;

    std::printf("Repaint of 512 changed cells, %d paints each (microseconds)\n", Paints);
    std::printf("  painted control: median %.0f, p99 %.0f, max %.0f; CPU %.0f per paint\n", painted.Wall.Median,
                painted.Wall.P99, painted.Wall.Max, painted.CpuPerPaint);
    std::printf(
        "  reference, plain window with the numbers only: median %.0f, p99 %.0f, max %.0f; CPU %.0f per paint\n",
        reference.Wall.Median, reference.Wall.P99, reference.Wall.Max, reference.CpuPerPaint);
    std::printf("  ratio of the medians: %.2f\n", painted.Wall.Median / reference.Wall.Median);
    return 0;
}
