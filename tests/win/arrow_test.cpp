/*
 * Paints arrow controls onto a bitmap and checks both the computed head corners and the resulting
 * pixels. Probe wraps either arrow class, recording the corners after each DrawArrow call and
 * counting repaint requests. Configure sets the properties, and PaintArrow paints through the
 * framework onto a Surface whose margin reveals anything drawn outside the control. Other tests
 * drive the arrow through its setters, a form's mouse messages and layout text.
 */
#include "controls/viArrow.h"
#include "main/ProgramMain.h"
#include "platform/forms.h"
#include "platform/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

// Found by argument lookup, so it lives beside POINT in the global namespace.
static bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

namespace {

using Head = std::array<TPoint, 3>;

// Spells the corners out as numbers, for readable failure messages.
std::string Str(const std::vector<Head>& heads) {
  std::string s;
  for (const Head& h : heads) {
    s += "{";
    for (const TPoint& p : h) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    s += "}";
  }
  return s;
}

// Records the head of every DrawArrow call and counts repaint requests.
template <class Base> struct Probe : Base {
  using Base::Base;
  // Grows until a test resets it, so expected counts after several setter calls are cumulative.
  int invalidations = 0;
  std::vector<Head> heads;
  void Invalidate() override {
    ++invalidations;
    Base::Invalidate();
  }
  // Runs the painting arithmetic without going through PaintTo, so no canvas has been bound.
  void PaintUnbound() { this->Paint(); }
  void DrawArrow(TPoint s, TPoint e, TPoint tip, bool atEnd) override {
    // The base call has to come first because it computes FHeadPoints. The points are copied at
    // once, since the second head of a painting goes into the same array.
    Base::DrawArrow(s, e, tip, atEnd);
    heads.push_back({this->FHeadPoints[0], this->FHeadPoints[1], this->FHeadPoints[2]});
  }
};

// None of the arrows here uses this colour, so a pixel that still has it was not painted.
constexpr TColor kBack = 0x2040F0;
constexpr int kMargin = 10;  // the control stands at (10, 10) on a bigger surface

// Paints an arrow through the framework's own windowless painting onto a surface around it.
struct Surface {
  TBitmap bmp;
  explicit Surface(TControl& c) : bmp(c.Width() + 2 * kMargin, c.Height() + 2 * kMargin) {
    bmp.Canvas().Brush().Color = kBack;
    bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
  }
  // The colour at a point of the control's own coordinates.
  TColor At(int x, int y) { return bmp.Canvas().Pixels(x + kMargin, y + kMargin); }
};

template <class A> std::unique_ptr<Surface> PaintArrow(A& arrow) {
  // Moves the control to where At expects its origin. Without this, every pixel check would be off
  // by the margin.
  arrow.SetBounds(kMargin, kMargin, arrow.Width(), arrow.Height());
  auto s = std::make_unique<Surface>(arrow);
  // Drops heads from earlier paintings, so the list describes this one alone.
  arrow.heads.clear();
  arrow.PaintTo(s->bmp.DC());
  return s;
}

// The line width and both rates must not be 0: their setters ignore it, and the control would
// silently keep its previous value.
template <class A> void Configure(A& a, int w, int h, uint16_t lw, uint16_t tr, uint16_t hl,
                              TArrowPosition pos, TArrowDirection dir, TColor color) {
  a.SetBounds(0, 0, w, h);
  a.SetLineWidth(lw);
  a.SetThicknessRate(tr);
  a.SetHeadLengthRate(hl);
  a.SetArrowPosition(pos);
  a.SetArrowDirection(dir);
  a.SetColor(color);
}

TEST(Arrow, NewArrowDrawsBothHeadsOfTheDiagonal) {
  Probe<TviArrow> a(nullptr);
  EXPECT_EQ(a.Width(), 100);
  EXPECT_EQ(a.Height(), 60);
  EXPECT_EQ(a.Color(), clBlack);
  EXPECT_FALSE(a.ParentColor());
  EXPECT_EQ(a.LineWidth(), 1);
  EXPECT_EQ(a.ThicknessRate(), 10);
  EXPECT_EQ(a.HeadLengthRate(), 2);
  EXPECT_EQ(a.ArrowPosition(), apBoth);
  EXPECT_EQ(a.ArrowDirection(), adTopToBottom);

  auto s = PaintArrow(a);
  // The head is LineWidth * ThicknessRate = 10 wide and 10 * HeadLengthRate = 20 long. Going 20
  // along the diagonal from (0,0) reaches (17.1, 10.3); stepping 5 to either side at right angles
  // gives (14.6, 14.6) and (19.7, 6.0), rounded to (15,15) and (20,6).
  std::vector<Head> want{{{{0, 0}, {15, 15}, {20, 6}}}, {{{100, 60}, {85, 45}, {80, 54}}}};
  EXPECT_EQ(a.heads, want) << Str(a.heads);
  EXPECT_EQ(s->At(12, 7), clBlack);   // inside the start head
  EXPECT_EQ(s->At(88, 53), clBlack);  // inside the end head
  EXPECT_EQ(s->At(50, 30), clBlack);  // on the shaft
  EXPECT_EQ(s->At(80, 10), kBack);    // no background is filled
  EXPECT_EQ(s->At(20, 50), kBack);
  // Drawing is clipped to the control: the end head's tip corner lies outside.
  for (int x = -kMargin; x < 100 + kMargin; ++x) {
    // Row 60 is the first below the 60-pixel control and row -1 the last above it. The margins at
    // both sides are scanned as well.
    ASSERT_EQ(s->At(x, 60), kBack) << x;
    ASSERT_EQ(s->At(x, -1), kBack) << x;
  }
}

TEST(Arrow, StoredArrowsOfTheMainWindow) {
  struct Case {
    const char* name;
    bool ex;
    int w, h;
    uint16_t lw;
    TArrowDirection dir;
    TColor color;
    Head head;
    TPoint inside;   // a point within the head
    TPoint onShaft;
  };
  // With a thickness rate of 2 and a length rate of 3, width 2 gives a head 4 wide and 12 long.
  // For viArrowEx1, width 3 gives 6 and 18: the base stands at x = 177 - 18 = 159, with corners 3
  // above and below the middle row 14.
  const Case cases[] = {
      {"viArrow1", false, 57, 49, 2, adTopToBottom, clSilver,
       {{{57, 49}, {49, 40}, {47, 43}}}, {51, 44}, {28, 24}},
      {"viArrow2", false, 57, 49, 2, adBottomToTop, clSilver,
       {{{57, 0}, {47, 6}, {49, 9}}}, {51, 5}, {28, 25}},
      {"viArrowEx1", true, 177, 28, 3, adBottomToBottom, clTeal,
       {{{177, 14}, {159, 11}, {159, 17}}}, {165, 14}, {60, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two probe types are unrelated templates, so each has its own pointer and only one is
    // filled per case. What the checks need is copied into s and heads.
    std::unique_ptr<Probe<TviArrow>> plain;
    std::unique_ptr<Probe<TviArrowEx>> ex;
    std::unique_ptr<Surface> s;
    std::vector<Head> heads;
    if (c.ex) {
      ex = std::make_unique<Probe<TviArrowEx>>(nullptr);
      Configure(*ex, c.w, c.h, c.lw, 2, 3, apRight, c.dir, c.color);
      s = PaintArrow(*ex);
      heads = ex->heads;
    } else {
      plain = std::make_unique<Probe<TviArrow>>(nullptr);
      Configure(*plain, c.w, c.h, c.lw, 2, 3, apRight, c.dir, c.color);
      s = PaintArrow(*plain);
      heads = plain->heads;
    }
    // apRight draws the end head alone, so the list holds a single entry.
    EXPECT_EQ(heads, std::vector<Head>{c.head}) << Str(heads);
    EXPECT_EQ(s->At(c.inside.x, c.inside.y), c.color);
    EXPECT_EQ(s->At(c.onShaft.x, c.onShaft.y), c.color);
  }
  // The middle-line shaft of viArrowEx1 is 3 pixels wide on rows 12 to 14.
  Probe<TviArrowEx> ex(nullptr);
  Configure(ex, 177, 28, 3, 2, 3, apRight, adBottomToBottom, clTeal);
  auto s = PaintArrow(ex);
  for (int y : {12, 13, 14}) EXPECT_EQ(s->At(80, y), clTeal) << y;
  // Row 27 is the control's last row, where a plain adBottomToBottom arrow would have its shaft;
  // the Ex variant must leave it empty.
  for (int y : {10, 16, 27}) EXPECT_EQ(s->At(80, y), kBack) << y;
  EXPECT_EQ(s->At(2, 13), clTeal);   // no head at the start
  EXPECT_EQ(s->At(2, 9), kBack);
}

TEST(Arrow, EdgeDirectionsPutShaftInsideAndTipsOnTheEdgeLine) {
  Probe<TviArrow> bottom(nullptr);
  Configure(bottom, 100, 60, 1, 10, 2, apBoth, adBottomToBottom, clBlack);
  auto s = PaintArrow(bottom);
  // The tips lie on y = 60, the height itself, with corners 5 above and below it and 20 along the
  // shaft.
  EXPECT_EQ(bottom.heads, (std::vector<Head>{{{{0, 60}, {20, 65}, {20, 55}}},
                                            {{{100, 60}, {80, 55}, {80, 65}}}}))
      << Str(bottom.heads);
  // The shaft runs one row above the tips, on 59, because row 60 is already outside the control
  // and would be clipped away.
  EXPECT_EQ(s->At(50, 59), clBlack);
  EXPECT_EQ(s->At(50, 58), kBack);
  // At x = 12 the head reaches 12 * 5 / 20 = 3 pixels to each side of y = 60, so row 58 is inside
  // it and row 61 would be too without the clipping.
  EXPECT_EQ(s->At(12, 58), clBlack);  // upper half of the start head, inside the control
  EXPECT_EQ(s->At(12, 61), kBack);    // the lower half is clipped away

  Probe<TviArrow> right(nullptr);
  Configure(right, 60, 100, 1, 10, 2, apRight, adRightToRight, clBlack);
  s = PaintArrow(right);
  EXPECT_EQ(right.heads, (std::vector<Head>{{{{60, 100}, {65, 80}, {55, 80}}}}))
      << Str(right.heads);
  // As at the bottom edge, the shaft stands one pixel inside, on column 59, while the tip stays on
  // x = 60.
  EXPECT_EQ(s->At(59, 50), clBlack);
  EXPECT_EQ(s->At(58, 50), kBack);

  Probe<TviArrow> top(nullptr);
  Configure(top, 100, 60, 1, 10, 2, apLeft, adTopToTop, clBlack);
  s = PaintArrow(top);
  // apLeft draws only the start head. Row 0 is inside the control, so here the shaft and the tip
  // share a line, and the corner at y = -5 is clipped.
  EXPECT_EQ(top.heads, (std::vector<Head>{{{{0, 0}, {20, 5}, {20, -5}}}})) << Str(top.heads);
  EXPECT_EQ(s->At(50, 0), clBlack);
  EXPECT_EQ(s->At(50, 1), kBack);
}

TEST(Arrow, ExMovesEdgeArrowsToTheMiddleLine) {
  struct Case { TArrowDirection dir; Head head; TPoint shaft, offShaft; };
  // The middle of 100 x 60 is y = 30 or x = 50, and opposite edges share the same head. The bottom
  // and right variants keep their one-pixel shift, so their shafts are on row 29 and column 49.
  const Case cases[] = {
      {adTopToTop, {{{100, 30}, {80, 25}, {80, 35}}}, {50, 30}, {50, 29}},
      {adBottomToBottom, {{{100, 30}, {80, 25}, {80, 35}}}, {50, 29}, {50, 30}},
      {adLeftToLeft, {{{50, 60}, {55, 40}, {45, 40}}}, {50, 20}, {49, 20}},
      {adRightToRight, {{{50, 60}, {55, 40}, {45, 40}}}, {49, 20}, {50, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    Probe<TviArrowEx> a(nullptr);
    Configure(a, 100, 60, 1, 10, 2, apRight, c.dir, clBlack);
    auto s = PaintArrow(a);
    EXPECT_EQ(a.heads, std::vector<Head>{c.head}) << Str(a.heads);
    EXPECT_EQ(s->At(c.shaft.x, c.shaft.y), clBlack);
    EXPECT_EQ(s->At(c.offShaft.x, c.offShaft.y), kBack);
  }
}

TEST(Arrow, ExWithDiagonalDirectionDrawsWhatThePlainArrowDraws) {
  for (TArrowDirection dir : {adTopToBottom, adBottomToTop}) {
    Probe<TviArrow> plain(nullptr);
    Probe<TviArrowEx> ex(nullptr);
    Configure(plain, 57, 49, 3, 2, 3, apBoth, dir, clTeal);
    Configure(ex, 57, 49, 3, 2, 3, apBoth, dir, clTeal);
    auto a = PaintArrow(plain);
    auto b = PaintArrow(ex);
    EXPECT_EQ(plain.heads, ex.heads);
    int differing = 0, drawn = 0;
    for (int y = -kMargin; y < 49 + kMargin; ++y) {
      for (int x = -kMargin; x < 57 + kMargin; ++x) {
        // The margin is compared too, so a difference in clipping would also count.
        differing += a->At(x, y) != b->At(x, y);
        drawn += a->At(x, y) == clTeal;
      }
    }
    EXPECT_EQ(differing, 0);
    // Guards against a hollow pass: two blank surfaces would be equal as well.
    EXPECT_GT(drawn, 100);
  }
}

TEST(Arrow, ZeroWidthPointsHeadsDownFromTheStartAndUpFromTheEnd) {
  // With width 0 there is no slope to follow, and for adTopToTop both ends even coincide. The head
  // is still 1 * 10 * 2 = 20 long and 10 wide, with the same vertical offsets for all three
  // directions.
  for (TArrowDirection dir : {adTopToBottom, adBottomToTop, adTopToTop}) {
    SCOPED_TRACE(static_cast<int>(dir));
    Probe<TviArrow> a(nullptr);
    Configure(a, 0, 60, 1, 10, 2, apBoth, dir, clBlack);
    auto s = PaintArrow(a);
    ASSERT_EQ(a.heads.size(), 2u);
    const Head& start = a.heads[0];
    const Head& end = a.heads[1];
    EXPECT_EQ(start[1].y, start[0].y + 20);
    EXPECT_EQ(start[2].y, start[0].y + 20);
    EXPECT_EQ(end[1].y, end[0].y - 20);
    EXPECT_EQ(end[2].y, end[0].y - 20);
    // Only the distance between the two base corners matters here, not which one is on the left.
    EXPECT_EQ(std::abs(start[1].x - start[2].x), 10);
    EXPECT_EQ(s->At(-1, 30), kBack);  // nothing is drawn outside the empty control
  }
}

TEST(Arrow, SettersRepaintRules) {
  Probe<TviArrow> a(nullptr);
  // Pairs each setter with its getter as member pointers, so one loop can hold three properties to
  // the same rules. Invalidate is virtual, so calls made through TviArrow pointers still reach the
  // probe's counter.
  struct WordSetter {
    void (TviArrow::*set)(uint16_t);
    uint16_t (TviArrow::*get)() const;
  };
  for (WordSetter w : {WordSetter{&TviArrow::SetLineWidth, &TviArrow::LineWidth},
                       WordSetter{&TviArrow::SetThicknessRate, &TviArrow::ThicknessRate},
                       WordSetter{&TviArrow::SetHeadLengthRate, &TviArrow::HeadLengthRate}}) {
    uint16_t before = (a.*w.get)();
    a.invalidations = 0;
    (a.*w.set)(0);
    // Zero is refused completely: the value stays and no repaint is requested.
    EXPECT_EQ((a.*w.get)(), before);
    EXPECT_EQ(a.invalidations, 0);
    (a.*w.set)(before);  // the same value still repaints
    EXPECT_EQ(a.invalidations, 1);
    (a.*w.set)(7);
    EXPECT_EQ((a.*w.get)(), 7);
    EXPECT_EQ(a.invalidations, 2);
  }
  a.invalidations = 0;
  a.SetArrowPosition(a.ArrowPosition());
  a.SetArrowDirection(a.ArrowDirection());
  // Neither setter compares with the old value, so assigning the current one costs a repaint each
  // time.
  EXPECT_EQ(a.invalidations, 2);
  a.SetColor(a.Color());
  EXPECT_EQ(a.invalidations, 2);  // the framework's colour setter compares
  a.SetColor(clTeal);
  EXPECT_EQ(a.invalidations, 3);
  EXPECT_EQ(a.Color(), clTeal);
}

TEST(Arrow, ValuesOutsideTheEnumerationsDrawNothing) {
  Probe<TviArrow> a(nullptr);
  a.SetArrowDirection(static_cast<TArrowDirection>(6));
  auto s = PaintArrow(a);
  EXPECT_TRUE(a.heads.empty());
  // Makes the direction valid again, so that the position is the only bad value in the second
  // painting.
  a.SetArrowDirection(adTopToBottom);
  a.SetArrowPosition(static_cast<TArrowPosition>(3));
  s = PaintArrow(a);
  EXPECT_TRUE(a.heads.empty());
  // A bad position suppresses the shaft as well; with a valid one this point is black.
  EXPECT_EQ(s->At(50, 30), kBack);
}

TEST(Arrow, HeadsBeyondTheIntRangeDoNotFail) {
  // Head width 65535 x 65535 and length 65535 times that: the corners lie far outside any
  // surface. Only the arithmetic is of interest, so the canvas is left unbound (the system's
  // rasteriser takes its time over a polygon of that size).
  Probe<TviArrow> a(nullptr);
  // The largest value the properties hold. The head width alone is 65535 * 65535 = 4294836225,
  // about twice INT_MAX, before the length rate multiplies it again.
  a.SetLineWidth(65535);
  a.SetThicknessRate(65535);
  a.SetHeadLengthRate(65535);
  a.PaintUnbound();
  ASSERT_EQ(a.heads.size(), 2u);
  EXPECT_EQ(a.heads[0][0], (TPoint{0, 0}));
  EXPECT_GT(a.heads[0][1].x, 1000000);  // pointing down the shaft, clamped, not wrapped
  EXPECT_LT(a.heads[1][1].x, -1000000);
}

// Heads that reach far beyond any surface: one painting stays quick, the points are the ones
// computed, and the pixels are those of the uncut head.
TEST(Arrow, FarReachingHeadsPaintQuicklyAndAlike) {
  struct Case { uint16_t lw, tr, hl; };
  for (Case c : {Case{1, 65535, 65535}, Case{65535, 65535, 65535}, Case{3, 300, 100},
                 Case{200, 1, 1}, Case{400, 2, 3}}) {
    SCOPED_TRACE(std::to_string(c.lw) + " " + std::to_string(c.tr) + " " + std::to_string(c.hl));
    Probe<TviArrow> a(nullptr);
    Configure(a, 100, 60, c.lw, c.tr, c.hl, apBoth, adTopToBottom, clTeal);
    DWORD start = GetTickCount();
    auto s = PaintArrow(a);
    // The unsigned difference stays right even if the tick counter wraps between the two readings.
    EXPECT_LT(GetTickCount() - start, 1000u);
    ASSERT_EQ(a.heads.size(), 2u);
    // Limiting what is drawn must not move the recorded tips: they stay exactly on the control's
    // corners.
    EXPECT_EQ(a.heads[0][0], (TPoint{0, 0}));
    EXPECT_EQ(a.heads[1][0], (TPoint{100, 60}));
    // The cast makes the product 64 bits wide; 65535 * 65535 would overflow int. The first two
    // cases stop here, while the others, with head widths 900, 200 and 800, go on to the pixel
    // comparison.
    if (c.lw * static_cast<long long>(c.tr) > 10000) continue;  // the uncut drawing below would take seconds
    // The same drawing with the uncut head, straight through the system.
    Surface ref(a);
    HDC dc = ref.bmp.DC();
    // The origin has to be moved before clipping, because IntersectClipRect takes logical
    // coordinates. After both calls, (0,0) is the control's corner and drawing is confined to its
    // area.
    SetViewportOrgEx(dc, kMargin, kMargin, nullptr);
    IntersectClipRect(dc, 0, 0, a.Width(), a.Height());
    HPEN pen = CreatePen(PS_SOLID, c.lw, clTeal);
    HBRUSH brush = CreateSolidBrush(clTeal);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // The pen outlines the polygon as well as drawing the shaft, so its width adds to the visible
    // size of the head.
    for (const Head& h : a.heads) {
      MoveToEx(dc, 0, 0, nullptr);
      LineTo(dc, 100, 60);
      Polygon(dc, h.data(), 3);
    }
    // GDI cannot delete a pen or brush that is still selected into a device context, so the old
    // ones go back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    // At adds the margin itself, so the shifted origin must be undone before pixels are read.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    int differ = 0;
    // Covers the control and two pixels of margin on every side, so spilling over the edge counts
    // as a difference.
    for (int y = -2; y < 62; ++y)
      for (int x = -2; x < 102; ++x) differ += s->At(x, y) != ref.At(x, y);
    EXPECT_EQ(differ, 0);
  }
}

TEST(Arrow, MouseEnterAndLeaveThroughTheParentsTracking) {
  TApplication app;
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  // The form is passed as owner, and the test does not delete the arrow itself.
  auto* a = new TviArrow(&form);
  a->SetParent(&form);
  // Covers 20 to 69 in both directions of the form, so (30,30) and (35,35) are inside and
  // (150,150) is outside.
  a->SetBounds(20, 20, 50, 50);
  HWND h = form.Handle();
  // Unassigned events: the notifications have no effect.
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  // Also leaves the pointer outside again. Otherwise the next move to (30,30) would be no change,
  // and no "enter" would be logged.
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));

  std::vector<std::string> log;
  // The sender is compared with the arrow, so an event raised on behalf of another object shows up
  // as "enter?".
  a->OnMouseEnter = [&](TObject* s) { log.push_back(s == a ? "enter" : "enter?"); };
  a->OnMouseLeave = [&](TObject* s) { log.push_back(s == a ? "leave" : "leave?"); };
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(35, 35));  // still inside: nothing new
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 150));
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST(Arrow, LayoutPropertiesAndDefaults) {
  // Comes before any layout is applied, since the layout refers to the arrow classes by name only.
  RegisterComponentClasses();
  TApplication app;
  TForm form(nullptr);
  const char* text =
      "TForm Form2\n"
      "  TviArrow viArrow1\n"
      "    Left = 56\n"
      "    Top = 56\n"
      "    Width = 57\n"
      "    Height = 49\n"
      "    Color = clSilver\n"
      "    LineWidth = 2\n"
      "    HeadLengthRate = 3\n"
      "    ArrowPosition = apRight\n"
      "    Cursor = crHandPoint\n"
      "    HelpType = htKeyword\n"
      "    HelpKeyword = \"arrows\"\n"
      "    HelpContext = 12\n"
      "  TviArrowEx viArrowEx1\n"
      "    Color = $808000\n"
      "    ArrowDirection = adBottomToBottom\n"
      "    Cursor = -3\n";
  ApplyLayout(&form, ParseLayout(text, "arrows"), "arrows");
  // The lookup goes by component name; the cast then confirms that the right class was created.
  auto* a1 = dynamic_cast<TviArrow*>(form.FindComponent("viArrow1"));
  auto* ex = dynamic_cast<TviArrowEx*>(form.FindComponent("viArrowEx1"));
  ASSERT_TRUE(a1 && ex);
  EXPECT_EQ(a1->Parent(), &form);
  EXPECT_EQ(a1->Left(), 56);
  EXPECT_EQ(a1->Width(), 57);
  EXPECT_EQ(a1->Color(), clSilver);
  EXPECT_EQ(a1->LineWidth(), 2);
  EXPECT_EQ(a1->ThicknessRate(), 10);  // left out: the constructor's value
  EXPECT_EQ(a1->HeadLengthRate(), 3);
  EXPECT_EQ(a1->ArrowPosition(), apRight);
  EXPECT_EQ(a1->ArrowDirection(), adTopToBottom);
  // The number is in 0xBBGGRR order: blue and green 0x80, red 0, which is teal.
  EXPECT_EQ(ex->Color(), clTeal);
  EXPECT_EQ(ex->ArrowDirection(), adBottomToBottom);
  EXPECT_EQ(ex->LineWidth(), 1);
  // The pointer and help properties the framework publishes are kept; the pointer follows.
  EXPECT_EQ(a1->Published.Cursor, -21);
  EXPECT_EQ(a1->Cursor, IDC_HAND);
  EXPECT_EQ(a1->Published.HelpType, htKeyword);
  EXPECT_EQ(a1->Published.HelpKeyword, "arrows");
  EXPECT_EQ(a1->Published.HelpContext, 12);
  // A pointer shape may be given by number as well as by name: -3 is the cross.
  EXPECT_EQ(ex->Published.Cursor, -3);
  EXPECT_EQ(ex->Cursor, IDC_CROSS);
  EXPECT_EQ(ex->Published.HelpType, htContext);

  // Bad values and properties the arrow does not publish are layout errors.
  for (const char* bad : {"    ArrowDirection = adSideways\n", "    LineWidth = 70000\n",
                          "    Visible = False\n", "    Color = clNoSuchColour\n",
                          "    Cursor = crSideways\n", "    HelpType = htIndex\n",
                          "    HelpContext = \"one\"\n"}) {
    // Each bad line gets a fresh form, so whatever an aborted layout left behind cannot influence
    // the next one.
    TForm other(nullptr);
    std::string layout = std::string("TForm F\n  TviArrow a\n") + bad;
    // Among the bad values, 70000 is a proper number but exceeds the 65535 a 16-bit property can
    // hold. It must be rejected, not cut down to 4464.
    EXPECT_THROW(ApplyLayout(&other, ParseLayout(layout, "bad"), "bad"), ELayoutError) << bad;
  }
}

} // namespace
