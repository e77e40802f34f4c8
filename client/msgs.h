// The message window: reports a failure.
#pragma once
#include "platform/stdctrls.h"

class TForm5 : public TForm {
public:
  explicit TForm5(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TsButton, sButton1);

  // "OK": hides the window; shown modally, that ends the modal showing.
  void sButton1Click(TObject* Sender);

protected:
  void BindComponents() override;
};

extern TForm5* Form5;
