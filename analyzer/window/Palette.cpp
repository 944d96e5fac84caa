/*
 * Pairs each flicker-finder state and each kind of status line with a fixed background and text
 * colour, keeping no state between calls.
 */
#include "analyzer/window/Palette.h"

namespace {

constexpr TColor White{0xff, 0xff, 0xff};

} // namespace

TextColours StateColours(ChangeState state)
{
    switch (state) {
    case ChangeState::Unchanged:
        return {{0x33, 0x38, 0x3e}, Palette::Text};
    case ChangeState::Up:
        return {{0x1d, 0x5e, 0x36}, White};
    case ChangeState::Down:
        return {{0x1f, 0x4c, 0x87}, White};
    case ChangeState::ChangedAndBack:
        // The state a flicker leaves: the most striking of the four.
        return {{0x8a, 0x1d, 0x5c}, White};
    }
    // Reached only by a value that matches no case above; without it such a value would run off
    // the end.
    return {Palette::Base, Palette::Text};
}

TextColours EmptyCellColours()
{
    return {Palette::Base, Palette::Text};
}

TextColours StatusColours()
{
    return {Palette::Base, Palette::Text};
}

TextColours WarningColours()
{
    return {{0x8b, 0x1a, 0x1a}, White};
}

TextColours RecoveredColours()
{
    return {{0x1d, 0x5e, 0x36}, White};
}
