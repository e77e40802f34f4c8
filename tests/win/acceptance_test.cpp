// The built Velkmar.exe as a person uses it: a program folder with the stand-in engine, the
// local test service as the configured host, and nothing but what a user can see and do:
// windows by their captions, typing, button presses, the tray icon's menu, text on screen.
// Afterwards the files, the registry, the service's log and the engine's record are read back.
#include "client/settings.h"
#include "platform/inifiles.h"
#include "tests/win/support/blackbox.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/files.h"
#include "tests/win/support/service.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kEmail[] = "journey@example.com";
const char kPassword[] = "right-pass";
const char kServers[] = "Amsterdam;nl1.vpn.velkmar.example\r\nLondon;uk1.vpn.velkmar.example\r\n";

// Real OpenVPN 2.6 lines, as the engine prints them while it connects.
const char kConnectingLines[] =
    "out 2026-12-21 19:53:19 OpenVPN 2.6.14 [SSL (OpenSSL)] [LZO] [LZ4] [EPOLL] [MH/PKTINFO] [AEAD]\n"
    "out 2026-12-21 19:53:19 TCP/UDP: Preserving recently used remote address: [AF_INET]127.0.0.1:1194\n"
    "out 2026-12-21 19:53:20 [server] Peer Connection Initiated with [AF_INET]127.0.0.1:1194\n"
    "sleep 1500\n";
const char kTunnelUp[] = "out 2026-12-21 19:53:21 Initialization Sequence Completed\n";
const char kRefused[] =
    "out 2026-12-21 19:54:22 AUTH: Received control message: AUTH_FAILED\n"
    "out 2026-12-21 19:54:22 SIGTERM[soft,auth-failure] received, process exiting\n"
    "exit 0\n";

// The text is on screen in the window, or comes there within a few seconds (painting follows
// a change a little later, and much later on a busy machine).
bool Shows(HWND window, const std::string& text) {
  return WaitUntil([&] { return ShowsText(window, text); }, 10000);
}

// Opens the tray menu and reads `text` in it; a menu that does not show it is closed and opened
// again, as a user would, a few times. Returns the menu, left open, or null.
HWND TrayMenuShowing(const RunningProgram& app, const std::string& text) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    HWND menu = app.OpenTrayMenu();
    if (MenuShows(menu, text)) return menu;
    app.CloseTrayMenu();
  }
  return nullptr;
}

int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.rfind(prefix, 0) == 0;
  }));
}

// A program folder as an installation leaves it: the engine in OpenVPN\ (a stand-in playing
// `script`), the service's host in the settings file and nothing else there.
class Journey : public ::testing::Test {
protected:
  void SetUp() override {
    service.Reset();
    service.AddAccount(kEmail, kPassword, kServers);
    folder = MakeScratchFolder("Velkmar journey");
    InstallStandInEngine(folder);
    record = folder + "engine-record.txt";
    WriteFileBytes(folder + "settings.ini", "[Service]\r\nHost=" + service.Host() + "\r\n");
  }
  void Script(const std::string& script) {
    DeleteFileA(record.c_str());
    UseEngineScript(folder + "engine-script.txt", script, record);
  }
  EngineRecord WaitForEngine() {
    EngineRecord r;
    WaitUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000);
    return r;
  }
  std::string Setting(const char* section, const char* key) {
    char value[256] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value,
                             (folder + "settings.ini").c_str());
    return value;
  }
  // Types the account into the login window and presses "Login".
  void SignIn(RunningProgram& app, const std::string& email, const std::string& password) {
    HWND login = app.WaitShown("Velkmar Login");
    ASSERT_TRUE(login);
    Type(FindControlOfClass(login, "Edit", 0), email);
    Type(FindControlOfClass(login, "Edit", 1), password);
    Click(FindChildByText(login, "Login", "Button"));
  }

  // With VELKMAR_SCREENSHOTS naming a folder, the journey leaves a picture of each step there.
  void Shot(const RunningProgram& app, const std::string& name) {
    char dir[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("VELKMAR_SCREENSHOTS", dir, sizeof dir)) return;
    WaitUntil([] { return false; }, 300);  // let the windows finish painting
    app.SaveScreenshot(std::string(dir) + "\\" + name + ".bmp");
  }

  TestService& service = TestService::Shared();
  std::string folder, record;
};

