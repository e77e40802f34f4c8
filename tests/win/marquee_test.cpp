#include "controls/MarqueeBar.h"
#include "controls/XGraphUtils.h"
#include "main/ProgramMain.h"
#include "platform/forms.h"
#include "platform/layout.h"
#include "tests/win/support/pump.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MB = TMarqueeBar;

// Opens the bar's state to the tests and counts repaint requests.
struct Bar : TMarqueeBar {
  using TMarqueeBar::TMarqueeBar;
  using TMarqueeBar::BlockColor;
  using TMarqueeBar::BlockPicture;
  using TMarqueeBar::HeadPos;
  using TMarqueeBar::SlotCount;
  using TMarqueeBar::Themed;
  using TMarqueeBar::Timer;
  int invalidations = 0;
  int paintings = 0;
  void Invalidate() override {
    ++invalidations;
    TMarqueeBar::Invalidate();
  }
  void Paint() override {
    ++paintings;
    TMarqueeBar::Paint();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) TimerTick(this);
  }
  // One painting, as the window's WM_PAINT does it, onto the given DC.
  void PaintOn(HDC dc) { PaintWindow(dc); }
};

constexpr TColor kSentinel = 0x13579B;

// A surface a little larger than the bar, so that painting beyond the bar would show.
struct Shot {
  TBitmap bmp;
  Shot(Bar& bar, int extra = 6) : bmp(bar.Width() + extra, bar.Height() + extra) {
    bmp.Canvas().Brush().Color = kSentinel;
    bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
    bar.PaintOn(bmp.DC());
  }
  TColor At(int x, int y) { return bmp.Canvas().Pixels(x, y); }
};

class Marquee : public ::testing::Test {
protected:
  void SetUp() override { Themes(false); }
  void TearDown() override {
    TMarqueeBar::ThemeQuery = nullptr;
    TMarqueeBar::ClockQuery = nullptr;
  }
  static void Themes(bool on) {
    TMarqueeBar::ThemeQuery = [on] { return on; };
  }
  TApplication app;  // the timer delivers its ticks through the application
};

TColor Sys(int index) { return static_cast<TColor>(GetSysColor(index)); }

TEST_F(Marquee, ConstructionDefaultsAndTheFirstRebuild) {
  Bar bar(nullptr);
  EXPECT_EQ(bar.Width(), 144);
  EXPECT_EQ(bar.Height(), 17);
  EXPECT_EQ(bar.SlotCount(), 14);
  EXPECT_EQ(bar.BlockPicture(1).Width(), 8);
  EXPECT_EQ(bar.BlockPicture(7).Height(), 13);
  EXPECT_FALSE(bar.Active());
  EXPECT_EQ(bar.AnimationSpeed(), 60);
  EXPECT_EQ(bar.BackColor(), clBtnFace);
  EXPECT_EQ(bar.BarColor(), clActiveCaption);
  EXPECT_EQ(bar.BorderColor(), clDefault);
  EXPECT_EQ(bar.BorderStyle(), MB::bsFlat);
  EXPECT_EQ(bar.GradientStyle(), MB::gsRightToLeft);
  EXPECT_FALSE(bar.DefaultStyled());
  EXPECT_FALSE(bar.Parented());
  EXPECT_FALSE(bar.Timer().Enabled());
  EXPECT_EQ(bar.Timer().Interval(), 60u);
  EXPECT_EQ(bar.HeadPos(), 0);

  Bar themed(nullptr);
  Themes(true);
  { Shot s(themed); }  // 144 differs from the remembered 145: rebuilt in the themed look
  EXPECT_TRUE(themed.Themed());
  EXPECT_EQ(themed.Width(), 140);
  EXPECT_EQ(themed.SlotCount(), 17);
  EXPECT_EQ(themed.BlockPicture(1).Width(), 6);
  EXPECT_EQ(themed.BlockPicture(1).Height(), 11);
}

struct Geometry { bool themed; int width, slots, picW, picH, inset; };

