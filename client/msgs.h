// The message window: reports a failure.
#pragma once
#include "platform/stdctrls.h"

class TForm5 : public TForm {
public:
  explicit TForm5(TComponent* AOwner) : TForm(AOwner) {}
  TsLabel* sLabel1;
  TsButton* sButton1;

protected:
  void BindComponents() override {
    sLabel1 = Get<TsLabel>("sLabel1");
    sButton1 = Get<TsButton>("sButton1");
  }
};

extern TForm5* Form5;
