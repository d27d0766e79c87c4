/*
 * Turns Qt key events into plain key numbers, with 0 for a key that has none, and packs the
 * modifiers into one mask.
 */
#pragma once
// Key codes and shift states as the windows know them (13 Enter, 37..40 arrows;
// shift 1, ctrl 2, alt 4).
#include <QKeyEvent>

namespace widgets_keys {

inline int KeyCodeOf(const QKeyEvent* e) {
    const int k = e->key();
    // Qt gives letters and digits their ASCII values, so A is 65 with or without Shift.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    // F1 is 112, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k < 128 ? k : 0;
    }
}

inline int ShiftOf(Qt::KeyboardModifiers m) {
    // The bits add up: Shift with Alt gives 1 + 4 = 5.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

} // namespace widgets_keys