TEST_F(Marquee, StoredBarsInBothLooks) {
  for (Geometry g : {Geometry{false, 184, 10, 16, 29, 2}, Geometry{true, 180, 11, 14, 27, 3}}) {
    SCOPED_TRACE(g.themed ? "themed" : "classic");
    Themes(g.themed);
    Bar bar(nullptr);
    bar.SetBounds(16, 16, 184, 33);
    { Shot first(bar); }
    EXPECT_EQ(bar.Width(), g.width);
    EXPECT_EQ(bar.SlotCount(), g.slots);
    EXPECT_EQ(bar.BlockPicture(4).Width(), g.picW);
    EXPECT_EQ(bar.BlockPicture(4).Height(), g.picH);
    int pitch = g.picW + 2;

    bar.Tick(7);  // all seven blocks in, block 7 in slot 0
    Shot s(bar);
    TColor back = Sys(COLOR_BTNFACE);
    for (int i = 1; i <= 7; ++i) {
      int x = g.inset + (7 - i) * pitch;
      TColor c = LightenColor(clActiveCaption, (i - 1) * 16);
      EXPECT_EQ(bar.BlockColor(i), c) << i;
      EXPECT_EQ(s.At(x, g.inset), c) << i;              // the block's top left pixel
      EXPECT_EQ(s.At(x - 1, g.inset + 5), back) << i;    // the gap before it
      EXPECT_EQ(s.At(x + g.picW, g.inset + 5), back) << i;
    }
    // One copy of exactly the bar's size.
    EXPECT_EQ(s.At(bar.Width() - 1, 16), 0);  // the flat outline in clDefault, shown black
    EXPECT_EQ(s.At(bar.Width(), 16), kSentinel);
    EXPECT_EQ(s.At(10, bar.Height()), kSentinel);
  }
}

// Counts columns on the block row that show a block colour.
int BlockColumns(Bar& bar, Shot& s, int inset) {
  int n = 0;
  for (int x = 0; x < bar.Width(); ++x) {
    TColor c = s.At(x, inset);
    for (int i = 1; i <= 7; ++i) {
      if (c == bar.BlockColor(i)) {
        ++n;
        break;
      }
    }
  }
  return n;
}

TEST_F(Marquee, PositionCycleAndEmptyEnds) {
  Themes(true);
  Bar bar(nullptr);
  bar.SetBounds(0, 0, 184, 33);
  { Shot first(bar); }
  ASSERT_EQ(bar.SlotCount(), 11);
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    bar.Tick();
    seen.push_back(bar.HeadPos());
  }
  std::vector<int> want;
  for (int i = 1; i <= 18; ++i) want.push_back(i);
  want.push_back(0);
  want.push_back(1);
  EXPECT_EQ(seen, want);

  // Position 1: block 1 alone in slot 0 (14 columns wide).
  { Shot s(bar); EXPECT_EQ(BlockColumns(bar, s, 3), 14); }
  bar.Tick(17);
  ASSERT_EQ(bar.HeadPos(), 18);
  { Shot s(bar); EXPECT_EQ(BlockColumns(bar, s, 3), 0); }
  bar.Tick();
  ASSERT_EQ(bar.HeadPos(), 0);
  { Shot s(bar); EXPECT_EQ(BlockColumns(bar, s, 3), 0); }
  bar.Tick(12);  // position 12: blocks 2 to 7 in slots 10 down to 5, block 1 past the end
  { Shot s(bar); EXPECT_EQ(BlockColumns(bar, s, 3), 6 * 14); }
}

TEST_F(Marquee, ActiveStartsStopsAndRestartsTheTrain) {
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  form.Handle();
  auto* shown = new Bar(&form);
  shown->SetParent(&form);
  shown->SetBounds(16, 16, 184, 33);
  form.Show();
  PumpMessagesFor(50);
  Bar hidden(nullptr);  // no window to be seen in
  for (Bar* b : {shown, &hidden}) {
    Bar& bar = *b;
    SCOPED_TRACE(b == shown ? "shown" : "out of sight");
    bar.invalidations = 0;
    bar.SetActive(true);
    EXPECT_EQ(bar.invalidations, 0);
    ASSERT_TRUE(PumpMessagesUntil([&] { return bar.HeadPos() >= 3; }, 3000));
    if (b == shown) EXPECT_GE(bar.invalidations, 3);  // every tick asks for a repaint

    bar.SetActive(false);
    EXPECT_FALSE(bar.Timer().Enabled());
    EXPECT_EQ(bar.HeadPos(), 0);
    Shot empty(bar);
    EXPECT_EQ(BlockColumns(bar, empty, 2), 0);
    PumpMessagesFor(200);
    EXPECT_EQ(bar.HeadPos(), 0);

    bar.SetActive(true);
    ASSERT_TRUE(PumpMessagesUntil([&] { return bar.HeadPos() >= 1; }, 3000));
    EXPECT_LE(bar.HeadPos(), 3);  // from the left end again
    bar.SetActive(false);
  }
  form.Hide();
}

