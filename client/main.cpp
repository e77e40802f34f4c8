#include "client/main.h"

#include "client/service.h"

TForm1* Form1 = nullptr;

void TForm1::BindComponents() {
  sLabel3 = Get<TsLabel>("sLabel3");
  sLabel4 = Get<TsLabel>("sLabel4");
  sEdit1 = Get<TsEdit>("sEdit1");
  sEdit2 = Get<TsEdit>("sEdit2");
  sCheckBox1 = Get<TsCheckBox>("sCheckBox1");
  sButton1 = Get<TsButton>("sButton1");
  sButton2 = Get<TsButton>("sButton2");
  sWebLabel1 = Get<TsWebLabel>("sWebLabel1");
  sWebLabel2 = Get<TsWebLabel>("sWebLabel2");
  sSkinProvider1 = Get<TsSkinProvider>("sSkinProvider1");
  // The main window, created first, has read the service's address from the settings.
  sWebLabel1->URL = RegisterPageUrl(ServiceBaseUrl);
  sWebLabel2->URL = ForgotPageUrl(ServiceBaseUrl);
}
