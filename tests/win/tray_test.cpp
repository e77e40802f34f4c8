// The tray icon against the real shell calls: start-up order, what the shell is told, the
// taskbar's re-creation, clicks, and hiding and showing a real main window.
#include "platform/forms.h"
#include "platform/imagelist.h"
#include "platform/layout.h"
#include "platform/menus.h"
#include "main/ProgramMain.h"
#include "platform/trayicon.h"
#include "support/pump.h"

#include <shellapi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TTrayTestForm : public TForm {
public:
  using TForm::TForm;
};

// The application with a main window of its own and a tray icon on it, as the main window's
// layout sets them up (inactive hint, tray pictures, minimise to tray), not yet loaded.
struct TrayWorld {
  TApplication app;
  TTrayTestForm* form = nullptr;
  TImageList* icons = nullptr;
  TCoolTrayIcon* tray = nullptr;
  std::vector<std::string> errors;
  int shows = 0;

  TrayWorld() {
    app.ErrorBoxHook = [this](const std::string& text) { errors.push_back(text); };
    // CreateForm makes the form the main window before it looks for the form's stored layout;
    // this test class has none, and builds its components in code instead.
    try {
      app.CreateForm(form);
    } catch (const ELayoutError&) {
    }
    form->SetClientSize(240, 120);
    form->OnShow = [this](TObject*) { ++shows; };
    icons = new TImageList(form);
    icons->SetMasked(false);
    icons->SetBitmap("IL_TRAY");
    tray = new TCoolTrayIcon(form);
    tray->SetIconList(icons);
    tray->SetHint("Velkmar - Inactive");
    tray->MinimizeToTray = true;
  }

  void Mouse(UINT message) {
    SendMessageA(tray->WindowHandle(), WM_VK_TRAYICON, tray->IconId(), message);
  }
};