// Out of sight the timer does not wake the program; the position follows the clock all the
// same, and the train shown again stands where its ticks would have brought it, and runs on.
TEST_F(Marquee, OutOfSightTheTimerRestsAndThePositionFollowsTheClock) {
  long long now = 1000000;
  TMarqueeBar::ClockQuery = [&] { return now; };
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  form.Handle();
  auto* bar = new Bar(&form);
  bar->SetParent(&form);
  bar->SetBounds(16, 16, 184, 33);  // classic look: 10 slots, a pass of 18 ticks
  bar->SetBarColor(0x0000C0);
  bar->SetGradientStyle(MB::gsNone);
  bar->SetActive(true);  // as the layout does while the window is built, hidden
  bar->invalidations = 0;
  PumpMessagesFor(300);
  EXPECT_EQ(bar->invalidations, 0);  // no tick
  EXPECT_EQ(bar->HeadPos(), 0);      // the clock stood still
  now += 3 * 60 + 59;
  EXPECT_EQ(bar->HeadPos(), 3);
  now += 18 * 60;  // one whole pass more
  EXPECT_EQ(bar->HeadPos(), 3);
  now += 2 * 60;
  EXPECT_EQ(bar->HeadPos(), 5);

  form.Show();
  UpdateWindow(bar->Handle());
  HDC dc = GetDC(bar->Handle());
  // Position 5: blocks 1 to 5 in slots 4 down to 0, nothing in slot 5.
  EXPECT_EQ(static_cast<TColor>(GetPixel(dc, 2 + 4 * 18 + 4, 10)), 0x0000C0);
  EXPECT_NE(static_cast<TColor>(GetPixel(dc, 2 + 5 * 18 + 4, 10)), 0x0000C0);
  ReleaseDC(bar->Handle(), dc);
  TMarqueeBar::ClockQuery = nullptr;  // shown, it ticks again on the real timer
  bar->invalidations = 0;
  ASSERT_TRUE(PumpMessagesUntil([&] { return bar->invalidations >= 3; }, 3000));

  form.Hide();
  PumpMessagesFor(150);  // at most the one tick that finds the window hidden
  bar->invalidations = 0;
  PumpMessagesFor(300);
  EXPECT_EQ(bar->invalidations, 0);
  bar->SetActive(false);
}

TEST_F(Marquee, AnimationSpeed) {
  Bar bar(nullptr);
  bar.SetAnimationSpeed(-40);
  EXPECT_EQ(bar.AnimationSpeed(), 40);
  EXPECT_EQ(bar.Timer().Interval(), 40u);
  bar.SetActive(true);
  DWORD start = GetTickCount();
  ASSERT_TRUE(PumpMessagesUntil([&] { return bar.HeadPos() >= 5; }, 3000));
  EXPECT_GE(GetTickCount() - start, 150u);  // five ticks of 40 ms, give or take the timer

  bar.SetAnimationSpeed(0);
  EXPECT_EQ(bar.Timer().Interval(), 0u);
  int pos = bar.HeadPos();
  PumpMessagesFor(250);
  EXPECT_EQ(bar.HeadPos(), pos);  // the train stands still
  bar.SetAnimationSpeed(INT_MIN);
  EXPECT_GT(bar.AnimationSpeed(), 0);
}

TEST_F(Marquee, GradientStylesColourTheBlocks) {
  Bar bar(nullptr);
  bar.SetBarColor(0x404040);
  struct Case { MB::TGradientStyle style; int offsets[7]; };
  const Case cases[] = {
      {MB::gsCenter, {96, 64, 32, 0, 32, 64, 96}},
      {MB::gsNone, {0, 0, 0, 0, 0, 0, 0}},
      {MB::gsRightToLeft, {0, 16, 32, 48, 64, 80, 96}},
  };
  for (const Case& c : cases) {
    bar.invalidations = 0;
    bar.SetGradientStyle(c.style);
    EXPECT_EQ(bar.invalidations, 1);
    for (int i = 1; i <= 7; ++i) {
      EXPECT_EQ(bar.BlockColor(i), LightenColor(0x404040, c.offsets[i - 1])) << i;
      // Classic pictures are solid in their colour.
      EXPECT_EQ(bar.BlockPicture(i).Canvas().Pixels(3, 5), bar.BlockColor(i)) << i;
    }
  }
  // A new bar colour shows in the very next painting.
  bar.Tick(1);
  bar.SetBarColor(0x0080FF);
  Shot s(bar);
  EXPECT_EQ(s.At(2, 2), 0x0080FF);
}

