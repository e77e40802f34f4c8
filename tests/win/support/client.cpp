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
#include <fstream>
#include <sstream>

namespace {


void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (n == "." || n == "..") continue;
      std::string p = folder + n;
      SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p + "\\");
      else DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

// The folders made by the test program, removed when it ends.
struct Cleanup {
  std::vector<std::string> folders;
  ~Cleanup() {
    for (const auto& f : folders) RemoveTree(f);
  }
} cleanup;

} // namespace

std::string MakeTempFolder(const std::string& prefix) {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  static int n = 0;
  for (;;) {
    std::string f = std::string(tmp) + prefix + " " + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++n) + "\\";
    if (CreateDirectoryA(f.c_str(), nullptr)) {
      cleanup.folders.push_back(f);
      return f;
    }
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ClientApp::ClientApp(std::vector<std::string> params, std::string folder) {
  Folder = folder.empty() ? MakeTempFolder("Velkmar test") : folder;
  CreateDirectoryA((Folder + "OpenVPN").c_str(), nullptr);
  ExeName = Folder + "Velkmar.exe";
  App = std::make_unique<TApplication>();
  RegisterComponentClasses();
  App->Initialize();
  App->Title = "Velkmar";
  App->ExeNameOverride = ExeName;
  App->UseParamsOverride = true;
  App->ParamsOverride = std::move(params);
  App->ErrorBoxHook = [this](const std::string& text) { Errors.push_back(text); };
}

ClientApp::~ClientApp() {
  App.reset();
  Form1 = nullptr;
  Form2 = nullptr;
  Form4 = nullptr;
  Form5 = nullptr;
  Form6 = nullptr;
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
