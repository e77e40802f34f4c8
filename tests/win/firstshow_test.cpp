// The main window's first showing: the settings boxes, the account sheet, the welcome page,
// then the login window with the first-run welcome, or the automatic login and connection.
#include "client/main.h"
#include "client/main2.h"
#include "client/settings.h"
#include "platform/inifiles.h"
#include "platform/trayicon.h"
#include "platform/webview.h"
#include "tests/win/support/client.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/pump.h"
#include "tests/win/support/service.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kStoredTabs = {"Account Information", "Settings", "About"};
const std::vector<std::string> kRegisteredTabs = {"Settings", "Account Information", "About"};
const char kStoredAccountText[] =
    "You haven't registered yet. Please click on Registration information below.";

// A program folder whose settings point at the test service and hold `options`/`info` lines.
struct ShowWorld {
  ClientApp client;
  std::string ini;

  explicit ShowWorld(const std::string& settings, std::vector<std::string> params = {})
      : client(std::move(params)), ini(client.Folder + "settings.ini") {
    TestService::Shared().Reset();
    WriteFileBytes(ini, "[Service]\r\nHost=" + TestService::Shared().Host() + "\r\n" + settings);
  }
  void Create() { client.CreateClientWindows(); }
  std::string Value(const char* section, const char* key) {
    return SettingsFile->ReadString(section, key, "<none>");
  }
  std::wstring WelcomeUrl() const {
    std::string url = "file://" + client.Folder + "welcome.html";
    for (char& c : url)
      if (c == '\\') c = '/';
    return std::wstring(url.begin(), url.end());
  }
};

// Whether the main window was on screen when a button's handler started: the handler is
// wrapped, and the real one runs as before.
struct VisibleAtPress {
  int presses = 0;
  bool mainVisible = false;
  void Watch(TControl* button) {
    TNotifyEvent real = button->OnClick;
    button->OnClick = [this, real](TObject* s) {
      if (presses++ == 0) mainVisible = IsWindowVisible(Form2->Handle()) != FALSE;
      real(s);
    };
  }
};

int CountRequests(const std::string& path) {
  int n = 0;
  for (const std::string& line : TestService::Shared().RequestLines())
    n += line.rfind("GET " + path + "?", 0) == 0;
  return n;
}

} // namespace

