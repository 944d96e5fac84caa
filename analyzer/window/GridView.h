// The grid of channel cells without a window: where each of the 512 cells
// stands for a width, which channel a point falls on, how the selection
// moves with the keys, and what a cell shows and tells a screen reader.
#pragma once

#include "analyzer/ChangeTracker.h"
#include "analyzer/window/Palette.h"
#include "vcl/Canvas.h"
#include "vcl/PaintBox.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class ValueFormat { Decimal, Hexadecimal, Percent };

// "Decimal", "Hexadecimal", "Percent": the Format switch's items, in order.
std::string_view FormatName(ValueFormat format);
// Decimal -> Hexadecimal -> Percent -> Decimal (the F key).
ValueFormat NextFormat(ValueFormat format);
// "255", "FF", "100". Percent is rounded to the nearest whole percent, a half
// upwards (128 is 50.2 %: "50"; 1 is 0.4 %: "0"; 2 is 0.8 %: "1"), so 0 and 255
// alone show "0" and "100".
std::string ValueText(std::uint8_t value, ValueFormat format);

class GridLayout {
public:
    static constexpr int Channels = ChangeTracker::Channels;
    static constexpr int MaxColumns = 32;
    // The narrowest cell that still shows "255" in the window's font.
    static constexpr int MinCellWidth = 24;
    static constexpr int CellHeight = 17;
    // The column at the left that holds each row's first channel number.
    static constexpr int HeaderWidth = 32;

    // As many columns as cells of MinCellWidth fit beside the row numbers (1
    // to 32); the cells share the width that is left.
    static GridLayout ForWidth(int width);

    int Columns() const { return FColumns; }
    int Rows() const { return (Channels + FColumns - 1) / FColumns; }
    int CellWidth() const { return FCellWidth; }

    // Channel 1..512.
    TRect CellRect(int channel) const;
    // The row number's place at the left of row 0..Rows()-1.
    TRect RowHeaderRect(int row) const;
    int FirstChannelOfRow(int row) const { return row * FColumns + 1; }
    // The channel whose cell holds the point, 0 for none.
    int ChannelAt(TPoint point) const;

    // The selection after a key: arrows by a cell or a row, Home and End to
    // the ends of the row, PageUp and PageDown to the top and bottom row of
    // the column; always within 1..512. Other keys leave it.
    int Move(int channel, TKey key) const;

private:
    int FColumns = MaxColumns;
    int FCellWidth = MinCellWidth;
};

// What one cell shows: its text (empty past the frame's last slot) and colours.
struct CellLook {
    std::string text;
    TextColours colours;
};
CellLook LookOf(const ChannelChanges& channel, ValueFormat format);

// The cell as a screen reader sees it: "Channel N", the shown text, the state.
TPaintPart CellPart(int channel, const ChannelChanges& changes, ValueFormat format, const GridLayout& layout);

// The selected channel's details beside the grid: "Channel 12: 255 (minimum
// 0, maximum 255, 3 changes since the reset)", or that it has no value.
std::string ChannelDetails(int channel, const ChannelChanges& changes, ValueFormat format);
