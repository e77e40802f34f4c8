// The login window: the e-mail and password of the account, and whether to remember it.
#pragma once
#include "platform/stdctrls.h"

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner) : TForm(AOwner) {}
  TsLabel* sLabel3;
  TsLabel* sLabel4;
  TsEdit* sEdit1;
  TsEdit* sEdit2;
  TsCheckBox* sCheckBox1;
  TsButton* sButton1;
  TsButton* sButton2;
  TsWebLabel* sWebLabel1;
  TsWebLabel* sWebLabel2;
  TsSkinProvider* sSkinProvider1;

  void FormShow(TObject* Sender);
  void sButton1Click(TObject* Sender);  // "Login"
  void sButton2Click(TObject* Sender);  // "Cancel"
  void sEdit2Enter(TObject* Sender);

protected:
  void BindComponents() override;
};

extern TForm1* Form1;
