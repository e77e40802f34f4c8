// The installer window: prepares the machine for the client (IP routing, the TAP driver).
#pragma once
#include "platform/stdctrls.h"

class TMarqueeBar;
class TDosCommand;
class TTimer;

class Tinstallprog : public TForm {
public:
  explicit Tinstallprog(TComponent* AOwner) : TForm(AOwner) {}
  TMarqueeBar* MarqueeBar1;
  TsLabel* sLabel1;
  TMemo* Memo1;
  TMemo* Memo2;
  TDosCommand* dos;
  TTimer* Timer1;
  TsSkinManager* sSkinManager1;
  TsSkinProvider* sSkinProvider1;

protected:
  void BindComponents() override;
};

extern Tinstallprog* installprog;
