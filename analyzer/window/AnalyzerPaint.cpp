/*
 * Turns the values handed in by the caller into drawing calls on a canvas and keeps no state
 * between calls. The grid and the status box fill the clip rectangle and skip whatever lies
 * outside it, while the legend and the scope redraw their whole box. Later drawing covers earlier
 * drawing, so each painter goes from background to rules to content. For the legend and the scope,
 * a second function describes the same picture as named parts, and it takes its rectangles from
 * the same helper as the painter, so both agree on positions.
 */
#include "analyzer/window/AnalyzerPaint.h"

#include "analyzer/window/Palette.h"

#include <algorithm>
#include <string>

namespace {

// The order matters: LegendColourNames is read with the same index, and LegendEntry divides the
// width by four to match the number of entries here. Adding or moving a state means changing all
// three together.
constexpr ChangeState LegendStates[] = {ChangeState::Unchanged, ChangeState::Up, ChangeState::Down,
                                        ChangeState::ChangedAndBack};
// What the legend's swatches are called, for those who cannot see them.
constexpr const char* LegendColourNames[] = {"grey", "green", "blue", "magenta"};

// The size stops at zero instead of turning negative: a rectangle 1 wide, inset by 1, gets width
// max(1 - 2, 0) = 0.
TRect Inset(const TRect& r, int by)
{
    return {r.Left + by, r.Top + by, std::max(r.Width - 2 * by, 0), std::max(r.Height - 2 * by, 0)};
}

TRect LegendEntry(int index, int width, int height)
{
    // Integer division leaves up to three pixels unused at the right: a width of 402 gives four
    // entries of 100 and 2 spare.
    const int entry = width / 4;
    return {index * entry, 0, entry, height};
}

} // namespace

// The comparisons are strict, so rectangles that merely share an edge do not intersect: one
// spanning 0 to 10 and one starting at 10 fail on 10 < 10. A cell bordering the clip rectangle is
// therefore not redrawn.
bool Intersects(const TRect& a, const TRect& b)
{
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
        b.Top < a.Top + a.Height;
}

void PaintGrid(TCanvas& canvas, const GridLayout& layout, const ChannelsCopy& channels, ValueFormat format,
               int selected, bool focused)
{
    const TRect clip = canvas.ClipRect();
    canvas.FillRect(clip, Palette::Base);
    for (int row = 0; row < layout.Rows(); ++row) {
        const TRect header = layout.RowHeaderRect(row);
        if (Intersects(header, clip))
            canvas.TextRect({header.Left, header.Top, header.Width - 4, header.Height},
                            IntToStr(layout.FirstChannelOfRow(row)), Palette::DimText, TAlignment::taRightJustify);
    }
    for (int channel = 1; channel <= GridLayout::Channels; ++channel) {
        const TRect cell = layout.CellRect(channel);
        if (!Intersects(cell, clip))
            continue;
        // Channel numbers start at 1 and the array at 0, hence the subtraction.
        const CellLook look = LookOf(channels[static_cast<std::size_t>(channel - 1)], format);
        // A rule at the right and bottom of each cell keeps neighbours apart.
        canvas.FillRect(cell, Palette::Rule);
        const TRect inner{cell.Left, cell.Top, cell.Width - 1, cell.Height - 1};
        canvas.FillRect(inner, look.colours.background);
        if (!look.text.empty())
            canvas.TextRect(inner, Utf8ToUi(look.text), look.colours.text, TAlignment::taCenter);
    }
    // The frame comes after all cells because it lies on the cell's outer edge, including the rule
    // at the right and bottom, which filling the cell would paint over. The selected number goes
    // to CellRect without a range check, so it has to be a valid channel.
    const TRect chosen = layout.CellRect(selected);
    if (Intersects(chosen, clip)) {
        canvas.FrameRect(chosen, Palette::Focus);
        if (focused)
            canvas.FrameRect(Inset(chosen, 1), Palette::Focus);
    }
}

