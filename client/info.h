// The notice window: explains an event, and can be switched off for good.
#pragma once
#include "platform/stdctrls.h"

class TForm4 : public TForm {
public:
  explicit TForm4(TComponent* AOwner) : TForm(AOwner) {}
  TsGroupBox* sGroupBox1;
  TsLabel* sLabel1;
  TsCheckBox* sCheckBox1;
  TsButton* sButton1;

protected:
  void BindComponents() override {
    sGroupBox1 = Get<TsGroupBox>("sGroupBox1");
    sLabel1 = Get<TsLabel>("sLabel1");
    sCheckBox1 = Get<TsCheckBox>("sCheckBox1");
    sButton1 = Get<TsButton>("sButton1");
  }
};

extern TForm4* Form4;
