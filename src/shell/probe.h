#pragma once
// A read-only view of the running program for a test that drives it from
// outside through the window system (keys and clicks as X events). Off unless
// the environment variable KORVANA_PROBE is set; then each line read on the
// standard input is a request and each answer is one line on the standard
// output:
//   state        the shown windows, menus, message boxes and the controls of
//                the window in front, with their places on the screen, the
//                texts of boxes and grid cells, each grid's current cell and
//                open editor, and the control that has the keyboard (JSON)
//   shot <path>  a picture of the whole screen saved as PNG, answered "ok"
// The probe never acts on a window: the test does what a user does.

// Starts the probe when the environment asks for it.
void StartProbeIfAsked();
