#pragma once
// Lengths inside the controls are twips, 15 to a screen pixel at 96 dots per
// inch. The conversion itself is the program's one (platform/os/twips.h,
// header-only, so the control libraries still link Qt only): a control's
// button square and the grid's cells round the same twips to the same pixel.
#include <QRect>

#include "platform/os/twips.h"

namespace kvctl {

constexpr int kTwipsPerPixel = twips::kPerPixel;

// Halves to the even neighbour: the button's edge rectangle is computed
// from fractions of the control's size, and this keeps it from drifting a
// pixel to one side (see twips::RoundHalfEven).
using twips::RoundHalfEven;

inline int TwipsToPixels(double tw) { return twips::ToPixels(tw); }
inline double PixelsToTwips(double px) { return px * kTwipsPerPixel; }

// A rectangle given in twips (left, top, width, height) as whole pixels: the
// corners are rounded, so neighbouring rectangles share their edges.
inline QRect TwipsRectToPixels(double left, double top, double width, double height) {
    const int l = TwipsToPixels(left), t = TwipsToPixels(top);
    const int r = TwipsToPixels(left + width), b = TwipsToPixels(top + height);
    return QRect(l, t, r - l, b - t);
}

} // namespace kvctl
