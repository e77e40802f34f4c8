// The main window: the hub of the client. It owns the settings file, the program folder and its
// derived forms, the server lists, the pending event code, the engine runner, the one-second
// timer, the tray icon with its menu and the web view.
#pragma once
#include "platform/forms.h"
#include "platform/stdctrls.h"

#include <string>

class TIniFile;
class TDosCommand;
class TTimer;
class TCoolTrayIcon;
class TPopupMenu;
class TMenuItem;
class TImageList;
class TEmbeddedWB;
class TviArrow;
class TviArrowEx;

// Set once while the main window is created and kept until the program ends.
extern std::string ProgramFolder;  // the executable's folder, with a trailing backslash
extern std::string PageBaseUrl;    // "file://" + ProgramFolder with slashes
extern std::string EscapedFolder;  // ProgramFolder with every backslash doubled
extern TIniFile* SettingsFile;     // settings.ini in ProgramFolder
extern TStringList* ServerNames;
extern TStringList* ServerAddresses;
extern int PendingEventCode;

// The folder forms of an executable's path.
std::string ProgramFolderOf(const std::string& exeName);
std::string PageBaseUrlOf(const std::string& programFolder);
std::string EscapedFolderOf(const std::string& programFolder);

class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  // Connection status
  TsGroupBox* sGroupBox1;
  TImage* Image1;
  TImage* Image3;
  TsLabel* sLabel4;
  TsLabel* sLabel6;
  TsSpeedButton* sSpeedButton1;
  TviArrow* viArrow1;
  TviArrow* viArrow2;
  TviArrowEx* viArrowEx1;
  TsLabel* sLabel1;
  TsLabel* sLabel2;
  // Connection management
  TsGroupBox* sGroupBox2;
  TsLabel* sLabel3;
  TsSpeedButton* sSpeedButton2;
  TsComboBox* sComboBox1;
  TsButton* sButton1;
  // Account information
  TsGroupBox* sGroupBox3;
  TsSpeedButton* sSpeedButton3;
  TEmbeddedWB* web1;
  // Sheets
  TsPageControl* sPageControl1;
  TsTabSheet* sTabSheet1;
  TsTabSheet* sTabSheet2;
  TsTabSheet* sTabSheet3;
  TsLabel* sLabel5;
  TsButton* sButton3;
  TsCheckBox* sCheckBox1;
  TsCheckBox* sCheckBox2;
  TImage* Image2;
  TsWebLabel* sWebLabel1;
  TsWebLabel* sWebLabel2;
  TsWebLabel* sWebLabel3;
  TsWebLabel* sWebLabel4;
  TsLabel* sLabel7;
  TsLabel* sLabel9;
  // Components without a place on the window
  TMemo* Memo1;
  TsSkinProvider* sSkinProvider1;
  TsSkinManager* sSkinManager1;
  TDosCommand* dos;
  TTimer* Timer1;
  TImageList* ImageList1;
  TImageList* ImageList2;
  TPopupMenu* PopupMenu1;
  TMenuItem* StartProtection1;
  TMenuItem* Help1;
  TMenuItem* VisitWebsite1;
  TMenuItem* Exit1;
  TMenuItem* Exit2;
  TCoolTrayIcon* tray1;
  TIdAntiFreeze* IdAntiFreeze1;

  void tray1Startup(TObject* Sender, bool& ShowMainForm);
  void FormCreate(TObject* Sender);
  void sCheckBox1Click(TObject* Sender);
  void sCheckBox2Click(TObject* Sender);
  void sSpeedButton2Click(TObject* Sender);  // server list
  void sSpeedButton3Click(TObject* Sender);  // account page

  // Brings the registry in line with the start option, once per start of the client.
  void ApplyAutostart(bool flag);
  // The account sheet's look once an e-mail address is registered.
  void ShowRegisteredLook(const std::string& email);

protected:
  void BindComponents() override;

private:
  // One server-list request and what its answer makes of the lists and the box.
  void RefreshServerList();
  bool FServerListWaiting = false;  // a server-list request waits for its answer
  bool FServerListAgain = false;    // another refresh was asked for meanwhile
};

extern TForm2* Form2;
