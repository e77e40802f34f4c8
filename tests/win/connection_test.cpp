// The connection control in the client's own windows: the connect and disconnect presses
// against the real runner and the stand-in engine, the engine's markers handed to the window
// thread, and the timer's actions on them.
#include "client/engine.h"
#include "client/info.h"
#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "client/service.h"
#include "controls/viArrow.h"
#include "platform/doscommand.h"
#include "platform/inifiles.h"
#include "platform/menus.h"
#include "platform/timer.h"
#include "platform/trayicon.h"
#include "platform/uithread.h"
#include "tests/win/support/client.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

namespace {

const char kTunnelUpLine[] = "2026-12-21 19:53:21 Initialization Sequence Completed";
const char kOldRefusalLine[] = "Sat Mar 12 10:11:12 2011 AUTH: Received AUTH_FAILED control message";
const char kNewRefusalLine[] = "2026-12-21 19:54:22 AUTH: Received control message: AUTH_FAILED";
const char kUnreachableLine[] =
    "2026-12-21 19:59:51 TLS Error: TLS key negotiation failed to occur within 60 seconds "
    "(check your network connectivity)";

bool Visible(TForm* f) { return IsWindowVisible(f->Handle()) != FALSE; }

std::string WindowCaption(TForm* f) {
  char buf[256] = "";
  GetWindowTextA(f->Handle(), buf, sizeof buf);
  return buf;
}

// The stand-in engines this test program has started that are still running.
int RunningEngines() {
  int n = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32First(snap, &e); ok; ok = Process32Next(snap, &e))
    if (e.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(e.szExeFile, "openvpn.exe") == 0)
      ++n;
  CloseHandle(snap);
  return n;
}

// The client's windows in a program folder with the stand-in engine, a list of servers and a
// count of account page refreshes. The timer is stopped: Tick() runs its handler, so that each
// test decides when a tick falls.
struct Client {
  ClientApp app;
  std::string script, record;
  int accountRefreshes = 0;

  explicit Client(const std::string& engineScript = "wait\r\n") {
    app.CreateClientWindows();
    InstallStandInEngine(app.Folder);
    script = app.Folder + "engine-script.txt";
    record = app.Folder + "engine-record.txt";
    UseEngineScript(script, engineScript, record);
    Form2->Timer1->SetEnabled(false);
    Form2->sSpeedButton3->OnClick = [this](TObject*) { ++accountRefreshes; };
    SetServers({{"Amsterdam", "10.1.2.3"}, {"Boston", "  vpn-2.example.net 1194  \r"}});
  }

  void SetServers(std::vector<std::pair<std::string, std::string>> servers, int selected = 0) {
    TStrings& items = Form2->sComboBox1->Items();
    items.Clear();
    ServerNames->Clear();
    ServerAddresses->Clear();
    for (auto& [name, address] : servers) {
      items.Add(name);
      ServerNames->Add(name);
      ServerAddresses->Add(address);
    }
    Form2->sComboBox1->SetItemIndex(selected);
  }

  void Tick() { Form2->Timer1Timer(Form2->Timer1); }

  // A press as the user makes it: an error that escapes the handler reaches the error box.
  void Press() { SendMessageA(Form2->sButton1->Handle(), BM_CLICK, 0, 0); }

  EngineRecord WaitForEngine() {
    EngineRecord r;
    PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000);
    return r;
  }

  bool WaitForCode(int code) {
    return PumpMessagesUntil([&] { return PendingEventCode == code; }, 10000);
  }
};

// Every control of the connection table in one of its two looks.
void ExpectLook(bool connecting) {
  SCOPED_TRACE(connecting ? "connecting look" : "disconnected look");
  EXPECT_EQ(Form2->sButton1->Caption(), connecting ? "Disconnect" : "Establish Connection");
  EXPECT_EQ(Form2->sSpeedButton1->Grayed(), !connecting);
  EXPECT_EQ(Form2->viArrowEx1->Color(), connecting ? clSilver : clTeal);
  EXPECT_EQ(Form2->viArrow1->Color(), connecting ? clTeal : clSilver);
  EXPECT_EQ(Form2->viArrow2->Color(), connecting ? clTeal : clSilver);
  EXPECT_EQ(Form2->StartProtection1->Caption(), connecting ? "Stop Protection" : "Start Protection");
  EXPECT_EQ(Form2->StartProtection1->ImageIndex(), connecting ? 1 : 0);
  EXPECT_EQ(Form2->tray1->IconIndex(), connecting ? 0 : 1);
  EXPECT_EQ(Form2->tray1->Hint(), connecting ? "Velkmar - Active" : "Velkmar - Inactive");
  if (!connecting) {
    EXPECT_EQ(Form2->sLabel2->Caption(), "Directly connected to Internet");
    EXPECT_FALSE(Visible(Form6));
  }
}

} // namespace

