// Values the window draws with, independent of the toolkit's backend.
#pragma once

#include "base/UnicodeString.h"

// A font by family name and size in points. A family the system lacks is
// replaced by the desktop's standard font at the same size.
struct TFont {
    UnicodeString Name;
    int Size = 8;
};

// An icon by the name of one of the program's own images: "lumivane" is the
// program's icon (Qt: the resource images of resources/; Windows: the icon
// resource of that name, in all its sizes).
struct TIcon {
    UnicodeString ResourceName;
};

// A rectangle in a parent's client coordinates (or on the screen for a
// form): left, top, width, height.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A text's extent in a font: advance and line height.
struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};
