#pragma once
// Every window library of the program makes its windows known to the window
// registry by class name: one call per library. The program calls this once
// before the main window opens (the menus and the navigation tree open a
// window only once its maker is registered); tests that open windows by menu
// key call it too.
void RegisterProgramWindows();
