// The driver notice, shown before the driver is installed.
#pragma once
#include "platform/stdctrls.h"

class Timportantmsg : public TForm {
public:
  explicit Timportantmsg(TComponent* AOwner) : TForm(AOwner) {}
  TsGroupBox* sGroupBox1;
  TsLabel* sLabel1;
  TImage* Image1;
  TsButton* sButton1;
  TsSkinProvider* sSkinProvider1;

protected:
  void BindComponents() override {
    sGroupBox1 = Get<TsGroupBox>("sGroupBox1");
    sLabel1 = Get<TsLabel>("sLabel1");
    Image1 = Get<TImage>("Image1");
    sButton1 = Get<TsButton>("sButton1");
    sSkinProvider1 = Get<TsSkinProvider>("sSkinProvider1");
  }
};

extern Timportantmsg* importantmsg;
