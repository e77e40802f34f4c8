#include "installer/maininst.h"
#include "installer/important.h"

#include "controls/MarqueeBar.h"
#include "platform/doscommand.h"
#include "platform/timer.h"

Tinstallprog* installprog = nullptr;
Timportantmsg* importantmsg = nullptr;

void Tinstallprog::BindComponents() {
  MarqueeBar1 = Get<TMarqueeBar>("MarqueeBar1");
  sLabel1 = Get<TsLabel>("sLabel1");
  Memo1 = Get<TMemo>("Memo1");
  Memo2 = Get<TMemo>("Memo2");
  dos = Get<TDosCommand>("dos");
  Timer1 = Get<TTimer>("Timer1");
  sSkinManager1 = Get<TsSkinManager>("sSkinManager1");
  sSkinProvider1 = Get<TsSkinProvider>("sSkinProvider1");
}
