/*
 * Defines the global pointer to the status window, initially null.
 */
#include "client/progress.h"

TForm6* Form6 = nullptr;
