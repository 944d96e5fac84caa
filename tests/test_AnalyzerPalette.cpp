// Every text colour of the analyzer against the background it is drawn on:
// the contrast ratio of the accessibility guidelines, at least 4.5:1.
#include "analyzer/window/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1: a straight line near black, a
// power curve above it. 0x77 is 0.467 of full scale and comes out at about 0.184.
double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor c)
{
    // The weights add up to 1, so white has luminance 1 and a grey has the linear value of its
    // channel.
    return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B);
}

double Contrast(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Palette, ContrastFormulaOnKnownPairs)
{
    EXPECT_NEAR(Contrast({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    // A grey just under the 4.5 limit: 1.05 / 0.234 is about 4.48. An error in the curve or the
    // weights would move it.
    EXPECT_NEAR(Contrast({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
}

TEST(Palette, EveryTextKeepsItsContrast)
{
    // The list is written by hand, so a new text colour is checked only once it has a row here
    // with the background it is drawn on.
    const struct {
        const char* what;
        TColor background, text;
    } pairs[] = {
        {"unchanged cell", StateColours(ChangeState::Unchanged).background, StateColours(ChangeState::Unchanged).text},
        {"up cell", StateColours(ChangeState::Up).background, StateColours(ChangeState::Up).text},
        {"down cell", StateColours(ChangeState::Down).background, StateColours(ChangeState::Down).text},
        {"changed and back cell", StateColours(ChangeState::ChangedAndBack).background,
         StateColours(ChangeState::ChangedAndBack).text},
        {"empty cell", EmptyCellColours().background, EmptyCellColours().text},
        {"row numbers, axes", Palette::Base, Palette::DimText},
        {"legend and status text", Palette::Base, Palette::Text},
        {"status line", StatusColours().background, StatusColours().text},
        {"No DMX", WarningColours().background, WarningColours().text},
        {"DMX back", RecoveredColours().background, RecoveredColours().text},
        {"scope channel 1", Palette::Base, ScopeColours[0]},
        {"scope channel 2", Palette::Base, ScopeColours[1]},
        {"scope channel 3", Palette::Base, ScopeColours[2]},
        {"scope channel 4", Palette::Base, ScopeColours[3]},
    };
    for (const auto& p : pairs)
        EXPECT_GE(Contrast(p.background, p.text), 4.5) << p.what;
}

TEST(Palette, TheFocusFrameStandsOutOnEveryCell)
{
    // The frame is not text, so the lower limit of 3:1 applies.
    for (ChangeState s : {ChangeState::Unchanged, ChangeState::Up, ChangeState::Down, ChangeState::ChangedAndBack})
        EXPECT_GE(Contrast(StateColours(s).background, Palette::Focus), 3.0) << ChangeStateText(s);
    EXPECT_GE(Contrast(EmptyCellColours().background, Palette::Focus), 3.0);
}

TEST(Palette, EachStateHasAColourOfItsOwn)
{
    const ChangeState states[] = {ChangeState::Unchanged, ChangeState::Up, ChangeState::Down,
                                  ChangeState::ChangedAndBack};
    for (ChangeState a : states) {
        for (ChangeState b : states) {
            if (a != b) {
                EXPECT_NE(StateColours(a).background, StateColours(b).background);
            }
        }
    }
    // An empty cell must not pass for a cell in one of the four states either.
    for (ChangeState s : states)
        EXPECT_NE(StateColours(s).background, EmptyCellColours().background);
}

} // namespace
