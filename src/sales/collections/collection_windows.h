#pragma once
// Registers the makers of the collection window and the collection list
// with WindowRegistry, so that the menu keys and other windows open them.
// Called once by the program at start.
void RegisterCollectionWindows();
