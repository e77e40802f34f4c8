// Signing in against the real test service: the login window, the server-list refresh and the
// account page, with the client's windows built as the program builds them.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "client/main.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "client/service.h"
#include "client/settings.h"
#include "platform/inifiles.h"
#include "platform/webview.h"
#include "platform/widetext.h"
#include "tests/win/support/client.h"
#include "tests/win/support/pump.h"
#include "tests/win/support/service.h"

namespace {

using Lines = std::vector<std::string>;

// The tests share one service, so SetUp and several loops call Reset to start without leftover
// request lines or prepared answers.
TestService* Service() { return &TestService::Shared(); }

// Runs `tick` from a thread timer every few milliseconds while the client waits in its own
// loops (a fetch, a modal window). A tick that waits itself is not entered again meanwhile.
class Ticker {
public:
  // The timer belongs to the creating thread and has no window. A tick therefore runs on that same
  // thread, when the client dispatches messages, and can use the windows without locking.
  explicit Ticker(std::function<void()> tick, unsigned ms = 20) : FTick(std::move(tick)) {
    // Set before the timer starts, because Proc finds its object only through this pointer. Two
    // Tickers alive at once would share it, so one must be gone before the next is made.
    current = this;
    // Without a window the id passed in is ignored. The returned id is the one KillTimer needs.
    FTimer = SetTimer(nullptr, 0, ms, Proc);
  }
  ~Ticker() {
    KillTimer(nullptr, FTimer);
    // KillTimer does not remove a WM_TIMER already in the queue. With the pointer cleared, such a
    // late message finds no object and Proc returns.
    current = nullptr;
  }
  int Ticks() const { return FTicks; }

private:
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    Ticker* t = current;
    // A tick may press a button whose handler pumps messages itself. Timer messages dispatched in
    // there are dropped here and are not counted.
    if (!t || t->FBusy) return;
    ++t->FTicks;
    t->FBusy = true;
    t->FTick();
    t->FBusy = false;
  }
  static inline Ticker* current = nullptr;
  std::function<void()> FTick;
  UINT_PTR FTimer = 0;
  int FTicks = 0;
  bool FBusy = false;
};

std::string TargetOf(const std::string& url) {
  return url.substr(url.find('/', std::string("http://").size()));
}
std::string RequestLine(const std::string& url) { return "GET " + TargetOf(url) + " HTTP/1.1"; }

// A port on loopback that nothing listens on.
std::string ClosedPortBaseUrl() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The zeroed address leaves the port at 0, which asks the system to pick a free one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int len = sizeof addr;
  // Reads back the port the system chose, in network byte order. The socket was bound but never
  // put into listening state, and it is closed before the URL is used.
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  closesocket(s);
  WSACleanup();
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

const char kRefusedText[] = "Your registration information is incorrect. Please verify that "
                            "your e-mail and password are entered correctly.";
// These two lists run in parallel: the server at one index here has its address at the same index
// in the next.
const Lines kDemoServers = {"Amsterdam", "London", "New York"};
const Lines kDemoAddresses = {"nl1.vpn.velkmar.example", "uk1.vpn.velkmar.example",
                              "us1.vpn.velkmar.example"};

// A fresh program folder whose settings point the client at the test service, and the five
// client windows built on it.
class SignIn : public testing::Test {
protected:
  // The order matters: the settings file needs the folder that ClientApp provides, and the host
  // must be in the file before the windows are created.
  void SetUp() override {
    Service()->Reset();
    client = std::make_unique<ClientApp>();
    WriteFileBytes(Ini(), "[Options]\r\nStartUp=0\r\n[Service]\r\nHost=" + Service()->Host() +
                              "\r\n");
    client->CreateClientWindows();
    // A fatal failure in SetUp skips the test body, so no test goes on with a client that points
    // at another host.
    ASSERT_EQ(ServiceBaseUrl, Service()->BaseUrl());
  }
  void TearDown() override { client.reset(); }

  std::string Ini() const { return client->Folder + "settings.ini"; }
  // The tests that expect this file to be missing or refused rely on the program folder being
  // fresh for each test.
  std::string PassFile() const { return client->Folder + "OpenVPN\\pass.txt"; }

  // This fills the controls and stores nothing; storing happens when sButton1 is pressed. Call it
  // after Show, because showing a hidden login window reloads both edits from the settings and
  // would overwrite the values.
  static void Enter(const std::string& email, const std::string& password, bool remember) {
    Form1->sEdit1->SetText(email);
    Form1->sEdit2->SetText(password);
    Form1->sCheckBox1->SetChecked(remember);
  }
  static bool Visible(TForm* f) { return IsWindowVisible(f->Handle()) != FALSE; }

