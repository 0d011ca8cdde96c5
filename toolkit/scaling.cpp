/*
 * Turns a form's design measurements into screen ones with integer arithmetic. Font height and
 * control bounds both go through MulDivRound and so share one rounding rule. The other functions
 * only add, subtract and take maxima, and no state is kept between calls.
 */
#include "scaling.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

int MulDivRound(int Value, int Numerator, int Denominator)
{
    assert(Denominator > 0);
    const std::int64_t Product = std::int64_t{Value} * Numerator;
    // Rounding the magnitude and restoring the sign rounds halves away from
    // zero; with an odd denominator no exact half occurs and the integer
    // half still picks the nearest whole number.
    const std::int64_t Magnitude = Product < 0 ? -Product : Product;
    std::int64_t Quotient = Magnitude / Denominator;
    // Doubling the remainder tests for a half without fractions: 5 * 1 / 2 leaves 1, and 2 >= 2
    // lifts the quotient from 2 to 3.
    if (Magnitude % Denominator * 2 >= Denominator)
        ++Quotient;
    const std::int64_t Result = Product < 0 ? -Quotient : Quotient;
    return static_cast<int>(
        std::clamp<std::int64_t>(Result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ScaledFontHeight(int DesignHeight, int ScreenPixelsPerInch, int FormPixelsPerInch)
{
    assert(ScreenPixelsPerInch > 0 && FormPixelsPerInch > 0);
    constexpr int PointsPerInch = 72;
    constexpr int ProbePoints = 8;
    // At 96 against 120 the probe gives 11 and 13 pixels, so the height is scaled; at 113 both
    // give 13 and it is kept.
    if (MulDivRound(ProbePoints, ScreenPixelsPerInch, PointsPerInch) ==
        MulDivRound(ProbePoints, FormPixelsPerInch, PointsPerInch))
        return DesignHeight;
    return MulDivRound(DesignHeight, ScreenPixelsPerInch, FormPixelsPerInch);
}

TBounds ScaleBounds(const TBounds& Design, int TextHeight, int FormTextHeight)
{
    assert(TextHeight > 0 && FormTextHeight > 0);
    if (TextHeight == FormTextHeight)
        return Design;
    const int Left = MulDivRound(Design.Left, TextHeight, FormTextHeight);
    const int Top = MulDivRound(Design.Top, TextHeight, FormTextHeight);
    // Scaling the edge, not the width, keeps touching controls touching. From 16 to 13, Left 2 and
    // Width 2 give edges 2 and 3, and a neighbour at 4 also lands on 3.
    const int Right = MulDivRound(Design.Left + Design.Width, TextHeight, FormTextHeight);
    const int Bottom = MulDivRound(Design.Top + Design.Height, TextHeight, FormTextHeight);
    return {Left, Top, Right - Left, Bottom - Top};
}

int EditHeight(int LineHeight)
{
    assert(LineHeight >= 0);
    constexpr int VerticalPadding = 8;
    return LineHeight + VerticalPadding;
}

TExtent ClientSizeForOuter(const TExtent& Outer, const TExtent& FrameExtra)
{
    return {std::max(1, Outer.Width - FrameExtra.Width), std::max(1, Outer.Height - FrameExtra.Height)};
}

TExtent ControlsExtent(std::span<const TBounds> Controls)
{
    // Starting from zero keeps the extent from going negative when controls lie wholly left of or
    // above the origin.
    TExtent Extent{0, 0};
    for (const TBounds& Control : Controls) {
        Extent.Width = std::max(Extent.Width, Control.Left + Control.Width);
        Extent.Height = std::max(Extent.Height, Control.Top + Control.Height);
    }
    return Extent;
}
