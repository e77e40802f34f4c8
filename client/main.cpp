#include "client/main.h"

#include "client/service.h"

TForm1* Form1 = nullptr;

void TForm1::BindComponents() {
  // The main window, created first, has read the service's address from the settings.
  sWebLabel1->URL = RegisterPageUrl(ServiceBaseUrl);
  sWebLabel2->URL = ForgotPageUrl(ServiceBaseUrl);
}
