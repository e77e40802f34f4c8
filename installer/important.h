// The driver notice, shown before the driver is installed.
#pragma once
#include "platform/stdctrls.h"

class Timportantmsg : public TForm {
public:
  explicit Timportantmsg(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsGroupBox, sGroupBox1);
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TImage, Image1);
  VK_COMPONENT(TsButton, sButton1);
  VK_COMPONENT(TsSkinProvider, sSkinProvider1);
};

extern Timportantmsg* importantmsg;
