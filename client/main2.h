// The main window: the hub of the client. It owns the settings file, the program folder and its
// derived forms, the server lists, the pending event code, the engine runner, the one-second
// timer, the tray icon with its menu and the web view.
#pragma once
#include "controls/viArrow.h"
#include "platform/doscommand.h"
#include "platform/forms.h"
#include "platform/linesplit.h"
#include "platform/imagelist.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "platform/timer.h"
#include "platform/trayicon.h"
#include "platform/webview.h"

#include <functional>
#include <memory>
#include <string>

class TIniFile;

// Set once while the main window is created and kept until the program ends.
extern std::string ProgramFolder;  // the executable's folder, with a trailing backslash
extern std::string PageBaseUrl;    // "file://" + ProgramFolder with slashes
extern std::string EscapedFolder;  // ProgramFolder with every backslash doubled
extern TIniFile* SettingsFile;     // settings.ini in ProgramFolder
extern TStringList* ServerNames;
extern TStringList* ServerAddresses;
extern int PendingEventCode;
// False until the main window's first showing has run to its end.
extern bool MainShownOnce;

// The folder forms of an executable's path.
std::string ProgramFolderOf(const std::string& exeName);
std::string PageBaseUrlOf(const std::string& programFolder);
std::string EscapedFolderOf(const std::string& programFolder);

class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  // Connection status
  VK_COMPONENT(TsGroupBox, sGroupBox1);
  VK_COMPONENT(TImage, Image1);
  VK_COMPONENT(TImage, Image3);
  VK_COMPONENT(TsLabel, sLabel4);
  VK_COMPONENT(TsLabel, sLabel6);
  VK_COMPONENT(TsSpeedButton, sSpeedButton1);
  VK_COMPONENT(TviArrow, viArrow1);
  VK_COMPONENT(TviArrow, viArrow2);
  VK_COMPONENT(TviArrowEx, viArrowEx1);
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TsLabel, sLabel2);
  // Connection management
  VK_COMPONENT(TsGroupBox, sGroupBox2);
  VK_COMPONENT(TsLabel, sLabel3);
  VK_COMPONENT(TsSpeedButton, sSpeedButton2);
  VK_COMPONENT(TsComboBox, sComboBox1);
  VK_COMPONENT(TsButton, sButton1);
  // Account information
  VK_COMPONENT(TsGroupBox, sGroupBox3);
  VK_COMPONENT(TsSpeedButton, sSpeedButton3);
  VK_COMPONENT(TEmbeddedWB, web1);
  // Sheets
  VK_COMPONENT(TsPageControl, sPageControl1);
  VK_COMPONENT(TsTabSheet, sTabSheet1);
  VK_COMPONENT(TsTabSheet, sTabSheet2);
  VK_COMPONENT(TsTabSheet, sTabSheet3);
  VK_COMPONENT(TsLabel, sLabel5);
  VK_COMPONENT(TsButton, sButton3);
  VK_COMPONENT(TsCheckBox, sCheckBox1);
  VK_COMPONENT(TsCheckBox, sCheckBox2);
  VK_COMPONENT(TImage, Image2);
  VK_COMPONENT(TsWebLabel, sWebLabel1);
  VK_COMPONENT(TsWebLabel, sWebLabel2);
  VK_COMPONENT(TsWebLabel, sWebLabel3);
  VK_COMPONENT(TsWebLabel, sWebLabel4);
  VK_COMPONENT(TsLabel, sLabel7);
  VK_COMPONENT(TsLabel, sLabel9);
  // Components without a place on the window
  VK_COMPONENT(TMemo, Memo1);
  VK_COMPONENT(TsSkinProvider, sSkinProvider1);
  VK_COMPONENT(TsSkinManager, sSkinManager1);
  VK_COMPONENT(TDosCommand, dos);
  VK_COMPONENT(TTimer, Timer1);
  VK_COMPONENT(TImageList, ImageList1);
  VK_COMPONENT(TImageList, ImageList2);
  VK_COMPONENT(TPopupMenu, PopupMenu1);
  VK_COMPONENT(TMenuItem, StartProtection1);
  VK_COMPONENT(TMenuItem, Help1);
  VK_COMPONENT(TMenuItem, VisitWebsite1);
  VK_COMPONENT(TMenuItem, Exit1);
  VK_COMPONENT(TMenuItem, Exit2);
  VK_COMPONENT(TCoolTrayIcon, tray1);
  VK_COMPONENT(TIdAntiFreeze, IdAntiFreeze1);

  void tray1Startup(TObject* Sender, bool& ShowMainForm);
  void FormCreate(TObject* Sender);
  void sCheckBox1Click(TObject* Sender);
  void sCheckBox2Click(TObject* Sender);
  void sSpeedButton2Click(TObject* Sender);  // server list
  void sSpeedButton3Click(TObject* Sender);  // account page

  // The first showing brings the client into its working state; later showings do nothing.
  void FormShow(TObject* Sender);

  // Living in the tray, closing, help and the web site.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void tray1Click(TObject* Sender);
  void sButton3Click(TObject* Sender);
  void Exit2Click(TObject* Sender);
  void Help1Click(TObject* Sender);
  void sWebLabel2Click(TObject* Sender);
  void sSkinProvider1TitleButtons0MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                            int X, int Y);
  void VisitWebsite1Click(TObject* Sender);

  // Brings the registry in line with the start option, once per start of the client.
  void ApplyAutostart(bool flag);
  // The account sheet's look once an e-mail address is registered.
  void ShowRegisteredLook(const std::string& email);

  // Shows a notice in the notice window unless its don't-show-again flag (Info/x<id>) is set;
  // a switched-off notice leaves the notice window as it is. Lets waiting messages be handled
  // before and, when the notice is shown, after showing it.
  void ShowNotice(int id, const std::string& caption, const std::string& text);

  // Connection control. The caption of sButton1 is the connection state: "Establish
  // Connection" while disconnected, "Disconnect" while connecting or connected.
  void sButton1Click(TObject* Sender);
  void sSpeedButton1Click(TObject* Sender);
  void StartProtection1Click(TObject* Sender);
  // On the runner's reading thread: tests the line for the engine's markers and hands each code
  // found to the window thread, in test order.
  void dosNewLine(TObject* Sender, const std::string& NewLine, TOutputType OutputType);
  // Once a second: takes the pending code (leaving 0) and acts on it.
  void Timer1Timer(TObject* Sender);
  void EnterDisconnectedState();

