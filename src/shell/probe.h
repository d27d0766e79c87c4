#pragma once
// A read-only view of the running program for a test that drives it from
// outside through the window system (keys and clicks as X events). Off unless
// the environment variable KORVANA_PROBE is set; then each line read on the
// standard input is a request and each answer is one line on the standard
// output:
//   state [N]    the shown windows (with their X window ids), menus,
//                message boxes and the controls of the window in front,
//                with their places on the screen, the texts of boxes and
//                grid cells, each grid's current cell and
//                open editor (its text and selection), and the control that
//                has the keyboard with its caret and selection (JSON); given
//                once the program is quiet: it has handled every event it
//                had and the work they started. With N, only once the mark N
//                has come: a tester that sends keys or clicks through the
//                window system then writes N into the CARDINAL property
//                _KORVANA_PROBE_MARK of the root window, which reaches the
//                program after all it sent before, so the state answered is
//                the one after them, however late the program reads them.
//   shot <path>  a picture of the whole screen saved as PNG, answered "ok"
// The probe never acts on a window: the test does what a user does.

// Starts the probe when the environment asks for it.
void StartProbeIfAsked();
