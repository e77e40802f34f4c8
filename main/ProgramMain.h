#pragma once
// The program's main routine: framework start, title, mode choice, windows, message loop.
int ProgramMain();
