// The login window: the e-mail and password of the account, and whether to remember it.
#pragma once
#include "platform/stdctrls.h"

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TsLabel, sLabel3);
  VK_COMPONENT(TsLabel, sLabel4);
  VK_COMPONENT(TsEdit, sEdit1);
  VK_COMPONENT(TsEdit, sEdit2);
  VK_COMPONENT(TsCheckBox, sCheckBox1);
  VK_COMPONENT(TsButton, sButton1);
  VK_COMPONENT(TsButton, sButton2);
  VK_COMPONENT(TsWebLabel, sWebLabel1);
  VK_COMPONENT(TsWebLabel, sWebLabel2);
  VK_COMPONENT(TsSkinProvider, sSkinProvider1);

  void FormShow(TObject* Sender);
  void sButton1Click(TObject* Sender);  // "Login"
  void sButton2Click(TObject* Sender);  // "Cancel"
  void sEdit2Enter(TObject* Sender);

protected:
  void BindComponents() override;
};

extern TForm1* Form1;
