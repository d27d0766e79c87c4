#pragma once
// 3-D edges drawn around a pixel rectangle, as the desktop draws button and
// field borders: an outer and an inner ring, each lit on the top and left and
// shaded on the bottom and right (or the reverse for sunken rings). The
// rectangle's right and bottom are exclusive, as for any desktop rectangle.
#include <QPainter>
#include "platform/os/ole_color.h"

namespace kvctl {

// A rectangle in pixels: Left, Top, Right, Bottom.
struct RECT {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const RECT&) const = default;
};

enum EdgeKind {
    BDR_RAISEDOUTER = 1,
    BDR_SUNKENOUTER = 2,
    BDR_RAISEDINNER = 4,
    BDR_SUNKENINNER = 8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, // 5
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER, // 10
};
enum EdgeSides { BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15 };

namespace detail {
inline void DrawRing(QPainter& p, const RECT& r, const QColor& topLeft, const QColor& bottomRight, int sides) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const int right = r.Right - 1, bottom = r.Bottom - 1;
    if (sides & BF_TOP) p.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(right, r.Top)), topLeft);
    if (sides & BF_LEFT) p.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Left, bottom)), topLeft);
    if (sides & BF_BOTTOM) p.fillRect(QRect(QPoint(r.Left, bottom), QPoint(right, bottom)), bottomRight);
    if (sides & BF_RIGHT) p.fillRect(QRect(QPoint(right, r.Top), QPoint(right, bottom)), bottomRight);
}
} // namespace detail

inline void DrawEdge(QPainter& p, RECT r, int edge, int sides) {
    const int outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const int inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (outer == BDR_RAISEDOUTER)
        detail::DrawRing(p, r, SystemColor(kColorLight), SystemColor(kColorDarkShadow), sides);
    else if (outer == BDR_SUNKENOUTER)
        detail::DrawRing(p, r, SystemColor(kColorButtonShadow), SystemColor(kColorButtonHighlight), sides);
    if (outer) {
        if (sides & BF_LEFT) ++r.Left;
        if (sides & BF_TOP) ++r.Top;
        if (sides & BF_RIGHT) --r.Right;
        if (sides & BF_BOTTOM) --r.Bottom;
    }
    if (inner == BDR_RAISEDINNER)
        detail::DrawRing(p, r, SystemColor(kColorButtonHighlight), SystemColor(kColorButtonShadow), sides);
    else if (inner == BDR_SUNKENINNER)
        detail::DrawRing(p, r, SystemColor(kColorDarkShadow), SystemColor(kColorLight), sides);
}

// The control's own border: none, a flat single line, or a sunken 3-D edge.
inline int BorderWidth(int borderStyle, int appearance) {
    if (borderStyle != 1) return 0;
    return appearance == 1 ? 2 : 1;
}

inline void DrawBorder(QPainter& p, const QRect& outer, int borderStyle, int appearance) {
    const int width = BorderWidth(borderStyle, appearance);
    if (width == 1) {
        const RECT r{outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1};
        detail::DrawRing(p, r, SystemColor(kColorWindowFrame), SystemColor(kColorWindowFrame), BF_RECT);
    } else if (width == 2) {
        DrawEdge(p, RECT{outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1}, EDGE_SUNKEN, BF_RECT);
    }
}

} // namespace kvctl