TEST(TrayIcon, StartupRunsBeforeTheIconIsAdded) {
  struct Case {
    const char* name;
    bool handler, clears, throws;
    bool expectShowMainForm;
  };
  const Case cases[] = {
      {"no handler", false, false, false, true},
      {"handler keeps the window", true, false, false, true},
      {"handler clears ShowMainForm", true, true, false, false},
      {"handler fails", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrayWorld w;
    int calls = 0;
    if (c.handler)
      w.tray->OnStartup = [&](TObject* sender, bool& show) {
        ++calls;
        EXPECT_EQ(sender, w.tray);
        EXPECT_TRUE(show);
        // Nothing has been told to the shell yet: the refresh of the start-up handler waits
        // for the icon to be added.
        EXPECT_FALSE(w.tray->IsAdded());
        w.tray->SetIconIndex(1);
        w.tray->Refresh();
        EXPECT_TRUE(w.tray->ShellCalls().empty());
        if (c.clears) show = false;
        if (c.throws) throw Exception("startup failed");
      };
    w.tray->Loaded();
    EXPECT_EQ(calls, c.handler ? 1 : 0);
    EXPECT_EQ(w.app.ShowMainForm, c.expectShowMainForm);
    ASSERT_EQ(w.tray->ShellCalls().size(), 1u);
    const TTrayCall& add = w.tray->ShellCalls()[0];
    EXPECT_EQ(add.Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(w.tray->IsAdded());
    EXPECT_EQ(add.Tip, "Velkmar - Inactive");
    // The icon shows the picture the handler chose, from the start.
    EXPECT_EQ(add.Icon, w.icons->GetIcon(c.handler ? 1 : 0));
    EXPECT_NE(add.Icon, nullptr);
    EXPECT_EQ(w.errors, c.throws ? std::vector<std::string>{"startup failed."}
                                 : std::vector<std::string>{});
    // Loading twice does not raise the event or add the icon again.
    w.tray->Loaded();
    EXPECT_EQ(calls, c.handler ? 1 : 0);
    EXPECT_EQ(w.tray->CountOf(NIM_ADD), 1);
  }
}

TEST(TrayIcon, HiddenIconIsNotAddedUntilShown) {
  TrayWorld w;
  w.tray->SetIconVisible(false);
  w.tray->Loaded();
  EXPECT_FALSE(w.tray->IsAdded());
  EXPECT_TRUE(w.tray->ShellCalls().empty());
  w.tray->Refresh();  // nothing to refresh
  EXPECT_TRUE(w.tray->ShellCalls().empty());
  w.tray->SetIconVisible(true);
  EXPECT_TRUE(w.tray->IsAdded());
  w.tray->SetIconVisible(false);
  EXPECT_FALSE(w.tray->IsAdded());
  EXPECT_EQ(w.tray->CountOf(NIM_ADD), 1);
  EXPECT_EQ(w.tray->CountOf(NIM_DELETE), 1);
}

TEST(TrayIcon, TipIsTheHintCutTo127Characters) {
  std::string longHint;
  for (int i = 0; i < 200; ++i) longHint += static_cast<char>('a' + i % 26);
  struct Case {
    std::string hint, tip;
  };
  const Case cases[] = {
      {"", ""},
      {"Velkmar - Active", "Velkmar - Active"},
      {longHint.substr(0, 127), longHint.substr(0, 127)},
      {longHint.substr(0, 128), longHint.substr(0, 127)},
      {longHint, longHint.substr(0, 127)},
  };
  TrayWorld w;
  w.tray->Loaded();
  for (const Case& c : cases) {
    w.tray->SetHint(c.hint);
    w.tray->Refresh();
    EXPECT_EQ(w.tray->LastTip(), c.tip) << c.hint.size();
    EXPECT_EQ(w.tray->ShellCalls().back().Tip, c.tip);
  }
  EXPECT_EQ(w.tray->Hint(), longHint);  // the hint itself keeps its length
}

TEST(TrayIcon, RefreshSendsTheCurrentPictureAndTip) {
  TrayWorld w;
  w.tray->Loaded();
  HICON inactive = w.icons->GetIcon(1), active = w.icons->GetIcon(0);
  ASSERT_NE(inactive, active);
  // The connection switching on: index, hint, then the refresh.
  w.tray->SetIconIndex(0);
  w.tray->SetHint("Velkmar - Active");
  EXPECT_EQ(w.tray->ShellCalls().size(), 1u);  // the setters alone tell the shell nothing
  w.tray->Refresh();
  ASSERT_EQ(w.tray->ShellCalls().size(), 2u);
  EXPECT_EQ(w.tray->ShellCalls()[1].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(w.tray->LastIcon(), active);
  EXPECT_EQ(w.tray->LastTip(), "Velkmar - Active");
  // And back.
  w.tray->SetHint("Velkmar - Inactive");
  w.tray->SetIconIndex(1);
  w.tray->Refresh();
  EXPECT_EQ(w.tray->LastIcon(), inactive);
  EXPECT_EQ(w.tray->LastTip(), "Velkmar - Inactive");
  // An index the list does not have sends no picture rather than failing.
  w.tray->SetIconIndex(7);
  w.tray->Refresh();
  EXPECT_EQ(w.tray->LastIcon(), nullptr);
  EXPECT_TRUE(w.errors.empty());
}

TEST(TrayIcon, TaskbarCreatedAddsTheIconAgain) {
  TrayWorld w;
  w.tray->Loaded();
  w.tray->SetIconIndex(0);
  w.tray->SetHint("Velkmar - Active");
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  SendMessageA(w.tray->WindowHandle(), taskbarCreated, 0, 0);
  ASSERT_EQ(w.tray->CountOf(NIM_ADD), 2);
  EXPECT_EQ(w.tray->ShellCalls().back().Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(w.tray->LastIcon(), w.icons->GetIcon(0));
  EXPECT_EQ(w.tray->LastTip(), "Velkmar - Active");

  // A hidden icon stays hidden when the taskbar comes back.
  w.tray->SetIconVisible(false);
  SendMessageA(w.tray->WindowHandle(), taskbarCreated, 0, 0);
  EXPECT_EQ(w.tray->CountOf(NIM_ADD), 2);
  EXPECT_FALSE(w.tray->IsAdded());
}

TEST(TrayIcon, DestroyingTheComponentRemovesTheIcon) {
  TrayWorld w;
  w.tray->Loaded();
  HWND wnd = w.tray->WindowHandle();
  UINT id = w.tray->IconId();
  bool shellKnewIt = w.tray->ShellCalls()[0].Result;
  delete w.tray;
  EXPECT_FALSE(IsWindow(wnd));
  if (shellKnewIt) {
    // The shell has forgotten the icon: changing it fails.
    NOTIFYICONDATAA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = wnd;
    nid.uID = id;
    nid.uFlags = NIF_TIP;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &nid));
  }
}

TEST(TrayIcon, LeftClickRaisesOnClickAtOnce) {
  TrayWorld w;
  w.tray->Loaded();
  int clicks = 0;
  w.tray->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, w.tray);
    ++clicks;
  };
  w.Mouse(WM_LBUTTONDOWN);
  EXPECT_EQ(clicks, 0);
  w.Mouse(WM_LBUTTONUP);
  EXPECT_EQ(clicks, 1);
  // A release without a press on the icon, a double click's extra message, or a move is no
  // click.
  w.Mouse(WM_LBUTTONUP);
  w.Mouse(WM_MOUSEMOVE);
  w.Mouse(WM_LBUTTONDBLCLK);
  EXPECT_EQ(clicks, 1);
  w.Mouse(WM_LBUTTONDOWN);
  w.Mouse(WM_LBUTTONUP);
  EXPECT_EQ(clicks, 2);
  // Another icon's message is not ours.
  SendMessageA(w.tray->WindowHandle(), WM_VK_TRAYICON, w.tray->IconId() + 100,
               WM_LBUTTONDOWN);
  SendMessageA(w.tray->WindowHandle(), WM_VK_TRAYICON, w.tray->IconId() + 100,
               WM_LBUTTONUP);
  EXPECT_EQ(clicks, 2);

  // An error in the handler is shown, and the icon keeps working.
  w.tray->OnClick = [](TObject*) { throw Exception("click failed"); };
  w.Mouse(WM_LBUTTONDOWN);
  w.Mouse(WM_LBUTTONUP);
  EXPECT_EQ(w.errors, std::vector<std::string>{"click failed."});
}

