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

// Settings that a system control takes only when its window is made; the nested group box
// makes sure they arrive below the form too.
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
    "      TsCheckBox tick\n"
    "        Left = 8\n"
    "        Top = 8\n"
    "        Caption = \"Tick\"\n"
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

// Columns of the caption bar that hold text or a picture: the bar's own background is the same
// all down a column, so a column whose pixels differ has something drawn on it.
std::vector<bool> MarkedColumns(HWND h, const RECT& area) {
  std::vector<bool> marked(area.right - area.left, false);
  HDC dc = GetWindowDC(h);
  for (int x = area.left; x < area.right; ++x) {
    COLORREF first = GetPixel(dc, x, area.top + 2);
    for (int y = area.top + 3; y < area.bottom - 2; ++y)
      if (GetPixel(dc, x, y) != first) {
        marked[x - area.left] = true;
        break;
      }
  }
  ReleaseDC(h, dc);
  return marked;
}

} // namespace

TEST(Controls, SkinProviderPlacesTheCaptionAndLeavesOutTheIcon) {
  struct Case {
    const char* alignment;
    const char* showIcon;
    bool iconDrawn;
    int where;  // -1 text at the left, 0 centred, 1 at the right
  };
  for (const Case& c : {Case{"taCenter", "False", false, 0}, Case{"taRightJustify", "False", false, 1},
                        Case{"taLeftJustify", "True", true, -1}}) {
    SCOPED_TRACE(std::string(c.alignment) + " " + c.showIcon);
    ClientApp client;
    auto* f = new TControlsForm(client.App.get());
    Application->AdoptMainForm(f);
    f->LoadLayoutText(std::string("TControlsForm F\n"
                                  "  Caption = \"Velkmar caption\"\n"
                                  "  BorderStyle = bsSingle\n"
                                  "  BorderIcons = [biSystemMenu]\n"
                                  "  ClientWidth = 420\n"
                                  "  ClientHeight = 100\n"
                                  "  TsSkinProvider skin\n"
                                  "    CaptionAlignment = ") +
                          c.alignment + "\n    ShowAppIcon = " + c.showIcon + "\n",
                      "TControlsForm");
    f->Show();
    RedrawWindow(f->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    auto* skin = dynamic_cast<TsSkinProvider*>(f->FindComponent("skin"));
    ASSERT_NE(skin, nullptr);
    const RECT area = skin->CaptionTextArea();
    const std::vector<bool> marked = MarkedColumns(f->Handle(), area);
    const int icon = GetSystemMetrics(SM_CXSMICON) + 2;
    bool inIcon = false;
    for (int x = 0; x < icon; ++x) inIcon = inIcon || marked[x];
    EXPECT_EQ(inIcon, c.iconDrawn);
    int first = -1, last = -1;
    for (int x = icon; x < (int)marked.size(); ++x)
      if (marked[x]) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0) << "no caption text";
    const int width = (int)marked.size();
    if (c.where == 0) EXPECT_NEAR((first + last) / 2, (2 + width - 2) / 2, 4);
    if (c.where == 1) EXPECT_GE(last, width - 8);
    if (c.where == -1) EXPECT_LE(first, icon + 8);
  }
}

TEST(Controls, SpeedButtonShowsTheHintItsLayoutGives) {
  ClientApp client;
  TControlsForm* f = MakeForm(client.App.get());
  HWND hinted = f->Get<TsSpeedButton>("hinted")->Handle();
  // The tooltip is made when the pointer first comes over the button.
  EXPECT_EQ(TipOf(hinted), nullptr);
  auto pointTo = [](HWND w) {
    SendMessageA(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  pointTo(hinted);
  pointTo(hinted);
  HWND tip = TipOf(hinted);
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
  HWND plain = f->Get<TsSpeedButton>("plain")->Handle();
  pointTo(plain);
  EXPECT_EQ(TipOf(plain), nullptr);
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

TEST(Controls, ControlsOfAHiddenSheetGetTheirWindowsWhenItIsShownWithWhatWasSetMeanwhile) {
  ClientApp client;
  TControlsForm* f = MakeForm(client.App.get());
  auto* tick = f->Get<TsCheckBox>("tick");
  auto* two = f->Get<TsTabSheet>("two");
  EXPECT_FALSE(tick->HandleAllocated());
  tick->SetChecked(true);
  EXPECT_TRUE(tick->Checked());
  f->Get<TsPageControl>("pages")->SetTabIndex(1);
  ASSERT_TRUE(tick->HandleAllocated());
  EXPECT_TRUE(GetWindowLongA(tick->Handle(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongA(two->Handle(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(GetParent(tick->Handle()), two->Handle());
  EXPECT_EQ(SendMessageA(tick->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  char text[16] = "";
  GetWindowTextA(tick->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Tick");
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
