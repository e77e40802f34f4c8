// The status window: a marquee bar while the client waits for the service or the tunnel.
#pragma once
#include "controls/MarqueeBar.h"
#include "platform/stdctrls.h"

class TForm6 : public TForm {
public:
  explicit TForm6(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TMarqueeBar, MarqueeBar1);
  VK_COMPONENT(TsLabel, sLabel1);
};

extern TForm6* Form6;
