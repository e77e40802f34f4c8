// The window framework's forms and controls driven as a user and as the program drive them.
#include "platform/antifreeze.h"
#include "platform/shell.h"
#include "platform/stdctrls.h"
#include "platform/timer.h"
#include "client/info.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "tests/win/support/client.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// A form that logs its own events. BindComponents installs the recording handlers, so a test that
// later assigns its own OnShow replaces the recording too, and no further "show" entries appear.
class TTestForm : public TForm {
public:
  using TForm::TForm;
  TsButton* ok = nullptr;
  std::vector<std::string> events;
  // Starts as true, so a false reading proves both that the handler ran and that the window was
  // still hidden then.
  bool visibleInOnShow = true;
  // Read at each close query, so a test can refuse one close and allow the next on the same form.
  bool refuseClose = false;

protected:
  void BindComponents() override {
    // The cast gives null if the layout has no TsButton of that name.
    ok = dynamic_cast<TsButton*>(FindComponent("ok"));
    OnShow = [this](TObject*) {
      visibleInOnShow = IsWindowVisible(Handle());
      events.push_back("show");
    };
    OnCloseQuery = [this](TObject*, bool& can) {
      events.push_back("closequery");
      // The answer is only ever turned to false; otherwise it stays as the caller set it.
      if (refuseClose) can = false;
    };
  }
};

// Tests rely on these numbers: the client area is 300 by 200, ModalResult 1 is what ShowModal must
// return as mrOk, and the link's position gives the point that is pressed.
const char kLayout[] =
    "TTestForm F\n"
    "  Caption = \"Test window\"\n"
    "  BorderStyle = bsSingle\n"
    "  Position = poScreenCenter\n"
    "  ClientWidth = 300\n"
    "  ClientHeight = 200\n"
    "  TsButton ok\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Caption = \"OK\"\n"
    "    ModalResult = 1\n"
    "  TsSpeedButton speed\n"
    "    Left = 100\n"
    "    Top = 10\n"
    "    Grayed = True\n"
    "  TsCheckBox box\n"
    "    Left = 10\n"
    "    Top = 50\n"
    "    Caption = \"Tick\"\n"
    "  TsWebLabel link\n"
    "    Left = 10\n"
    "    Top = 100\n"
    "    URL = \"http://127.0.0.1:1/faq.html\"\n"
    "    Caption = \"A link\"\n";

// Uses the global Application, so the ClientApp must be built first. Every form is offered as the
// main form, but the first one keeps that role, so the order of calls decides which window is the
// main one.
TTestForm* MakeForm(TComponent* owner) {
  auto* f = new TTestForm(owner);
  Application->AdoptMainForm(f);
  f->LoadLayoutText(kLayout, "TTestForm");
  return f;
}

} // namespace

TEST(Forms, OnShowRunsBeforeTheWindowIsOnScreenAndItsErrorDoesNotStopTheShowing) {
  ClientApp client;
  TTestForm* f = MakeForm(client.App.get());
  EXPECT_FALSE(f->Visible());
  f->Show();
  EXPECT_FALSE(f->visibleInOnShow);
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  f->Show();  // already visible: only brought to the front
  // Still a single entry after two calls of Show, so OnShow did not run for the window that was
  // already visible.
  EXPECT_EQ(f->events, std::vector<std::string>{"show"});
  f->Hide();
  f->OnShow = [](TObject*) { throw Exception("Show failed"); };
  f->Show();
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  // The exception text has no full stop; the one seen here is added on the way to the error box.
  EXPECT_EQ(client.Errors, std::vector<std::string>{"Show failed."});
  RECT rc;
  GetClientRect(f->Handle(), &rc);
  EXPECT_EQ(rc.right, 300);
  EXPECT_EQ(rc.bottom, 200);
}

