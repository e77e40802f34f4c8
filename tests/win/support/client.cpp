/*
 * Sets up the application object and its global form pointers inside the test process, and clears
 * them again afterwards. Construction prepares the folder and application; the windows follow only
 * when asked for.
 */
#include "tests/win/support/client.h"

#include "client/info.h"
#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "installer/important.h"
#include "installer/maininst.h"
#include "main/ProgramMain.h"

#include <windows.h>

ClientApp::ClientApp(std::vector<std::string> params, std::string folder) {
  Folder = folder.empty() ? MakeScratchFolder("Velkmar test") : folder;
  CreateDirectoryA((Folder + "OpenVPN").c_str(), nullptr);
  ExeName = Folder + "Velkmar.exe";
  App = std::make_unique<TApplication>();
  RegisterComponentClasses();
  App->Initialize();
  App->Title = "Velkmar";
  App->ExeNameOverride = ExeName;
  App->UseParamsOverride = true;
  App->ParamsOverride = std::move(params);
  // The hook holds this object's address; Errors is declared before App and so outlives it.
  App->ErrorBoxHook = [this](const std::string& text) { Errors.push_back(text); };
}

ClientApp::~ClientApp() {
  // The application goes first, then the globals are reset so that the next ClientApp starts
  // clean.
  App.reset();
  Form1 = nullptr;
  Form2 = nullptr;
  Form4 = nullptr;
  Form5 = nullptr;
  Form6 = nullptr;
  MainShownOnce = false;
  installprog = nullptr;
  importantmsg = nullptr;
}

void ClientApp::CreateClientWindows() {
  App->CreateForm(Form2);
  App->CreateForm(Form1);
  App->CreateForm(Form4);
  App->CreateForm(Form5);
  App->CreateForm(Form6);
}

void ClientApp::CreateInstallerWindows() {
  App->CreateForm(installprog);
  App->CreateForm(importantmsg);
}