TEST_F(Marquee, ThemedLookTempersTheBarColour) {
  struct Case { TColor bar, base; };
  const Case cases[] = {
      {0x0000FF, 0x6363B5},  // pure red: hue 0, saturation 90, luminance 140
      {0xFFFFFF, 0xBFBFBF},  // light: darkened by 64
      {0x000000, 0x202020},  // dark: lightened by 32
      {0x808080, 0x808080},  // in between: as it is
      {0x9494FD, 0x5454BD},  // luminance 200.5 in double precision: 201, above 200
      {0x00FF00, 0},         // pure green, computed below
  };
  int r, g, b;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    TColor base = c.base;
    if (c.bar == 0x00FF00) base = HSLToColor(85, 90, 140, r, g, b);
    Themes(true);
    Bar bar(nullptr);
    bar.SetGradientStyle(MB::gsNone);
    { Shot first(bar); }  // the themed look is chosen at painting
    bar.SetBarColor(c.bar);
    EXPECT_EQ(bar.BlockColor(1), base);
    EXPECT_EQ(bar.BlockColor(7), base);
    // The glass face: first row the block colour, the middle rows a darker band.
    EXPECT_EQ(bar.BlockPicture(1).Canvas().Pixels(0, 0), base);
    int m = bar.BlockPicture(1).Height() / 2;
    EXPECT_EQ(bar.BlockPicture(1).Canvas().Pixels(0, m), LightenColor(base, 48));
    EXPECT_EQ(bar.BlockPicture(1).Canvas().Pixels(0, m + 2), DarkenColor(base, 8));

    Themes(false);
    Bar classic(nullptr);
    classic.SetGradientStyle(MB::gsNone);
    classic.SetBarColor(c.bar);
    EXPECT_EQ(classic.BlockColor(1), c.bar);
  }
}

TEST_F(Marquee, FrameStylesAndColours) {
  struct Case {
    const char* name;
    bool themed, defaultStyled;
    MB::TBorderStyle style;
    TColor fill, top, left, right, bottom;  // pixels at the middles of the edges and inside
  };
  const TColor back = 0x40A040, border = 0x0000C0;
  const TColor light = LightenColor(back, 64), dark = DarkenColor(back, 64);
  const Case cases[] = {
      {"classic flat", false, false, MB::bsFlat, back, border, border, border, border},
      {"classic none", false, false, MB::bsNone, back, back, back, back, back},
      {"classic 3D", false, false, MB::bs3D, back, dark, dark, light, light},
      {"classic flat, default styled", false, true, MB::bsFlat, back, border, border, border,
       border},
      {"themed flat", true, false, MB::bsFlat, back, border, border, border, border},
      {"themed none", true, false, MB::bsNone, back, back, back, back, back},
      {"themed default styled", true, true, MB::bsFlat, 0xFFFFFF, 0x5F5F5F, 0x5F5F5F, 0x5F5F5F,
       0x5F5F5F},
      {"themed default styled, none", true, true, MB::bsNone, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
       0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Themes(c.themed);
    Bar bar(nullptr);
    bar.SetBounds(0, 0, 184, 33);
    bar.SetBackColor(back);
    bar.SetBorderColor(border);
    bar.SetBorderStyle(c.style);
    bar.SetDefaultStyled(c.defaultStyled);
    Shot s(bar);
    int w = bar.Width(), h = bar.Height();
    EXPECT_EQ(s.At(w / 2, h / 2), c.fill);
    EXPECT_EQ(s.At(w / 2, 0), c.top);
    EXPECT_EQ(s.At(0, h / 2), c.left);
    EXPECT_EQ(s.At(w - 1, h / 2), c.right);
    EXPECT_EQ(s.At(w / 2, h - 1), c.bottom);
  }
}

TEST_F(Marquee, SunkenAndShadowLinesLeaveOutTheirEndPoints) {
  const TColor back = 0x40A040;
  Bar bar(nullptr);
  bar.SetBounds(0, 0, 184, 33);
  bar.SetBackColor(back);
  bar.SetBorderStyle(MB::bs3D);
  Shot s(bar);
  int w = bar.Width(), h = bar.Height();
  TColor light = LightenColor(back, 64), dark = DarkenColor(back, 64);
  EXPECT_EQ(s.At(0, h - 2), dark);
  EXPECT_EQ(s.At(0, h - 1), light);
  EXPECT_EQ(s.At(0, 0), dark);
  EXPECT_EQ(s.At(w - 2, 0), dark);
  EXPECT_EQ(s.At(w - 1, 0), light);

  Themes(true);
  Bar themed(nullptr);
  themed.SetBounds(0, 0, 184, 33);
  themed.SetBackColor(back);
  themed.SetBorderStyle(MB::bs3D);
  Shot t(themed);
  w = themed.Width();
  EXPECT_EQ(t.At(w / 2, 1), dark);   // from (W - 3, 1) to (1, 1)
  EXPECT_EQ(t.At(2, 1), dark);
  EXPECT_EQ(t.At(w - 3, 1), dark);
  EXPECT_EQ(t.At(1, 2), dark);       // from (1, 2) to (1, H - 2)
  EXPECT_EQ(t.At(1, h - 3), dark);
  EXPECT_EQ(t.At(w / 2, 2), back);
}

TEST_F(Marquee, ParentedTakesTheParentsBackground) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  form.SetColor(0x336699);
  form.Handle();
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed);
    Themes(themed);
    auto* bar = new Bar(&form);
    bar->SetParent(&form);
    bar->SetBounds(10, 10, 184, 33);
    bar->SetBackColor(clRed);
    bar->SetBorderColor(clBlue);
    bar->invalidations = 0;
    bar->SetParented(true);
    EXPECT_EQ(bar->invalidations, 1);
    Shot s(*bar);
    EXPECT_EQ(s.At(bar->Width() / 2, bar->Height() / 2), 0x336699);
    EXPECT_EQ(s.At(bar->Width() / 2, 0), DarkenColor(0x336699, 64));
    delete bar;
  }
  // Without a parent there is no parent colour: the bar's own colours stand in.
  Bar orphan(nullptr);
  orphan.SetBackColor(0x102030);
  orphan.SetParented(true);
  Shot s(orphan);
  EXPECT_EQ(s.At(20, 8), 0x102030);
}

