#include "main/ProgramMain.h"
#include <windows.h>

int ProgramMain() {
  MessageBoxA(nullptr, "Velkmar", "Velkmar", MB_OK);
  return 0;
}
