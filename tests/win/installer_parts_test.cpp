// The installer's parts that a black-box run cannot show: the reboot's own system calls, the
// yes/no question's window, and the time limit of the driver removal.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "installer/important.h"
#include "installer/maininst.h"
#include "platform/doscommand.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/reboot.h"
#include "tests/win/support/client.h"
#include "tests/win/support/process.h"
#include "tests/win/support/pump.h"

namespace {

class RebootComputerTest : public testing::Test {
protected:
  // RebootCalls is shared by the whole program, and the fakes hold references to locals of the
  // test. Putting the system calls back here, which also happens after a failed check, keeps later
  // code from calling fakes whose locals are gone.
  void TearDown() override { RebootCalls = SystemRebootCalls(); }
};

} // namespace

TEST_F(RebootComputerTest, EnablesTheShutdownPrivilegeThenPassesTheFlagsOn) {
  // Not a real handle: the fakes only compare it, so closing it must go through RebootCalls as
  // well.
  const HANDLE kToken = reinterpret_cast<HANDLE>(0x1234);
  const LUID kLuid{77, 3};
  // The calls must match in order and number. An opened token is closed even when the lookup
  // fails, and the exit request is made in every case, since missing the privilege does not stop
  // the attempt.
  struct Case {
    bool tokenOk, lookupOk, exitOk;
    std::vector<std::string> calls;
  } cases[] = {
      {true, true, true, {"open", "lookup", "adjust", "close", "exit"}},
      {false, true, true, {"open", "exit"}},  // no token: straight to the request
      {true, false, true, {"open", "lookup", "close", "exit"}},
      {true, true, false, {"open", "lookup", "adjust", "close", "exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.calls) + (c.exitOk ? "" : ", refused"));
    std::vector<std::string> calls;
    // The fakes are set again for each case because they capture this round's c and calls by
    // reference.
    RebootCalls.OpenProcessToken = [&](HANDLE process, DWORD access, HANDLE* token) -> BOOL {
      calls.push_back("open");
      EXPECT_EQ(process, GetCurrentProcess());
      EXPECT_EQ(access, 0x28u);  // TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY
      *token = c.tokenOk ? kToken : nullptr;
      return c.tokenOk;
    };
    RebootCalls.LookupPrivilegeValueA = [&](const char* system, const char* name, LUID* luid) -> BOOL {
      calls.push_back("lookup");
      EXPECT_EQ(system, nullptr);
      EXPECT_STREQ(name, "SeShutdownPrivilege");
      if (c.lookupOk) *luid = kLuid;
      return c.lookupOk;
    };
    RebootCalls.AdjustTokenPrivileges = [&](HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                            DWORD, TOKEN_PRIVILEGES*, DWORD*) -> BOOL {
      calls.push_back("adjust");
      EXPECT_EQ(token, kToken);
      EXPECT_FALSE(disableAll);
      EXPECT_EQ(state->PrivilegeCount, 1u);
      EXPECT_EQ(state->Privileges[0].Luid.LowPart, kLuid.LowPart);
      EXPECT_EQ(state->Privileges[0].Luid.HighPart, kLuid.HighPart);
      EXPECT_EQ(state->Privileges[0].Attributes, 2u);  // SE_PRIVILEGE_ENABLED
      return FALSE;  // its outcome does not matter
    };
    RebootCalls.CloseHandle = [&](HANDLE h) -> BOOL {
      calls.push_back("close");
      EXPECT_EQ(h, kToken);
      return TRUE;
    };
    RebootCalls.ExitWindowsEx = [&](UINT flags, DWORD reason) -> BOOL {
      calls.push_back("exit");
      EXPECT_EQ(flags, 6u);
      EXPECT_EQ(reason, 0u);
      return c.exitOk;
    };
    // The 6 given here has to arrive at ExitWindowsEx unchanged, and the answer of that call
    // becomes the result.
    EXPECT_EQ(RebootComputer(6), c.exitOk);
    EXPECT_EQ(calls, c.calls);
  }
}

namespace {

// Finds this process's question window by its caption, from another thread.
HWND WaitForOwnWindow(const std::string& caption) {
  // 400 tries 25 ms apart give the window about ten seconds to appear.
  for (int i = 0; i < 400; ++i) {
    HWND w = FindWindowA("#32770", caption.c_str());
    DWORD pid = 0;
    if (w) GetWindowThreadProcessId(w, &pid);
    // Another program may show a dialog with the same caption, so the window must belong to this
    // process. It must also be visible, as it can be found before it is shown.
    if (w && pid == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    Sleep(25);
  }
  return nullptr;
}

} // namespace

TEST(YesNoQuestion, ModalQuestionCentredWithNoAsTheCancelAnswer) {
  enum Answer { Yes, No, Enter, Escape, Close };
  struct Case {
    Answer answer;
    int result;
  } cases[] = {{Yes, mrYes}, {No, mrNo}, {Enter, mrYes}, {Escape, mrNo}, {Close, mrNo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::atomic<bool> found{false};
    // AskYesNo returns only once it is answered, so a second thread has to play the user, and it
    // must be started before the call.
    std::thread user([&] {
      HWND q = WaitForOwnWindow("A question");
      if (!q) return;
      found = true;
      EXPECT_TRUE(FindChildByText(q, "Is this the text?", "Static"));
      HWND icon = nullptr;
      for (HWND child : ChildWindows(q))
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
      ASSERT_TRUE(icon);
      // LoadIconA with no module returns a shared system icon, so comparing handles is enough.
      EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)),
                LoadIconA(nullptr, IDI_QUESTION));
      // The low word holds the button's id; the high word only tells that there is one.
      EXPECT_EQ(LOWORD(SendMessageA(q, DM_GETDEFID, 0, 0)), IDYES);
      RECT r, work;
      GetWindowRect(q, &r);
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      // The centre is that of the work area, which leaves out the taskbar. One pixel of tolerance
      // covers the rounding of odd sizes.
      EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 1);
      EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 1);
      // Enter takes the default button, Yes, while Escape and closing the window both count as No.
      // The close command is posted, so this thread does not wait for the window to handle it.
      switch (c.answer) {
        case Yes: Click(FindChildByText(q, "&Yes", "Button")); break;
        case No: Click(FindChildByText(q, "&No", "Button")); break;
        case Enter: PressKey(q, VK_RETURN); break;
        case Escape: PressKey(q, VK_ESCAPE); break;
        case Close: PostMessageA(q, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
    });
    int result = AskYesNo("A question", "Is this the text?");
    // The thread uses c and found by reference, so it must end before found is read and before
    // this round's variables go away.
    user.join();
    EXPECT_TRUE(found) << "the question did not show";
    EXPECT_EQ(result, c.result);
  }
}

TEST(DriverRemoval, ScriptThatRunsTooLongIsStoppedAtTheTimeLimit) {
  ClientApp app({"/uninstall"});
  ASSERT_TRUE(CopyFileA(VELKMAR_TEST_BINARY_DIR "/fixtures/tapinstall.exe",
                        (app.Folder + "OpenVPN\\tapinstall.exe").c_str(), FALSE));
  // The long sleep keeps the tool running past the limit, so the removal cannot finish by itself.
  WriteFileBytes(app.Folder + "OpenVPN\\tapinstall-behaviour.txt", "sleep 40000\r\n");
  // A limit long enough for the script to have started its tool on a busy machine.
  const DWORD started = GetTickCount();
  EXPECT_EQ(RemoveDriver(10), kRemovalTimedOut);
  const DWORD took = GetTickCount() - started;
  // The limit is given in seconds and the ticks are in milliseconds: 10 means at least 10000. The
  // upper bound leaves another ten seconds for stopping the script on a slow machine.
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 20000u);
  EXPECT_FALSE(FileExists(app.Folder + "uninstall.bat"));
  // The record proves that the tool had really started; without it, a script that hung earlier
  // would pass the time checks too.
  EXPECT_EQ(ReadFileBytes(app.Folder + "OpenVPN\\tapinstall-record.txt"),
            "remove tap0901\t" + app.Folder + "OpenVPN\r\n");

  // The tool the script started is stopped with it, not left behind.
  auto toolsRunning = [] {
    // Counts by file name over the whole system, ignoring case, so a tool of that name started by
    // something else would count as well.
    int n = 0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 pe{};
    // Process32First fails unless the size is filled in beforehand.
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
      n += lstrcmpiA(pe.szExeFile, "tapinstall.exe") == 0;
    CloseHandle(snap);
    return n;
  };
  // A stopped process can stay in the list for a moment, so the count gets up to three seconds to
  // reach zero.
  EXPECT_TRUE(PumpMessagesUntil([&] { return toolsRunning() == 0; }, 3000));
}