TEST_F(Journey, FirstStartSignInConnectDisconnectAndExitFromTheTray) {
  Script(std::string(kConnectingLines) + kTunnelUp + "wait\n");
  RunningProgram app(folder, "");

  // The main window, the login window and, from the first tick on, the welcome notice.
  HWND main = app.WaitShown("Velkmar");
  ASSERT_TRUE(main);
  ASSERT_TRUE(app.WaitShown("Velkmar Login"));
  HWND welcome = app.WaitShown("Welcome", 3000);
  ASSERT_TRUE(welcome) << "no welcome notice";
  // The notice and the login window both stay on top in the middle of the screen; the user
  // brings the notice to the front to read it.
  Shot(app, "0-welcome");
  ClickCaption(welcome);
  EXPECT_TRUE(Shows(welcome, "Thank you for trying Velkmar."));
  Click(FindChildByText(welcome, "OK", "Button"));
  EXPECT_TRUE(app.WaitHidden("Welcome"));
  EXPECT_EQ(Setting("Info", "first"), "1");

  Shot(app, "1-login");

  // A wrong password: the service refuses, the message says so and the login stays.
  SignIn(app, kEmail, "wrong-pass");
  HWND message = app.WaitShown("Message");
  ASSERT_TRUE(message);
  EXPECT_TRUE(Shows(message, "Your registration"));
  Click(FindChildByText(message, "OK", "Button"));
  EXPECT_TRUE(app.WaitHidden("Message"));
  EXPECT_TRUE(app.IsShown("Velkmar Login"));
  EXPECT_FALSE(FileExists(folder + "OpenVPN\\pass.txt"));

  // The right one: the login goes, the account's servers are listed.
  SignIn(app, kEmail, kPassword);
  EXPECT_TRUE(app.WaitHidden("Velkmar Login"));
  HWND servers = FindControlOfClass(main, "ComboBox");
  ASSERT_TRUE(WaitUntil([&] { return ComboItems(servers).size() == 2; }, 10000));
  EXPECT_EQ(ComboItems(servers), (std::vector<std::string>{"Amsterdam", "London"}));
  EXPECT_EQ(ComboSelection(servers), 0);
  Shot(app, "2-servers-listed");
  EXPECT_EQ(ReadFileBytes(folder + "OpenVPN\\pass.txt"),
            std::string(kEmail) + "\r\n" + kPassword + "\r\n");

  // Connecting: the status window while the engine works, then the tunnel is up.
  HWND connect = FindChildByText(main, "Establish Connection", "Button");
  ASSERT_TRUE(connect);
  Click(connect);
  HWND status = app.WaitShown("Status", 5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(Shows(status, "Establishing connection..."));
  EngineRecord engine = WaitForEngine();
  ASSERT_TRUE(engine.present);
  EXPECT_NE(engine.commandLine.find("nl1.vpn.velkmar.example"), std::string::npos);
  EXPECT_EQ(WindowText(connect), "Disconnect");
  Shot(app, "3-connecting");
  EXPECT_TRUE(TrayMenuShowing(app, "Stop Protection"));
  app.CloseTrayMenu();

  HWND established = app.WaitShown("Connection established", 10000);
  ASSERT_TRUE(established);
  EXPECT_TRUE(app.WaitHidden("Status"));
  EXPECT_TRUE(Shows(established, "You are now connected to our server."));
  Shot(app, "4-connected");
  EXPECT_TRUE(TrayMenuShowing(app, "Stop Protection"));
  Shot(app, "5-tray-menu");
  app.CloseTrayMenu();

  // "Don't show this message again", then OK: the flag is written.
  Click(FindChildByText(established, "Don't show this message again", "Button"));
  Click(FindChildByText(established, "OK", "Button"));
  EXPECT_TRUE(app.WaitHidden("Connection established"));
  EXPECT_EQ(Setting("Info", "x2"), "1");
  EXPECT_TRUE(Shows(main, "Connection is securely routed through the server."));

  // Disconnect: the engine is stopped and the window has its inactive look again.
  Click(connect);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(connect) == "Establish Connection"; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(engine.pid); }, 5000));
  EXPECT_TRUE(Shows(main, "Directly connected to Internet"));
  EXPECT_TRUE(TrayMenuShowing(app, "Start Protection"));
  app.CloseTrayMenu();

  // Closing the window only hides it to the tray; "Exit" in the tray menu ends the program.
  PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(app.WaitHidden("Velkmar"));
  EXPECT_TRUE(app.Running());
  HWND menu = TrayMenuShowing(app, "Exit");
  ASSERT_TRUE(menu);
  ChooseMenuItem(menu, "Exit");
  EXPECT_EQ(app.WaitForExit(10000), 0);
}

