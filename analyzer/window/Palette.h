// The analyzer's colours, on the dark look of the program's windows. Every
// text is drawn on a background it keeps a contrast of at least 4.5:1 with,
// and each flicker-finder state has a colour of its own that the legend
// shows as well.
#pragma once

#include "analyzer/ChangeTracker.h"
#include "vcl/Canvas.h"

#include <array>
#include <cstddef>

// A background and the text drawn on it.
struct TextColours {
    TColor background;
    TColor text;
};

namespace Palette {

// The painted boxes' own background, the window's base colour.
inline constexpr TColor Base{0x1f, 0x22, 0x26};
// Ordinary text on Base (status lines, legend texts).
inline constexpr TColor Text{0xe4, 0xe7, 0xeb};
// Quieter text on Base: row numbers, axes and their labels.
inline constexpr TColor DimText{0xa8, 0xb0, 0xba};
// The frame around the selected cell.
inline constexpr TColor Focus{0xff, 0xd5, 0x4a};
// Grid lines between cells and the plot's guides.
inline constexpr TColor Rule{0x3a, 0x3f, 0x46};

} // namespace Palette

// A cell that shows a value, coloured by what its channel did since the reset.
TextColours StateColours(ChangeState state);
// A cell past the frame's last slot: the plain background, no text.
TextColours EmptyCellColours();
// The line status: ordinary lines, "No DMX for ..." and "DMX back after ...".
TextColours StatusColours();
TextColours WarningColours();
TextColours RecoveredColours();

// The scope's channels in their order, each drawn on Base.
inline constexpr std::array<TColor, 4> ScopeColours{TColor{0xff, 0xd5, 0x4a}, TColor{0x4f, 0xc3, 0xf7},
                                                    TColor{0x81, 0xe0, 0x7b}, TColor{0xff, 0x8a, 0x80}};
