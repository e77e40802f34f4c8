// The notice window: explains an event, and can be switched off for good.
#pragma once
#include "platform/stdctrls.h"

class TForm4 : public TForm {
public:
  explicit TForm4(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsGroupBox, sGroupBox1);
  VK_COMPONENT(TsLabel, sLabel1);
  // Its Tag holds the id of the notice on screen.
  VK_COMPONENT(TsCheckBox, sCheckBox1);
  VK_COMPONENT(TsButton, sButton1);

  // "OK": with the box ticked the notice is switched off in the settings file, then the window
  // is hidden. A failed write leaves the window on screen.
  void sButton1Click(TObject* Sender);

protected:
  void BindComponents() override;
};

extern TForm4* Form4;