TEST(TrayIcon, RightButtonShowsTheMenuAndRunsTheChoice) {
  TrayWorld w;
  auto* menu = new TPopupMenu(w.form);
  auto* start = new TMenuItem(w.form);
  start->SetCaption("Start Protection");
  menu->Add(start);
  int chosen = 0;
  start->OnClick = [&](TObject*) { ++chosen; };
  w.tray->SetPopupMenu(menu);
  w.tray->Loaded();

  // The keys wait in the queue; the menu's own loop reads them once it is up.
  HWND owner = menu->OwnerWindow();
  PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(owner, WM_KEYDOWN, VK_RETURN, 0);
  w.Mouse(WM_RBUTTONDOWN);
  EXPECT_EQ(chosen, 1);
  PostMessageA(owner, WM_KEYDOWN, VK_ESCAPE, 0);
  w.Mouse(WM_RBUTTONDOWN);
  EXPECT_EQ(chosen, 1);
  PumpMessagesFor(20);
  EXPECT_TRUE(w.errors.empty());
}

TEST(TrayIcon, HideAndShowTheMainWindow) {
  TrayWorld w;
  w.tray->Loaded();
  HWND h = w.form->Handle();

  // A main window that was never shown: showing it from the tray runs its OnShow.
  w.tray->ShowMainForm();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(w.shows, 1);

  w.tray->HideMainForm();
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_FALSE(w.form->Visible());
  EXPECT_TRUE(w.tray->IsAdded());  // the icon stays

  w.tray->ShowMainForm();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));

  // Shown while visible: it stays up, normal.
  w.tray->ShowMainForm();
  EXPECT_TRUE(IsWindowVisible(h));

  // Minimised by other means (not through the application): back to normal.
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(h));
  w.tray->ShowMainForm();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));

  // Minimised, then hidden to the tray: it comes back normal, too.
  ShowWindow(h, SW_MINIMIZE);
  w.tray->HideMainForm();
  w.tray->ShowMainForm();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(w.errors.empty());
}

TEST(TrayIcon, MinimisingGoesToTheTray) {
  for (bool toTray : {true, false}) {
    SCOPED_TRACE(toTray);
    TrayWorld w;
    w.tray->MinimizeToTray = toTray;
    w.tray->Loaded();
    HWND h = w.form->Handle();
    w.form->Show();
    // The minimise button of the main window.
    SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (toTray) {
      EXPECT_FALSE(IsWindowVisible(h));
      EXPECT_FALSE(IsIconic(h));
      EXPECT_TRUE(w.tray->IsAdded());
      w.tray->ShowMainForm();
      EXPECT_TRUE(IsWindowVisible(h));
    } else {
      EXPECT_TRUE(IsIconic(h));
    }
  }
  // Once the tray icon is gone, the application minimises as before.
  TrayWorld w;
  w.tray->Loaded();
  delete w.tray;
  w.form->Show();
  w.app.Minimize();
  EXPECT_TRUE(IsIconic(w.form->Handle()));
}

TEST(TrayIcon, LayoutProperties) {
  RegisterComponentClasses();
  TApplication app;
  TForm form(nullptr);
  const char* text =
      "TForm F\n"
      "  TCoolTrayIcon tray1\n"
      "    IconIndex = 1\n"
      "    IconVisible = False\n"
      "    Hint = \"Velkmar - Inactive\"\n"
      "    MinimizeToTray = True\n"
      "    CycleInterval = 0\n";
  ApplyLayout(&form, ParseLayout(text, "tray"), "tray");
  auto* tray = dynamic_cast<TCoolTrayIcon*>(form.FindComponent("tray1"));
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->IconIndex(), 1);
  EXPECT_FALSE(tray->IconVisible());
  EXPECT_EQ(tray->Hint(), "Velkmar - Inactive");
  EXPECT_TRUE(tray->MinimizeToTray);
  EXPECT_TRUE(tray->ShellCalls().empty());  // nothing is shown while the layout is read

  for (const char* bad : {"    IconIndex = \"one\"\n", "    IconVisible = 1\n",
                          "    BalloonHint = \"x\"\n"}) {
    TForm other(nullptr);
    std::string layout = std::string("TForm F\n  TCoolTrayIcon t\n") + bad;
    EXPECT_THROW(ApplyLayout(&other, ParseLayout(layout, "bad"), "bad"), ELayoutError) << bad;
  }
}

} // namespace
