/*
 * Windows enters here; the process exits with ProgramMain's code.
 */
#include <windows.h>
#include "main/ProgramMain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ProgramMain(); }
