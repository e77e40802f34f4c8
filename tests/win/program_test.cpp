// The built program started as a user starts it: which windows each first argument creates.
#include "platform/registry.h"
#include "tests/win/support/blackbox.h"
#include "tests/win/support/files.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

// Waits until `count` windows exist and one of them is visible, or none when `visible` is
// false; then a moment more, so that nothing else comes.
std::vector<TopWindow> WaitForWindows(const RunningProgram& p, size_t count, bool visible) {
  std::vector<TopWindow> w;
  WaitUntil([&] {
    w = p.Windows();
    bool anyVisible = std::any_of(w.begin(), w.end(), [](const TopWindow& x) { return x.visible; });
    return (w.size() >= count && anyVisible == visible) || !p.Running();
  }, 10000);
  WaitUntil([] { return false; }, 300);
  return p.Windows();
}

std::multiset<std::string> Captions(const std::vector<TopWindow>& ws) {
  std::multiset<std::string> s;
  for (auto& w : ws) s.insert(w.caption);
  return s;
}

std::vector<std::string> Visible(const std::vector<TopWindow>& ws) {
  std::vector<std::string> v;
  for (auto& w : ws)
    if (w.visible) v.push_back(w.caption);
  return v;
}

// The client's system windows right after a start: the main window's is made at once, the
// login window's when its first showing opens it; the notice, message and status windows get
// theirs only when first shown.
const std::multiset<std::string> kClientWindows = {"Velkmar", "Velkmar Login"};

} // namespace

TEST(ProgramStart, AnyFirstArgumentButTheSwitchesStartsTheClient) {
  for (const char* args : {"", "/INSTALL", "-install", "install", "/install2", "something /install"}) {
    std::string folder = MakeScratchFolder("Velkmar start");
    // Not the first start, so that no welcome notice joins the windows while they are counted.
    WriteFileBytes(folder + "settings.ini", "[Info]\r\nfirst=1\r\n");
    RunningProgram p(folder, args);
    auto ws = WaitForWindows(p, 2, true);
    EXPECT_EQ(Captions(ws), kClientWindows) << "args: " << args;
    // The main window, and the login window its first showing opens (no remembered account).
    auto visible = Visible(ws);
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(visible, (std::vector<std::string>{"Velkmar", "Velkmar Login"})) << "args: " << args;
  }
}

TEST(ProgramStart, StartupSwitchShowsNoWindow) {
  std::string folder = MakeScratchFolder("Velkmar start");
  RunningProgram p(folder, "/startup");
  auto ws = WaitForWindows(p, 1, false);
  // Only the hidden main window: no first showing, so no login window either.
  EXPECT_EQ(Captions(ws), (std::multiset<std::string>{"Velkmar"}));
  EXPECT_TRUE(Visible(ws).empty());
}

TEST(ProgramStart, InstallSwitchBuildsOnlyTheInstallerWindows) {
  std::string folder = MakeScratchFolder("Velkmar start");
  RunningProgram p(folder, "/install");
  auto ws = WaitForWindows(p, 2, true);
  EXPECT_EQ(Captions(ws), (std::multiset<std::string>{"Velkmar Installer", "Velkmar Installer"}));
  EXPECT_FALSE(FileExists(folder + "settings.ini"));
}

TEST(ProgramStart, UninstallStartsNoClientAndLeavesSettingsAndAutostartAlone) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true));
  reg.WriteString("Velkmar", "left as it was");
  std::string folder = MakeScratchFolder("Velkmar start");
  RunningProgram p(folder, "/uninstall");
  EXPECT_EQ(p.WaitForExit(10000), 0);
  EXPECT_EQ(reg.ReadString("Velkmar"), "left as it was");
  EXPECT_FALSE(FileExists(folder + "settings.ini"));
  reg.DeleteValue("Velkmar");
}

TEST(ProgramEnd, CloseRequestsHideTheWindowThenEndTheProgram) {
  std::string folder = MakeScratchFolder("Velkmar end");
  RunningProgram p(folder, "");
  WaitForWindows(p, 2, true);
  HWND main = p.Window("Velkmar");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(IsWindowVisible(main));
  // Closing the visible window only sends it to the tray.
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitHidden("Velkmar", 5000));
  EXPECT_EQ(p.WaitForExit(300), -1);
  // Asked again while hidden (as another program would), the close goes ahead.
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.WaitForExit(10000), 0);
}

TEST(ProgramEnd, EndOfTheSessionIsNotRefused) {
  std::string folder = MakeScratchFolder("Velkmar end");
  RunningProgram p(folder, "");
  WaitForWindows(p, 2, true);
  HWND main = p.Window("Velkmar");
  ASSERT_NE(main, nullptr);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000,
                                  &answer));
  EXPECT_EQ(answer, (DWORD_PTR)TRUE);
  EXPECT_TRUE(IsWindowVisible(main));
  SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &answer);
  EXPECT_EQ(p.WaitForExit(10000), 0);
}