  // The service's request lines for one endpoint ("/serv.php"), oldest first.
  static Lines Requests(const std::string& endpoint) {
    // The question mark is part of the prefix, so a request without a query string is not counted,
    // nor is a longer path that merely begins with the endpoint's name.
    Lines out;
    for (const std::string& line : Service()->RequestLines())
      if (line.rfind("GET " + endpoint + "?", 0) == 0) out.push_back(line);
    return out;
  }
  // The account check and server-list requests in the order they came.
  static Lines SignInRequests() {
    // One list for both endpoints keeps their order relative to each other, which two separate
    // calls of Requests would lose.
    Lines out;
    for (const std::string& line : Service()->RequestLines())
      if (line.rfind("GET /checkreg.php?", 0) == 0 || line.rfind("GET /serv.php?", 0) == 0)
        out.push_back(line);
    return out;
  }
  static Lines Items(TStrings& list) {
    Lines out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
  // Built from PageBaseUrl, not ServiceBaseUrl, so the expected page stays the same while a test
  // points the service URL at a closed port.
  static std::wstring NoConnectionPage() {
    return WideFromAnsi(NoConnectionPageUrl(PageBaseUrl));
  }
  // Uses ServiceBaseUrl as it is at the time of the call; a test that changed it must restore it
  // first.
  static std::wstring AccountPage(const std::string& email, const std::string& password) {
    return WideFromAnsi(AccountPageUrl(ServiceBaseUrl, email, password));
  }

  std::unique_ptr<ClientApp> client;
};

// While the refused-account message is shown modally: what the user sees then, and "OK".
struct ModalMessage {
  // Create this before pressing the login button, since that click does not return until the
  // message is closed. The ticker is the last member, so the fields it writes are initialised
  // before it starts and outlive it. Its lambda holds this object's address, so the object must
  // stay where it is.
  int shown = 0;
  std::string text;
  bool loginVisible = false;
  std::string storedEmail, storedPassword;
  Ticker ticker{[this] {
    if (!Form5->IsModal()) return;
    ++shown;
    text = Form5->sLabel1->Caption();
    loginVisible = IsWindowVisible(Form1->Handle());
    // The "?" default separates a missing key from an e-mail stored as empty.
    storedEmail = SettingsFile->ReadString("Options", "email", "?");
    storedPassword = ReadRememberedPassword(*SettingsFile);
    // Ends the modal loop so that the test's own click on the login button can return. The tests
    // expect shown to be 1, which also proves the message did not come up twice.
    Form5->sButton1->Click();
  }};
};

TEST_F(SignIn, AcceptedAccountWritesTheCredentialsOpensTheAccountAndListsTheServers) {
  const struct {
    std::string email, password;
    bool remember;
    Lines servers;
  } cases[] = {
      {"demo@velkmar.com", "demo-pass", true, kDemoServers},
      // The program runs with UTF-8 as its code page: an accented letter is two bytes.
      {"odd+mail@example.com", "p&ss #+%=\\ w\xC3\xA9rd", false, {"Zurich"}},
  };
  // The second round starts with the first round's servers still in the lists, so it also shows
  // that a new answer replaces them rather than adding to them.
  for (const auto& c : cases) {
    Form1->Show();
    Enter(c.email, c.password, c.remember);
    // Done after showing and filling the window, so that the request lines compared below come
    // from this login alone.
    Service()->Reset();
    bool statusShownDuringCheck = false;
    {
      // The status window is gone again by the time Click returns, so it has to be observed from
      // inside the wait. The |= keeps a single sighting.
      Ticker t([&] { statusShownDuringCheck |= Visible(Form6); }, 5);
      ServiceAnswer slow;  // the natural answer, a little later (long enough on a busy machine)
      slow.delay = 1.0;
      slow.body = "OK";
      slow.times = 1;
      Service()->Answer("/checkreg.php", slow);
      Form1->sButton1->Click();
    }
    // The message operand is evaluated only when the expectation fails, and then the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(client->Errors.empty()) << client->Errors.front();
    // The file gets the password even when it is not to be remembered; the box affects only the
    // settings file.
    EXPECT_EQ(ReadFileBytes(PassFile()), c.email + "\r\n" + c.password + "\r\n");
    EXPECT_EQ(SettingsFile->ReadString("Options", "email", "?"), c.email);
    EXPECT_EQ(ReadRememberedPassword(*SettingsFile), c.remember ? c.password : "");
    EXPECT_NE(Form2->sLabel5->Caption().find("E-mail: " + c.email), std::string::npos);
    EXPECT_EQ(Form2->web1->LastNavigateUrl(), AccountPage(c.email, c.password));
    EXPECT_EQ(Form2->web1->RefreshCount(), 0);  // a navigation only, no forced reload
    // Exactly one check followed by one list request. Both carry the same credentials, encoded by
    // the client's own URL functions.
    EXPECT_EQ(SignInRequests(),
              (Lines{RequestLine(AccountCheckUrl(ServiceBaseUrl, c.email, c.password)),
                     RequestLine(ServerListUrl(ServiceBaseUrl, c.email, c.password))}));
    EXPECT_EQ(Items(*ServerNames), c.servers);
    EXPECT_EQ(Items(Form2->sComboBox1->Items()), c.servers);
    EXPECT_EQ(Form2->sComboBox1->ItemIndex(), 0);
    EXPECT_TRUE(statusShownDuringCheck);
    EXPECT_FALSE(Visible(Form6));
    EXPECT_FALSE(Visible(Form1));
  }
}

TEST_F(SignIn, RefusedAccountShowsTheMessageModallyAndKeepsAnEarlierCredentialsFile) {
  // Written beforehand so that a refused login which created or truncated the file would be
  // noticed.
  WriteFileBytes(PassFile(), "earlier@example.com\r\nearlier\r\n");
  Form1->Show();
  Enter("user@example.com", "wrong", true);
  // The count is taken before the login because earlier navigations also count; the test compares
  // against it instead of expecting zero.
  const int navigations = Form2->web1->NavigateCount();
  ModalMessage m;
  Form1->sButton1->Click();
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.text, kRefusedText);
  EXPECT_TRUE(m.loginVisible);
  // Both settings were written before the check; the wrong password stays remembered.
  EXPECT_EQ(m.storedEmail, "user@example.com");
  // Read while the message was still open, which shows that the password was stored before the
  // answer was acted on.
  EXPECT_EQ(m.storedPassword, "wrong");
  EXPECT_EQ(ReadRememberedPassword(*SettingsFile), "wrong");
  EXPECT_EQ(ReadFileBytes(PassFile()), "earlier@example.com\r\nearlier\r\n");
  EXPECT_TRUE(Visible(Form1));
  EXPECT_FALSE(Visible(Form5));
  EXPECT_FALSE(Visible(Form6));
  EXPECT_EQ(Form2->web1->NavigateCount(), navigations);
  EXPECT_TRUE(Requests("/serv.php").empty());
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(SignIn, AnyOtherAnswerOrAFailedCheckShowsTheNoConnectionPage) {
  struct Case {
    const char* what;
    ServiceAnswer answer;
    // Set for the case that needs no answer at all: the client is pointed at a closed port
    // instead.
    bool refusedPort = false;
  };
  std::vector<Case> cases(9);
  cases[0] = {"OK and a line break", {}};
  cases[0].answer.body = "OK\r\n";
  cases[1] = {"lower case", {}};
  cases[1].answer.body = "ok";
  cases[2] = {"a blank before", {}};
  cases[2].answer.body = " OK";
  cases[3] = {"empty body", {}};
  cases[4] = {"status 500 with OK", {}};
  cases[4].answer.status = 500;
  // The body alone would pass as an acceptance, so this case shows that the status counts too.
  cases[4].answer.body = "OK";
  cases[5] = {"redirect", {}};
  cases[5].answer.status = 302;
  cases[5].answer.location = Service()->BaseUrl() + "/checkreg.php?email=demo@velkmar.com";
  cases[6] = {"connection closed without a reply", {}};
  cases[6].answer.close = true;
  cases[7] = {"reply cut short", {}};
  // If such a reply is cut in the middle, what arrives reads "OK". The client has to notice the
  // missing part and not judge by the received bytes alone.
  cases[7].answer.body = "OKOK";
  cases[7].answer.truncate = true;
  cases[8] = {"nothing listens on the port", {}, true};
  for (const Case& c : cases) {
    Service()->Reset();
    Service()->Answer("/checkreg.php", c.answer);
    // ServiceBaseUrl is a global of the client and is read when the login runs, so it is changed
    // before the click and put back right after it, ahead of the checks and the next round.
    if (c.refusedPort) ServiceBaseUrl = ClosedPortBaseUrl();
    Form1->Show();
    Enter("demo@velkmar.com", "demo-pass", true);
    const int navigations = Form2->web1->NavigateCount();
    bool messageShown = false;
    {
      Ticker t([&] { messageShown |= Visible(Form5); });
      Form1->sButton1->Click();
    }
    ServiceBaseUrl = Service()->BaseUrl();
    // Exactly one more navigation: the failure page is opened once, and the account page is not
    // opened before it.
    EXPECT_EQ(Form2->web1->NavigateCount(), navigations + 1) << c.what;
    EXPECT_EQ(Form2->web1->LastNavigateUrl(), NoConnectionPage()) << c.what;
    EXPECT_FALSE(FileExists(PassFile())) << c.what;
    EXPECT_TRUE(Visible(Form1)) << c.what;
    EXPECT_FALSE(Visible(Form6)) << c.what;
    EXPECT_FALSE(messageShown) << c.what;
    EXPECT_TRUE(Requests("/serv.php").empty()) << c.what;
    // The box still has its initial placeholder, because no server list was asked for in any of
    // the rounds.
    EXPECT_EQ(Form2->sComboBox1->Text(), "[please login first]") << c.what;
  }
  EXPECT_TRUE(client->Errors.empty()) << client->Errors.front();
}

TEST_F(SignIn, AStalledServiceFailsTheCheckWhileTheWindowsKeepAnswering) {
  ServiceAnswer stall;
  stall.body = "OK";
  stall.stall = 60;  // the status line and half the body, then nothing
  Service()->Answer("/checkreg.php", stall);
  Form1->Show();
  Enter("demo@velkmar.com", "demo-pass", false);
  bool statusShown = false;
  Ticker t([&] { statusShown |= Visible(Form6); }, 100);
  // Meanwhile another thread keeps asking the login window something, with a short limit.
  std::atomic<bool> done{false};
  // Atomic because the asking thread writes these counters while the test's thread owns the
  // windows.
  std::atomic<int> answered{0}, unanswered{0};
  // Fetched before the thread starts, so that thread works with a plain handle and does not touch
  // the form object.
  HWND login = Form1->Handle();
  std::atomic<bool> finished{false};
  std::thread asker([&] {
    // A message sent from another thread is answered only when the window's own thread retrieves
    // messages. Each success therefore proves that the client was pumping at that moment.
    while (!done) {
      DWORD_PTR r = 0;
      (SendMessageTimeoutA(login, WM_NULL, 0, 0, SMTO_BLOCK, 2000, &r) ? answered : unanswered)++;
      Sleep(100);
    }
    finished = true;
  });
  Form1->sButton1->Click();
  done = true;
  // The asker may still be inside SendMessageTimeoutA, waiting for this thread. Joining at once
  // would leave that call unanswered until its 2000 ms limit and count it as a failure, so
  // messages are pumped until the thread has finished.
  PumpMessagesUntil([&] { return finished.load(); }, 2000);
  asker.join();
  // At one tick per 100 ms, 5 s would give about 50; asking for 20 leaves room for a slow machine.
  EXPECT_GE(t.Ticks(), 20);  // the wait is the 5 s time limit
  EXPECT_GE(answered, 20);
  EXPECT_EQ(unanswered, 0);
  EXPECT_TRUE(statusShown);
  EXPECT_FALSE(Visible(Form6));
  EXPECT_EQ(Form2->web1->LastNavigateUrl(), NoConnectionPage());
  EXPECT_FALSE(FileExists(PassFile()));
  EXPECT_TRUE(Visible(Form1));
}

TEST_F(SignIn, WithoutRememberPasswordTheStoredPasswordIsErasedBeforeTheCheck) {
  // Stored before the window is shown, which is what ticks the box checked below.
  WriteRememberedPassword(*SettingsFile, "old password");
  Form1->Show();
  EXPECT_TRUE(Form1->sCheckBox1->Checked());
  Form1->sCheckBox1->SetChecked(false);
  Form1->sEdit1->SetText("demo@velkmar.com");
  Form1->sEdit2->SetText("demo-pass");
  ServiceAnswer slow;
  slow.delay = 0.3;
  slow.body = "OK";
  Service()->Answer("/checkreg.php", slow);
  // Three outcomes stay distinguishable: "?" means no tick ran, "missing" that the key was
  // deleted, and an empty string that the key was kept but emptied.
  std::string storedDuringCheck = "?";
  {
    Ticker t([&] { storedDuringCheck = SettingsFile->ReadString("Options", "pwd", "missing"); });
    Form1->sButton1->Click();
  }
  EXPECT_EQ(storedDuringCheck, "");
  EXPECT_EQ(SettingsFile->ReadString("Options", "pwd", "missing"), "");
  EXPECT_EQ(ReadFileBytes(PassFile()), "demo@velkmar.com\r\ndemo-pass\r\n");
  // Shown again, the window has no password, and the account page asks for the login.
  Form1->Show();
  EXPECT_EQ(Form1->sEdit2->Text(), "");
  EXPECT_EQ(Form1->sEdit1->Text(), "demo@velkmar.com");
}

TEST_F(SignIn, AnEmptyEmailIsStoredEmptyAndStillChecked) {
  // Label and tab captions are noted before the login so that a refused one can be shown to leave
  // them alone.
  const std::string label = Form2->sLabel5->Caption();
  const auto tabs = Form2->sPageControl1->TabCaptions();
  Form1->Show();
  Enter("", "x", false);
  ModalMessage m;
  Form1->sButton1->Click();
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(SettingsFile->ReadString("Options", "email", "missing"), "");
  EXPECT_EQ(Form2->sLabel5->Caption(), label);
  EXPECT_EQ(Form2->sPageControl1->TabCaptions(), tabs);
  // The key is sent with nothing after the equals sign; an empty e-mail is neither left out nor
  // stopped before the request.
  EXPECT_EQ(Requests("/checkreg.php"), Lines{"GET /checkreg.php?email=&pass=x HTTP/1.1"});
}

TEST_F(SignIn, LoginPressedWhileTheWindowIsHidden) {
  // Refused: the message stands on its own.
  Enter("user@example.com", "wrong", false);
  {
    // The inner scope ends this object's ticker before the second half creates its own, since only
    // one Ticker can be current.
    ModalMessage m;
    Form1->sButton1->Click();
    EXPECT_EQ(m.shown, 1);
    EXPECT_FALSE(m.loginVisible);
  }
  // Accepted: the same steps, and the window was never seen.
  Enter("user@example.com", "secret", false);
  bool everVisible = false;
  {
    // Sampled every 5 ms, because a window that was shown briefly and hidden again would not be
    // noticed after the click.
    Ticker t([&] { everVisible |= Visible(Form1); }, 5);
    Form1->sButton1->Click();
  }
  EXPECT_FALSE(everVisible);
  EXPECT_FALSE(Visible(Form1));
  EXPECT_EQ(ReadFileBytes(PassFile()), "user@example.com\r\nsecret\r\n");
  EXPECT_EQ(Items(Form2->sComboBox1->Items()), Lines{"Frankfurt"});
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(SignIn, ASecondLoginDuringTheCheckRunsInsideTheFirstAndEndsFirst) {
  ServiceAnswer slow;
  slow.delay = 1.0;
  slow.body = "OK";
  slow.times = 1;  // the second check gets the service's own answer at once
  Service()->Answer("/checkreg.php", slow);
  Form1->Show();
  Enter("demo@velkmar.com", "demo-pass", true);
  bool nestedRan = false, nestedEndedWhileFirstWaited = false;
  {
    Ticker t([&] {
      if (nestedRan) return;
      // Set before the click, so that ticks arriving after the nested login do not start a third
      // one.
      nestedRan = true;
      // Runs a whole login, from check to server list, inside this tick, while the outer click is
      // still waiting for its delayed answer.
      Form1->sButton1->Click();
      // Two checks but one list request means the nested login has completed and the outer one has
      // not yet got past its check.
      nestedEndedWhileFirstWaited = Requests("/checkreg.php").size() == 2 &&
                                    Requests("/serv.php").size() == 1 && !Visible(Form1);
    });
    Form1->sButton1->Click();
  }
  EXPECT_TRUE(nestedEndedWhileFirstWaited);
  const std::string check = RequestLine(AccountCheckUrl(ServiceBaseUrl, "demo@velkmar.com",
                                                        "demo-pass"));
  const std::string list = RequestLine(ServerListUrl(ServiceBaseUrl, "demo@velkmar.com",
                                                     "demo-pass"));
  // The first list request belongs to the nested login, the second to the outer one, which carries
  // on normally when its answer arrives.
  EXPECT_EQ(SignInRequests(), (Lines{check, check, list, list}));
  EXPECT_EQ(Items(Form2->sComboBox1->Items()), kDemoServers);
  EXPECT_EQ(Items(*ServerAddresses), kDemoAddresses);
  EXPECT_FALSE(Visible(Form1));
  EXPECT_FALSE(Visible(Form6));
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(SignIn, ACredentialsFileThatCannotBeCreatedEndsTheLoginWithTheFileError) {
  // The order matters: the first round removes the folder and the second creates it again to put
  // the locked file inside.
  for (const char* what : {"OpenVPN folder missing", "file locked"}) {
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (std::string(what) == "file locked") {
      CreateDirectoryA((client->Folder + "OpenVPN").c_str(), nullptr);
      // A share mode of 0 makes any other attempt to open the file fail while this handle is open.
      // CREATE_ALWAYS leaves it empty, which the last check of the test relies on.
      lock = CreateFileA(PassFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    } else {
      // RemoveDirectoryA succeeds only on an empty folder, so this round has to come before
      // anything is written there.
      ASSERT_TRUE(RemoveDirectoryA((client->Folder + "OpenVPN").c_str()));
    }
    // The error list accumulates over the rounds, and exactly one entry is expected for each.
    client->Errors.clear();
    Service()->Reset();
    Form1->Show();
    Enter("demo@velkmar.com", "demo-pass", true);
    const int navigations = Form2->web1->NavigateCount();
    // A user's press: the error leaves the handler for the framework's error box.
    SendMessageA(Form1->sButton1->Handle(), BM_CLICK, 0, 0);
    // Closed ahead of the ASSERT, which would leave the function on failure with the file still
    // locked.
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    ASSERT_EQ(client->Errors.size(), 1u) << what;
    const std::string prefix = "Cannot create file \"" + PassFile() + "\". ";
    EXPECT_EQ(client->Errors[0].substr(0, prefix.size()), prefix) << what;
    EXPECT_GT(client->Errors[0].size(), prefix.size() + 2) << what;  // the system's reason
    EXPECT_EQ(client->Errors[0].find("demo-pass"), std::string::npos) << what;
    // The e-mail is stored before the credentials file is attempted, so it remains although the
    // login ended with an error.
    EXPECT_EQ(SettingsFile->ReadString("Options", "email", ""), "demo@velkmar.com") << what;
    EXPECT_EQ(Form2->web1->NavigateCount(), navigations) << what;
    EXPECT_TRUE(Requests("/serv.php").empty()) << what;
    EXPECT_TRUE(Visible(Form1)) << what;
    EXPECT_FALSE(Visible(Form6)) << what;
  }
  EXPECT_EQ(ReadFileBytes(PassFile()), "");  // the locked file was not written
}

TEST_F(SignIn, ShowingReloadsTheEditsAndOnlyAStoredPasswordTicksTheBox) {
  SettingsFile->WriteString("Options", "email", "a@example.com");
  WriteRememberedPassword(*SettingsFile, "stored pw");
  Form1->Show();
  // The window was hidden while the settings were written, so these values come from the reload
  // that showing it performs.
  EXPECT_EQ(Form1->sEdit1->Text(), "a@example.com");
  EXPECT_EQ(Form1->sEdit2->Text(), "stored pw");
  EXPECT_TRUE(Form1->sCheckBox1->Checked());

  // Showing a visible window changes nothing in it.
  Form1->sCheckBox1->SetChecked(false);
  Form1->sEdit1->SetText("typed");
  Form1->Show();
  EXPECT_EQ(Form1->sEdit1->Text(), "typed");
  EXPECT_FALSE(Form1->sCheckBox1->Checked());

  // "Cancel" hides and stores nothing; the next showing reloads and ticks again.
  const std::string before = ReadFileBytes(Ini());
  Form1->sButton2->Click();
  EXPECT_FALSE(Visible(Form1));
  // Compared as whole file bytes, so a change to any key would be noticed, not just to the e-mail
  // or password.
  EXPECT_EQ(ReadFileBytes(Ini()), before);
  EXPECT_FALSE(Form1->sCheckBox1->Checked());
  Form1->Show();
  EXPECT_EQ(Form1->sEdit1->Text(), "a@example.com");
  EXPECT_TRUE(Form1->sCheckBox1->Checked());

  // No stored password never unticks the box; the caption's close button hides like "Cancel".
  WriteRememberedPassword(*SettingsFile, "");
  SendMessageA(Form1->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Visible(Form1));
  Form1->Show();
  EXPECT_EQ(Form1->sEdit2->Text(), "");
  // The tick was left over from the previous showing. An empty stored password clears the edit but
  // leaves the box as it was.
  EXPECT_TRUE(Form1->sCheckBox1->Checked());
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(SignIn, EnterAndEscPressNeitherButton) {
  Form1->Show();
  Enter("demo@velkmar.com", "demo-pass", true);
  for (TsEdit* edit : {Form1->sEdit1, Form1->sEdit2}) {
    SetFocus(edit->Handle());  // the password edit's focus handler only repaints the box
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
      // Posted rather than sent, so the keys pass through the application's message loop, where a
      // form would translate Enter or Esc into a button press.
      PostMessageA(edit->Handle(), WM_KEYDOWN, key, 0);
      PostMessageA(edit->Handle(), WM_KEYUP, key, 0xC0000000);
      Application->ProcessMessages();
    }
  }
  PumpMessagesFor(100);
  EXPECT_TRUE(Visible(Form1));
  EXPECT_TRUE(Service()->RequestLines().empty());
  // A fresh settings file has no e-mail key, and a login writes it first, so the default coming
  // back shows that the login handler did not run.
  EXPECT_EQ(SettingsFile->ReadString("Options", "email", "missing"), "missing");
  EXPECT_TRUE(Form1->sCheckBox1->Checked());
}

// ---- The server list and the account page ----

class ServerList : public SignIn {
protected:
  // Outside a running fetch, the click returns when the lists have been filled or emptied, so
  // results can be checked right after it. During a fetch it only requests another run.
  void Refresh() { Form2->sSpeedButton2->Click(); }
  // The lists and the box agree: the box holds the names, or only a placeholder with both
  // lists empty; the first item is selected.
  void ExpectServers(const Lines& names, const Lines& addresses, const char* what) {
    // Names and addresses are compared separately because they are held in two lists that must
    // stay the same length; index 0 is expected even when the box holds just the placeholder.
    EXPECT_EQ(Items(*ServerNames), names) << what;
    EXPECT_EQ(Items(*ServerAddresses), addresses) << what;
    EXPECT_EQ(Items(Form2->sComboBox1->Items()),
              names.empty() ? Lines{"[no connection available]"} : names) << what;
    EXPECT_EQ(Form2->sComboBox1->ItemIndex(), 0) << what;
  }
};

TEST_F(ServerList, FillsTheBoxAndTheListsFromTheAnswer) {
  // In the last case, a lone carriage return also ends a line. Blanks at the very start are
  // dropped, but those around the semicolon and at the line's end stay: "  First ; one " gives
  // "First " and " one ". A line without a semicolon becomes an address with an empty name.
  const struct {
    const char* what;
    std::string body;
    Lines names, addresses;
  } cases[] = {
      {"empty", "", {}, {}},
      {"blanks and line breaks only", " \r\n\t\r\n \n", {}, {}},
      {"two lines, a blank one between", "A;a.example\r\n\r\nB;b.example\r\n", {"A", "B"},
       {"a.example", "b.example"}},
      {"blanks around ';', a name with '[', no ';'",
       "  First ; one \r\n[Special];sp.example\rhost 1194\n",
       {"First ", "[Special]", ""}, {" one ", "sp.example", "host 1194"}},
  };
  Enter("e@x.example", "p w", false);
  for (const auto& c : cases) {
    ServiceAnswer a;
    a.body = c.body;
    Service()->Answer("/serv.php", a);
    const int navigations = Form2->web1->NavigateCount();
    Refresh();
    ExpectServers(c.names, c.addresses, c.what);
    EXPECT_EQ(Form2->web1->NavigateCount(), navigations) << c.what;  // the page stays
  }
  // The edits as they stand; an empty e-mail keeps its key.
  Enter("", "", false);
  Refresh();
  // The service is not reset between the rounds, so front() is the request of the first case and
  // back() the one made with empty edits. The blank in "p w" is sent as %20.
  EXPECT_EQ(Requests("/serv.php").front(), "GET /serv.php?email=e@x.example&pass=p%20w HTTP/1.1");
  EXPECT_EQ(Requests("/serv.php").back(), "GET /serv.php?email=&pass= HTTP/1.1");
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(ServerList, AMegabyteAnswerListsEveryServer) {
  ServiceAnswer a;
  a.body = "Server name;host.example\r\n";
  // The line has 26 bytes, and 1048576 / 26 rounds down to 40329. Adding one gives 40330 lines, or
  // 1048580 bytes, just over a megabyte.
  a.repeat = 1024 * 1024 / static_cast<int>(a.body.size()) + 1;
  Service()->Answer("/serv.php", a);
  Refresh();
  // The two list counts are asserted, not merely expected, because the last entry is indexed
  // further down.
  ASSERT_EQ(ServerNames->Count(), a.repeat);
  ASSERT_EQ(ServerAddresses->Count(), a.repeat);
  EXPECT_EQ(Form2->sComboBox1->Items().Count(), a.repeat);
  EXPECT_EQ(Form2->sComboBox1->Items()[a.repeat - 1], "Server name");
  EXPECT_EQ((*ServerAddresses)[a.repeat - 1], "host.example");
  EXPECT_EQ(Form2->sComboBox1->ItemIndex(), 0);
}

TEST_F(ServerList, AFailureEmptiesTheListsAndASuccessReplacesThePlaceholder) {
  Enter("demo@velkmar.com", "demo-pass", false);
  std::vector<std::pair<const char*, ServiceAnswer>> failures(4);
  failures[0].first = "status 500";
  failures[0].second.status = 500;
  // A well-formed list under a failing status: the lists must end up empty although the body could
  // be parsed.
  failures[0].second.body = "A;a.example";
  failures[1].first = "redirect";
  failures[1].second.status = 302;
  failures[1].second.location = "/serv.php";
  failures[2].first = "connection closed";
  failures[2].second.close = true;
  failures[3].first = "nothing listens on the port";
  for (const auto& [what, answer] : failures) {
    Service()->Reset();
    // Each round first fills the lists, so that the failure has something to empty. This also
    // checks that a success replaces the placeholder left by the previous round.
    Refresh();
    ExpectServers(kDemoServers, kDemoAddresses, "success before the failure");

    if (std::string(what) == "nothing listens on the port") ServiceBaseUrl = ClosedPortBaseUrl();
    else Service()->Answer("/serv.php", answer);
    const int navigations = Form2->web1->NavigateCount();
    Refresh();
    // Restored before the checks so that the next round's first refresh reaches the test service
    // again.
    ServiceBaseUrl = Service()->BaseUrl();
    ExpectServers({}, {}, what);
    EXPECT_EQ(Form2->web1->NavigateCount(), navigations + 1) << what;
    EXPECT_EQ(Form2->web1->LastNavigateUrl(), NoConnectionPage()) << what;
  }
  Service()->Reset();
  Refresh();
  ExpectServers(kDemoServers, kDemoAddresses, "success after the failure");
  EXPECT_TRUE(client->Errors.empty());
}

TEST_F(ServerList, ARefreshAskedForDuringTheWaitRunsOnceMoreWithTheEditsThen) {
  ServiceAnswer slow;
  slow.delay = 1.0;
  slow.body = "Stale;stale.example";
  // Used up by the first request, so the repeated one gets the service's own list for the edits at
  // that time.
  slow.times = 1;
  Service()->Answer("/serv.php", slow);
  Enter("user@example.com", "secret", true);
  size_t requestsWhileWaiting = 0;
  bool asked = false;
  std::set<std::string> boxTexts;
  {
    Ticker t([&] {
      boxTexts.insert(Form2->sComboBox1->Text());
      // Waits until the first request has reached the service, so that the click and the login
      // below fall inside its wait.
      if (asked || Requests("/serv.php").empty()) return;
      asked = true;
      // A click, then a login that presses the button itself, with other edits.
      Refresh();
      Form1->sEdit1->SetText("demo@velkmar.com");
      Form1->sEdit2->SetText("demo-pass");
      // The account check runs to its end inside this tick, but the refresh the login asks for at
      // its end is only noted, as the count taken next shows.
      Form1->sButton1->Click();
      requestsWhileWaiting = Requests("/serv.php").size();
    });
    Refresh();
    // The ticks sample only while messages are dispatched, so the final text is added here by
    // hand.
    boxTexts.insert(Form2->sComboBox1->Text());
  }
  ASSERT_TRUE(asked);
  EXPECT_EQ(requestsWhileWaiting, 1u);  // neither ran a request inside the wait
  // The two refreshes asked for during the wait are merged into one further request. It uses the
  // edits as they are when it starts, not as they were at the click.
  EXPECT_EQ(Requests("/serv.php"),
            (Lines{RequestLine(ServerListUrl(ServiceBaseUrl, "user@example.com", "secret")),
                   RequestLine(ServerListUrl(ServiceBaseUrl, "demo@velkmar.com", "demo-pass"))}));
  ExpectServers(kDemoServers, kDemoAddresses, "after the overlapping refreshes");
  EXPECT_EQ(boxTexts.count("Stale"), 0u);  // the superseded answer never reached the box
  EXPECT_FALSE(Visible(Form1));
  EXPECT_TRUE(client->Errors.empty());

  // The refresh after them runs as usual.
  Refresh();
  // One superseded request, one repeat and this one: no request for another run was left over.
  EXPECT_EQ(Requests("/serv.php").size(), 3u);
}

TEST_F(ServerList, TheAccountPageNeedsBothCredentials) {
  for (auto [email, password] : {std::pair{"", "pw"}, std::pair{"a@example.com", ""}}) {
    // Hidden first, so that a visible window afterwards can only come from the click. Filling the
    // edits comes after it, since the previous round's click showed the window and reloaded them.
    Form1->Hide();
    Enter(email, password, false);
    const int navigations = Form2->web1->NavigateCount();
    Form2->sSpeedButton3->Click();
    EXPECT_TRUE(Visible(Form1)) << email << "/" << password;
    EXPECT_EQ(Form2->web1->NavigateCount(), navigations);
    EXPECT_EQ(Form2->web1->RefreshCount(), 0);
  }
  Form1->Hide();
  // The ampersand has to arrive as %26, or it would end the pass parameter and begin another one.
  Enter("a@example.com", "p&w", false);
  Form2->sSpeedButton3->Click();
  EXPECT_FALSE(Visible(Form1));
  EXPECT_EQ(Form2->web1->LastNavigateUrl(),
            WideFromAnsi(Service()->BaseUrl() +
                         "/info.php?email=a@example.com&pass=p%26w&ver=1&cl=2"));
  // Unlike a login, which only navigates, this button also forces a complete reload. The count was
  // still 0 after the two attempts with a missing credential.
  EXPECT_EQ(Form2->web1->RefreshCount(), 1);
  EXPECT_EQ(Form2->web1->LastRefreshLevel(), REFRESH_COMPLETELY);
  EXPECT_TRUE(client->Errors.empty());
}

} // namespace
