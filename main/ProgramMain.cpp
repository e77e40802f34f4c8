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
#include "platform/phases.h"
#include "platform/timer.h"

void RegisterShellComponents();

void RegisterComponentClasses() {
  RegisterStandardControls();
  RegisterShellComponents();
  RegisterStatusControls();
  RegisterComponentClass<TDosCommand>("TDosCommand");
}

int ProgramMain() {
  PhaseMark("ProgramMain");
  TApplication app;
  RegisterComponentClasses();
  Application->Initialize();
  PhaseMark("Initialize");
  Application->Title = "Velkmar";
  const std::string mode = Application->ParamStr(1);
  if (mode == "/install") {
    Application->CreateForm(installprog);
    Application->CreateForm(importantmsg);
  } else if (mode == "/uninstall") {
    // Never starts the client, and touches nothing: no window, so Run returns at once.
  } else {
    Application->CreateForm(Form2);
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
  return 0;
}