namespace {

// Presses "Next >>" on the driver notice once it shows, from another thread.
std::thread PressNextOnTheNotice() {
  // The caller has to join the thread, because destroying a running std::thread ends the program.
  // If the notice does not show in about ten seconds, the thread ends without pressing anything.
  return std::thread([] {
    for (int i = 0; i < 400; ++i) {
      // Only a window the window thread has made: Handle() would make it on this thread.
      if (importantmsg && importantmsg->HandleAllocated() &&
          IsWindowVisible(importantmsg->Handle())) {
        Click(FindChildByText(importantmsg->Handle(), "Next >>"));
        return;
      }
      Sleep(25);
    }
  });
}

} // namespace

TEST(InstallerShow, LabelAndStateAfterTheShowHandler) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", false));
  // The test changes this machine's real routing setting, so it remembers the number and also
  // whether the value was there at all.
  const bool had = reg.ValueExists("IPEnableRouter");
  const int before = had ? reg.ReadInteger("IPEnableRouter") : 0;
  // With routing at 0 the installer switches it on and says so in RoutingEnabledNow. A 5 already
  // counts as on, so the script starts but the flag stays false. With the value missing, the
  // installation stops with one error, no script and the first label still showing.
  struct Case {
    bool routingThere;
    int routing;
    const char* label;
    bool started, enabledNow;
    size_t errors;
  } cases[] = {
      {true, 0, "Installing drivers... The process may take a minute, please wait...", true, true, 0},
      {true, 5, "Installing drivers... The process may take a minute, please wait...", true, false, 0},
      {false, 0, "Preparing installer...", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.routingThere) reg.WriteInteger("IPEnableRouter", c.routing);
    else reg.DeleteValue("IPEnableRouter");
    ClientApp app({"/install"});
    app.CreateInstallerWindows();
    // The notice has to be answered while Show runs, so the thread that presses the button is
    // started first.
    std::thread user = PressNextOnTheNotice();
    installprog->Show();
    user.join();
    EXPECT_EQ(installprog->sLabel1->Caption(), c.label);
    EXPECT_EQ(InstallFolder, app.Folder);
    EXPECT_EQ(ScriptStarted, c.started);
    EXPECT_EQ(RoutingEnabledNow, c.enabledNow);
    EXPECT_EQ(app.Errors.size(), c.errors);
    if (c.started) {
      // The quotes keep the path in one piece when the folder's name has spaces.
      EXPECT_EQ(installprog->dos->CommandLine, "\"" + app.Folder + "install.bat\"");
      EXPECT_EQ(installprog->dos->CurrentDirectory, app.Folder);
    }
    EXPECT_EQ(InstallerExitCode, c.started ? 0 : kInstallFailed);
    // The script must have ended before this round's application object goes away and the next
    // case starts.
    PumpMessagesUntil([] { return !installprog->dos->IsRunning(); }, 20000);
    PumpMessagesFor(50);  // takes the quit message of a failed run
    // The exit code is global, so the value of a failed case would otherwise carry over into later
    // tests.
    InstallerExitCode = 0;
  }
  // The checks in the loop do not end the test when they fail, so this point is still reached and
  // the setting goes back to its old number or is removed again.
  if (had) reg.WriteInteger("IPEnableRouter", before);
  else reg.DeleteValue("IPEnableRouter");
}