protected:
  void BindComponents() override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  // On the window thread: the runner's end of a run that we did not stop ourselves.
  void dosRunEnded(TObject* Sender, const TRunEndInfo& End);
  // On the window thread, for every code handed over by the line handler.
  void EngineCodeArrived(int code);
  // Runs work on the window thread later, unless this window has gone by then.
  void PostToSelf(std::function<void()> work);
  // Gone with the window: work handed over for it is dropped after that.
  std::shared_ptr<char> FAlive = std::make_shared<char>();
  // Counts the engine's starts, so that the end of one run is not taken for the next's.
  unsigned FRunNumber = 0;
  // A code 1 or 3 arrived since the engine was last started: its end then says nothing more.
  bool FRefusalInRun = false;

  // Set while the first showing runs: a showing from inside it (a tray click while the
  // automatic login waits for the service) does not start it again.
  bool FFirstShowing = false;
  void RunFirstShowing();
  // Opens help.chm from the program folder at its default topic.
  void OpenHelpFile();
  // Before the program ends: no engine may outlive it, keeping a tunnel nobody can stop.
  void StopEngine();
  // Windows is ending the session: the engine stops, the icon goes and the program ends.
  void EndSession();
  // One server-list request and what its answer makes of the lists and the box.
  void RefreshServerList();
  bool FServerListWaiting = false;  // a server-list request waits for its answer
  bool FServerListAgain = false;    // another refresh was asked for meanwhile
};

extern TForm2* Form2;
