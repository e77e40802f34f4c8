#include "installer/maininst.h"

#include "controls/MarqueeBar.h"
#include "platform/doscommand.h"
#include "platform/timer.h"

Tinstallprog* installprog = nullptr;