TEST_F(Journey, RememberedAccountConnectsByItselfAndTheEngineRefusesTheLogin) {
  {
    TIniFile settings(folder + "settings.ini");
    WriteEmail(settings, kEmail);
    WriteRememberedPassword(settings, kPassword);
    WriteAutoConnect(settings, true);
    WriteFirstStartDone(settings);
  }
  Script(std::string(kConnectingLines) + kRefused);
  RunningProgram app(folder, "");
  HWND main = app.WaitShown("Velkmar");
  ASSERT_TRUE(main);

  // Signed in and connecting with no window touched.
  EngineRecord engine = WaitForEngine();
  ASSERT_TRUE(engine.present) << "the engine was not started";
  EXPECT_NE(engine.commandLine.find("nl1.vpn.velkmar.example"), std::string::npos);
  EXPECT_FALSE(app.IsShown("Velkmar Login"));
  HWND connect = FindChildByText(main, "Disconnect", "Button");
  EXPECT_TRUE(connect);

  // The engine words its refusal as OpenVPN 2.6 does and ends: the client notices the end,
  // tells the user and is disconnected.
  HWND notice = app.WaitShown("Disconnected", 10000);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(Shows(notice, "You are now disconnected from our server"));
  EXPECT_TRUE(WaitUntil([&] {
    return FindChildByText(main, "Establish Connection", "Button") != nullptr;
  }, 5000));
  Click(FindChildByText(notice, "OK", "Button"));
  EXPECT_TRUE(app.WaitHidden("Disconnected"));
  EXPECT_TRUE(Shows(main, "Directly connected to Internet"));
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(engine.pid); }, 5000));
  EXPECT_EQ(CountStarting(service.RequestLines(), "GET /checkreg.php"), 1);
}

TEST_F(Journey, StartupSwitchStaysInTheTrayUntilItsIconIsClicked) {
  {
    TIniFile settings(folder + "settings.ini");
    WriteEmail(settings, kEmail);
    WriteRememberedPassword(settings, kPassword);
    WriteFirstStartDone(settings);
  }
  Script("wait\n");
  RunningProgram app(folder, "/startup");
  ASSERT_TRUE(WaitUntil([&] { return app.TrayWindow() != nullptr; }, 10000));
  WaitUntil([] { return false; }, 1500);
  EXPECT_TRUE(app.ShownCaptions().empty());
  EXPECT_TRUE(service.RequestLines().empty());

  app.ClickTrayIcon();
  HWND main = app.WaitShown("Velkmar");
  ASSERT_TRUE(main);
  // The first showing signs in with the remembered account and lists its servers.
  HWND servers = FindControlOfClass(main, "ComboBox");
  EXPECT_TRUE(WaitUntil([&] { return ComboItems(servers).size() == 2; }, 10000));
  std::vector<std::string> requests = service.RequestLines();
  EXPECT_EQ(CountStarting(requests, "GET /checkreg.php"), 1);
  EXPECT_EQ(CountStarting(requests, "GET /serv.php"), 1);
}

} // namespace
