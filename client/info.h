// The notice window: explains an event, and can be switched off for good.
#pragma once
#include "platform/stdctrls.h"

class TForm4 : public TForm {
public:
  explicit TForm4(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsGroupBox, sGroupBox1);
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TsCheckBox, sCheckBox1);
  VK_COMPONENT(TsButton, sButton1);
};

extern TForm4* Form4;