TEST(Connection, ConnectToAListedServerThenDisconnect) {
  Client c(std::string("out 2026-12-21 19:53:21 OpenVPN 2.6.14 x86_64-pc-linux-gnu\r\n"
                       "sleep 300\r\n"
                       "out ") + kTunnelUpLine + "\r\nwait\r\n");
  Form2->Timer1->SetEnabled(true);  // this test lets the real timer act
  ExpectLook(false);
  Form2->sSpeedButton1->Click();  // the server button presses sButton1
  ExpectLook(true);
  EXPECT_EQ(Form2->sLabel2->Caption(), "Establishing connection to the server...");
  EXPECT_TRUE(Visible(Form6));

  EngineRecord r = c.WaitForEngine();
  ASSERT_TRUE(r.present);
  EXPECT_EQ(r.commandLine, vk::EngineCommandLine(c.app.Folder, EscapedFolderOf(c.app.Folder), "10.1.2.3"));
  ASSERT_GE(r.argv.size(), 2u);
  EXPECT_EQ(r.argv[0], c.app.Folder + "OpenVPN\\openvpn.exe");
  EXPECT_EQ(r.argv[1], "--client");
  HANDLE engine = OpenProcess(SYNCHRONIZE, FALSE, r.pid);
  ASSERT_TRUE(engine);

  // The tunnel-up line hides the status window at once; the timer then reports the tunnel.
  ASSERT_TRUE(PumpMessagesUntil([] { return !Visible(Form6); }, 10000));
  ASSERT_TRUE(PumpMessagesUntil(
      [] { return Form2->sLabel2->Caption() == "Connection is securely routed through the server."; },
      3000));
  EXPECT_TRUE(Visible(Form4));
  EXPECT_EQ(WindowCaption(Form4), "Connection established");
  EXPECT_EQ(Form4->sCheckBox1->Tag, 2);
  EXPECT_EQ(c.accountRefreshes, 1);
  ExpectLook(true);
  EXPECT_EQ(PendingEventCode, 0);
  // The engine's output collects after the memo's stored text.
  ASSERT_EQ(Form2->Memo1->Lines().Count(), 3);
  EXPECT_EQ(Form2->Memo1->Lines()[0], "Memo1");
  EXPECT_EQ(Form2->Memo1->Lines()[2], kTunnelUpLine);

  // "Disconnect" from the tray menu: the engine is gone when the press returns, and neither a
  // message nor a notice comes.
  Form4->Hide();
  Form2->StartProtection1->Click();
  EXPECT_EQ(WaitForSingleObject(engine, 0), WAIT_OBJECT_0);
  CloseHandle(engine);
  ExpectLook(false);
  EXPECT_EQ(c.accountRefreshes, 2);
  PumpMessagesFor(1200);
  EXPECT_FALSE(Visible(Form4));
  EXPECT_FALSE(Visible(Form5));
  EXPECT_EQ(RunningEngines(), 0);
  EXPECT_TRUE(c.app.Errors.empty());
}

TEST(Connection, PlaceholderOrNoServerOnlyShowsTheLoginWindow) {
  struct Case { const char* name; bool listed; } cases[] = {
      {"[please login first]", true}, {"[no connection available]", true},
      {"[Beta] Oslo", true},  // a server whose name begins with "[" counts as a placeholder
      {"", true},             // a server with an empty name
      {nullptr, false},       // nothing selected at all
  };
  Client c;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name ? k.name : "nothing selected");
    Form1->Hide();
    if (k.listed) c.SetServers({{k.name, "10.1.2.3"}});
    else c.SetServers({}, -1);
    c.Press();
    EXPECT_TRUE(Visible(Form1));
    ExpectLook(false);
    EXPECT_FALSE(Visible(Form6));
    EXPECT_EQ(c.accountRefreshes, 0);
  }
  PumpMessagesFor(300);
  EXPECT_FALSE(ReadEngineRecord(c.record).present);
  EXPECT_TRUE(c.app.Errors.empty());
}

