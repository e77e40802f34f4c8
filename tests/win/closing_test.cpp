// The client living in the tray: close requests, minimising, the tray icon's clicks and menu,
// ending the program with the engine running, the session's end, the help file and the site.
#include "client/main.h"
#include "client/main2.h"
#include "platform/doscommand.h"
#include "platform/menus.h"
#include "platform/shell.h"
#include "platform/trayicon.h"
#include "tests/win/support/client.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/process.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <shellapi.h>
#include <htmlhelp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stand-in engine started by the main window's runner, as a connection starts it.
unsigned long StartEngine(const ClientApp& client) {
  InstallStandInEngine(client.Folder);
  const std::string record = client.Folder + "engine-record.txt";
  UseEngineScript(client.Folder + "engine-script.txt", "out engine up\nwait\n", record);
  Form2->dos->CommandLine = "\"" + client.Folder + "OpenVPN\\openvpn.exe\"";
  Form2->dos->Execute();
  EngineRecord r;
  EXPECT_TRUE(PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000));
  return r.pid;
}

void TrayMouse(UINT message) {
  SendMessageA(Form2->tray1->WindowHandle(), WM_VK_TRAYICON,
               Form2->tray1->IconId(), message);
}

void TrayClick() {
  TrayMouse(WM_LBUTTONDOWN);
  TrayMouse(WM_LBUTTONUP);
}

// Whether the program was told to end: the quit message is waiting.
bool Ended(ClientApp& client) {
  client.App->ProcessMessages();
  return client.App->Terminated();
}

// After the windows are gone: the shell no longer knows the icon (when it knew it at all).
void ExpectIconRemoved(HWND trayWindow, UINT id, bool shellKnewIt) {
  if (!shellKnewIt) return;
  NOTIFYICONDATAA nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = trayWindow;
  nid.uID = id;
  nid.uFlags = NIF_TIP;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &nid));
}

} // namespace

TEST(Closing, VisibleWindowGoesToTheTrayAndAHiddenOneEndsTheProgram) {
  struct Case {
    const char* name;
    void (*close)(HWND);
  };
  const Case cases[] = {
      {"the user's close", [](HWND h) { SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"another program's WM_CLOSE",
       [](HWND h) {
         PostMessageA(h, WM_CLOSE, 0, 0);
         Application->ProcessMessages();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientApp client;
    client.CreateClientWindows();
    HWND h = Form2->Handle();
    Form2->Show();
    const unsigned long pid = StartEngine(client);
    Form2->sLabel2->SetCaption("Connection is securely routed through the server.");

    c.close(h);
    EXPECT_FALSE(Ended(client));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_TRUE(Form2->tray1->IsAdded());
    // The connection keeps running in the tray.
    EXPECT_TRUE(Form2->dos->IsRunning());
    EXPECT_FALSE(ProcessGone(pid));

    // A tray click brings the window back as it was left.
    TrayClick();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(Form2->sLabel2->Caption(), "Connection is securely routed through the server.");
    EXPECT_EQ(Form2->sButton1->Caption(), "Establish Connection");

    // Hidden again; now a close request is granted, and the engine does not outlive the program.
    c.close(h);
    ASSERT_FALSE(IsWindowVisible(h));
    PostMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Ended(client));
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(Form2->dos->IsRunning());
    EXPECT_TRUE(client.Errors.empty());
  }
}

TEST(Closing, MinimiseHidesTheWindowAndATrayClickBringsItToTheFront) {
  ClientApp client;
  client.CreateClientWindows();
  HWND h = Form2->Handle();
  Form2->Show();
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Hidden, not minimised: no window and no taskbar button, only the icon.
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(Form2->tray1->IsAdded());
  EXPECT_FALSE(Ended(client));

  TrayClick();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(GetForegroundWindow(), h);

  // Already visible, behind another window: the click brings it to the front.
  Form1->Show();
  ASSERT_EQ(GetForegroundWindow(), Form1->Handle());
  TrayClick();
  EXPECT_EQ(GetForegroundWindow(), h);
  EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
  // A double click's extra message alone does nothing.
  TrayMouse(WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(client.Errors.empty());
}

TEST(Closing, ExitFromTheTrayMenuStopsTheEngineAndRemovesTheIcon) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "window shown" : "window in the tray");
    ClientApp client;
    client.CreateClientWindows();
    if (shown) Form2->Show();
    const unsigned long pid = StartEngine(client);
    HWND trayWindow = Form2->tray1->WindowHandle();
    UINT id = Form2->tray1->IconId();
    bool shellKnewIt = Form2->tray1->ShellCalls().at(0).Result;

    // The right press opens the menu; the keys choose its last entry, "Exit", past the
    // separator.
    HWND owner = Form2->PopupMenu1->OwnerWindow();
    for (int i = 0; i < 4; ++i) PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(owner, WM_KEYDOWN, VK_RETURN, 0);
    TrayMouse(WM_RBUTTONDOWN);

    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(Ended(client));
    // No close request is asked on this path: the window stays as it was until it goes.
    EXPECT_EQ(IsWindowVisible(Form2->Handle()) != FALSE, shown);
    EXPECT_TRUE(client.Errors.empty());
    client.App.reset();
    EXPECT_FALSE(IsWindow(trayWindow));
    ExpectIconRemoved(trayWindow, id, shellKnewIt);
  }
}