TEST(Forms, OnlyTheMainWindowGetsItsSystemWindowAtCreationTheOthersWhenFirstShown) {
  ClientApp client;
  client.CreateClientWindows();
  EXPECT_TRUE(Form2->HandleAllocated());
  for (TForm* f : std::initializer_list<TForm*>{Form4, Form5, Form6})
    EXPECT_FALSE(f->HandleAllocated()) << f->Name;
  // Shown later, the notice has its controls and belongs to the main window.
  Form4->Show();
  ASSERT_TRUE(IsWindowVisible(Form4->Handle()));
  // For a top-level window GW_OWNER names the owner, which keeps the notice above the main window.
  EXPECT_EQ(GetWindow(Form4->Handle(), GW_OWNER), Form2->Handle());
  HWND ok = Form4->sButton1->Handle();
  EXPECT_EQ(GetAncestor(ok, GA_ROOT), Form4->Handle());
  // IsWindowVisible also requires every parent to be visible, so this covers the whole chain up to
  // the form.
  EXPECT_TRUE(IsWindowVisible(ok));
  char text[32] = "";
  GetWindowTextA(ok, text, sizeof text);
  EXPECT_STREQ(text, "OK");
  Form4->Hide();
}

TEST(Forms, OnCreateErrorIsShownAndTheWindowExists) {
  ClientApp client;
  TTestForm* f = MakeForm(client.App.get());
  f->OnCreate = [](TObject*) { throw Exception("Failed to set data for 'Velkmar'"); };
  f->DoCreate();
  EXPECT_EQ(client.Errors, std::vector<std::string>{"Failed to set data for 'Velkmar'."});
  EXPECT_TRUE(IsWindow(f->Handle()));
}

TEST(Forms, ShowModalKeepsTimersAndPostedMessagesRunningUntilAButtonEndsIt) {
  ClientApp client;
  TTestForm* main = MakeForm(client.App.get());  // the first form: the main window
  TTestForm* dialog = MakeForm(client.App.get());
  main->Show();
  int ticks = 0;
  bool posted = false, mainDisabledMeanwhile = false;
  TTimer timer(client.App.get());
  timer.SetInterval(50);
  // ShowModal does not return until the dialog ends, so everything that happens meanwhile is
  // driven from this handler. If the modal loop did not deliver timer messages, the test would
  // hang.
  timer.OnTimer = [&](TObject*) {
    // Posted on the first tick, which leaves three more ticks for it to run before the fourth
    // presses OK.
    if (++ticks == 1) PostToWindowThread([&] { posted = true; });
    if (ticks == 4) {
      // Has to be sampled here, because the main window is enabled again by the time ShowModal
      // returns.
      mainDisabledMeanwhile = !IsWindowEnabled(main->Handle());
      SendMessageA(dialog->ok->Handle(), BM_CLICK, 0, 0);  // the user presses OK
    }
  };
  int result = dialog->ShowModal();
  EXPECT_EQ(result, mrOk);
  EXPECT_GE(ticks, 4);
  EXPECT_TRUE(posted);
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
}

// The dialog keys (Tab, the default button) of our windows are handled in every message loop,
// the wait for a web call included. The keyboard focus itself depends on which window of the
// whole test session is in front, so what is checked is that the key went through the dialog
// key handling, which reports each message it is given to the thread's message filter.
static HWND gTabTarget = nullptr;
// At file scope because a hook procedure is a plain function and cannot capture a test's locals.
static int gDialogKeys = 0;
static LRESULT CALLBACK CountDialogKeys(int code, WPARAM w, LPARAM l) {
  auto* m = reinterpret_cast<MSG*>(l);
  if (code == MSGF_DIALOGBOX && m->hwnd == gTabTarget && m->message == WM_KEYDOWN) ++gDialogKeys;
  // Passing the call on leaves the message to be handled as usual; a nonzero result would tell the
  // dialog code that it was already dealt with.
  return CallNextHookEx(nullptr, code, w, l);
}

TEST(Forms, DialogKeysAreHandledInEveryMessageLoopAlsoWhileAWebCallWaits) {
  ClientApp client;
  TTestForm* f = MakeForm(client.App.get());
  f->Show();
  gTabTarget = f->ok->Handle();
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, CountDialogKeys, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // The 200 ms sleep stands in for a slow web call and keeps the waiting loop alive long enough to
  // take the posted key.
  const std::pair<const char*, std::function<void()>> loops[] = {
      {"application", [] { Application->ProcessMessages(); }},
      {"web call", [] { RunOffWindowThread([] { Sleep(200); }); }},
  };
  for (const auto& [name, loop] : loops) {
    SCOPED_TRACE(name);
    gDialogKeys = 0;
    // Posted, not sent: a sent message goes straight to the window procedure and would bypass the
    // loop under test.
    PostMessageA(gTabTarget, WM_KEYDOWN, VK_TAB, 0);
    loop();
    EXPECT_EQ(gDialogKeys, 1);
  }
  UnhookWindowsHookEx(hook);
}

