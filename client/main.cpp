#include "client/main.h"

#include <exception>

#include "client/credentials.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "client/service.h"
#include "client/settings.h"
#include "client/webfetch.h"
#include "platform/inifiles.h"
#include "platform/webview.h"
#include "platform/widetext.h"

TForm1* Form1 = nullptr;

void TForm1::BindComponents() {
  // The main window, created first, has read the service's address from the settings.
  sWebLabel1->URL = RegisterPageUrl(ServiceBaseUrl);
  sWebLabel2->URL = ForgotPageUrl(ServiceBaseUrl);

  OnShow = [this](TObject* s) { FormShow(s); };
  sButton1->OnClick = [this](TObject* s) { sButton1Click(s); };
  sButton2->OnClick = [this](TObject* s) { sButton2Click(s); };
  sEdit2->OnEnter = [this](TObject* s) { sEdit2Enter(s); };
}

void TForm1::FormShow(TObject* Sender) {
  sEdit1->SetText(ReadEmail(*SettingsFile));
  sEdit2->SetText(ReadRememberedPassword(*SettingsFile));
  // A stored password ticks the box; without one the box keeps whatever the user left.
  if (!sEdit2->Text().empty()) sCheckBox1->SetChecked(true);
}

void TForm1::sButton1Click(TObject* Sender) {
  // Both settings are written before the check, so they stand whatever the service answers.
  // Each step reads the edits again: they may change while the check waits.
  WriteEmail(*SettingsFile, sEdit1->Text());
  WriteRememberedPassword(*SettingsFile, sCheckBox1->Checked() ? sEdit2->Text() : "");

  const std::string email = ReadEmail(*SettingsFile);
  if (!email.empty()) Form2->ShowRegisteredLook(email);

  Form6->Show();
  std::string answer;
  try {
    answer = FetchWebText(AccountCheckUrl(ServiceBaseUrl, sEdit1->Text(), sEdit2->Text()));
  } catch (const std::exception&) {
    answer.clear();  // no connection or a failed reply: neither "OK" nor "NO"
  }
  Form6->Hide();

  if (answer == "NO") {
    Form5->sLabel1->SetCaption("Your registration information is incorrect. Please verify that "
                               "your e-mail and password are entered correctly.");
    Form5->ShowModal();
    return;
  }
  if (answer == "OK") {
    vk::WriteCredentialsFile(ProgramFolder, sEdit1->Text(), sEdit2->Text());
    Form2->web1->Navigate(WideFromAnsi(AccountPageUrl(ServiceBaseUrl, sEdit1->Text(),
                                                      sEdit2->Text())));
    Form2->sSpeedButton2->Click();
    Close();
    return;
  }
  Form2->web1->Navigate(WideFromAnsi(NoConnectionPageUrl(PageBaseUrl)));
}

void TForm1::sButton2Click(TObject* Sender) { Close(); }

void TForm1::sEdit2Enter(TObject* Sender) { sCheckBox1->Invalidate(); }
