#pragma once
// A control whose own work opens messages, questions and pickers while it
// has the keyboard (the grid: its cell editor comes and goes with the answer)
// is marked with this property; when such a window closes, the keyboard goes
// back to the control, wherever its window would otherwise have put it.
namespace ui {
inline constexpr char kKeyboardHome[] = "kvKeyboardHome";
} // namespace ui
