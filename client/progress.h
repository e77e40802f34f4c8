// The status window: a marquee bar while the client waits for the service or the tunnel.
#pragma once
#include "platform/stdctrls.h"

class TMarqueeBar;

class TForm6 : public TForm {
public:
  explicit TForm6(TComponent* AOwner) : TForm(AOwner) {}
  TMarqueeBar* MarqueeBar1;
  TsLabel* sLabel1;

protected:
  void BindComponents() override;
};

extern TForm6* Form6;