// Each part carries the state's text as its name and the swatch's colour in words as its value.
std::vector<TPaintPart> LegendParts(int width, int height)
{
    std::vector<TPaintPart> parts;
    for (std::size_t i = 0; i < std::size(LegendStates); ++i)
        parts.push_back({Utf8ToUi(std::string(ChangeStateText(LegendStates[i]))),
                         LegendColourNames[i],
                         {},
                         LegendEntry(static_cast<int>(i), width, height)});
    return parts;
}

void PaintLegend(TCanvas& canvas, int width, int height)
{
    canvas.FillRect({0, 0, width, height}, Palette::Base);
    constexpr int Swatch = 12;
    for (std::size_t i = 0; i < std::size(LegendStates); ++i) {
        const TRect entry = LegendEntry(static_cast<int>(i), width, height);
        const TRect swatch{entry.Left + 4, entry.Top + (entry.Height - Swatch) / 2, Swatch, Swatch};
        canvas.FillRect(swatch, StateColours(LegendStates[i]).background);
        canvas.FrameRect(swatch, Palette::DimText);
        // The text starts 4 + 12 + 6 = 22 pixels into the entry and is entry.Width - 22 wide, so
        // it ends exactly at the entry's right edge and cannot run into the next swatch.
        canvas.TextRect({swatch.Left + Swatch + 6, entry.Top, entry.Width - Swatch - 10, entry.Height},
                        Utf8ToUi(std::string(ChangeStateText(LegendStates[i]))), Palette::Text, TAlignment::taLeftJustify);
    }
}

void PaintStatus(TCanvas& canvas, int width, const std::vector<StatusLine>& lines,
                 const std::optional<IntervalFigures>& intervals)
{
    const TRect clip = canvas.ClipRect();
    canvas.FillRect(clip, Palette::Base);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TRect line = StatusLineRect(static_cast<int>(i), width);
        if (!Intersects(line, clip))
            continue;
        const StatusLine& l = lines[i];
        const TextColours colours = l.kind == StatusKind::Warning ? WarningColours()
            : l.kind == StatusKind::Recovered                     ? RecoveredColours()
                                                                  : StatusColours();
        const TRect row{0, line.Top, width, StatusRowHeight};
        canvas.FillRect(row, colours.background);
        // A plain line has a dimmed title; on a warning or recovered line the title takes the text
        // colour that belongs to that line's background.
        const TColor title = l.kind == StatusKind::Plain ? Palette::DimText : colours.text;
        canvas.TextRect({4, row.Top, StatusTitleWidth - 8, row.Height}, Utf8ToUi(l.title), title,
                        TAlignment::taLeftJustify);
        // Only the histogram's and the senders' lines have rows for more than
        // one row of text.
        const int rowsShown = StatusTextRows(static_cast<int>(i));
        const std::vector<std::string> rows =
            TextRows(l.text, StatusTextRect(0, 0, width).Width, StatusTextRect(0, 1, width).Width,
                     [&canvas](const std::string& text) { return canvas.TextExtent(Utf8ToUi(text)).Width; });
        for (int r = 0; r < rowsShown && r < static_cast<int>(rows.size()); ++r) {
            // What finds no row of its own is cut off at the last one.
            std::string shown = rows[static_cast<std::size_t>(r)];
            // The loop runs only for the last row shown: with two rows shown and four wrapped, r =
            // 0 adds nothing and r = 1 draws rows 1, 2 and 3 joined by spaces.
            for (std::size_t more = static_cast<std::size_t>(r) + 1; r == rowsShown - 1 && more < rows.size(); ++more)
                shown += " " + rows[more];
            canvas.TextRect(StatusTextRect(static_cast<int>(i), r, width), Utf8ToUi(shown), colours.text,
                            TAlignment::taLeftJustify);
        }
    }
    // The bars follow the status lines so that the backgrounds filled above do not cover them. The
    // one-pixel baseline sits just below the area and is drawn even when every bar is empty.
    if (intervals) {
        const TRect area = HistogramArea(width);
        for (const TRect& bar : HistogramBars(intervals->histogram, area))
            if (bar.Height > 0)
                canvas.FillRect(bar, ScopeColours[1]);
        canvas.FillRect({area.Left, area.Top + area.Height, area.Width, 1}, Palette::DimText);
    }
}