TEST(Connection, SelectedServerMissingFromTheAddressesIsAnIndexError) {
  Client c;
  ServerAddresses->Delete(1);
  Form2->sComboBox1->SetItemIndex(1);
  c.Press();
  ASSERT_EQ(c.app.Errors.size(), 1u);
  EXPECT_EQ(c.app.Errors[0], "List index out of bounds (1).");
  EXPECT_EQ(Form2->sButton1->Caption(), "Establish Connection");
  EXPECT_EQ(Form2->sLabel2->Caption(), "Establishing connection to the server...");
  EXPECT_TRUE(Visible(Form6));
  PumpMessagesFor(300);
  EXPECT_FALSE(ReadEngineRecord(c.record).present);
}

TEST(Connection, RefusedAddressTellsTheUserAndStartsNothing) {
  Client c;
  c.SetServers({{"Amsterdam", "10.1.2.3 --up evil.bat"}});
  c.Press();
  EXPECT_TRUE(Visible(Form5));
  EXPECT_EQ(Form5->sLabel1->Caption(),
            "The address of the selected server is not valid. Please refresh the server list.");
  ExpectLook(false);
  EXPECT_EQ(c.accountRefreshes, 1);
  PumpMessagesFor(300);
  EXPECT_FALSE(ReadEngineRecord(c.record).present);
  EXPECT_TRUE(c.app.Errors.empty());
}

TEST(Connection, AddressWithBlanksAndPortReachesTheEngineTrimmed) {
  Client c;
  Form2->sComboBox1->SetItemIndex(1);
  c.Press();
  EngineRecord r = c.WaitForEngine();
  ASSERT_TRUE(r.present);
  EXPECT_NE(r.commandLine.find(" --remote vpn-2.example.net 1194 --keepalive "), std::string::npos)
      << r.commandLine;
  Form2->sButton1->Click();
}

TEST(Connection, OnlyTheLastCodeBeforeATickActs) {
  Client c(std::string("out ") + kOldRefusalLine + "\r\nout " + kTunnelUpLine + "\r\nwait\r\n");
  c.Press();
  ASSERT_TRUE(c.WaitForCode(peTunnelUp));
  c.Tick();
  EXPECT_FALSE(Visible(Form5));
  EXPECT_EQ(Form2->sLabel2->Caption(), "Connection is securely routed through the server.");
  EXPECT_TRUE(Visible(Form4));
  ExpectLook(true);
  c.Tick();  // the code was taken: nothing more happens
  ExpectLook(true);
  EXPECT_EQ(c.accountRefreshes, 1);
  Form2->sButton1->Click();
}

TEST(Connection, TunnelUpWithItsNoticeSwitchedOff) {
  Client c(std::string("out ") + kTunnelUpLine + "\r\nwait\r\n");
  SettingsFile->WriteInteger("Info", "x2", 1);
  c.Press();
  ASSERT_TRUE(c.WaitForCode(peTunnelUp));
  c.Tick();
  EXPECT_EQ(Form2->sLabel2->Caption(), "Connection is securely routed through the server.");
  EXPECT_EQ(c.accountRefreshes, 1);
  EXPECT_FALSE(Visible(Form4));
  Form2->sButton1->Click();
}

TEST(Connection, MarkerInAPartialLineActsAgainWhenTheLineIsWhole) {
  Client c(std::string("raw ") + kTunnelUpLine + "\r\nsleep 1500\r\nraw \\r\\n\r\nwait\r\n");
  c.Press();
  ASSERT_TRUE(c.WaitForCode(peTunnelUp));
  c.Tick();
  EXPECT_EQ(c.accountRefreshes, 1);
  ASSERT_TRUE(c.WaitForCode(peTunnelUp));
  c.Tick();
  EXPECT_EQ(c.accountRefreshes, 2);
  ASSERT_EQ(Form2->Memo1->Lines().Count(), 2);  // the partial entry became the whole line
  EXPECT_EQ(Form2->Memo1->Lines()[1], kTunnelUpLine);
  Form2->sButton1->Click();
}

