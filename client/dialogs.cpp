// The three small windows of the client: notice, message and status.
#include "client/info.h"
#include "client/msgs.h"
#include "client/progress.h"

#include "controls/MarqueeBar.h"

TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
