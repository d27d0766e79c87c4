#pragma once
// Lengths inside the controls are twips, 15 to a screen pixel at 96 dots per
// inch; the controls round as the old runtime did, halves to the even neighbour.
#include <QRect>
#include <cmath>

namespace kvctl {

constexpr int kTwipsPerPixel = 15;

inline int RoundHalfEven(double v) {
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5) return int(f) + 1;
    if (diff < 0.5) return int(f);
    return (std::fmod(f, 2.0) == 0.0) ? int(f) : int(f) + 1;
}

inline int TwipsToPixels(double twips) { return RoundHalfEven(twips / kTwipsPerPixel); }
inline double PixelsToTwips(double px) { return px * kTwipsPerPixel; }

// A rectangle given in twips (left, top, width, height) as whole pixels: the
// corners are rounded, so neighbouring rectangles share their edges.
inline QRect TwipsRectToPixels(double left, double top, double width, double height) {
    const int l = TwipsToPixels(left), t = TwipsToPixels(top);
    const int r = TwipsToPixels(left + width), b = TwipsToPixels(top + height);
    return QRect(l, t, r - l, b - t);
}

} // namespace kvctl