TEST(Connection, RefusalAndUnreachableShowTheirMessageAndDisconnect) {
  for (bool refusal : {true, false}) {
    SCOPED_TRACE(refusal ? "login refused" : "server unreachable");
    Client c(std::string("out ") + (refusal ? kOldRefusalLine : kUnreachableLine) + "\r\nwait\r\n");
    const std::string text =
        refusal ? "Wrong Login information.  This could be caused because your trial/account "
                  "expired. In order to continue using our software, please purchase one of our "
                  "packages at " + ServiceBaseUrl
                : "Velkmar couldn't connect to the server. Please check your connection or "
                  "firewall settings. You have to grant permission for the software to use "
                  "Internet";
    c.Press();
    EngineRecord r = c.WaitForEngine();
    ASSERT_TRUE(r.present);
    HANDLE engine = OpenProcess(SYNCHRONIZE, FALSE, r.pid);
    ASSERT_TRUE(c.WaitForCode(refusal ? peLoginRefused : peServerUnreachable));
    EXPECT_FALSE(Visible(Form6));
    ExpectLook(true);  // nothing changes before the tick
    c.Tick();
    EXPECT_TRUE(Visible(Form5));
    EXPECT_EQ(Form5->sLabel1->Caption(), text);
    ExpectLook(false);
    EXPECT_EQ(WaitForSingleObject(engine, 0), WAIT_OBJECT_0);
    CloseHandle(engine);
    EXPECT_EQ(c.accountRefreshes, 1);
  }
}

TEST(Connection, TimerActsOnStoredCodesAndIgnoresOthers) {
  Client c;
  // 4: the welcome notice that the first showing asks for; nothing else changes.
  PendingEventCode = peFirstRunWelcome;
  c.Tick();
  EXPECT_TRUE(Visible(Form4));
  EXPECT_EQ(WindowCaption(Form4), "Welcome");
  EXPECT_EQ(PendingEventCode, 0);
  EXPECT_EQ(c.accountRefreshes, 0);
  Form4->Hide();
  for (int code : {0, 6, -1}) {
    PendingEventCode = code;
    c.Tick();
    EXPECT_EQ(PendingEventCode, 0);
  }
  EXPECT_FALSE(Visible(Form4));
  EXPECT_FALSE(Visible(Form5));
  EXPECT_EQ(c.accountRefreshes, 0);

  // A code stored while a tick acts (here during the notice's message handling) is left for
  // the next tick.
  PostToWindowThread([] { PendingEventCode = peServerUnreachable; });
  PendingEventCode = peTunnelUp;
  c.Tick();
  EXPECT_EQ(Form2->sLabel2->Caption(), "Connection is securely routed through the server.");
  EXPECT_EQ(PendingEventCode, peServerUnreachable);
}

TEST(Connection, SecondPressWhileTheFirstHandlesMessagesLeavesOneEngine) {
  Client c;
  // The second press waits in the queue and is handled inside the first press's step that
  // lets messages through; it starts an engine, which the first then replaces by its own.
  PostMessageA(Form2->sButton1->Handle(), BM_CLICK, 0, 0);
  Form2->sButton1->Click();
  ExpectLook(true);
  ASSERT_TRUE(c.WaitForEngine().present);
  PumpMessagesFor(500);
  EXPECT_EQ(RunningEngines(), 1);
  Form2->sButton1->Click();
  EXPECT_EQ(RunningEngines(), 0);
  EXPECT_TRUE(c.app.Errors.empty());
}