TEST(Forms, CloseAsksFirstAndClosingTheMainWindowEndsTheProgram) {
  ClientApp client;
  TTestForm* main = MakeForm(client.App.get());
  TTestForm* other = MakeForm(client.App.get());
  other->Show();
  SendMessageA(other->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(other->Handle()));
  // Lets a quit request still waiting in the queue take effect before Terminated is read.
  Application->ProcessMessages();
  EXPECT_FALSE(Application->Terminated());

  main->Show();
  main->refuseClose = true;
  SendMessageA(main->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowVisible(main->Handle()));
  main->refuseClose = false;
  SendMessageA(main->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(main->Handle()));
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  // Two queries, one for the refused close and one for the accepted one; the other form logs to
  // its own list.
  EXPECT_EQ(main->events, (std::vector<std::string>{"show", "closequery", "closequery"}));
}

TEST(Controls, ClicksFromTheUserAndFromTheCode) {
  ClientApp client;
  TTestForm* f = MakeForm(client.App.get());
  f->Show();
  auto* speed = f->Get<TsSpeedButton>("speed");
  auto* box = f->Get<TsCheckBox>("box");
  int speedClicks = 0, boxClicks = 0;
  speed->OnClick = [&](TObject*) { ++speedClicks; };
  box->OnClick = [&](TObject*) { ++boxClicks; };
  SendMessageA(speed->Handle(), BM_CLICK, 0, 0);  // grayed, and still clickable
  speed->Click();
  EXPECT_EQ(speedClicks, 2);
  box->SetChecked(false);  // no change
  box->SetChecked(true);
  box->SetChecked(true);
  // Three calls but one click: false to false and true to true change nothing, only false to true
  // counts.
  EXPECT_EQ(boxClicks, 1);
  SendMessageA(box->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(boxClicks, 2);
  // An error in a handler run by a user's press goes to the error box.
  speed->OnClick = [](TObject*) { throw EStringListError("List index out of bounds (2)"); };
  SendMessageA(speed->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(client.Errors, std::vector<std::string>{"List index out of bounds (2)."});
  // From code the error reaches the caller.
  EXPECT_THROW(speed->Click(), EStringListError);
}

TEST(Controls, LinkLabelOpensItsAddressOnALeftPress) {
  ClientApp client;
  TTestForm* f = MakeForm(client.App.get());
  f->Show();
  std::vector<TShellCall> calls;
  ShellExecuteHook = [&](const TShellCall& c) { calls.push_back(c); };
  auto* link = f->Get<TsWebLabel>("link");
  // The mouse messages go to the form, so the point is in its client coordinates: 10 + 2 and 100 +
  // 2 give (12, 102).
  LPARAM at = MAKELPARAM(link->Left() + 2, link->Top() + 2);
  SendMessageA(f->Handle(), WM_MOUSEMOVE, 0, at);
  EXPECT_TRUE(link->Hovered());
  EXPECT_EQ(link->Cursor, IDC_HAND);
  SendMessageA(f->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(f->Handle(), WM_LBUTTONUP, 0, at);
  // Cleared before the ASSERT, which may leave the test early; the hook refers to the local vector
  // and must not outlive it.
  ShellExecuteHook = nullptr;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Verb, "open");
  EXPECT_EQ(calls[0].File, "http://127.0.0.1:1/faq.html");
  EXPECT_EQ(calls[0].Params, "");
  EXPECT_EQ(calls[0].Show, SW_SHOWDEFAULT);
  // Inside the 300 by 200 client area but away from the link, so the form still gets the move and
  // can end the hover.
  SendMessageA(f->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(250, 180));
  EXPECT_FALSE(link->Hovered());
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList list({"a"});
  try {
    list.Get(3);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Delete(-1), EStringListError);
  // With one item, 1 is the last valid insert position, as it appends; 2 would leave a gap.
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  list.Insert(1, "b");
  // Also shows that the refused calls left the list unchanged, and that each line, the last
  // included, ends in CR LF.
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}
