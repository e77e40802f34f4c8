#include "client/main2.h"

#include "client/main.h"
#include "client/serverlist.h"
#include "client/service.h"
#include "client/webfetch.h"
#include "controls/viArrow.h"
#include "platform/doscommand.h"
#include "platform/inifiles.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/imagelist.h"
#include "platform/trayicon.h"
#include "platform/webview.h"
#include "platform/widetext.h"

#include <exception>

TForm2* Form2 = nullptr;

std::string ProgramFolder;
std::string PageBaseUrl;
std::string EscapedFolder;
TIniFile* SettingsFile = nullptr;
TStringList* ServerNames = nullptr;
TStringList* ServerAddresses = nullptr;
int PendingEventCode = 0;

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
  delete SettingsFile;
  SettingsFile = nullptr;
  delete ServerNames;
  ServerNames = nullptr;
  delete ServerAddresses;
  ServerAddresses = nullptr;
}

void TForm2::BindComponents() {
  sGroupBox1 = Get<TsGroupBox>("sGroupBox1");
  Image1 = Get<TImage>("Image1");
  Image3 = Get<TImage>("Image3");
  sLabel4 = Get<TsLabel>("sLabel4");
  sLabel6 = Get<TsLabel>("sLabel6");
  sSpeedButton1 = Get<TsSpeedButton>("sSpeedButton1");
  viArrow1 = Get<TviArrow>("viArrow1");
  viArrow2 = Get<TviArrow>("viArrow2");
  viArrowEx1 = Get<TviArrowEx>("viArrowEx1");
  sLabel1 = Get<TsLabel>("sLabel1");
  sLabel2 = Get<TsLabel>("sLabel2");
  sGroupBox2 = Get<TsGroupBox>("sGroupBox2");
  sLabel3 = Get<TsLabel>("sLabel3");
  sSpeedButton2 = Get<TsSpeedButton>("sSpeedButton2");
  sComboBox1 = Get<TsComboBox>("sComboBox1");
  sButton1 = Get<TsButton>("sButton1");
  sGroupBox3 = Get<TsGroupBox>("sGroupBox3");
  sSpeedButton3 = Get<TsSpeedButton>("sSpeedButton3");
  web1 = Get<TEmbeddedWB>("web1");
  sPageControl1 = Get<TsPageControl>("sPageControl1");
  sTabSheet1 = Get<TsTabSheet>("sTabSheet1");
  sTabSheet2 = Get<TsTabSheet>("sTabSheet2");
  sTabSheet3 = Get<TsTabSheet>("sTabSheet3");
  sLabel5 = Get<TsLabel>("sLabel5");
  sButton3 = Get<TsButton>("sButton3");
  sCheckBox1 = Get<TsCheckBox>("sCheckBox1");
  sCheckBox2 = Get<TsCheckBox>("sCheckBox2");
  Image2 = Get<TImage>("Image2");
  sWebLabel1 = Get<TsWebLabel>("sWebLabel1");
  sWebLabel2 = Get<TsWebLabel>("sWebLabel2");
  sWebLabel3 = Get<TsWebLabel>("sWebLabel3");
  sWebLabel4 = Get<TsWebLabel>("sWebLabel4");
  sLabel7 = Get<TsLabel>("sLabel7");
  sLabel9 = Get<TsLabel>("sLabel9");
  Memo1 = Get<TMemo>("Memo1");
  sSkinProvider1 = Get<TsSkinProvider>("sSkinProvider1");
  sSkinManager1 = Get<TsSkinManager>("sSkinManager1");
  dos = Get<TDosCommand>("dos");
  Timer1 = Get<TTimer>("Timer1");
  ImageList1 = Get<TImageList>("ImageList1");
  ImageList2 = Get<TImageList>("ImageList2");
  PopupMenu1 = Get<TPopupMenu>("PopupMenu1");
  StartProtection1 = Get<TMenuItem>("StartProtection1");
  Help1 = Get<TMenuItem>("Help1");
  VisitWebsite1 = Get<TMenuItem>("VisitWebsite1");
  Exit1 = Get<TMenuItem>("Exit1");
  Exit2 = Get<TMenuItem>("Exit2");
  tray1 = Get<TCoolTrayIcon>("tray1");
  IdAntiFreeze1 = Get<TIdAntiFreeze>("IdAntiFreeze1");

  PopupMenu1->SetImages(ImageList1);
  tray1->SetIconList(ImageList2);
  tray1->SetPopupMenu(PopupMenu1);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  tray1->OnStartup = [this](TObject* s, bool& show) { tray1Startup(s, show); };
  sCheckBox1->OnClick = [this](TObject* s) { sCheckBox1Click(s); };
  sCheckBox2->OnClick = [this](TObject* s) { sCheckBox2Click(s); };
  sSpeedButton2->OnClick = [this](TObject* s) { sSpeedButton2Click(s); };
  sSpeedButton3->OnClick = [this](TObject* s) { sSpeedButton3Click(s); };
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
  ServiceBaseUrl = LoadServiceBaseUrl(SettingsFile->FileName());
  sWebLabel1->URL = SiteRootUrl(ServiceBaseUrl);
  sWebLabel3->URL = FaqPageUrl(ServiceBaseUrl);
  ApplyAutostart(SettingsFile->ReadBool("Options", "StartUp", true));
}

void TForm2::sCheckBox1Click(TObject* Sender) {
  SettingsFile->WriteBool("Options", "StartUp", sCheckBox1->Checked());
}

void TForm2::sCheckBox2Click(TObject* Sender) {
  SettingsFile->WriteBool("Options", "AutoConnect", sCheckBox2->Checked());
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
