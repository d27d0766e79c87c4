#pragma once
// Registers the maker of the posting rule window with WindowRegistry, so
// that the menu key "aPostSetup" opens it. Called once by the program at start.
void RegisterPostRuleWindows();
