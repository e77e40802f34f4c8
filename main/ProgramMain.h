#pragma once
// Makes every component class of the stored layouts known to the layout loader: the one list
// of them. Calling it again does no harm.
void RegisterComponentClasses();

// The program's main routine: framework start, title, mode choice, windows, message loop.
// Returns the exit code.
int ProgramMain();