TEST(Closing, EndOfTheSessionIsLetThroughAndEndsTheProgram) {
  ClientApp client;
  client.CreateClientWindows();
  HWND h = Form2->Handle();
  Form2->Show();
  const unsigned long pid = StartEngine(client);

  // Logging off or shutting down is not refused, and the window does not go to the tray.
  EXPECT_TRUE(SendMessageA(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  EXPECT_TRUE(IsWindowVisible(h));
  // Another program refused: the session goes on, and so does the client.
  SendMessageA(h, WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(Ended(client));
  EXPECT_TRUE(Form2->dos->IsRunning());
  EXPECT_TRUE(Form2->tray1->IsAdded());

  SendMessageA(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_FALSE(Form2->tray1->IsAdded());
  EXPECT_TRUE(Ended(client));
  EXPECT_TRUE(client.Errors.empty());
}

TEST(Help, EveryEntryOpensTheHelpFileByItsFullPath) {
  struct Call {
    HWND caller;
    std::string file;
    UINT command;
    DWORD_PTR data;
  };
  std::vector<Call> calls;
  HtmlHelpHook = [&](HWND caller, const std::string& file, UINT command, DWORD_PTR data) {
    calls.push_back({caller, file, command, data});
  };
  ClientApp client;
  client.CreateClientWindows();
  Form2->Show();
  // Another current folder changes nothing: the file is found in the program folder.
  char before[MAX_PATH];
  GetCurrentDirectoryA(sizeof before, before);
  SetCurrentDirectoryA(MakeScratchFolder("elsewhere").c_str());

  Form2->Help1->Click();  // the tray menu
  // "Open the Help file" on the About sheet, pressed with the mouse.
  HWND sheet = Form2->sTabSheet3->Handle();
  LPARAM at = MAKELPARAM(Form2->sWebLabel2->Left() + 4, Form2->sWebLabel2->Top() + 4);
  SendMessageA(sheet, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(sheet, WM_LBUTTONUP, 0, at);
  // The help button on the caption, pressed with the left button.
  RECT wr, b = Form2->sSkinProvider1->TitleButtonRect(0);
  GetWindowRect(Form2->Handle(), &wr);
  LPARAM title = MAKELPARAM(wr.left + (b.left + b.right) / 2, wr.top + (b.top + b.bottom) / 2);
  SendMessageA(Form2->Handle(), WM_NCLBUTTONDOWN, HTBORDER, title);

  SetCurrentDirectoryA(before);
  HtmlHelpHook = nullptr;
  ASSERT_EQ(calls.size(), 3u);
  for (const Call& c : calls) {
    EXPECT_EQ(c.caller, Application->Handle());
    EXPECT_EQ(c.file, client.Folder + "help.chm");
    EXPECT_EQ(c.command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    EXPECT_EQ(c.data, 0u);
  }
  EXPECT_TRUE(client.Errors.empty());
}

TEST(Help, MissingHelpFileIsNotReported) {
  // The system's own help control, with no help.chm in the program folder.
  ClientApp client;
  client.CreateClientWindows();
  Form2->Help1->Click();
  Form2->sWebLabel2->Click();
  PumpMessagesFor(50);
  EXPECT_TRUE(client.Errors.empty());
}

TEST(Site, WebsiteEntryAndAboutLinksOpenTheConfiguredService) {
  std::vector<TShellCall> calls;
  ShellExecuteHook = [&](const TShellCall& c) { calls.push_back(c); };
  ClientApp client;
  WriteFileBytes(client.Folder + "settings.ini", "[Service]\r\nHost=127.0.0.1:8080\r\n");
  client.CreateClientWindows();
  Form2->VisitWebsite1->Click();
  // The two links, pressed with the left button; the right one opens nothing.
  HWND sheet = Form2->sTabSheet3->Handle();
  for (TsWebLabel* label : {Form2->sWebLabel1, Form2->sWebLabel3}) {
    LPARAM at = MAKELPARAM(label->Left() + 4, label->Top() + 4);
    SendMessageA(sheet, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageA(sheet, WM_RBUTTONUP, 0, at);
    SendMessageA(sheet, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(sheet, WM_LBUTTONUP, 0, at);
  }
  ShellExecuteHook = nullptr;
  ASSERT_EQ(calls.size(), 3u);
  // The site's home page in the browser: no owner window, the verb as the menu gives it.
  EXPECT_EQ(calls[0].Owner, nullptr);
  EXPECT_EQ(calls[0].Verb, "Open");
  EXPECT_EQ(calls[0].File, "http://127.0.0.1:8080/");
  EXPECT_EQ(calls[0].Params, "");
  EXPECT_EQ(calls[0].Dir, "");
  EXPECT_EQ(calls[0].Show, SW_SHOWDEFAULT);
  const char* links[] = {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/faq.html"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i + 1].Owner, Application->Handle());
    EXPECT_EQ(calls[i + 1].Verb, "open");
    EXPECT_EQ(calls[i + 1].File, links[i]);
    EXPECT_EQ(calls[i + 1].Show, SW_SHOWDEFAULT);
  }
  EXPECT_TRUE(client.Errors.empty());
}

TEST(RegistrationInformation, OpensTheLoginWindowAndLeavesAnOpenOneAsItIs) {
  ClientApp client;
  client.CreateClientWindows();
  Form2->Show();
  Form2->sButton3->Click();
  ASSERT_TRUE(IsWindowVisible(Form1->Handle()));
  Form1->sEdit1->SetText("still typing@");
  Form2->Show();  // the main window comes in front of it
  Form2->sButton3->Click();
  EXPECT_EQ(GetForegroundWindow(), Form1->Handle());
  EXPECT_EQ(Form1->sEdit1->Text(), "still typing@");
  EXPECT_TRUE(client.Errors.empty());
}
