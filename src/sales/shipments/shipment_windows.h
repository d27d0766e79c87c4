#pragma once
// Registers the makers of the shipment window and the shipment browse list
// with WindowRegistry, so that the menu keys can open them. Called once by
// the program at start.
void RegisterShipmentWindows();
