// The notice, message and status windows, and the main window's notice routine, driven in the
// client's own windows against a settings file of the test's program folder.
#include "client/info.h"
#include "client/main2.h"
#include "client/msgs.h"
#include "client/progress.h"
#include "controls/MarqueeBar.h"
#include "platform/inifiles.h"
#include "tests/win/support/client.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// Long, several sentences in one literal; the flag test compares it whole with the label's
// caption, so a shortened text would fail there.
const char kWelcomeText[] =
    "Thank you for trying Velkmar. In order to start using your trial, you have to create "
    "personal account. If you already registered, please enter your registration information "
    "and press Login. If you haven't registered, please follow the registration link.";

// Asks Windows about the real window instead of the form object, so the tests see what the user
// would see.
bool Visible(TForm* f) { return IsWindowVisible(f->Handle()) != FALSE; }

std::string WindowCaption(TForm* f) {
  char buf[256] = "";
  GetWindowTextA(f->Handle(), buf, sizeof buf);
  return buf;
}

// Reads through the Windows profile functions, not through SettingsFile, so the result is what the
// file itself holds. The default "<missing>" tells an absent key apart from one with an empty
// value.
std::string IniValue(const std::string& file, const char* key) {
  char buf[64] = "";
  GetPrivateProfileStringA("Info", key, "<missing>", buf, sizeof buf, file.c_str());
  return buf;
}

// A press as the user makes it: through the button's window, so that an error that escapes
// the handler reaches the framework's error box.
void PressOk(TsButton* button) { SendMessageA(button->Handle(), BM_CLICK, 0, 0); }

} // namespace

TEST(SmallWindows, BuiltHiddenOnTopWithoutCaptionButtonsAndClosingOnlyHides) {
  ClientApp client;
  client.CreateClientWindows();
  ASSERT_TRUE(client.Errors.empty()) << client.Errors.front();
  // Width and height are those of the client area: GetClientRect always puts left and top at 0, so
  // right and bottom are the sizes.
  struct Case { TForm* form; const char* caption; int width, height; } cases[] = {
      {Form4, "You need to know...", 301, 233},
      {Form5, "Message", 252, 165},
      {Form6, "Status", 235, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    HWND h = c.form->Handle();
    EXPECT_FALSE(Visible(c.form));
    EXPECT_EQ(WindowCaption(c.form), c.caption);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, c.width);
    EXPECT_EQ(r.bottom, c.height);
    LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    c.form->Show();
    EXPECT_TRUE(Visible(c.form));
    // Sent, not posted: the close is handled before the call returns, so the window can be checked
    // at once. It must be hidden yet still exist.
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Visible(c.form));
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(Application->Terminated());  // closing one never ends the program
  }
  EXPECT_EQ(Form6->sLabel1->Caption(), "Establishing connection...");
  // The bar is active even though the loop has just hidden its window again.
  EXPECT_TRUE(Form6->MarqueeBar1->Active());
}

TEST(MessageWindow, OkHidesItShownEitherWay) {
  ClientApp client;
  client.CreateClientWindows();
  Form5->sLabel1->SetCaption("first");
  Form5->Show();
  Form5->sLabel1->SetCaption("second");  // a message set while on screen replaces the text
  EXPECT_EQ(Form5->sLabel1->Caption(), "second");
  PressOk(Form5->sButton1);
  EXPECT_FALSE(Visible(Form5));

  // Modally: the press inside the nested loop ends the showing.
  PostMessageA(Form5->sButton1->Handle(), BM_CLICK, 0, 0);
  // Returns only when the showing ends, so the click has to be in the queue beforehand; if it went
  // unhandled, the test would hang here.
  Form5->ShowModal();
  EXPECT_FALSE(Visible(Form5));
  EXPECT_TRUE(client.Errors.empty());
}

TEST(ShowNotice, DontShowAgainFlagDecides) {
  // A missing key, "0" and the non-number "soon" leave the notice on; 1, 7 and -1 all switch it
  // off, so the flag is not limited to 1.
  struct Case { const char* stored; bool shown; } cases[] = {
      {nullptr, true}, {"0", true}, {"soon", true}, {"1", false}, {"7", false}, {"-1", false},
  };
  ClientApp client;
  client.CreateClientWindows();
  const std::string ini = client.Folder + "settings.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // Puts back known texts, so that a suppressed notice can be shown to have left the window's
    // caption and label untouched.
    Form4->Hide();
    Form4->SetCaption("You need to know...");
    Form4->sLabel1->SetCaption("sLabel1");
    // A null value deletes the key, which makes the "missing" case independent of what was stored
    // before.
    WritePrivateProfileStringA("Info", "x4", c.stored, ini.c_str());
    Form2->ShowNotice(4, "Welcome", kWelcomeText);
    EXPECT_EQ(Visible(Form4), c.shown);
    if (c.shown) {
      EXPECT_EQ(WindowCaption(Form4), "Welcome");
      EXPECT_EQ(Form4->sLabel1->Caption(), kWelcomeText);
      EXPECT_EQ(Form4->sCheckBox1->Tag, 4);
      EXPECT_FALSE(Form4->sCheckBox1->Checked());
    } else {
      EXPECT_EQ(WindowCaption(Form4), "You need to know...");
      EXPECT_EQ(Form4->sLabel1->Caption(), "sLabel1");
    }
    // Reading the flag writes nothing.
    EXPECT_EQ(IniValue(ini, "x4"), c.stored ? c.stored : "<missing>");
  }
}