TEST_F(Marquee, SettersRequestRepaintsAsDocumented) {
  Bar bar(nullptr);
  struct Step { const char* name; std::function<void()> set; int repaints; };
  const Step steps[] = {
      {"BackColor", [&] { bar.SetBackColor(clWhite); }, 1},
      {"BorderColor", [&] { bar.SetBorderColor(clWhite); }, 1},
      {"BorderStyle", [&] { bar.SetBorderStyle(MB::bsFlat); }, 1},
      {"Parented", [&] { bar.SetParented(false); }, 1},
      {"BarColor", [&] { bar.SetBarColor(clTeal); }, 1},
      {"GradientStyle", [&] { bar.SetGradientStyle(MB::gsNone); }, 1},
      {"DefaultStyled", [&] { bar.SetDefaultStyled(true); }, 0},
      {"AnimationSpeed", [&] { bar.SetAnimationSpeed(30); }, 0},
      {"Active on", [&] { bar.SetActive(true); }, 0},
      {"Active off", [&] { bar.SetActive(false); }, 1},
  };
  for (const Step& s : steps) {
    bar.invalidations = 0;
    s.set();
    EXPECT_EQ(bar.invalidations, s.repaints) << s.name;
  }
}

TEST_F(Marquee, HiddenBarKeepsCountingWithoutPainting) {
  Bar bar(nullptr);
  bar.SetVisible(false);
  bar.Tick(3);
  EXPECT_EQ(bar.HeadPos(), 3);
  Shot s(bar);
  for (int x = 0; x < bar.Width(); x += 7) ASSERT_EQ(s.At(x, 5), kSentinel) << x;
  bar.SetVisible(true);
  Shot shown(bar);
  EXPECT_EQ(BlockColumns(bar, shown, 2), 3 * 8);
}

