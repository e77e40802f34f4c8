// The built program started as a user starts it: which windows each first argument creates.
#include "platform/registry.h"
#include "tests/win/support/client.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

struct Window {
  std::string caption;
  bool visible;
  HWND handle;
};

struct Found {
  DWORD pid;
  std::vector<Window> windows;
};

BOOL CALLBACK Collect(HWND w, LPARAM p) {
  auto* f = reinterpret_cast<Found*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[64] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (pid == f->pid && std::string(cls) == "VelkmarWindow") {
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    f->windows.push_back({text, IsWindowVisible(w) != FALSE, w});
  }
  return TRUE;
}

class Program {
public:
  Program(const std::string& folder, const std::string& args) {
    std::string exe = folder + "Velkmar.exe";
    CopyFileA(VELKMAR_TEST_BINARY_DIR "/app/Velkmar.exe", exe.c_str(), FALSE);
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si{sizeof si};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
      throw std::runtime_error("cannot start " + exe);
  }
  ~Program() {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  std::vector<Window> Windows() {
    Found f{pi.dwProcessId, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&f));
    return f.windows;
  }
  // Waits until `count` windows exist and one of them is visible, or `visible` is false.
  std::vector<Window> WaitForWindows(size_t count, bool visible) {
    std::vector<Window> w;
    for (int i = 0; i < 200; ++i) {
      w = Windows();
      bool anyVisible = false;
      for (auto& x : w) anyVisible |= x.visible;
      if (w.size() >= count && anyVisible == visible) {
        Sleep(300);  // nothing more comes
        return Windows();
      }
      if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
    }
    return w;
  }
  HWND MainWindow() {
    for (auto& w : Windows())
      if (w.caption == "Velkmar") return w.handle;
    return nullptr;
  }
  // The exit code once the process has ended within the time; STILL_ACTIVE otherwise.
  DWORD ExitCode(DWORD waitMs) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi.hProcess, waitMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  PROCESS_INFORMATION pi{};
};

std::multiset<std::string> Captions(const std::vector<Window>& ws) {
  std::multiset<std::string> s;
  for (auto& w : ws) s.insert(w.caption);
  return s;
}

std::vector<std::string> Visible(const std::vector<Window>& ws) {
  std::vector<std::string> v;
  for (auto& w : ws)
    if (w.visible) v.push_back(w.caption);
  return v;
}

const std::multiset<std::string> kClientWindows = {"Velkmar", "Velkmar Login", "You need to know...",
                                                   "Message", "Status"};

} // namespace

TEST(ProgramStart, AnyFirstArgumentButTheSwitchesStartsTheClient) {
  for (const char* args : {"", "/INSTALL", "-install", "install", "/install2", "something /install"}) {
    std::string folder = MakeScratchFolder("Velkmar start");
    // Not the first start, so that no welcome notice joins the windows while they are counted.
    WriteFileBytes(folder + "settings.ini", "[Info]\r\nfirst=1\r\n");
    Program p(folder, args);
    auto ws = p.WaitForWindows(5, true);
    EXPECT_EQ(Captions(ws), kClientWindows) << "args: " << args;
    // The main window, and the login window its first showing opens (no remembered account).
    auto visible = Visible(ws);
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(visible, (std::vector<std::string>{"Velkmar", "Velkmar Login"})) << "args: " << args;
  }
}

TEST(ProgramStart, StartupSwitchShowsNoWindow) {
  std::string folder = MakeScratchFolder("Velkmar start");
  Program p(folder, "/startup");
  auto ws = p.WaitForWindows(5, false);
  EXPECT_EQ(Captions(ws), kClientWindows);
  EXPECT_TRUE(Visible(ws).empty());
}

TEST(ProgramStart, InstallSwitchBuildsOnlyTheInstallerWindows) {
  std::string folder = MakeScratchFolder("Velkmar start");
  Program p(folder, "/install");
  auto ws = p.WaitForWindows(2, true);
  EXPECT_EQ(Captions(ws), (std::multiset<std::string>{"Velkmar Installer", "Velkmar Installer"}));
  EXPECT_FALSE(FileExists(folder + "settings.ini"));
}

TEST(ProgramStart, UninstallStartsNoClientAndLeavesSettingsAndAutostartAlone) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true));
  reg.WriteString("Velkmar", "left as it was");
  std::string folder = MakeScratchFolder("Velkmar start");
  Program p(folder, "/uninstall");
  ASSERT_EQ(WaitForSingleObject(p.pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(p.pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(reg.ReadString("Velkmar"), "left as it was");
  EXPECT_FALSE(FileExists(folder + "settings.ini"));
  reg.DeleteValue("Velkmar");
}

TEST(ProgramEnd, CloseRequestsHideTheWindowThenEndTheProgram) {
  std::string folder = MakeScratchFolder("Velkmar end");
  Program p(folder, "");
  p.WaitForWindows(5, true);
  HWND main = p.MainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(IsWindowVisible(main));
  // Closing the visible window only sends it to the tray.
  PostMessageA(main, WM_CLOSE, 0, 0);
  for (int i = 0; i < 100 && IsWindowVisible(main); ++i) Sleep(50);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(p.ExitCode(300), (DWORD)STILL_ACTIVE);
  // Asked again while hidden (as another program would), the close goes ahead.
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.ExitCode(10000), 0u);
}

TEST(ProgramEnd, EndOfTheSessionIsNotRefused) {
  std::string folder = MakeScratchFolder("Velkmar end");
  Program p(folder, "");
  p.WaitForWindows(5, true);
  HWND main = p.MainWindow();
  ASSERT_NE(main, nullptr);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000,
                                  &answer));
  EXPECT_EQ(answer, (DWORD_PTR)TRUE);
  EXPECT_TRUE(IsWindowVisible(main));
  SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &answer);
  EXPECT_EQ(p.ExitCode(10000), 0u);
}