// The close is posted, so it waits in the queue until something inside ShowNotice handles
// messages. Form5 being hidden afterwards proves that this happens even though x2 is set and
// notice 2 itself stays away.
TEST(ShowNotice, HandlesWaitingMessagesAlsoWhenSwitchedOff) {
  ClientApp client;
  client.CreateClientWindows();
  SettingsFile->WriteInteger("Info", "x2", 1);
  Form5->Show();
  PostMessageA(Form5->Handle(), WM_CLOSE, 0, 0);
  Form2->ShowNotice(2, "Connection established", "text");
  EXPECT_FALSE(Visible(Form5));
  EXPECT_FALSE(Visible(Form4));
}

TEST(ShowNotice, LaterNoticeReplacesTheOneOnScreenAndOkWritesOnlyItsFlag) {
  ClientApp client;
  client.CreateClientWindows();
  const std::string ini = client.Folder + "settings.ini";
  Form2->ShowNotice(4, "Welcome", kWelcomeText);
  // Ticked for notice 4 but never confirmed: the next notice must clear the tick, and x4 must not
  // be written later.
  Form4->sCheckBox1->SetChecked(true);
  Form2->ShowNotice(2, "Connection established", "Now connected. ");
  EXPECT_TRUE(Visible(Form4));
  EXPECT_EQ(WindowCaption(Form4), "Connection established");
  EXPECT_EQ(Form4->sLabel1->Caption(), "Now connected. ");
  // The tag carries the notice number to the OK press: with 2 here, the press below writes x2 and
  // leaves x4 missing.
  EXPECT_EQ(Form4->sCheckBox1->Tag, 2);
  EXPECT_FALSE(Form4->sCheckBox1->Checked());

  // A switched-off notice leaves the one on screen exactly as it is, ticked box included.
  SettingsFile->WriteInteger("Info", "x1", 1);
  Form4->sCheckBox1->SetChecked(true);
  Form2->ShowNotice(1, "Disconnected", "gone");
  EXPECT_TRUE(Visible(Form4));
  EXPECT_EQ(WindowCaption(Form4), "Connection established");
  EXPECT_EQ(Form4->sCheckBox1->Tag, 2);
  EXPECT_TRUE(Form4->sCheckBox1->Checked());

  PressOk(Form4->sButton1);
  EXPECT_FALSE(Visible(Form4));
  EXPECT_EQ(IniValue(ini, "x2"), "1");
  EXPECT_EQ(IniValue(ini, "x4"), "<missing>");
  // Switched off now: the next notice 2 is not shown.
  Form2->ShowNotice(2, "Connection established", "Now connected. ");
  EXPECT_FALSE(Visible(Form4));

  // Unticked, OK writes nothing and the notice comes again.
  Form2->ShowNotice(4, "Welcome", kWelcomeText);
  PressOk(Form4->sButton1);
  EXPECT_FALSE(Visible(Form4));
  EXPECT_EQ(IniValue(ini, "x4"), "<missing>");
  Form2->ShowNotice(4, "Welcome", kWelcomeText);
  EXPECT_TRUE(Visible(Form4));
  EXPECT_TRUE(client.Errors.empty());
}

// With the box ticked, the write has to succeed before the window hides; otherwise the user would
// believe the choice was stored. Unticked, OK needs no write, so it closes the window even while
// the file is read-only.
TEST(ShowNotice, FailedWriteKeepsTheNoticeOnScreen) {
  ClientApp client;
  client.CreateClientWindows();
  const std::string ini = client.Folder + "settings.ini";
  WriteFileBytes(ini, "[Info]\r\nfirst=1\r\n");
  ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY));
  Form2->ShowNotice(4, "Welcome", kWelcomeText);
  Form4->sCheckBox1->SetChecked(true);
  // Goes through the button's window, so the exception ends up in client.Errors instead of in the
  // test.
  PressOk(Form4->sButton1);
  ASSERT_EQ(client.Errors.size(), 1u);
  EXPECT_EQ(client.Errors[0], "Unable to write to " + ini + ".");
  EXPECT_TRUE(Visible(Form4));
  Form4->sCheckBox1->SetChecked(false);
  PressOk(Form4->sButton1);
  EXPECT_FALSE(Visible(Form4));
  EXPECT_EQ(client.Errors.size(), 1u);
  // Windows refuses to delete a read-only file, so the attribute is taken off again.
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFileBytes(ini), "[Info]\r\nfirst=1\r\n");
}
