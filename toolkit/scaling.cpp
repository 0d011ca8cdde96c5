#include "scaling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int MulDivRound(int Value, int Numerator, int Denominator)
{
    const std::int64_t Product = std::int64_t{Value} * Numerator;
    // Rounding the magnitude and restoring the sign rounds halves away from
    // zero; with an odd denominator no exact half occurs and the integer
    // half still picks the nearest whole number.
    const std::int64_t Magnitude = Product < 0 ? -Product : Product;
    std::int64_t Quotient = Magnitude / Denominator;
    if (Magnitude % Denominator * 2 >= Denominator)
        ++Quotient;
    const std::int64_t Result = Product < 0 ? -Quotient : Quotient;
    return static_cast<int>(std::clamp<std::int64_t>(Result, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int ScaledFontHeight(int DesignHeight, int ScreenPixelsPerInch, int DesignPixelsPerInch)
{
    constexpr int PointsPerInch = 72;
    constexpr int ProbePoints = 8;
    if (MulDivRound(ProbePoints, ScreenPixelsPerInch, PointsPerInch) ==
        MulDivRound(ProbePoints, DesignPixelsPerInch, PointsPerInch))
        return DesignHeight;
    return MulDivRound(DesignHeight, ScreenPixelsPerInch, DesignPixelsPerInch);
}

TBounds ScaleBounds(const TBounds& Design, int TextHeight, int DesignTextHeight)
{
    if (TextHeight == DesignTextHeight)
        return Design;
    const int Left = MulDivRound(Design.Left, TextHeight, DesignTextHeight);
    const int Top = MulDivRound(Design.Top, TextHeight, DesignTextHeight);
    const int Right = MulDivRound(Design.Left + Design.Width, TextHeight, DesignTextHeight);
    const int Bottom = MulDivRound(Design.Top + Design.Height, TextHeight, DesignTextHeight);
    return {Left, Top, Right - Left, Bottom - Top};
}

int EditHeight(int LineHeight)
{
    constexpr int VerticalPadding = 8;
    return LineHeight + VerticalPadding;
}

TExtent ClientSizeForOuter(const TExtent& Outer, const TExtent& FrameExtra)
{
    return {std::max(1, Outer.Width - FrameExtra.Width),
            std::max(1, Outer.Height - FrameExtra.Height)};
}

TExtent ControlsExtent(std::span<const TBounds> Controls)
{
    TExtent Extent{0, 0};
    // Invariant: Extent covers the right and bottom edges of every control
    // visited so far, so after the last one it covers them all.
    for (const TBounds& Control : Controls) {
        Extent.Width = std::max(Extent.Width, Control.Left + Control.Width);
        Extent.Height = std::max(Extent.Height, Control.Top + Control.Height);
    }
    return Extent;
}
