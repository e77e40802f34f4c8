#include "installer/maininst.h"
#include "installer/important.h"

#include "controls/MarqueeBar.h"
#include "platform/doscommand.h"
#include "platform/timer.h"

Tinstallprog* installprog = nullptr;
Timportantmsg* importantmsg = nullptr;
