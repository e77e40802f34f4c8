// The installer window: prepares the machine for the client (IP routing, the TAP driver).
#pragma once
#include "controls/MarqueeBar.h"
#include "platform/doscommand.h"
#include "platform/stdctrls.h"
#include "platform/timer.h"

class Tinstallprog : public TForm {
public:
  explicit Tinstallprog(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TMarqueeBar, MarqueeBar1);
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TMemo, Memo1);
  VK_COMPONENT(TMemo, Memo2);
  VK_COMPONENT(TDosCommand, dos);
  VK_COMPONENT(TTimer, Timer1);
  VK_COMPONENT(TsSkinManager, sSkinManager1);
  VK_COMPONENT(TsSkinProvider, sSkinProvider1);
};

extern Tinstallprog* installprog;
