#include "main/ProgramMain.h"

#include "client/info.h"
#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "controls/register.h"
#include "installer/important.h"
#include "installer/maininst.h"
#include "platform/doscommand.h"
#include "platform/layout.h"
#include "platform/timer.h"

void RegisterShellComponents();

void RegisterComponentClasses() {
  RegisterStandardControls();
  RegisterShellComponents();
  RegisterStatusControls();
  RegisterComponentClass<TDosCommand>("TDosCommand");
}

int ProgramMain() {
  TApplication app;
  RegisterComponentClasses();
  Application->Initialize();
  Application->Title = "Velkmar";
  const std::string mode = Application->ParamStr(1);
  if (mode == "/install") {
    Application->CreateForm(installprog);
    Application->CreateForm(importantmsg);
  } else if (mode == "/uninstall") {
    // Removes the driver, as the installer's notice promises; no window, no client.
    return RemoveDriver();
  } else {
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form6);
  }
  Application->Run();
  return installprog ? InstallerExitCode : 0;
}
