// The installer run of the built program as a black box: a program folder (its path has blanks)
// with the stand-in driver tool, the routing value in the Wine registry, and the windows a user
// sees, driven by their captions.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/win/support/files.h"
#include "tests/win/support/process.h"
#include "tests/win/support/pump.h"

namespace {

// ReadRouting and WriteRouting both open this key below HKEY_LOCAL_MACHINE, so what a test sets up
// and what it checks afterwards is the same value.
const char* const kTcpip = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
// Compared byte for byte with install.bat while the script runs. Its two tool lines are what
// ExpectedInstallRuns lists as two entries, so a change here needs the same change there.
const std::string kInstallScript =
    "cd OpenVPN\r\ntapinstall.exe remove tap0901\r\ntapinstall install OemWin2k.inf tap0901\r\n";
// The removal script has just the first of the two tool lines, so an uninstall leaves a single
// entry in the tool's record.
const std::string kRemovalScript = "cd OpenVPN\r\ntapinstall.exe remove tap0901\r\n";
const std::string kStartCaption = "Start Velkmar";
const std::string kStartText = "Installation completed. Do you want to start Velkmar now?";
// The two questions are told apart by their captions: a test that waits for the wrong one gets no
// window.
const std::string kRebootCaption = "Velkmar Install completed";
const std::string kRebootText =
    "The software needs to reboot your computer in order to function properly. Do you want to "
    "reboot now?";

// The routing value as it stands in the registry.
struct Routing {
  // Missing is the default, so a plain Routing{} stands for a value that is not in the registry.
  enum Kind { Missing, Dword, String } kind = Missing;
  // Counts for Dword only, as text does for String. The field not in use stays at 0 or empty,
  // because the comparison below looks at all three members.
  DWORD number = 0;
  std::string text;
  // The kind takes part in the comparison, so the number 0 and the string "0" are different
  // values. A test thus notices when the program changes the type and not just the content.
  bool operator==(const Routing&) const = default;
};
Routing Dword(DWORD v) { return {Routing::Dword, v, ""}; }

// Gives Missing both when the key cannot be opened and when the value is not there, because r
// keeps its defaults until the query succeeds.
Routing ReadRouting() {
  Routing r;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTcpip, 0, KEY_READ, &key) != ERROR_SUCCESS) return r;
  DWORD type = 0;
  char data[256] = "";
  DWORD size = sizeof data;
  if (RegQueryValueExA(key, "IPEnableRouter", nullptr, &type, reinterpret_cast<BYTE*>(data),
                       &size) == ERROR_SUCCESS) {
    // Every type other than REG_DWORD is reported as String, which is enough to tell it from the
    // number the program writes.
    if (type == REG_DWORD) r = Dword(*reinterpret_cast<DWORD*>(data));
    else r = {Routing::String, 0, std::string(data)};
  }
  RegCloseKey(key);
  return r;
}

// Puts the registry into exactly the given state, including the absence of the value, so the
// result of ReadRouting can be handed back later to restore it. It must return void because
// ASSERT_EQ leaves the function with a plain return. That ends this function only, and the calling
// test goes on.
void WriteRouting(const Routing& r) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTcpip, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // The result is not checked, since the value may well be absent already.
  if (r.kind == Routing::Missing) RegDeleteValueA(key, "IPEnableRouter");
  else if (r.kind == Routing::Dword)
    RegSetValueExA(key, "IPEnableRouter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&r.number), 4);
  else
    RegSetValueExA(key, "IPEnableRouter", 0, REG_SZ, reinterpret_cast<const BYTE*>(r.text.c_str()),
                   static_cast<DWORD>(r.text.size() + 1));
  RegCloseKey(key);
}

// Joins the build folder and the fixture's name, then turns every forward slash into a backslash,
// including those that came with the build folder's path.
std::string FixturePath(const char* name) {
  std::string p = VELKMAR_TEST_BINARY_DIR "/fixtures/";
  p += name;
  for (char& c : p) if (c == '/') c = '\\';
  return p;
}

// Splits at CR LF without an empty entry at the end: "a\r\nb\r\n" gives "a" and "b", because after
// "b" the position equals the size of 6 and the loop stops. Blank lines in the middle are kept as
// empty entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    // A last line without a line end runs to the end of the text. The position then lands two past
    // the size, which ends the loop as well.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

