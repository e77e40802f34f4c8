// The message window: reports a failure.
#pragma once
#include "platform/stdctrls.h"

class TForm5 : public TForm {
public:
  explicit TForm5(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TsButton, sButton1);
};

extern TForm5* Form5;
