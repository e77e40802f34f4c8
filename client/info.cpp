#include "client/info.h"

#include "client/main2.h"
#include "platform/inifiles.h"

#include <string>

TForm4* Form4 = nullptr;

void TForm4::BindComponents() {
  sGroupBox1 = Get<TsGroupBox>("sGroupBox1");
  sLabel1 = Get<TsLabel>("sLabel1");
  sCheckBox1 = Get<TsCheckBox>("sCheckBox1");
  sButton1 = Get<TsButton>("sButton1");
  sButton1->OnClick = [this](TObject* s) { sButton1Click(s); };
}

void TForm4::sButton1Click(TObject* Sender) {
  if (sCheckBox1->Checked())
    SettingsFile->WriteInteger("Info", "x" + std::to_string(sCheckBox1->Tag), 1);
  Close();
}