TRect ScopePlotRect(int width, int height)
{
    // The margins are 40 left, 8 right, 22 top and 20 bottom: a box of 400 by 200 gives a plot of
    // 352 by 158 at (40, 22). A box smaller than its margins gives a size of zero, not a negative
    // one.
    return {40, 22, std::max(width - 48, 0), std::max(height - 22 - 20, 0)};
}

std::vector<TPaintPart> ScopeParts(const ScopeCopy& scope, ValueFormat format, int width, int height)
{
    std::vector<TPaintPart> parts;
    const TRect plot = ScopePlotRect(width, height);
    for (std::size_t i = 0; i < scope.channels.size(); ++i) {
        TPaintPart part;
        part.Name = UnicodeString("Channel ") + IntToStr(scope.channels[i]);
        // The value stays empty when there are no samples or the newest one lacks this channel.
        // The index i is the position in scope.channels, not the channel number.
        if (!scope.samples.empty() && scope.samples.back().Has(i))
            part.Value = Utf8ToUi(ValueText(scope.samples.back().values[i], format));
        // The curves share one plot, so every part has the same bounds.
        part.Bounds = plot;
        parts.push_back(part);
    }
    return parts;
}

void PaintScope(TCanvas& canvas, int width, int height, const ScopeCopy& scope)
{
    canvas.FillRect({0, 0, width, height}, Palette::Base);
    const TRect plot = ScopePlotRect(width, height);
    // One span serves the time marks, the event line and the curves; computing it separately could
    // shift them against each other.
    const PlotSpan span = SpanOf(scope.samples, scope.window, scope.event);
    for (const AxisMark& m : LevelMarks(plot)) {
        canvas.FillRect({plot.Left, m.at, plot.Width, 1}, Palette::Rule);
        canvas.TextRect({0, m.at - 8, plot.Left - 4, 16}, Utf8ToUi(m.label), Palette::DimText, TAlignment::taRightJustify);
    }
    for (const AxisMark& m : TimeMarks(plot, span, scope.event)) {
        canvas.FillRect({m.at, plot.Top, 1, plot.Height}, Palette::Rule);
        canvas.TextRect({m.at - 20, plot.Top + plot.Height + 2, 40, 16}, Utf8ToUi(m.label + " s"), Palette::DimText,
                        TAlignment::taCenter);
    }
    // Only the X of the point is used, so the level passed is arbitrary. Drawn before the curves,
    // the event line stays beneath them.
    if (scope.event)
        canvas.FillRect({SamplePoint(*scope.event, 0, plot, span).X, plot.Top, 1, plot.Height}, Palette::Focus);
    for (std::size_t i = 0; i < scope.channels.size(); ++i) {
        const TColor colour = ScopeColours[i % ScopeColours.size()];
        for (const auto& line : ChannelLines(scope.samples, i, plot, span)) {
            // A single point has no segment for a polyline to draw, so it is set as one pixel to
            // remain visible.
            if (line.size() == 1)
                canvas.FillRect({line[0].X, line[0].Y, 1, 1}, colour);
            else
                canvas.Polyline(line, colour);
        }
        canvas.TextRect({plot.Left + static_cast<int>(i) * 96, 2, 92, 18},
                        UnicodeString("Channel ") + IntToStr(scope.channels[i]), colour, TAlignment::taLeftJustify);
    }
    // A trigger event takes precedence: a scope that is both triggered and frozen reads
    // "Triggered".
    const char* state = scope.event ? "Triggered" : scope.frozen ? "Frozen" : "Running";
    canvas.TextRect({plot.Left, 2, plot.Width, 18}, state, Palette::DimText, TAlignment::taRightJustify);
}
