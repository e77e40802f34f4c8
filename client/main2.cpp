#include "client/main2.h"

#include "client/info.h"
#include "client/engine.h"
#include "client/main.h"
#include "client/serverlist.h"
#include "client/service.h"
#include "client/settings.h"
#include "client/webfetch.h"
#include "controls/viArrow.h"
#include "platform/doscommand.h"
#include "platform/inifiles.h"
#include "platform/menus.h"
#include "platform/phases.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/imagelist.h"
#include "platform/trayicon.h"
#include "platform/webview.h"
#include "platform/widetext.h"

#include <exception>

#include <htmlhelp.h>

TForm2* Form2 = nullptr;

std::string ProgramFolder;
std::string PageBaseUrl;
std::string EscapedFolder;
TIniFile* SettingsFile = nullptr;
TStringList* ServerNames = nullptr;
TStringList* ServerAddresses = nullptr;
int PendingEventCode = 0;
bool MainShownOnce = false;

std::string ProgramFolderOf(const std::string& exeName) {
  return vk::IncludeTrailingBackslash(vk::ExtractFilePath(exeName));
}

std::string PageBaseUrlOf(const std::string& programFolder) {
  return "file://" + vk::ReplaceAll(programFolder, '\\', "/");
}

std::string EscapedFolderOf(const std::string& programFolder) {
  return vk::ReplaceAll(programFolder, '\\', "\\\\");
}

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {}

TForm2::~TForm2() {
  // The other windows have gone already. The runner tells no end, its reading thread hands
  // nothing more over once it is stopped, and codes still on their way are then dropped (the
  // reading thread takes its own reference to FAlive, so FAlive goes only after it).
  if (dos) {
    dos->OnRunEnded = nullptr;
    dos->Stop();
  }
  FAlive.reset();
  delete SettingsFile;
  SettingsFile = nullptr;
  delete ServerNames;
  ServerNames = nullptr;
  delete ServerAddresses;
  ServerAddresses = nullptr;
}