// The ways a user can answer a question: two buttons, the Escape key and the window's close
// command.
enum class Answer { Yes, No, Escape, Close };
const char* Name(Answer a) {
  switch (a) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Escape: return "Escape";
    case Answer::Close: return "Close";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

// The texts of a message window's static controls (the icon has none).
std::string DialogText(HWND dialog) {
  std::string text;
  // Texts are joined in the order of the child windows with nothing between them. The class name
  // is compared without regard to case.
  for (HWND c : ChildWindows(dialog))
    if (lstrcmpiA(ClassOf(c).c_str(), "Static") == 0 && !WindowText(c).empty()) text += WindowText(c);
  return text;
}

// Answers an open question as a user would. The button texts carry the ampersand that marks the
// access key, since that is part of the window text the search compares.
void Give(HWND dialog, Answer a) {
  switch (a) {
    case Answer::Yes: Click(FindChildByText(dialog, "&Yes", "Button")); break;
    case Answer::No: Click(FindChildByText(dialog, "&No", "Button")); break;
    case Answer::Escape: PressKey(dialog, VK_ESCAPE); break;
    // Posted and not sent, so the test does not wait inside the call while the other process
    // handles the close.
    case Answer::Close: PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

class InstallerTest : public testing::Test {
protected:
  // The routing value belongs to the whole registry and not to the program folder, so each test
  // saves it before anything changes it.
  void SetUp() override { savedRouting = ReadRouting(); }
  // Runs after a failed ASSERT in the test body too, so a broken test does not pass its routing
  // value on to the next.
  void TearDown() override { WriteRouting(savedRouting); }

  // RecordedReboot is for runs in which the reboot question may be answered with Yes. The test
  // then looks for the reboot call in reboot-record.txt in the program folder.
  enum class Exe { Shipped, RecordedReboot };
  // A program folder: the executable, and unless told otherwise the stand-in driver tool in
  // OpenVPN\ with the given behaviour.
  std::string MakeProgramFolder(Exe exe = Exe::Shipped, bool withTool = true,
                                const std::string& behaviour = "") {
    // The paths below are built by plain joining, so the scratch folder's path has to end with a
    // backslash.
    std::string folder = MakeScratchFolder("Velkmar install");
    std::string source = exe == Exe::Shipped ? VELKMAR_TEST_BINARY_DIR "/app/Velkmar.exe"
                                             : FixturePath("VelkmarRecordedReboot.exe");
    EXPECT_TRUE(CopyFileA(source.c_str(), (folder + "Velkmar.exe").c_str(), FALSE));
    // Made even when the tool is left out, so that the script's "cd OpenVPN" succeeds and the tool
    // is the only thing missing.
    CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
    if (withTool) {
      EXPECT_TRUE(CopyFileA(FixturePath("tapinstall.exe").c_str(),
                            (folder + "OpenVPN\\tapinstall.exe").c_str(), FALSE));
    }
    // The file is written only for a behaviour other than the default, such as "fail 2" or "sleep
    // 1500".
    if (!behaviour.empty()) WriteFileBytes(folder + "OpenVPN\\tapinstall-behaviour.txt", behaviour);
    return folder;
  }
  // Starts the program in the folder, from a working folder of its own elsewhere.
  std::unique_ptr<ChildProcess> Start(const std::string& folder, const std::string& args = "/install") {
    // With a working folder that is not the program folder, a program that used relative paths
    // would put its script in the wrong place and the tests would notice.
    std::string elsewhere = MakeScratchFolder("Velkmar elsewhere");
    return std::make_unique<ChildProcess>(folder + "Velkmar.exe", args, elsewhere);
  }
  // Waits for the driver notice and presses "Next >>", or closes it.
  void PassNotice(ChildProcess& p, bool byClosing = false) {
    // Set by the polling condition below and used after it, so the button found is the one pressed
    // and need not be searched for again.
    HWND next = nullptr;
    ASSERT_TRUE(PumpMessagesUntil(
        [&] {
          // A visible window without the button yet leaves next null, and the polling goes on
          // until the button is there or 20 seconds are over.
          for (const auto& w : p.Windows()) {
            if (w.visible && w.caption == "Velkmar Installer")
              next = FindChildByText(w.hwnd, "Next >>");
            if (next) return true;
          }
          return false;
        },
        20000))
        << "no driver notice";
    // The close message must go to the top-level window, which is found by going up from the
    // button.
    if (byClosing) PostMessageA(GetAncestor(next, GA_ROOT), WM_CLOSE, 0, 0);
    else Click(next);
  }
  // The tool's record: one entry per run, its arguments and its working folder.
  std::vector<std::string> ToolRuns(const std::string& folder) {
    // No record file means that the tool never ran, which gives an empty list and not an error.
    std::string path = folder + "OpenVPN\\tapinstall-record.txt";
    return FileExists(path) ? Lines(ReadFileBytes(path)) : std::vector<std::string>{};
  }
  // Each entry is the arguments, a tab and the working folder. The OpenVPN folder at the end shows
  // that the script's "cd" took effect, and the order of the entries shows that the old driver is
  // removed before the new one is installed.
  std::vector<std::string> ExpectedInstallRuns(const std::string& folder) {
    return {"remove tap0901\t" + folder + "OpenVPN", "install OemWin2k.inf tap0901\t" + folder + "OpenVPN"};
  }
  // Checks both names whatever the mode, because a run also clears away a script left by the other
  // mode.
  void ExpectScriptsGone(const std::string& folder) {
    EXPECT_FALSE(FileExists(folder + "install.bat"));
    EXPECT_FALSE(FileExists(folder + "uninstall.bat"));
  }
  // Asserts that the framework's error box comes up with `text` and presses its OK button.
  void ExpectErrorBox(ChildProcess& p, const std::string& textStart) {
    // "#32770" is the window class Windows gives to dialogs and message boxes. It keeps the
    // program's main window, which has the same caption, from being taken for the error box.
    HWND box = p.WaitForWindow("Velkmar", "#32770");
    ASSERT_TRUE(box) << "no error box";
    // Only the beginning is compared, so a caller can leave out a part that comes from the system.
    // The whole text is printed on a failure.
    EXPECT_EQ(DialogText(box).substr(0, textStart.size()), textStart) << DialogText(box);
    Click(FindChildByText(box, "OK", "Button"));
  }

  // Filled by SetUp and written back by TearDown.
  Routing savedRouting;
};

} // namespace

// Any number other than 0 counts as on and is left as it stands: 2 must still be 2 afterwards and
// not become 1. The cases also show that No, Escape and the close command all end the run with
// code 0 and no client, and that closing the notice lets the installation go on just as its button
// does.
TEST_F(InstallerTest, RoutingAlreadyOnIsLeftAloneAndTheStartQuestionEndsTheRun) {
  struct Case {
    DWORD routing;
    Answer answer;
    bool closeNotice;  // the notice closed otherwise than by its button
  } cases[] = {{1, Answer::No, false}, {2, Answer::Escape, true}, {1, Answer::Close, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("routing ") + std::to_string(c.routing) + ", " + Name(c.answer));
    WriteRouting(Dword(c.routing));
    std::string folder = MakeProgramFolder();
    auto p = Start(folder);
    PassNotice(*p, c.closeNotice);
    HWND q = p->WaitForWindow(kStartCaption, "#32770");
    ASSERT_TRUE(q) << "no start question";
    EXPECT_EQ(DialogText(q), kStartText);
    EXPECT_TRUE(FindChildByText(q, "&Yes", "Button") && FindChildByText(q, "&No", "Button"));
    Give(q, c.answer);
    EXPECT_EQ(p->WaitForExit(), 0);
    EXPECT_TRUE(p->Children("Velkmar.exe").empty()) << "the client was started";
    EXPECT_EQ(ReadRouting(), Dword(c.routing));
    EXPECT_EQ(ToolRuns(folder), ExpectedInstallRuns(folder));
    ExpectScriptsGone(folder);
  }
}

TEST_F(InstallerTest, YesToTheStartQuestionStartsTheClientWithoutArguments) {
  // With routing on, the run ends in the start question and not in the reboot question.
  WriteRouting(Dword(1));
  // The started client writes its autostart value; it is put back as it was.
  HKEY run;
  // The key stays open for the whole test, because the same handle puts the value back at the end.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                          0, KEY_ALL_ACCESS, &run),
            ERROR_SUCCESS);
  char before[1024] = "";
  // Holds the buffer's size before the query and the length of the stored data after it. The
  // restore at the end needs that length.
  DWORD size = sizeof before;
  bool hadRunValue = RegQueryValueExA(run, "Velkmar", nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(before), &size) == ERROR_SUCCESS;

  std::string folder = MakeProgramFolder();
  auto p = Start(folder);
  PassNotice(*p);
  HWND q = p->WaitForWindow(kStartCaption, "#32770");
  ASSERT_TRUE(q);
  Give(q, Answer::Yes);
  std::vector<DWORD> clients;
  // The condition stores each poll's list, so clients holds the last one seen. A timeout is not
  // checked here but shows up as an empty list in the ASSERT below.
  PumpMessagesUntil([&] { return !(clients = p->Children("Velkmar.exe")).empty(); }, 20000);
  EXPECT_EQ(p->WaitForExit(), 0);
  ASSERT_EQ(clients.size(), 1u);
  auto client = std::make_unique<ChildProcess>(clients[0]);
  int argc = 0;
  std::string commandLine = ProcessCommandLine(client->Pid());
  // Widening byte by byte is enough, since only the number of arguments matters. The array that
  // CommandLineToArgvW allocates is freed at once for the same reason.
  std::wstring wide(commandLine.begin(), commandLine.end());
  LocalFree(CommandLineToArgvW(wide.c_str(), &argc));
  // One argument is the program's own path. That path has blanks, so it also has to be quoted:
  // without quotes it would fall apart and count as more than one.
  EXPECT_EQ(argc, 1) << commandLine;
  // Client mode in a normal window: the main window shows, not only the tray.
  EXPECT_TRUE(client->WaitForWindow("Velkmar")) << "the client's main window did not show";
  ExpectScriptsGone(folder);

  // The client goes first and the value is put back after it, because the client itself writes
  // this value.
  client.reset();
  if (hadRunValue)
    RegSetValueExA(run, "Velkmar", 0, REG_SZ, reinterpret_cast<BYTE*>(before), size);
  else
    RegDeleteValueA(run, "Velkmar");
  RegCloseKey(run);
}

TEST_F(InstallerTest, RoutingOffIsSwitchedOnAndTheRebootQuestionEndsTheRun) {
  for (Answer answer : {Answer::Yes, Answer::No, Answer::Escape}) {
    SCOPED_TRACE(Name(answer));
    // Set anew in each pass, since the run before has switched routing on.
    WriteRouting(Dword(0));
    std::string folder = MakeProgramFolder(Exe::RecordedReboot);
    auto p = Start(folder);
    PassNotice(*p);
    HWND q = p->WaitForWindow(kRebootCaption, "#32770");
    ASSERT_TRUE(q) << "no reboot question";
    EXPECT_EQ(DialogText(q), kRebootText);
    // Switched on before the script ran, as a REG_DWORD.
    EXPECT_EQ(ReadRouting(), Dword(1));
    Give(q, answer);
    EXPECT_EQ(p->WaitForExit(), 0);
    std::string reboot = FileExists(folder + "reboot-record.txt") ? ReadFileBytes(folder + "reboot-record.txt") : "";
    // Only Yes may lead to a reboot call. The whole file is compared, so any further text in the
    // record would fail as well.
    EXPECT_EQ(reboot, answer == Answer::Yes ? "ExitWindowsEx 6 0\r\n" : "");
    EXPECT_TRUE(p->Children("Velkmar.exe").empty()) << "the client was started";
    EXPECT_EQ(ToolRuns(folder), ExpectedInstallRuns(folder));
    ExpectScriptsGone(folder);

    if (answer == Answer::No) {
      // No reboot: the next run finds routing on and asks the start question.
      auto again = Start(folder);
      PassNotice(*again);
      HWND start = again->WaitForWindow(kStartCaption, "#32770");
      ASSERT_TRUE(start) << "no start question on the second run";
      Give(start, Answer::No);
      EXPECT_EQ(again->WaitForExit(), 0);
      // Still no record after the second run, so neither of the two No answers led to a reboot
      // call.
      EXPECT_FALSE(FileExists(folder + "reboot-record.txt"));
    }
  }
}

TEST_F(InstallerTest, ScriptIsWrittenAnewAndRunsInTheProgramFolder) {
  WriteRouting(Dword(1));
  // The tool takes a while, so that the script can be read while it runs.
  std::string folder = MakeProgramFolder(Exe::Shipped, true, "sleep 1500\r\n");
  // The old script has different lines, so the comparison below fails if the new one is added to
  // it and does not replace it.
  WriteFileBytes(folder + "install.bat", "@echo off\r\nrem an older script\r\necho 1\r\necho 2\r\necho 3\r\n");
  // A script of the other mode, which the install run has to clear away too.
  WriteFileBytes(folder + "uninstall.bat", "rem left over\r\n");
  auto p = Start(folder);
  PassNotice(*p);
  // The first entry in the record shows that the script is under way. The tool's delay of 1500 ms
  // leaves time to read install.bat before it is deleted.
  ASSERT_TRUE(PumpMessagesUntil([&] { return !ToolRuns(folder).empty(); }, 20000));
  EXPECT_EQ(ReadFileBytes(folder + "install.bat"), kInstallScript);
  HWND q = p->WaitForWindow(kStartCaption, "#32770");
  ASSERT_TRUE(q);
  // The script's "cd OpenVPN" found the tool's folder though the program was started elsewhere.
  EXPECT_EQ(ToolRuns(folder), ExpectedInstallRuns(folder));
  Give(q, Answer::No);
  EXPECT_EQ(p->WaitForExit(), 0);
  ExpectScriptsGone(folder);
}

TEST_F(InstallerTest, QuestionLeftOpenIsAskedOnceWhileTheTicksGoOn) {
  WriteRouting(Dword(1));
  std::string folder = MakeProgramFolder();
  auto p = Start(folder);
  PassNotice(*p);
  HWND q = p->WaitForWindow(kStartCaption, "#32770");
  ASSERT_TRUE(q);
  // A script that turns up while the question is open goes within a tick or two.
  EXPECT_TRUE(PumpMessagesUntil([&] { return !FileExists(folder + "install.bat"); }, 3000));
  // Written while the question is still open, so only a program that goes on working behind its
  // question can delete it.
  WriteFileBytes(folder + "uninstall.bat", "rem turned up\r\n");
  EXPECT_TRUE(PumpMessagesUntil([&] { return !FileExists(folder + "uninstall.bat"); }, 3000));
  // Lets more ticks go by before the windows are counted, so that a question asked again on a
  // later tick would be seen.
  PumpMessagesFor(2500);
  int questions = 0;
  // Each window with the caption adds 1, as a true comparison counts as 1.
  for (const auto& w : p->Windows()) questions += w.caption == kStartCaption;
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(p->Running()) << "the installer ended before the answer";
  Give(q, Answer::No);
  EXPECT_EQ(p->WaitForExit(), 0);
}

// The script's outcome does not decide how the run ends: the question comes and the code is 0 in
// both cases. A failing tool is still run twice, because a batch file goes on after a failed
// command, while a missing one leaves no record at all.
TEST_F(InstallerTest, DriverToolThatFailsOrIsMissingStillEndsTheRun) {
  struct Case {
    const char* what;
    bool withTool;
    const char* behaviour;
    size_t runs;
  } cases[] = {{"fails", true, "fail 2\r\n", 2}, {"missing", false, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRouting(Dword(1));
    std::string folder = MakeProgramFolder(Exe::Shipped, c.withTool, c.behaviour);
    auto p = Start(folder);
    PassNotice(*p);
    HWND q = p->WaitForWindow(kStartCaption, "#32770");
    ASSERT_TRUE(q) << "no question after the script";
    Give(q, Answer::No);
    EXPECT_EQ(p->WaitForExit(), 0);
    EXPECT_EQ(ToolRuns(folder).size(), c.runs);
    ExpectScriptsGone(folder);
  }
}

// A missing value and one of the wrong type each stop the run with their own message and code 1.
// Neither is repaired, and no script is written or run, so the routing check has to come before
// the script. The string "0" shows that the type is what counts and not the text.
TEST_F(InstallerTest, RoutingValueThatCannotBeReadEndsTheRunWithAnError) {
  struct Case {
    Routing routing;
    std::string error;
  } cases[] = {{Routing{}, "Failed to get data for 'IPEnableRouter'."},
               {Routing{Routing::String, 0, "0"}, "Invalid data type for 'IPEnableRouter'."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    WriteRouting(c.routing);
    std::string folder = MakeProgramFolder();
    auto p = Start(folder);
    PassNotice(*p);
    ExpectErrorBox(*p, c.error);
    EXPECT_EQ(p->WaitForExit(), 1);
    EXPECT_EQ(ReadRouting(), c.routing);
    EXPECT_FALSE(FileExists(folder + "install.bat"));
    EXPECT_TRUE(ToolRuns(folder).empty());
  }
}

TEST_F(InstallerTest, ScriptThatCannotBeWrittenEndsTheRunWithAnError) {
  WriteRouting(Dword(1));
  std::string folder = MakeProgramFolder();
  CreateDirectoryA((folder + "install.bat").c_str(), nullptr);  // in the way of the file
  auto p = Start(folder);
  PassNotice(*p);
  // The message names the full path in the program folder, although the program was started from
  // elsewhere.
  ExpectErrorBox(*p, "Cannot create file \"" + folder + "install.bat\".");
  EXPECT_EQ(p->WaitForExit(), 1);
  EXPECT_TRUE(ToolRuns(folder).empty());
}

// Routing starts at 0 so that a run which switched it on, as an install does, would be noticed.
// The leftover install.bat has to go along with the script of this run.
TEST_F(InstallerTest, UninstallRemovesTheDriverWithoutAWindow) {
  WriteRouting(Dword(0));
  std::string folder = MakeProgramFolder(Exe::Shipped, true, "sleep 1500\r\n");
  WriteFileBytes(folder + "install.bat", "rem left over\r\n");
  auto p = Start(folder, "/uninstall");
  ASSERT_TRUE(PumpMessagesUntil([&] { return !ToolRuns(folder).empty(); }, 20000));
  EXPECT_EQ(ReadFileBytes(folder + "uninstall.bat"), kRemovalScript);
  // Looked at while the tool is still in its delay, so the windows are those of a run in progress.
  for (const auto& w : p->Windows()) EXPECT_FALSE(w.visible) << "a window showed: " << w.caption;
  EXPECT_EQ(p->WaitForExit(), 0);
  EXPECT_EQ(ToolRuns(folder), std::vector<std::string>{"remove tap0901\t" + folder + "OpenVPN"});
  ExpectScriptsGone(folder);
  EXPECT_EQ(ReadRouting(), Dword(0));
  // Removing the driver must not create a settings file.
  EXPECT_FALSE(FileExists(folder + "settings.ini"));
}

// These run with Wine's command interpreter switched off for the test program and what it
// starts (WINEDLLOVERRIDES, see the test's registration), so that no batch file can be run:
// the system cannot create the script's process.
class InstallerWithoutCommandInterpreter : public InstallerTest {
protected:
  void SetUp() override {
    // Comes before the check below because TearDown runs even for a skipped test. Without a saved
    // value it would write the default, Missing, and so delete the routing value.
    InstallerTest::SetUp();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A writable array, because CreateProcessA takes its command line as a non-const pointer.
    char cmd[] = "cmd.exe /c exit 0";
    // Success means that the interpreter is available, so the condition these tests depend on does
    // not hold.
    if (CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                       &si, &pi)) {
      // The wait and the closing of both handles come before GTEST_SKIP, which returns from SetUp.
      WaitForSingleObject(pi.hProcess, 10000);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
      GTEST_SKIP() << "cmd.exe runs here; these tests need WINEDLLOVERRIDES=cmd.exe=d";
    }
  }
};

TEST_F(InstallerWithoutCommandInterpreter, InstallEndsWithTheSystemsReasonAndNoQuestion) {
  WriteRouting(Dword(1));
  std::string folder = MakeProgramFolder();
  auto p = Start(folder);
  PassNotice(*p);
  // The expected text ends where the system's own reason begins. That part is not compared, as its
  // wording is the system's.
  ExpectErrorBox(*p, "Cannot run \"" + folder + "install.bat\". ");
  EXPECT_EQ(p->WaitForExit(), 1);
  for (const auto& w : p->Windows()) EXPECT_NE(w.caption, kStartCaption);
}

// The same failure as in an install, but the test expects no error box to answer: the exit code
// alone reports it, and the script must be gone all the same.
TEST_F(InstallerWithoutCommandInterpreter, UninstallEndsWithANonZeroCodeAndNoScriptLeft) {
  std::string folder = MakeProgramFolder();
  auto p = Start(folder, "/uninstall");
  EXPECT_EQ(p->WaitForExit(), 1);
  ExpectScriptsGone(folder);
}