TEST(FirstShowing, WithoutARememberedPasswordTheLoginWindowOpens) {
  struct Case {
    const char* name;
    std::string settings;
    bool startUp, autoConnect;
    std::string startUpKey, autoConnectKey;  // as the file holds them afterwards
    const char* email;                       // in the account label; null: the stored text
    bool welcome;                            // first run: first := 1 and code 4
  };
  const Case cases[] = {
      {"first start", "", true, false, "1", "<none>", nullptr, true},
      {"later start", "[Info]\r\nfirst=1\r\n", true, false, "1", "<none>", nullptr, false},
      {"e-mail without password",
       "[Options]\r\nStartUp=0\r\nemail=user@example.com\r\npwd=\r\n[Info]\r\nfirst=1\r\n", false,
       false, "0", "<none>", "user@example.com", false},
      {"automatic connection but no password", "[Options]\r\nAutoConnect=1\r\n", true, true, "1",
       "1", nullptr, true},
      {"words where numbers belong", "[Options]\r\nStartUp=yes\r\nAutoConnect=yes\r\n", true,
       false, "1", "yes", nullptr, true},
      {"password that cannot be unprotected",
       "[Options]\r\nemail=user@example.com\r\npwd=dpapi:AAAA\r\n[Info]\r\nfirst=1\r\n", true,
       false, "1", "<none>", "user@example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWorld w(c.settings);
    w.Create();
    Form2->Show();
    EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
    EXPECT_TRUE(MainShownOnce);
    EXPECT_EQ(Form2->sCheckBox1->Checked(), c.startUp);
    EXPECT_EQ(Form2->sCheckBox2->Checked(), c.autoConnect);
    EXPECT_EQ(w.Value("Options", "StartUp"), c.startUpKey);
    EXPECT_EQ(w.Value("Options", "AutoConnect"), c.autoConnectKey);
    if (c.email) {
      EXPECT_EQ(Form2->sLabel5->Caption(),
                std::string("Velkmar is registered to the following E-mail Address:\n\r\n\r"
                            "E-mail: ") + c.email);
      EXPECT_EQ(Form2->sPageControl1->TabCaptions(), kRegisteredTabs);
      EXPECT_EQ(Form2->sPageControl1->ActivePage(), Form2->sTabSheet2);
    } else {
      EXPECT_EQ(Form2->sLabel5->Caption(), kStoredAccountText);
      EXPECT_EQ(Form2->sPageControl1->TabCaptions(), kStoredTabs);
    }
    EXPECT_EQ(Form2->web1->LastNavigateUrl(), w.WelcomeUrl());
    EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
    EXPECT_EQ(w.Value("Info", "first"), "1");
    EXPECT_EQ(PendingEventCode, c.welcome ? 4 : 0);
    // Nothing signs in by itself.
    EXPECT_TRUE(TestService::Shared().RequestLines().empty());
    EXPECT_TRUE(w.client.Errors.empty()) << w.client.Errors.front();
  }
}

TEST(FirstShowing, LaterShowingsTouchNothing) {
  ShowWorld w("[Options]\r\nemail=user@example.com\r\n[Info]\r\nfirst=1\r\n");
  w.Create();
  Form2->Show();
  ASSERT_TRUE(MainShownOnce);
  Form1->Hide();
  // The user changes things; the settings change behind the window's back.
  Form2->sPageControl1->SetTabIndex(2);
  Form2->sCheckBox1->SetChecked(false);
  WriteFileBytes(w.ini, "[Options]\r\nStartUp=1\r\nAutoConnect=1\r\nemail=other@example.com\r\n"
                        "pwd=\r\n");
  const int navigations = Form2->web1->NavigateCount();
  const std::string label = Form2->sLabel5->Caption();

  Form2->Hide();
  Form2->Show();
  EXPECT_FALSE(Form2->sCheckBox1->Checked());
  EXPECT_FALSE(Form2->sCheckBox2->Checked());
  EXPECT_EQ(Form2->sLabel5->Caption(), label);
  EXPECT_EQ(Form2->sPageControl1->TabIndex(), 2);
  EXPECT_EQ(Form2->web1->NavigateCount(), navigations);
  EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
  EXPECT_EQ(w.Value("Info", "first"), "<none>");
  EXPECT_EQ(PendingEventCode, 0);
  EXPECT_TRUE(w.client.Errors.empty());
}

TEST(FirstShowing, UnwritableSettingsEndTheStepsUntilTheNextShowing) {
  ShowWorld w("[Options]\r\nStartUp=1\r\n");
  const std::string before = ReadFileBytes(w.ini);
  SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_READONLY);
  w.Create();
  Form2->Show();
  // The write-back of the ticked box fails: the error is shown, the window is shown all the
  // same, and nothing after that step has run.
  ASSERT_EQ(w.client.Errors.size(), 1u);
  EXPECT_EQ(w.client.Errors[0], "Unable to write to " + w.ini + ".");
  EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
  EXPECT_FALSE(MainShownOnce);
  EXPECT_EQ(Form2->web1->NavigateCount(), 0);
  EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
  EXPECT_EQ(PendingEventCode, 0);
  EXPECT_EQ(ReadFileBytes(w.ini), before);

  // To the tray and back, still read-only: the box is ticked already, so this time the write of
  // the first-run flag fails.
  Form2->Hide();
  Form2->Show();
  EXPECT_EQ(w.client.Errors.size(), 2u);
  EXPECT_FALSE(MainShownOnce);

  // Writable again: the box was left ticked, so no write-back is due; the rest runs now.
  SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  Form2->Hide();
  Form2->Show();
  EXPECT_EQ(w.client.Errors.size(), 2u);
  EXPECT_TRUE(MainShownOnce);
  EXPECT_EQ(Form2->web1->LastNavigateUrl(), w.WelcomeUrl());
  EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
  EXPECT_EQ(w.Value("Info", "first"), "1");
  EXPECT_EQ(PendingEventCode, 4);
}