void TForm2::BindComponents() {
  PopupMenu1->SetImages(ImageList1);
  tray1->SetIconList(ImageList2);
  tray1->SetPopupMenu(PopupMenu1);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  tray1->OnStartup = [this](TObject* s, bool& show) { tray1Startup(s, show); };
  sCheckBox1->OnClick = [this](TObject* s) { sCheckBox1Click(s); };
  sCheckBox2->OnClick = [this](TObject* s) { sCheckBox2Click(s); };
  sSpeedButton2->OnClick = [this](TObject* s) { sSpeedButton2Click(s); };
  sSpeedButton3->OnClick = [this](TObject* s) { sSpeedButton3Click(s); };
  sButton1->OnClick = [this](TObject* s) { sButton1Click(s); };
  sSpeedButton1->OnClick = [this](TObject* s) { sSpeedButton1Click(s); };
  StartProtection1->OnClick = [this](TObject* s) { StartProtection1Click(s); };
  dos->OnNewLine = [this](TObject* s, const std::string& line, TOutputType type) {
    dosNewLine(s, line, type);
  };
  dos->OnRunEnded = [this](TObject* s, const TRunEndInfo& end) { dosRunEnded(s, end); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  tray1->OnClick = [this](TObject* s) { tray1Click(s); };
  sButton3->OnClick = [this](TObject* s) { sButton3Click(s); };
  Exit2->OnClick = [this](TObject* s) { Exit2Click(s); };
  Help1->OnClick = [this](TObject* s) { Help1Click(s); };
  sWebLabel2->OnClick = [this](TObject* s) { sWebLabel2Click(s); };
  VisitWebsite1->OnClick = [this](TObject* s) { VisitWebsite1Click(s); };
  if (!sSkinProvider1->TitleButtons.empty())
    sSkinProvider1->TitleButtons[0]->OnMouseDown = [this](TObject* s, TMouseButton b,
                                                          TShiftState shift, int x, int y) {
      sSkinProvider1TitleButtons0MouseDown(s, b, shift, x, y);
    };
}

void TForm2::tray1Startup(TObject* Sender, bool& ShowMainForm) {
  if (Application->ParamStr(1) == "/startup") ShowMainForm = false;
  tray1->SetIconIndex(1);
  tray1->Refresh();
}

void TForm2::FormCreate(TObject* Sender) {
  ServerNames = new TStringList();
  ServerAddresses = new TStringList();
  PendingEventCode = 0;
  ProgramFolder = ProgramFolderOf(Application->ExeName());
  PageBaseUrl = PageBaseUrlOf(ProgramFolder);
  EscapedFolder = EscapedFolderOf(ProgramFolder);
  SettingsFile = new TIniFile(ProgramFolder + "settings.ini");
  // The service's address is a setting of this installation; the links follow it.
  ServiceBaseUrl = LoadServiceBaseUrl(*SettingsFile);
  sWebLabel1->URL = SiteRootUrl(ServiceBaseUrl);
  sWebLabel3->URL = FaqPageUrl(ServiceBaseUrl);
  PhaseMark("FormCreate: folders, settings file, service address");
  ApplyAutostart(ReadStartUp(*SettingsFile));
  PhaseMark("FormCreate: autostart");
}

void TForm2::sCheckBox1Click(TObject* Sender) {
  WriteStartUp(*SettingsFile, sCheckBox1->Checked());
}

void TForm2::sCheckBox2Click(TObject* Sender) {
  WriteAutoConnect(*SettingsFile, sCheckBox2->Checked());
}

// A refresh asked for while a request waits for its answer (a click, the login's press) is not
// run inside that wait: the waiting refresh drops its answer, which no longer reflects the
// latest request, and asks again with the edits as they stand then. So the lists and the box
// always end up from one answer, the one to the last request.
void TForm2::sSpeedButton2Click(TObject* Sender) {
  if (FServerListWaiting) {
    FServerListAgain = true;
    return;
  }
  do {
    FServerListAgain = false;
    RefreshServerList();
  } while (FServerListAgain);
}

void TForm2::RefreshServerList() {
  ServerNames->Clear();
  ServerAddresses->Clear();
  vk::ServerListAnswer answer;
  bool failed = false;
  FServerListWaiting = true;
  try {
    answer = vk::ReadServerListAnswer(
        FetchWebText(ServerListUrl(ServiceBaseUrl, Form1->sEdit1->Text(), Form1->sEdit2->Text())));
  } catch (const std::exception&) {
    failed = true;
  }
  FServerListWaiting = false;
  if (FServerListAgain) return;

  if (failed) web1->Navigate(WideFromAnsi(NoConnectionPageUrl(PageBaseUrl)));
  TStrings& box = sComboBox1->Items();
  box.Clear();
  if (!failed) {
    for (size_t i = 0; i < answer.names.size(); ++i) {
      ServerNames->Add(answer.names[i]);
      ServerAddresses->Add(answer.addresses[i]);
      box.Add(answer.names[i]);
    }
  }
  if (box.Count() == 0) box.Add("[no connection available]");
  sComboBox1->SetItemIndex(0);
}

void TForm2::sSpeedButton3Click(TObject* Sender) {
  if (Form1->sEdit1->Text().empty() || Form1->sEdit2->Text().empty()) {
    Form1->Show();
    return;
  }
  web1->Navigate(WideFromAnsi(AccountPageUrl(ServiceBaseUrl, Form1->sEdit1->Text(),
                                             Form1->sEdit2->Text())));
  web1->Refresh2(REFRESH_COMPLETELY);
}

void TForm2::ApplyAutostart(bool flag) {
  TRegistry reg(KEY_ALL_ACCESS);
  std::string exe = Application->ExeName();
  reg.OpenKey("Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers", true);
  reg.WriteString(exe, "RUNASADMIN");
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true);
  if (flag) reg.WriteString("Velkmar", "\"" + exe + "\" /startup");
  else reg.DeleteValue("Velkmar");
}

void TForm2::ShowRegisteredLook(const std::string& email) {
  sLabel5->SetCaption("Velkmar is registered to the following E-mail Address:\n\r\n\rE-mail: " + email);
  sTabSheet1->SetPageIndex(1);
  sPageControl1->SetTabIndex(0);
}

