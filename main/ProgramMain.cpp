/*
 * Runs the program in one of three modes, chosen by the first command-line argument. Component
 * classes are registered before anything else is built, because layouts refer to them by name. An
 * install run creates the installer window and its notice, an uninstall run does its work and
 * returns without a form or the main message loop, and any other start creates the client's forms.
 * The two modes with forms then share Run and the exit code after it.
 */
#include "main/ProgramMain.h"

#include "client/info.h"
#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "controls/MarqueeBar.h"
#include "controls/viArrow.h"
#include "installer/important.h"
#include "installer/maininst.h"
#include "platform/doscommand.h"
#include "platform/imagelist.h"
#include "platform/layout.h"
#include "platform/menus.h"
#include "platform/phases.h"
#include "platform/stdctrls.h"
#include "platform/timer.h"
#include "platform/trayicon.h"
#include "platform/webview.h"

void RegisterComponentClasses() {
  // Standard controls
  RegisterComponentClass<TsLabel>("TsLabel");
  RegisterComponentClass<TsWebLabel>("TsWebLabel");
  RegisterComponentClass<TsButton>("TsButton");
  RegisterComponentClass<TsSpeedButton>("TsSpeedButton");
  RegisterComponentClass<TsCheckBox>("TsCheckBox");
  RegisterComponentClass<TsEdit>("TsEdit");
  RegisterComponentClass<TsComboBox>("TsComboBox");
  RegisterComponentClass<TsGroupBox>("TsGroupBox");
  RegisterComponentClass<TsPageControl>("TsPageControl");
  RegisterComponentClass<TsTabSheet>("TsTabSheet");
  RegisterComponentClass<TMemo>("TMemo");
  RegisterComponentClass<TImage>("TImage");
  // Skin and caption
  RegisterComponentClass<TsTitleButton>("TsTitleButton");
  RegisterComponentClass<TsSkinProvider>("TsSkinProvider");
  RegisterComponentClass<TsSkinManager>("TsSkinManager");
  // Shell components
  RegisterComponentClass<TImageList>("TImageList");
  RegisterComponentClass<TPopupMenu>("TPopupMenu");
  RegisterComponentClass<TMenuItem>("TMenuItem");
  RegisterComponentClass<TCoolTrayIcon>("TCoolTrayIcon");
  RegisterComponentClass<TEmbeddedWB>("TEmbeddedWB");
  // Components without a window
  RegisterComponentClass<TTimer>("TTimer");
  RegisterComponentClass<TIdAntiFreeze>("TIdAntiFreeze");
  RegisterComponentClass<TDosCommand>("TDosCommand");
  // Status controls
  RegisterComponentClass<TviArrow>("TviArrow");
  RegisterComponentClass<TviArrowEx>("TviArrowEx");
  RegisterComponentClass<TMarqueeBar>("TMarqueeBar");
}

int ProgramMain() {
  PhaseMark("ProgramMain");
  TApplication app;
  RegisterComponentClasses();
  Application->Initialize();
  PhaseMark("Initialize");
  Application->Title = "Velkmar";
  // The comparison is exact and case-sensitive: "/Install" would start the client.
  const std::string mode = Application->ParamStr(1);
  if (mode == "/install") {
    Application->CreateForm(installprog);
    // Has to exist before the installer window is first shown, since its FormShow calls
    // importantmsg->ShowModal().
    Application->CreateForm(importantmsg);
  } else if (mode == "/uninstall") {
    // Removes the driver, as the installer's notice promises; no window, no client.
    return RemoveDriver();
  } else {
    Application->CreateForm(Form2);
    // Each mark names the form just created, so a form that is added or moved needs its mark kept
    // with it.
    PhaseMark("CreateForm TForm2");
    Application->CreateForm(Form1);
    PhaseMark("CreateForm TForm1");
    Application->CreateForm(Form4);
    PhaseMark("CreateForm TForm4");
    Application->CreateForm(Form5);
    PhaseMark("CreateForm TForm5");
    Application->CreateForm(Form6);
    PhaseMark("CreateForm TForm6");
  }
  Application->Run();
  // In a client run installprog stays null and the result is 0. An installer run returns
  // InstallerExitCode, which is 0 unless FormShow or dosRunEnded set it to kInstallFailed (1)
  // before ending the program.
  return installprog ? InstallerExitCode : 0;
}
