#pragma once
// MousePointer values of the controls and the Qt cursor each stands for.
// 0 is the control's own pointer, 99 the custom picture of MouseIcon.
#include <QCursor>
#include <QPixmap>
#include <QWidget>

namespace kvctl {

inline bool IsValidMousePointer(int v) { return (v >= 0 && v <= 15) || v == 99; }

inline void ApplyMousePointer(QWidget* w, int pointer, const QPixmap& icon) {
    static constexpr Qt::CursorShape kShapes[] = {
        Qt::ArrowCursor,     // 0 default (unused: the widget's own)
        Qt::ArrowCursor,     // 1 arrow
        Qt::CrossCursor,     // 2 crosshair
        Qt::IBeamCursor,     // 3 I-beam
        Qt::ArrowCursor,     // 4 icon
        Qt::SizeAllCursor,   // 5 size
        Qt::SizeBDiagCursor, // 6 size NE-SW
        Qt::SizeVerCursor,   // 7 size N-S
        Qt::SizeFDiagCursor, // 8 size NW-SE
        Qt::SizeHorCursor,   // 9 size W-E
        Qt::UpArrowCursor,   // 10 up arrow
        Qt::WaitCursor,      // 11 hourglass
        Qt::ForbiddenCursor, // 12 no drop
        Qt::BusyCursor,      // 13 arrow and hourglass
        Qt::WhatsThisCursor, // 14 arrow and question mark
        Qt::SizeAllCursor,   // 15 size all
    };
    if (pointer == 99) {
        if (icon.isNull())
            w->unsetCursor();
        else
            w->setCursor(QCursor(icon));
    } else if (pointer > 0 && pointer <= 15) {
        w->setCursor(QCursor(kShapes[pointer]));
    } else {
        w->unsetCursor();
    }
}

} // namespace kvctl
