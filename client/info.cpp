/*
 * Ties the notice window's button to its handler, which stores a ticked box under the notice's id
 * before closing.
 */
#include "client/info.h"

#include "client/main2.h"
#include "client/settings.h"
#include "platform/inifiles.h"

#include <string>

TForm4* Form4 = nullptr;

void TForm4::BindComponents() {
  sButton1->OnClick = [this](TObject* s) { sButton1Click(s); };
}

void TForm4::sButton1Click(TObject* Sender) {
  if (sCheckBox1->Checked())
    WriteNoticeSwitchedOff(*SettingsFile, sCheckBox1->Tag);
  Close();
}