TEST(EngineEnd, AnEngineThatEndsByItselfIsReported) {
  struct Case { const char* name; std::string script; bool refusalMessage; } cases[] = {
      // Today's engine words its refusal in a way the client does not know, then ends.
      {"modern refusal", std::string("out ") + kNewRefusalLine +
           "\r\nout 2026-12-21 19:54:22 SIGTERM[soft,auth-failure] received, process exiting\r\n"
           "exit 0\r\n", false},
      // An older engine's refusal is known: its message is shown, not the engine's end.
      {"2.2-era refusal", std::string("out ") + kOldRefusalLine + "\r\nexit 0\r\n", true},
      {"no marker", "out 2026-12-21 19:55:20 Options error: something\r\nexit 1\r\n", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Client c(k.script);
    c.Press();
    ASSERT_TRUE(PumpMessagesUntil([] { return !Form2->dos->IsRunning(); }, 10000));
    PumpMessagesFor(200);  // the end is handed over after the run's last line
    EXPECT_FALSE(Visible(Form6));
    ExpectLook(true);  // nothing changes before the tick
    c.Tick();
    ExpectLook(false);
    EXPECT_EQ(Visible(Form5), k.refusalMessage);
    EXPECT_EQ(Visible(Form4), !k.refusalMessage);
    if (!k.refusalMessage) {
      EXPECT_EQ(WindowCaption(Form4), "Disconnected");
      EXPECT_EQ(Form4->sCheckBox1->Tag, 1);
      EXPECT_EQ(Form4->sLabel1->Caption(),
                "You are now disconnected from our server and your connection is not encrypted. "
                "In order to protect your privacy you have to click on \"Establish Connection\" "
                "again.");
    }
    EXPECT_EQ(c.accountRefreshes, 1);
    c.Tick();  // one end, one report
    EXPECT_EQ(c.accountRefreshes, 1);
    EXPECT_TRUE(c.app.Errors.empty());
  }
}

TEST(EngineEnd, StoppingTheEngineOurselvesReportsNothing) {
  Client c("out 2026-12-21 19:53:21 OpenVPN 2.6.14\r\nwait\r\n");
  c.Press();
  ASSERT_TRUE(c.WaitForEngine().present);
  c.Press();  // "Disconnect"
  PumpMessagesFor(300);
  c.Tick();
  EXPECT_FALSE(Visible(Form4));
  EXPECT_FALSE(Visible(Form5));
  EXPECT_EQ(c.accountRefreshes, 1);
}

TEST(EngineEnd, AnEngineThatCannotBeStartedIsReported) {
  Client c;
  DeleteFileA((c.app.Folder + "OpenVPN\\openvpn.exe").c_str());
  c.Press();
  ASSERT_TRUE(PumpMessagesUntil([] { return Visible(Form5); }, 5000));
  const std::string text = Form5->sLabel1->Caption();
  const std::string lead = "Velkmar couldn't start OpenVPN: ";
  EXPECT_EQ(text.substr(0, lead.size()), lead);
  EXPECT_GT(text.size(), lead.size() + 3) << text;  // the system's reason follows
  EXPECT_NE(text.back(), '\n');
  ExpectLook(false);
  EXPECT_EQ(c.accountRefreshes, 1);
  EXPECT_TRUE(c.app.Errors.empty());
}

TEST(EngineEnd, CodesOnTheirWayWhenTheMainWindowGoesAreDropped) {
  {
    Client c(std::string("sleep 300\r\nout ") + kTunnelUpLine + "\r\nout " + kUnreachableLine +
             "\r\nexit 0\r\n");
    c.Press();
    ASSERT_TRUE(c.WaitForEngine().present);
    Sleep(800);  // the codes and the engine's end wait in the queue, not handled
    ASSERT_EQ(PendingEventCode, 0);
  }
  // The windows go (the status window before the main window) and messages are handled while
  // they go and after: the codes find no window to act on.
  PumpMessagesFor(300);
  EXPECT_EQ(PendingEventCode, 0);
}

// "Exit" chosen while a connection is being made (during its pending messages, as a tray menu
// choice is handled there) ends the program without starting the engine.
TEST(Connection, ExitChosenWhileConnectingStartsNoEngine) {
  Client c;
  PostToWindowThread([] { Form2->Exit2->Click(); });
  c.Press();
  EXPECT_TRUE(Application->Terminated());
  PumpMessagesFor(500);
  EXPECT_FALSE(ReadEngineRecord(c.record).present);
  EXPECT_FALSE(Form2->dos->IsRunning());
  EXPECT_EQ(RunningEngines(), 0);
}
