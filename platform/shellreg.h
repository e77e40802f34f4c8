// Registers the shell components (image list, popup menu and items, tray icon, web view) with
// the layout loader.
#pragma once

void RegisterShellComponents();
