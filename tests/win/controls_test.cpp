// Standard controls built from layouts: settings that the system control only takes when its
// window is made, and the links between page controls and their sheets.
#include "platform/stdctrls.h"
#include "tests/win/support/client.h"

#include <commctrl.h>
#include <windows.h>
#include <gtest/gtest.h>

namespace {

class TControlsForm : public TForm {
public:
  using TForm::TForm;
};

// A layout's controls get their windows as soon as they are placed, before their stored
// settings are applied; the nested group box makes sure this holds below the form too.
const char kLayout[] =
    "TControlsForm F\n"
    "  ClientWidth = 400\n"
    "  ClientHeight = 300\n"
    "  TsGroupBox group\n"
    "    Width = 380\n"
    "    Height = 80\n"
    "    TsSpeedButton hinted\n"
    "      Left = 8\n"
    "      Top = 16\n"
    "      ShowHint = True\n"
    "      Hint = \"Refresh\"\n"
    "    TsSpeedButton plain\n"
    "      Left = 40\n"
    "      Top = 16\n"
    "      Hint = \"Not shown\"\n"
    "  TsPageControl pages\n"
    "    Top = 90\n"
    "    Width = 120\n"
    "    Height = 200\n"
    "    MultiLine = True\n"
    "    TsTabSheet one\n"
    "      Caption = \"Account Information\"\n"
    "    TsTabSheet two\n"
    "      Caption = \"Settings and more\"\n"
    "    TsTabSheet three\n"
    "      Caption = \"About this program\"\n";

TControlsForm* MakeForm(TComponent* owner) {
  auto* f = new TControlsForm(owner);
  Application->AdoptMainForm(f);
  f->LoadLayoutText(kLayout, "TControlsForm");
  return f;
}

struct TipSearch {
  HWND control;
  HWND tip = nullptr;
};

BOOL CALLBACK FindTip(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<TipSearch*>(p);
  char cls[64] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0) return TRUE;
  TOOLINFOA ti{};
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  for (int i = 0; SendMessageA(w, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&ti)); ++i)
    if (ti.hwnd == s->control) s->tip = w;
  return TRUE;
}

// The tooltip window that shows a control's hint, or null.
HWND TipOf(HWND control) {
  TipSearch s{control};
  EnumThreadWindows(GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&s));
  return s.tip;
}

} // namespace

TEST(Controls, SpeedButtonShowsTheHintItsLayoutGives) {
  ClientApp client;
  TControlsForm* f = MakeForm(client.App.get());
  HWND tip = TipOf(f->Get<TsSpeedButton>("hinted")->Handle());
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  char text[80] = "";
  TOOLINFOA ti{};
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  ti.lpszText = text;
  ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)));
  SendMessageA(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, "Refresh");
  // A hint without ShowHint stays unshown.
  EXPECT_EQ(TipOf(f->Get<TsSpeedButton>("plain")->Handle()), nullptr);
}

TEST(Controls, MultiLinePageControlPutsTabsThatDoNotFitOnMoreRows) {
  ClientApp client;
  TControlsForm* f = MakeForm(client.App.get());
  auto* pages = f->Get<TsPageControl>("pages");
  EXPECT_GT(SendMessageA(pages->Handle(), TCM_GETROWCOUNT, 0, 0), 1);
  // The active sheet starts below every row of tabs.
  RECT last{};
  SendMessageA(pages->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last));
  RECT first{};
  SendMessageA(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_GE(pages->ActivePage()->Top(), std::max(first.bottom, last.bottom));
}

TEST(Controls, SheetsOutlivingTheirPageControlAreLeftWithoutIt) {
  ClientApp client;
  TControlsForm* f = MakeForm(client.App.get());
  // Sheets of another owner than their page control: the page control goes first.
  auto* pages = new TsPageControl(f);
  pages->SetParent(f);
  auto* a = new TsTabSheet(client.App.get());
  auto* b = new TsTabSheet(client.App.get());
  pages->AdoptChild(a);
  pages->AdoptChild(b);
  ASSERT_EQ(b->PageIndex(), 1);
  delete pages;
  EXPECT_EQ(a->PageControl(), nullptr);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->PageIndex(), -1);
  b->SetPageIndex(0);  // no page control: nothing to move
  delete a;
  delete b;
}
