// The grid's layout, selection moves, value texts and what a cell shows.
#include "analyzer/window/GridView.h"

#include <gtest/gtest.h>

namespace {

// Percent is value * 100 / 255 rounded to the nearest whole number: 1 is 0.39 and shows 0, 2 is
// 0.78 and shows 1, 253 is 99.2 and shows 99, 254 is 99.6 and shows 100. Hexadecimal keeps two
// digits, so 0 is "00".
TEST(GridView, ValueTextsInEachFormat)
{
    const struct {
        int value;
        const char *decimal, *hexadecimal, *percent;
    } cases[] = {
        {0, "0", "00", "0"},      {1, "1", "01", "0"},      {2, "2", "02", "1"},       {127, "127", "7F", "50"},
        {128, "128", "80", "50"}, {253, "253", "FD", "99"}, {254, "254", "FE", "100"}, {255, "255", "FF", "100"},
    };
    for (const auto& c : cases) {
        const auto v = static_cast<std::uint8_t>(c.value);
        EXPECT_EQ(ValueText(v, ValueFormat::Decimal), c.decimal) << c.value;
        EXPECT_EQ(ValueText(v, ValueFormat::Hexadecimal), c.hexadecimal) << c.value;
        EXPECT_EQ(ValueText(v, ValueFormat::Percent), c.percent) << c.value;
    }
}

// Goes through every byte value. An exact half cannot occur, since v * 100 / 255 is v * 20 / 51
// with an odd divisor, so the tolerance of 0.5 leaves just one right whole number for each value.
TEST(GridView, PercentReachesHundredOnlyAtTheTopAndZeroOnlyAtTheBottom)
{
    for (int v = 0; v < 256; ++v) {
        const std::string text = ValueText(static_cast<std::uint8_t>(v), ValueFormat::Percent);
        const int percent = std::stoi(text);
        EXPECT_NEAR(percent, v * 100.0 / 255.0, 0.5) << v;
    }
}

TEST(GridView, FormatCyclesThroughAllThree)
{
    EXPECT_EQ(NextFormat(ValueFormat::Decimal), ValueFormat::Hexadecimal);
    EXPECT_EQ(NextFormat(ValueFormat::Hexadecimal), ValueFormat::Percent);
    EXPECT_EQ(NextFormat(ValueFormat::Percent), ValueFormat::Decimal);
    EXPECT_EQ(FormatName(ValueFormat::Hexadecimal), "Hexadecimal");
}

// The row numbers take 32 pixels and a cell at least 24 where there is room. At 799, 767 / 24
// gives 31 columns, and 512 channels then need 17 rows. At 1200 the columns stop at 32 and the
// cells widen to 1168 / 32 = 36. Below one cell's room, one column of width 1 remains, so neither
// count nor width falls to 0.
TEST(GridView, ColumnsForTheWidth)
{
    const struct {
        int width, columns, rows, cellWidth;
    } cases[] = {
        {800, 32, 16, 24}, // the designed width: 32 x 16
        {1200, 32, 16, 36}, // wider cells, never more columns
        {799, 31, 17, 24},  {400, 15, 35, 24}, {56, 1, 512, 24}, {10, 1, 512, 1}, {0, 1, 512, 1},
    };
    for (const auto& c : cases) {
        const GridLayout layout = GridLayout::ForWidth(c.width);
        EXPECT_EQ(layout.Columns(), c.columns) << c.width;
        EXPECT_EQ(layout.Rows(), c.rows) << c.width;
        EXPECT_EQ(layout.CellWidth(), c.cellWidth) << c.width;
    }
}

TEST(GridView, CellRectanglesAndHitTestAgree)
{
    // 173 leaves 141 pixels for cells: 5 columns of 28, with one pixel over at the right.
    for (int width : {800, 400, 173}) {
        const GridLayout layout = GridLayout::ForWidth(width);
        for (int channel = 1; channel <= 512; ++channel) {
            const TRect r = layout.CellRect(channel);
            EXPECT_EQ(layout.ChannelAt({r.Left, r.Top}), channel) << width;
            // The last pixel inside the cell; one further right or down belongs to a neighbour or
            // to no cell.
            EXPECT_EQ(layout.ChannelAt({r.Left + r.Width - 1, r.Top + r.Height - 1}), channel) << width;
        }
    }
    const GridLayout layout = GridLayout::ForWidth(800);
    EXPECT_EQ(layout.CellRect(1), (TRect{32, 0, 24, 17}));
    EXPECT_EQ(layout.CellRect(33), (TRect{32, 17, 24, 17}));
    // Channel 512 lies in column 31 of row 15, both counted from 0.
    EXPECT_EQ(layout.CellRect(512), (TRect{32 + 31 * 24, 15 * 17, 24, 17}));
    EXPECT_EQ(layout.ChannelAt({5, 5}), 0) << "the row numbers";
    EXPECT_EQ(layout.ChannelAt({32 + 32 * 24, 5}), 0) << "right of the last column";
    EXPECT_EQ(layout.ChannelAt({40, 16 * 17}), 0) << "below the last row";
    EXPECT_EQ(layout.ChannelAt({40, -1}), 0);
    // Rows count from 0 and channels from 1, so row 2 starts at 2 * 32 + 1.
    EXPECT_EQ(layout.FirstChannelOfRow(2), 65);
    // 15 columns leave the last row part full: 512 = 34 * 15 + 2.
    const GridLayout narrow = GridLayout::ForWidth(400);
    const TRect last = narrow.CellRect(512);
    // The spot right of 512 lies within the grid's 15 columns, but would be channel 513, so it
    // must give 0.
    EXPECT_EQ(narrow.ChannelAt({last.Left + narrow.CellWidth(), last.Top}), 0);
}

// Left and Right run on across row ends (32 to 33) and stop at 1 and 512. Up and Down stay put
// when the target row has no such cell. The page keys keep the column and go to the first or last
// row: 40 is the eighth cell of its row, so they give 8 and 15 * 32 + 8 = 488. Keys that do not
// move return the channel unchanged.
TEST(GridView, SelectionMovesStayWithinTheChannels)
{
    const GridLayout layout = GridLayout::ForWidth(800); // 32 columns
    const struct {
        int from;
        TKey key;
        int to;
    } cases[] = {
        {1, TKey::Left, 1},        {2, TKey::Left, 1},    {1, TKey::Right, 2}, {32, TKey::Right, 33},
        {512, TKey::Right, 512},   {1, TKey::Up, 1},      {33, TKey::Up, 1},   {1, TKey::Down, 33},
        {500, TKey::Down, 500},    {40, TKey::Home, 33},  {40, TKey::End, 64}, {40, TKey::PageUp, 8},
        {40, TKey::PageDown, 488}, {512, TKey::End, 512}, {7, TKey::Space, 7}, {7, TKey::Other, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.Move(c.from, c.key), c.to) << c.from << " key " << static_cast<int>(c.key);

    // 15 columns: the last row holds 511 and 512 only.
    const GridLayout narrow = GridLayout::ForWidth(400);
    EXPECT_EQ(narrow.Move(500, TKey::Down), 500) << "nothing below it";
    EXPECT_EQ(narrow.Move(497, TKey::Down), 512);
    // The fifth cell of the last row would be 34 * 15 + 5 = 515, so the move ends one row higher,
    // at 33 * 15 + 5.
    EXPECT_EQ(narrow.Move(5, TKey::PageDown), 500) << "the last row has no fifth cell";
    // A full row would end at 525; End stops at the last channel.
    EXPECT_EQ(narrow.Move(511, TKey::End), 512);
}

TEST(GridView, CellsShowTheirValueAndStateOrNothing)
{
    ChannelChanges up;
    up.value = 200;
    up.state = ChangeState::Up;
    const GridLayout layout = GridLayout::ForWidth(800);
    const TPaintPart part = CellPart(7, up, ValueFormat::Hexadecimal, layout);
    EXPECT_EQ(part.Name, UnicodeString("Channel 7"));
    EXPECT_EQ(part.Value, UnicodeString("C8"));
    EXPECT_EQ(part.Description, UnicodeString("up"));
    EXPECT_EQ(part.Bounds, layout.CellRect(7));
    EXPECT_EQ(LookOf(up, ValueFormat::Decimal).text, "200");
    EXPECT_EQ(LookOf(up, ValueFormat::Decimal).colours.background, StateColours(ChangeState::Up).background);

    // The state is set on purpose: without a value the cell must show no text and the empty
    // colours, whatever its history says.
    ChannelChanges absent; // past the frame's last slot
    absent.state = ChangeState::ChangedAndBack;
    EXPECT_TRUE(CellPart(30, absent, ValueFormat::Decimal, layout).Value.IsEmpty());
    EXPECT_EQ(LookOf(absent, ValueFormat::Decimal).text, "");
    EXPECT_EQ(LookOf(absent, ValueFormat::Decimal).colours.background, EmptyCellColours().background);
}

// Minimum and maximum follow the chosen format just as the value does, and a count of one takes
// the singular "change". Without a value the text leaves out the history altogether.
TEST(GridView, ChannelDetails)
{
    ChannelChanges c;
    c.value = 255;
    c.minimum = 0;
    c.maximum = 255;
    c.changes = 3;
    EXPECT_EQ(ChannelDetails(12, c, ValueFormat::Decimal),
              "Channel 12: 255 (minimum 0, maximum 255, 3 changes since the reset)");
    EXPECT_EQ(ChannelDetails(12, c, ValueFormat::Percent),
              "Channel 12: 100 (minimum 0, maximum 100, 3 changes since the reset)");
    c.changes = 1;
    EXPECT_EQ(ChannelDetails(1, c, ValueFormat::Hexadecimal),
              "Channel 1: FF (minimum 00, maximum FF, 1 change since the reset)");
    EXPECT_EQ(ChannelDetails(40, ChannelChanges{}, ValueFormat::Decimal),
              "Channel 40: no value (past the frame's last slot)");
}

} // namespace