void TForm2::ShowNotice(int id, const std::string& caption, const std::string& text) {
  Application->ProcessMessages();
  if (ReadNoticeSwitchedOff(*SettingsFile, id)) return;
  Form4->sLabel1->SetCaption(text);
  Form4->SetCaption(caption);
  Form4->sCheckBox1->SetChecked(false);
  Form4->sCheckBox1->Tag = id;
  Form4->Show();
  Application->ProcessMessages();
}

// ---- First showing ----

void TForm2::FormShow(TObject* Sender) {
  if (MainShownOnce || FFirstShowing) return;
  // An error ends the steps and leaves MainShownOnce false: they run again at the next showing.
  FFirstShowing = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FFirstShowing};
  RunFirstShowing();
  MainShownOnce = true;
}

void TForm2::RunFirstShowing() {
  // Each value is read afresh from the file where it is used. The boxes' handlers write a
  // value back only when the box changes.
  sCheckBox1->SetChecked(ReadStartUp(*SettingsFile));
  sCheckBox2->SetChecked(ReadAutoConnect(*SettingsFile));
  if (!ReadEmail(*SettingsFile).empty()) ShowRegisteredLook(ReadEmail(*SettingsFile));
  web1->Navigate(WideFromAnsi(WelcomePageUrl(PageBaseUrl)));
  if (ReadRememberedPassword(*SettingsFile).empty()) {
    Form1->Show();
    if (!ReadFirstStartDone(*SettingsFile)) {
      WriteFirstStartDone(*SettingsFile);
      PendingEventCode = peFirstRunWelcome;  // the timer shows the welcome notice
    }
    return;
  }
  // A remembered account signs in by itself, without showing the login window, and connects
  // when asked to; all before this window is first on screen.
  Form1->sEdit1->SetText(ReadEmail(*SettingsFile));
  Form1->sEdit2->SetText(ReadRememberedPassword(*SettingsFile));
  if (!Form1->sEdit2->Text().empty()) Form1->sCheckBox1->SetChecked(true);
  Form1->sButton1->Click();
  if (sCheckBox2->Checked()) sButton1->Click();
}

// ---- Living in the tray, closing, help and the web site ----

void TForm2::FormCloseQuery(TObject* Sender, bool& CanClose) {
  // The close button, Alt+F4 and the system menu's Close only send the window to the tray. A
  // close request that finds the window already hidden (another program's) ends the program.
  if (Visible()) {
    CanClose = false;
    tray1->HideMainForm();
    return;
  }
  StopEngine();
}

void TForm2::tray1Click(TObject* Sender) { tray1->ShowMainForm(); }

void TForm2::sButton3Click(TObject* Sender) { Form1->Show(); }

void TForm2::Exit2Click(TObject* Sender) {
  StopEngine();
  Application->Terminate();
}

void TForm2::Help1Click(TObject* Sender) { OpenHelpFile(); }

void TForm2::sWebLabel2Click(TObject* Sender) { OpenHelpFile(); }

void TForm2::sSkinProvider1TitleButtons0MouseDown(TObject* Sender, TMouseButton Button,
                                                  TShiftState Shift, int X, int Y) {
  OpenHelpFile();
}

void TForm2::VisitWebsite1Click(TObject* Sender) {
  ShellExecuteOpen(nullptr, "Open", ServiceBaseUrl + "/", nullptr, nullptr, SW_SHOWDEFAULT);
}

void TForm2::OpenHelpFile() {
  // By its full path, so that the current folder of the process does not matter.
  OpenHtmlHelp(Application->Handle(), ProgramFolder + "help.chm", HH_DISPLAY_TOPIC, 0);
}

void TForm2::StopEngine() { dos->Stop(); }

void TForm2::EndSession() {
  StopEngine();
  // The process may be ended as soon as the session's end has been answered.
  tray1->SetIconVisible(false);
  Application->Terminate();
}

LRESULT TForm2::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      // Logging off or shutting down is never refused, whatever the window's state.
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) Application->Dispatch([this] { EndSession(); });
      return 0;
  }
  return TForm::WndProc(msg, wParam, lParam);
}
