/*
 * Computes what the channel grid shows and where, without drawing anything. A GridLayout comes
 * from ForWidth, and its column count and cell width then serve painting, mouse hits and key moves
 * alike, so these agree as long as they use the same layout. Channels count from 1 here, and
 * ChannelAt returns 0 for a point on no channel. Cell text, part values and the details line all
 * go through ValueText, so a value reads the same in each.
 */
#include "analyzer/window/GridView.h"

#include <algorithm>
#include <cstdio>

std::string_view FormatName(ValueFormat format)
{
    switch (format) {
    case ValueFormat::Decimal:
        return "Decimal";
    case ValueFormat::Hexadecimal:
        return "Hexadecimal";
    case ValueFormat::Percent:
        return "Percent";
    }
    // Reached only by a value outside the three enumerators, which is then named as decimal.
    return "Decimal";
}

ValueFormat NextFormat(ValueFormat format)
{
    switch (format) {
    case ValueFormat::Decimal:
        return ValueFormat::Hexadecimal;
    case ValueFormat::Hexadecimal:
        return ValueFormat::Percent;
    case ValueFormat::Percent:
        return ValueFormat::Decimal;
    }
    return ValueFormat::Decimal;
}

// Eight bytes are ample, as the longest text is three digits and the terminator. For percent, 2
// gives 655 / 510 = 1 and 255 gives 51255 / 510 = 100.
std::string ValueText(std::uint8_t value, ValueFormat format)
{
    char text[8];
    switch (format) {
    case ValueFormat::Hexadecimal:
        std::snprintf(text, sizeof text, "%02X", value);
        break;
    case ValueFormat::Percent:
        // value * 100 / 255, a half rounded upwards, in integers.
        std::snprintf(text, sizeof text, "%d", (value * 200 + 255) / 510);
        break;
    case ValueFormat::Decimal:
        std::snprintf(text, sizeof text, "%d", value);
        break;
    }
    return text;
}

GridLayout GridLayout::ForWidth(int width)
{
    GridLayout layout;
    const int cells = std::max(width - HeaderWidth, 0);
    // At least one column, and below at least one pixel of cell width, even when the window is
    // narrower than the header: ChannelAt and Move divide by these.
    layout.FColumns = std::clamp(cells / MinCellWidth, 1, MaxColumns);
    layout.FCellWidth = std::max(cells / layout.FColumns, 1);
    return layout;
}

TRect GridLayout::CellRect(int channel) const
{
    const int index = channel - 1;
    // With 10 columns, channel 12 has index 11 and lands in column 1 of row 1, both counted from
    // 0.
    return {HeaderWidth + (index % FColumns) * FCellWidth, (index / FColumns) * CellHeight, FCellWidth, CellHeight};
}

TRect GridLayout::RowHeaderRect(int row) const
{
    return {0, row * CellHeight, HeaderWidth, CellHeight};
}

int GridLayout::ChannelAt(TPoint point) const
{
    // Negative offsets must go before the divisions, which round towards zero and would place a
    // point just above the grid in row 0.
    if (point.X < HeaderWidth || point.Y < 0)
        return 0;
    const int column = (point.X - HeaderWidth) / FCellWidth;
    const int row = point.Y / CellHeight;
    // Without this, the strip left over beside the last column would count as the first cell of
    // the next row.
    if (column >= FColumns)
        return 0;
    const int channel = row * FColumns + column + 1;
    return channel <= Channels ? channel : 0;
}

int GridLayout::Move(int channel, TKey key) const
{
    const int index = channel - 1;
    const int column = index % FColumns;
    int to = channel;
    switch (key) {
    case TKey::Left:
        // Left and Right cross row ends: with 10 columns, Right from channel 10 goes to 11.
        to = channel - 1;
        break;
    case TKey::Right:
        to = channel + 1;
        break;
    case TKey::Up:
        to = channel >= 1 + FColumns ? channel - FColumns : channel;
        break;
    case TKey::Down:
        to = channel + FColumns <= Channels ? channel + FColumns : channel;
        break;
    case TKey::Home:
        to = channel - column;
        break;
    case TKey::End:
        // In a last row that is not full this may pass the last channel; the clamp at the end
        // brings it back.
        to = channel - column + FColumns - 1;
        break;
    case TKey::PageUp:
        to = column + 1;
        break;
    case TKey::PageDown: {
        const int lastRowStart = (Rows() - 1) * FColumns + 1;
        // If the last row is too short for the column, the row above is taken: 25 channels in 10
        // columns would send column 7 to 28 - 10 = 18.
        to = lastRowStart + column <= Channels ? lastRowStart + column : lastRowStart + column - FColumns;
        break;
    }
    default:
        break;
    }
    return std::clamp(to, 1, Channels);
}

CellLook LookOf(const ChannelChanges& channel, ValueFormat format)
{
    if (!channel.value)
        return {{}, EmptyCellColours()};
    return {ValueText(*channel.value, format), StateColours(channel.state)};
}

TPaintPart CellPart(int channel, const ChannelChanges& changes, ValueFormat format, const GridLayout& layout)
{
    TPaintPart part;
    part.Name = UnicodeString("Channel ") + IntToStr(channel);
    if (changes.value)
        part.Value = Utf8ToUi(ValueText(*changes.value, format));
    part.Description = Utf8ToUi(std::string(ChangeStateText(changes.state)));
    part.Bounds = layout.CellRect(channel);
    return part;
}

std::string ChannelDetails(int channel, const ChannelChanges& changes, ValueFormat format)
{
    std::string text = "Channel " + std::to_string(channel) + ": ";
    if (!changes.value)
        text += "no value (past the frame's last slot)";
    else
        text += ValueText(*changes.value, format);
    // A channel without a value now still shows its range if it changed or rose above zero since
    // the reset.
    if (changes.value || changes.changes > 0 || changes.maximum > 0) {
        text += " (minimum " + ValueText(changes.minimum, format) + ", maximum " + ValueText(changes.maximum, format) +
            ", " + std::to_string(changes.changes) + (changes.changes == 1 ? " change" : " changes") +
            " since the reset)";
    }
    return text;
}