TEST(FirstShowing, StartupSwitchWaitsForTheFirstOpeningFromTheTray) {
  ShowWorld w("[Options]\r\nAutoConnect=1\r\nemail=demo@velkmar.com\r\n", {"/startup"});
  InstallStandInEngine(w.client.Folder);
  UseEngineScript(w.client.Folder + "engine-script.txt", "wait\n",
                  w.client.Folder + "engine-record.txt");
  w.Create();
  WriteRememberedPassword(*SettingsFile, "demo-pass");
  const std::string before = ReadFileBytes(w.ini);
  ASSERT_FALSE(Application->ShowMainForm);
  PumpMessagesFor(1200);  // a timer tick or so in the tray
  EXPECT_FALSE(IsWindowVisible(Form2->Handle()));
  EXPECT_FALSE(MainShownOnce);
  EXPECT_FALSE(Form2->sCheckBox1->Checked());
  EXPECT_EQ(Form2->web1->NavigateCount(), 0);
  EXPECT_EQ(ReadFileBytes(w.ini), before);
  EXPECT_TRUE(TestService::Shared().RequestLines().empty());

  // The first click on the icon runs the first showing.
  SendMessageA(Form2->tray1->WindowHandle(), WM_VK_TRAYICON,
               Form2->tray1->IconId(), WM_LBUTTONDOWN);
  SendMessageA(Form2->tray1->WindowHandle(), WM_VK_TRAYICON,
               Form2->tray1->IconId(), WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
  EXPECT_TRUE(MainShownOnce);
  EXPECT_TRUE(Form2->sCheckBox1->Checked());
  EXPECT_TRUE(Form2->sCheckBox2->Checked());
  // Now the remembered account signs in, and the connection starts.
  EXPECT_EQ(CountRequests("/checkreg.php"), 1);
  EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
  EXPECT_EQ(Form2->sButton1->Caption(), "Disconnect");
  EXPECT_TRUE(Form2->dos->IsRunning());
  EXPECT_TRUE(w.client.Errors.empty()) << w.client.Errors.front();
}

TEST(FirstShowing, RememberedAccountSignsInAndConnectsWhenAskedBeforeTheWindowShows) {
  struct Case {
    const char* name;
    bool autoConnect;
    bool serviceDown;  // the account check fails: no server is listed
    bool connects;     // the engine starts with the first listed server
    bool loginWindow;  // the login window opens
  };
  const Case cases[] = {
      {"login only", false, false, false, false},
      {"login and connection", true, false, true, false},
      {"service down", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWorld w(std::string("[Options]\r\nAutoConnect=") + (c.autoConnect ? "1" : "0") +
                "\r\nemail=demo@velkmar.com\r\n[Info]\r\nfirst=1\r\n");
    InstallStandInEngine(w.client.Folder);
    const std::string record = w.client.Folder + "engine-record.txt";
    UseEngineScript(w.client.Folder + "engine-script.txt", "wait\n", record);
    if (c.serviceDown) TestService::Shared().Answer("*", {.status = 503});
    w.Create();
    WriteRememberedPassword(*SettingsFile, "demo-pass");
    VisibleAtPress login, connect;
    login.Watch(Form1->sButton1);
    connect.Watch(Form2->sButton1);

    Form2->Show();
    EXPECT_TRUE(MainShownOnce);
    EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
    // The login ran once, with the remembered account, before the window was on screen.
    EXPECT_EQ(login.presses, 1);
    EXPECT_FALSE(login.mainVisible);
    EXPECT_EQ(CountRequests("/checkreg.php"), 1);
    EXPECT_EQ(Form1->sEdit1->Text(), "demo@velkmar.com");
    EXPECT_EQ(Form1->sEdit2->Text(), "demo-pass");
    EXPECT_TRUE(Form1->sCheckBox1->Checked());
    EXPECT_EQ(connect.presses, c.autoConnect ? 1 : 0);
    EXPECT_FALSE(connect.mainVisible);
    EXPECT_EQ(IsWindowVisible(Form1->Handle()) != FALSE, c.loginWindow);
    EXPECT_EQ(Form2->sComboBox1->Text(),
              c.serviceDown ? "[please login first]" : "Amsterdam");
    EXPECT_EQ(Form2->dos->IsRunning(), c.connects);
    EXPECT_EQ(Form2->sButton1->Caption(), c.connects ? "Disconnect" : "Establish Connection");
    if (c.connects) {
      EngineRecord r;
      ASSERT_TRUE(PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; },
                                    10000));
      EXPECT_NE(r.commandLine.find("--remote nl1.vpn.velkmar.example"), std::string::npos)
          << r.commandLine;
    }
    // No first-run welcome for a remembered account.
    EXPECT_EQ(PendingEventCode, 0);
    EXPECT_TRUE(w.client.Errors.empty()) << w.client.Errors.front();
  }
}

TEST(FirstShowing, TrayClickWhileTheAutomaticLoginWaitsDoesNotStartItAgain) {
  ShowWorld w("[Options]\r\nAutoConnect=0\r\nemail=demo@velkmar.com\r\n[Info]\r\nfirst=1\r\n",
              {"/startup"});
  TestService::Shared().Answer("/checkreg.php", {.body = "OK", .delay = 1.0});
  w.Create();
  WriteRememberedPassword(*SettingsFile, "demo-pass");
  VisibleAtPress login;
  login.Watch(Form1->sButton1);
  // The first click opens the window; the second waits in the queue and arrives while the
  // login waits for the service.
  HWND tray = Form2->tray1->WindowHandle();
  const UINT id = Form2->tray1->IconId();
  SendMessageA(tray, WM_VK_TRAYICON, id, WM_LBUTTONDOWN);
  PostMessageA(tray, WM_VK_TRAYICON, id, WM_LBUTTONDOWN);
  PostMessageA(tray, WM_VK_TRAYICON, id, WM_LBUTTONUP);
  SendMessageA(tray, WM_VK_TRAYICON, id, WM_LBUTTONUP);
  EXPECT_EQ(login.presses, 1);
  EXPECT_EQ(CountRequests("/checkreg.php"), 1);
  EXPECT_EQ(CountRequests("/serv.php"), 1);
  EXPECT_TRUE(MainShownOnce);
  EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
  EXPECT_EQ(Form2->sComboBox1->Text(), "Amsterdam");
  EXPECT_TRUE(w.client.Errors.empty()) << w.client.Errors.front();
}
