#include "installer/maininst.h"
#include "installer/important.h"

#include <windows.h>

#include "controls/MarqueeBar.h"
#include "platform/dialogs.h"
#include "platform/doscommand.h"
#include "platform/files.h"
#include "platform/layout.h"
#include "platform/reboot.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/timer.h"

Tinstallprog* installprog = nullptr;

std::string InstallFolder;
bool ScriptStarted = false;
bool RoutingEnabledNow = false;
bool QuestionAsked = false;
bool QuitWhenDone = false;
int InstallerExitCode = 0;

namespace {

const char* const kTcpipParameters = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
const char* const kRoutingValue = "IPEnableRouter";

std::string FolderOf(const std::string& exeName) {
  return vk::IncludeTrailingBackslash(vk::ExtractFilePath(exeName));
}

void DeleteScripts(const std::string& folder) {
  for (const char* name : {"install.bat", "uninstall.bat"})
    if (vk::FileExists(folder + name)) vk::RemoveFile(folder + name);
}

// The lines a memo of the installer's stored layout holds.
std::vector<std::string> StoredLines(const std::string& memoName) {
  TLayoutNode root = ParseLayout(LoadLayoutResource("Tinstallprog"), "Tinstallprog");
  for (const TLayoutNode& child : root.Children)
    if (child.Name == memoName)
      for (const auto& p : child.Properties)
        if (p.Name == "Lines") return p.Value.AsStrings();
  throw Exception("The installer layout has no lines for " + memoName);
}

} // namespace

void Tinstallprog::BindComponents() {
  OnShow = [this](TObject* sender) { FormShow(sender); };
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
  dos->OnRunEnded = [this](TObject* sender, const TRunEndInfo& end) { dosRunEnded(sender, end); };
}

void Tinstallprog::FormShow(TObject* Sender) {
  try {
    TRegistry reg;  // full access
    RoutingEnabledNow = false;
    InstallFolder = FolderOf(Application->ExeName());
    ScriptStarted = false;
    // The installer's windows exist only in an "/install" run.
    if (Application->ParamStr(1) != "/install") return;

    importantmsg->ShowModal();  // however the notice is closed, the run goes on

    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kTcpipParameters, true);  // a key that cannot be opened fails the read below
    if (reg.ReadInteger(kRoutingValue) == 0) {
      RoutingEnabledNow = true;
      reg.WriteInteger(kRoutingValue, 1);
    }

    const std::string script = InstallFolder + "install.bat";
    Memo1->Lines().SaveToFile(script);
    sLabel1->SetCaption("Installing drivers... The process may take a minute, please wait...");
    dos->CommandLine = "\"" + script + "\"";
    // The script's "cd OpenVPN" is meant from the program folder, wherever we were started.
    dos->CurrentDirectory = InstallFolder;
    dos->Execute();  // a script that cannot start is told to dosRunEnded before any tick
    ScriptStarted = true;
  } catch (const std::exception& e) {
    // The window has no close box and the timer waits for a script that never runs: say what
    // went wrong, then end the run.
    Application->ShowErrorBox(e.what());
    InstallerExitCode = kInstallFailed;
    Application->Terminate();
  }
}

void Tinstallprog::dosRunEnded(TObject* Sender, const TRunEndInfo& End) {
  if (End.How != reNotStarted) return;
  ScriptStarted = false;  // the ticks while the error box is up must not ask the question
  Application->ShowErrorBox(Format("Cannot run \"%s\". %s", (InstallFolder + "install.bat").c_str(),
                                   End.Reason.c_str()));
  InstallerExitCode = kInstallFailed;
  Application->Terminate();
}

void Tinstallprog::Timer1Timer(TObject* Sender) {
  if (!ScriptStarted || dos->IsRunning()) return;
  if (Application->ParamStr(1) == "/install") {
    // The flag goes up before the question: the ticks while it is open ask nothing.
    if (!RoutingEnabledNow && !QuestionAsked) {
      QuestionAsked = true;
      if (AskYesNo("Start Velkmar", "Installation completed. Do you want to start Velkmar now?") ==
          mrYes)
        ShellExecuteOpen(nullptr, "Open", Application->ExeName(), "", "", SW_SHOWNORMAL);
      QuitWhenDone = true;
    }
    if (RoutingEnabledNow && !QuestionAsked) {
      QuestionAsked = true;
      if (AskYesNo("Velkmar Install completed",
                   "The software needs to reboot your computer in order to function properly. "
                   "Do you want to reboot now?") == mrYes)
        RebootComputer(EWX_REBOOT | EWX_FORCE);
      QuitWhenDone = true;
    }
  }
  DeleteScripts(InstallFolder);
  if (QuitWhenDone) Application->Terminate();
}

bool RebootComputer(unsigned Flags) {
  if (IsNTPlatform()) {
    HANDLE token = nullptr;
    if (RebootCalls.OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                                     &token)) {
      TOKEN_PRIVILEGES tp{};
      if (RebootCalls.LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid)) {
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        RebootCalls.AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
      }
      RebootCalls.CloseHandle(token);
    }
  }
  return RebootCalls.ExitWindowsEx(Flags, 0) != FALSE;
}

int RemoveDriver(int timeLimitSeconds) {
  const std::string folder = FolderOf(Application->ExeName());
  const std::string script = folder + "uninstall.bat";
  try {
    TStringList(StoredLines("Memo2")).SaveToFile(script);
  } catch (const std::exception&) {
    DeleteScripts(folder);
    return kRemovalNotStarted;
  }
  TDosCommand dos(nullptr);
  bool ended = false;
  TRunEndInfo end;
  dos.OnRunEnded = [&](TObject*, const TRunEndInfo& e) {
    end = e;
    ended = true;
  };
  dos.CommandLine = "\"" + script + "\"";
  dos.CurrentDirectory = folder;
  dos.MaxTimeAfterBeginning = timeLimitSeconds;
  dos.Execute();
  // The end of the run is told through the window thread's messages.
  while (!ended && Application->HandleMessage()) {
  }
  DeleteScripts(folder);
  switch (end.How) {
    case reExited: return 0;
    case reNotStarted: return kRemovalNotStarted;
    case reTimedOut: return kRemovalTimedOut;
  }
  return 0;
}
