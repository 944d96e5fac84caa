// How the analyzer's painted boxes draw what the views computed: the grid,
// the legend, the line status and the scope's plot, each on a toolkit canvas
// and only from copies the main thread holds.
#pragma once

#include "analyzer/AnalyzerSession.h"
#include "analyzer/window/GridView.h"
#include "analyzer/window/ScopeView.h"
#include "analyzer/window/StatusView.h"
#include "vcl/Canvas.h"
#include "vcl/PaintBox.h"

#include <vector>

bool Intersects(const TRect& a, const TRect& b);

// The cells and row numbers within the canvas's clip rectangle, the selected
// cell framed (twice as thick while the grid has the focus).
void PaintGrid(TCanvas& canvas, const GridLayout& layout, const ChannelsCopy& channels, ValueFormat format,
               int selected, bool focused);

// The legend: a swatch and the state's name for each of the four states,
// side by side over the width.
std::vector<TPaintPart> LegendParts(int width, int height);
void PaintLegend(TCanvas& canvas, int width, int height);

// The status lines, their titles at the left, the histogram's bars below its
// line.
void PaintStatus(TCanvas& canvas, int width, const std::vector<StatusLine>& lines,
                 const std::optional<IntervalFigures>& intervals);

// Where the scope plots inside its box (room for the axes' labels).
TRect ScopePlotRect(int width, int height);
// The scope's parts: one per plotted channel, its newest sample as its value.
std::vector<TPaintPart> ScopeParts(const ScopeCopy& scope, ValueFormat format, int width, int height);
void PaintScope(TCanvas& canvas, int width, int height, const ScopeCopy& scope);
