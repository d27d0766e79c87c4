#pragma once
// Lengths of windows and controls are in twips: 1/1440 inch, 15 twips per
// pixel at 96 dpi. This is the program's one conversion between twips and
// pixels; the grid, the widgets and both control libraries use it, so a
// length stored in twips lands on the same pixel wherever it is drawn.
// Header-only and free of Qt, so the control libraries can include it
// without linking the platform layer.
namespace twips {

constexpr int kPerPixel = 15;

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5
// gives 4, -2.5 gives -2). Layouts computed from fractions of a size (a
// picture drawn at 0.9 of its box, the halves of a width) come out
// unbiased: rounding every half upward would push such edges one pixel to
// the right or down half of the time. It is also how the runtime's CInt and
// CLng round, so a pixel count worked out with those agrees with this one.
// Whole twips never fall on a half pixel (15 is odd), so for them every
// rounding rule gives the same pixel.
constexpr int RoundHalfEven(double v) {
    long long f = static_cast<long long>(v); // toward zero
    if (static_cast<double>(f) > v) --f;     // floor, without <cmath> so it stays constexpr
    const double diff = v - static_cast<double>(f);
    if (diff > 0.5) return static_cast<int>(f + 1);
    if (diff < 0.5) return static_cast<int>(f);
    return static_cast<int>(f % 2 == 0 ? f : f + 1);
}

// One function for whole and fractional twips (any integer converts to double
// exactly at these sizes), so no caller meets an ambiguous overload.
constexpr int ToPixels(double tw) { return RoundHalfEven(tw / kPerPixel); }
constexpr int FromPixels(int px) { return px * kPerPixel; }

} // namespace twips
