// The arithmetic of laying out a form: scaling from the design resolution
// and font to the screen's, the input box's height, the client size that
// makes up a designed outer size, and the extent that the scroll bars
// cover. Pure functions on plain values, in logical pixels.
#pragma once

#include <span>

// A control's place and size, relative to its form's client area.
struct TBounds {
    int Left;
    int Top;
    int Width;
    int Height;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// A width and a height.
struct TExtent {
    int Width;
    int Height;
    friend bool operator==(const TExtent&, const TExtent&) = default;
};

// The resolution and text height that a form's layout is designed for,
// unless its description says otherwise.
inline constexpr int DesignPixelsPerInch = 120;
inline constexpr int DesignTextHeight = 16;

// Value * Numerator / Denominator, rounded to the nearest whole number with
// halves away from zero. Requires Denominator > 0. The product is formed in
// 64 bits, so it is exact for all int operands; a result outside int's range
// is clamped to it.
int MulDivRound(int Value, int Numerator, int Denominator);

// The form's font height (negative: a pixel height without the internal
// leading) at ScreenPixelsPerInch, for a form designed at FormPixelsPerInch.
// Requires both resolutions > 0. When 8 points come to the same number of
// pixels at both resolutions (113 to 121 against 120), the height stays as
// designed; otherwise it is DesignHeight * ScreenPixelsPerInch /
// FormPixelsPerInch, rounded by MulDivRound (-13 gives -10 at 96).
int ScaledFontHeight(int DesignHeight, int ScreenPixelsPerInch, int FormPixelsPerInch = DesignPixelsPerInch);

// A control's bounds for a form font whose "0" is TextHeight pixels high,
// on a form designed for a "0" FormTextHeight pixels high. Requires both
// heights > 0. When they are equal the bounds are returned as they are;
// otherwise each edge (left, top, left + width, top + height) is multiplied
// by TextHeight and divided by FormTextHeight, rounded by MulDivRound, and
// width and height become the differences of the edges.
TBounds ScaleBounds(const TBounds& Design, int TextHeight, int FormTextHeight = DesignTextHeight);

// The height of a single-line input box whose font's line is LineHeight
// pixels high (LineHeight >= 0): the line plus 4 pixels above and 4 below.
int EditHeight(int LineHeight);

// The client size that, with a frame adding FrameExtra to the client size,
// gives the window the outer size Outer. Each side is at least 1.
TExtent ClientSizeForOuter(const TExtent& Outer, const TExtent& FrameExtra);

// The extent of a form's content: the largest right edge and the largest
// bottom edge of Controls, and 0 by 0 when there are none. A client area
// smaller than it in either direction needs a scroll bar in that direction.
TExtent ControlsExtent(std::span<const TBounds> Controls);