TEST_F(Marquee, TinySizesDoNotFail) {
  const SIZE sizes[] = {{0, 0}, {1, 1}, {3, 2}, {4, 4}, {5, 5}, {6, 7}, {4, 17}, {13, 17},
                        {20, 3}, {300, 1}, {-5, -5}};
  for (bool themed : {false, true}) {
    for (SIZE sz : sizes) {
      SCOPED_TRACE(std::to_string(sz.cx) + "x" + std::to_string(sz.cy) + (themed ? " themed" : ""));
      Themes(themed);
      Bar bar(nullptr);
      bar.SetBounds(0, 0, sz.cx, sz.cy);
      { Shot a(bar); }
      for (int i = 0; i < 12; ++i) {
        bar.Tick();
        Shot b(bar);
        ASSERT_GE(bar.HeadPos(), 0);
        ASSERT_LE(bar.HeadPos(), bar.SlotCount() + 7);
      }
      EXPECT_GE(bar.SlotCount(), 0);
    }
  }
  // At least 4 wide but narrower than one more pitch: no slot, width 4, positions 0 to 7.
  Themes(false);
  Bar narrow(nullptr);
  narrow.SetBounds(0, 0, 13, 17);
  { Shot a(narrow); }
  EXPECT_EQ(narrow.SlotCount(), 0);
  EXPECT_EQ(narrow.Width(), 4);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    narrow.Tick();
    seen.push_back(narrow.HeadPos());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

TEST_F(Marquee, StoredLayoutStartsTheTrainAtOnce) {
  RegisterComponentClasses();
  TForm form(nullptr);
  const char* text =
      "TForm Form6\n"
      "  TMarqueeBar MarqueeBar1\n"
      "    Left = 24\n"
      "    Top = 16\n"
      "    Width = 184\n"
      "    Height = 33\n"
      "    Anchors = [akLeft, akTop]\n"
      "    Active = True\n"
      "    AnimationSpeed = 60\n"
      "    BackColor = clBtnFace\n"
      "    BarColor = clActiveCaption\n"
      "    BorderColor = clDefault\n"
      "    BorderStyle = bsFlat\n"
      "    DefaultStyled = False\n"
      "    GradientStyle = gsRightToLeft\n"
      "    Parented = False\n"
      "    Cursor = crHourGlass\n"
      "    HelpType = htKeyword\n"
      "    HelpKeyword = \"progress\"\n"
      "    HelpContext = 7\n";
  ApplyLayout(&form, ParseLayout(text, "status"), "status");
  auto* bar = dynamic_cast<TMarqueeBar*>(form.FindComponent("MarqueeBar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Active());
  EXPECT_EQ(bar->Left(), 24);
  EXPECT_EQ(bar->Width(), 184);
  EXPECT_EQ(bar->BarColor(), clActiveCaption);
  EXPECT_EQ(bar->BorderColor(), clDefault);
  EXPECT_EQ(bar->Anchors(), 3u);
  EXPECT_EQ(bar->Published.Cursor, -11);
  EXPECT_EQ(bar->Published.HelpKeyword, "progress");
  EXPECT_EQ(bar->Published.HelpContext, 7);

  for (const char* bad : {"    BorderStyle = bsSingle\n", "    GradientStyle = 2\n",
                          "    Visible = True\n", "    Anchors = [akSideways]\n"}) {
    TForm other(nullptr);
    std::string layout = std::string("TForm F\n  TMarqueeBar m\n") + bad;
    EXPECT_THROW(ApplyLayout(&other, ParseLayout(layout, "bad"), "bad"), ELayoutError) << bad;
  }
}

TEST_F(Marquee, WindowPaintsThroughTheFramework) {
  // The real path: a child window whose WM_PAINT runs the bar's painting, copied to screen.
  std::vector<std::string> errors;
  app.ErrorBoxHook = [&](const std::string& text) { errors.push_back(text); };
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  form.Handle();  // the parent's window first: the child's window is then made once
  auto* bar = new Bar(&form);
  bar->SetParent(&form);
  bar->SetBounds(16, 16, 184, 33);
  bar->SetBarColor(0x0000C0);
  bar->Tick(7);
  form.Show();
  UpdateWindow(bar->Handle());
  PumpMessagesFor(100);
  HDC dc = GetDC(bar->Handle());
  TColor head = static_cast<TColor>(GetPixel(dc, 2 + 6 * 18 + 4, 10));
  ReleaseDC(bar->Handle(), dc);
  EXPECT_EQ(head, 0x0000C0);
  EXPECT_TRUE(errors.empty()) << errors.front();
  form.Hide();
}

// A painting that snaps the width is followed by one more at the new width, in a shown window.
TEST_F(Marquee, SnappedWidthIsPaintedOnceMore) {
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    Themes(themed);
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 120);
    form.Handle();
    auto* bar = new Bar(&form);
    bar->SetParent(&form);
    bar->SetBounds(16, 16, 190, 33);  // 184 wide in the classic look, 180 in the themed one
    form.Show();
    PumpMessagesFor(150);
    EXPECT_EQ(bar->Width(), themed ? 180 : 184);
    EXPECT_EQ(bar->paintings, 2);
    form.Hide();
  }
}

} // namespace
