// The installer window: prepares the machine for the client (IP routing, the TAP driver).
#pragma once
#include <string>

#include "controls/MarqueeBar.h"
#include "platform/doscommand.h"
#include "platform/stdctrls.h"
#include "platform/timer.h"

class Tinstallprog : public TForm {
public:
  explicit Tinstallprog(TComponent* AOwner) : TForm(AOwner) {}
  VK_COMPONENT(TMarqueeBar, MarqueeBar1);
  VK_COMPONENT(TsLabel, sLabel1);
  VK_COMPONENT(TMemo, Memo1);
  VK_COMPONENT(TMemo, Memo2);
  VK_COMPONENT(TDosCommand, dos);
  VK_COMPONENT(TTimer, Timer1);
  VK_COMPONENT(TsSkinManager, sSkinManager1);
  VK_COMPONENT(TsSkinProvider, sSkinProvider1);

  // The whole installer pass, at the window's first showing: the driver notice, IP routing,
  // the driver script written and started.
  void FormShow(TObject* Sender);
  // Once a second: after the script has ended, the one closing question, the scripts deleted,
  // the end of the program.
  void Timer1Timer(TObject* Sender);
  // The script's run has ended; one that could not start ends the installer with an error.
  void dosRunEnded(TObject* Sender, const TRunEndInfo& End);

protected:
  void BindComponents() override;
};

extern Tinstallprog* installprog;

// The installer's state, on the window thread only.
extern std::string InstallFolder;  // the executable's folder, with a trailing backslash
extern bool ScriptStarted;         // the driver script has been handed to the runner
extern bool RoutingEnabledNow;     // this run found IP routing off and switched it on
extern bool QuestionAsked;         // the closing question has been asked
extern bool QuitWhenDone;          // the installer ends at the end of the current timer tick

// The program's exit code after an installer run: 0, or kInstallFailed when the run ended on an
// error (routing value, script file, script process).
constexpr int kInstallFailed = 1;
extern int InstallerExitCode;

// Enables the process's shutdown privilege and asks Windows to end the session with
// ExitWindowsEx(Flags, 0). True when Windows accepted the request.
bool RebootComputer(unsigned Flags);

// "/uninstall": removes the driver without a window. Writes "uninstall.bat" from the installer
// layout's removal lines, runs it hidden in the program folder, waits for it to end (at most
// `timeLimitSeconds`, then it is stopped with what it started) and deletes both scripts.
// Returns the exit code: 0, or one of the two below.
constexpr int kRemovalNotStarted = 1;  // the script could not be written or started
constexpr int kRemovalTimedOut = 2;    // the script was stopped at the time limit
constexpr int kRemovalTimeLimitSeconds = 120;
int RemoveDriver(int timeLimitSeconds = kRemovalTimeLimitSeconds);
