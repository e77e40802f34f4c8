// Every stored layout builds its window; the loader's rules for missing and wrong properties.
#include "client/main2.h"
#include "controls/viArrow.h"
#include "installer/maininst.h"
#include "platform/layout.h"
#include "tests/win/support/client.h"

#include <gtest/gtest.h>

// The client's and the installer's windows are built in turn. The inner block ends the client
// before the installer is created, because both are reached through globals such as Application.
TEST(Layouts, EveryStoredLayoutBuildsItsWindow) {
  {
    ClientApp client;
    client.CreateClientWindows();
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(client.Errors.empty()) << client.Errors.front();
    EXPECT_EQ(Form2->Caption(), "Velkmar");
    EXPECT_EQ(Form2->ClientWidth(), 706);
    EXPECT_EQ(Form2->ClientHeight(), 355);
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and height.
    // This checks the real window against the sizes the form reports.
    RECT rc;
    GetClientRect(Form2->Handle(), &rc);
    EXPECT_EQ(rc.right, 706);
    EXPECT_EQ(rc.bottom, 355);
    LONG style = GetWindowLongA(Form2->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(Form2->sSpeedButton1->Caption(), "Encryption\r\nserver");
    EXPECT_FALSE(Form2->Memo1->Visible());
    EXPECT_EQ(Form2->Memo1->Lines().Text(), "Memo1\r\n");
  }
  ClientApp installer({"/install"});
  installer.CreateInstallerWindows();
  EXPECT_TRUE(installer.Errors.empty()) << installer.Errors.front();
  EXPECT_EQ(Application->MainForm(), installprog);
  EXPECT_EQ(installprog->Memo1->Lines().Text(),
            "cd OpenVPN\r\ntapinstall.exe remove tap0901\r\ntapinstall install OemWin2k.inf tap0901\r\n");
  // Without a system menu the installer's window has no close button on its caption.
  EXPECT_FALSE(GetWindowLongA(installprog->Handle(), GWL_STYLE) & WS_SYSMENU);
}

namespace {
// Gives the tests a root class of their own, so they need none of the stored layouts.
class TTestForm : public TForm {
public:
  using TForm::TForm;
};

// Builds a window from layout text, as the stored layouts are built.
void Build(TForm& form, const std::string& text) {
  // The name given to the parser also leads the error messages, as in "TTestForm(3)".
  ApplyLayout(&form, ParseLayout(text, "TTestForm"), "TTestForm");
}
} // namespace

TEST(Layouts, PropertyLeftOutKeepsTheConstructorsValue) {
  ClientApp client;
  TTestForm form(client.App.get());
  // Each arrow sets a property the other leaves out, so a value that was set and one that was not
  // can be seen side by side.
  Build(form, "TTestForm F\n  TviArrow a\n    LineWidth = 4\n  TviArrow b\n    ThicknessRate = 3\n");
  auto* a = form.Get<TviArrow>("a");
  EXPECT_EQ(a->LineWidth(), 4);
  EXPECT_EQ(a->ThicknessRate(), 10);  // constructor's value, not the declared default 3
  EXPECT_EQ(a->HeadLengthRate(), 2);
  EXPECT_EQ(a->Width(), 100);
  EXPECT_EQ(a->Color(), clBlack);
  EXPECT_EQ(form.Get<TviArrow>("b")->ThicknessRate(), 3);
}

TEST(Layouts, ErrorsNameTheLayoutLineAndProperty) {
  struct Case { const char* text; const char* message; } cases[] = {
      {"TTestForm F\n  TNoSuchThing x\n", "TTestForm(2): unknown class TNoSuchThing"},
      {"TTestForm F\n  TsLabel l\n    Colour = clRed\n", "TTestForm(3): TsLabel has no property Colour"},
      {"TTestForm F\n  TsLabel l\n    Left = \"ten\"\n", "TTestForm(3): l.Left: an integer is expected"},
      {"TTestForm F\n  TsLabel l\n    Color = clNoSuch\n", "TTestForm(3): l.Color: unknown colour clNoSuch"},
      {"TTestForm F\n  TsLabel l\n    TsLabel m\n", "TTestForm(3): TsLabel cannot hold a TsLabel"},
  };
  for (const auto& c : cases) {
    ClientApp client;
    TTestForm form(client.App.get());
    try {
      Build(form, c.text);
      // Reached only when the layout was accepted without an error.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ELayoutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// An empty message still gets its full stop.
TEST(ErrorBox, AddsAFullStopOnlyWhenMissing) {
  EXPECT_EQ(ErrorBoxText("List index out of bounds (3)"), "List index out of bounds (3).");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText(""), ".");
}

// The first call throws and the second must still run. The recorded text ends in a full stop that
// the exception did not have, so it has passed through the error box's rule.
TEST(Dispatch, AnEscapingErrorIsShownAndTheProgramGoesOn) {
  ClientApp client;
  bool after = false;
  Application->Dispatch([] { throw EStringListError("List index out of bounds (5)"); });
  Application->Dispatch([&] { after = true; });
  ASSERT_EQ(client.Errors.size(), 1u);
  EXPECT_EQ(client.Errors[0], "List index out of bounds (5).");
  EXPECT_TRUE(after);
}
