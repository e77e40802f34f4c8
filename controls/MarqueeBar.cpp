/*
 * Animates a train of seven blocks whose place is a single number, FHeadPos, where 0 means no
 * block is drawn. BuildBlocks renders the block pictures ahead of time and fixes the slot count;
 * Paint puts the frame and the visible blocks together in FOffscreen and copies that to the
 * control. While the bar shows, TimerTick advances the train; once it is out of sight, Rest stops
 * the timer and the position is worked out from the clock. CatchUp therefore has to run before
 * FHeadPos, FAnimationSpeed or FResting is changed.
 */
#include "controls/MarqueeBar.h"

#include "controls/XGraphUtils.h"
#include "platform/screen.h"

#include <chrono>
#include <climits>

namespace {

// How much each block is lightened, by gradient style; block 1 leads the train.
constexpr int kBlockOffsets[3][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 16, 32, 48, 64, 80, 96},
    {96, 64, 32, 0, 32, 64, 96},
};

void SetPenAndBrush(TCanvas& c, TColor pen, TColor brush) {
  c.Pen().Color = pen;
  c.Pen().Width = 1;
  c.Pen().Style = psSolid;
  c.Brush().Color = brush;
  c.Brush().Style = bsSolid;
}

void Line(TCanvas& c, int x0, int y0, int x1, int y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

} // namespace

TMarqueeBar::TMarqueeBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FOpaque = true;
  SetBounds(FLeft, FTop, 145, 17);
  // The property defaults are the member initialisers; nothing to repaint yet.
  FHeadPos = 0;
  // Records 145 before BuildBlocks narrows the bar to 144 (14 slots of 10 pixels plus 4), so a
  // first painting at that width finds a difference and rebuilds the blocks, by then with the
  // theme known.
  FBuiltWidth = Width();
  FBuiltHeight = Height();
  FOffscreen = std::make_unique<TBitmap>();
  for (TMarqueeBlock& b : FBlocks) b.Picture = std::make_unique<TBitmap>();
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->OnTimer = [this](TObject* sender) { TimerTick(sender); };
  FTimer->SetEnabled(false);
  FTimer->SetInterval(static_cast<unsigned>(FAnimationSpeed));
  BuildBlocks();
}

TMarqueeBar::~TMarqueeBar() {
  FTimer->SetEnabled(false);
  // reset() clears each reference before it frees the object.
  FTimer.reset();
  for (TMarqueeBlock& b : FBlocks) b.Picture.reset();
  FOffscreen.reset();
}

// Switching off puts the head back at 0, which DrawBlocks takes as no train. Activating a bar that
// already rests out of sight does not restart the rest, so the time counted so far is kept.
void TMarqueeBar::SetActive(bool v) {
  CatchUp();
  FActive = v;
  if (!v) {
    FResting = false;
    FTimer->SetEnabled(false);
    FHeadPos = 0;
    Invalidate();
  } else if (Showing()) {
    FResting = false;
    FTimer->SetEnabled(true);
  } else if (!FResting) {
    Rest();  // a bar made active out of sight (while its window is built) starts resting
  }
}

// Ticks already due are settled at the old interval first; otherwise the whole rest would be
// counted at the new speed. A negative value counts by its size, -50 as 50, and INT_MIN, whose
// negation does not fit an int, becomes INT_MAX.
void TMarqueeBar::SetAnimationSpeed(int ms) {
  CatchUp();
  FAnimationSpeed = ms == INT_MIN ? INT_MAX : (ms < 0 ? -ms : ms);
  FTimer->SetInterval(static_cast<unsigned>(FAnimationSpeed));
}

long long TMarqueeBar::Now() const {
  if (ClockQuery) return ClockQuery();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Zero unless the bar rests, since a running timer delivers its own ticks. The test for speed 0
// also guards the division.
long long TMarqueeBar::DueTicks() const {
  if (!FResting || FAnimationSpeed == 0) return 0;
  long long elapsed = Now() - FRestSince;
  return elapsed > 0 ? elapsed / FAnimationSpeed : 0;
}

// With 14 slots the cycle has 22 positions, 0 to 21. From 20, five ticks give 21 for the first,
// then (21 + 4) % 22 = 3, the same as stepping through 21, 0, 1, 2, 3.
int TMarqueeBar::Advanced(int pos, long long ticks) const {
  if (ticks <= 0) return pos;
  // The first tick brings any position into the cycle 0 .. FSlotCount + 7; every further
  // tick moves one step round it.
  pos = FSlotCount + 7 < pos + 1 ? 0 : pos + 1;
  long long cycle = static_cast<long long>(FSlotCount) + 8;
  return static_cast<int>((pos + (ticks - 1) % cycle) % cycle);
}

void TMarqueeBar::CatchUp() {
  long long ticks = DueTicks();
  if (ticks == 0) return;
  FHeadPos = Advanced(FHeadPos, ticks);
  // Moves on by whole ticks and not to the present time, so the remainder is kept: 150 ms at 60 ms
  // a tick count as 2 ticks and leave 30 ms.
  FRestSince += ticks * FAnimationSpeed;
}

void TMarqueeBar::Rest() {
  FTimer->SetEnabled(false);
  FResting = true;
  FRestSince = Now();
}

bool TMarqueeBar::Showing() { return IsShowingOnScreen(*this); }

void TMarqueeBar::SetBackColor(TColor c) {
  FBackColor = c;
  Invalidate();
}

void TMarqueeBar::SetBarColor(TColor c) {
  FBarColor = c;
  // The block colours are drawn into the pictures and need a rebuild; the frame colours are looked
  // up at painting.
  BuildBlocks();
  Invalidate();
}

void TMarqueeBar::SetBorderColor(TColor c) {
  FBorderColor = c;
  Invalidate();
}

void TMarqueeBar::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v;
  Invalidate();
}

void TMarqueeBar::SetGradientStyle(TGradientStyle v) {
  FGradientStyle = v;
  BuildBlocks();
  Invalidate();
}

void TMarqueeBar::SetParented(bool v) {
  FParented = v;
  Invalidate();
}

bool TMarqueeBar::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Active") {
    SetActive(v.AsBool());
  } else if (name == "AnimationSpeed") {
    long long ms = v.AsInt();
    if (ms < INT_MIN || ms > INT_MAX) throw EPropertyError("value out of range");
    SetAnimationSpeed(static_cast<int>(ms));
  } else if (name == "BackColor") {
    SetBackColor(PropToColor(v));
  } else if (name == "BarColor") {
    SetBarColor(PropToColor(v));
  } else if (name == "BorderColor") {
    SetBorderColor(PropToColor(v));
  } else if (name == "BorderStyle") {
    SetBorderStyle(static_cast<TBorderStyle>(IdentToOrdinal(v, {"bsNone", "bsFlat", "bs3D"})));
  } else if (name == "DefaultStyled") {
    SetDefaultStyled(v.AsBool());
  } else if (name == "GradientStyle") {
    SetGradientStyle(static_cast<TGradientStyle>(
        IdentToOrdinal(v, {"gsNone", "gsRightToLeft", "gsCenter"})));
  } else if (name == "Parented") {
    SetParented(v.AsBool());
  } else if (name == "Anchors") {
    // Each name sets one bit by its place in the list, so akLeft and akRight give 1 | 4 = 5.
    // FAnchors changes only after the last name is mapped.
    unsigned set = 0;
    for (const std::string& a : v.AsIdents()) {
      TPropValue one;
      one.atoms.push_back({TPropValue::Atom::Ident, 0, a});
      set |= 1u << IdentToOrdinal(one, {"akLeft", "akTop", "akRight", "akBottom"});
    }
    FAnchors = set;
  } else if (name == "Left" || name == "Top" || name == "Width" || name == "Height" ||
             name == "Hint" || name == "Name" || name == "Tag") {
    // Of the framework's properties the bar publishes only these.
    return TCustomControl::SetProperty(name, v);
  } else {
    return Published.SetProperty(*this, name, v);
  }
  return true;
}

// In the themed look six pure colours keep only their hue, and other colours are moved away from
// the light and dark ends, where the shades of DrawGlassBlock would be clipped at 255 or 0.
TColor TMarqueeBar::AdjustBarColor(TColor c) const {
  if (!FThemed) return c;
  int h, s, l;
  ColorToHSL(c, h, s, l);
  switch (c) {
    case clRed:
    case clLime:
    case clBlue:
    case clFuchsia:
    case clAqua:
    case clYellow: {
      int r, g, b;
      return HSLToColor(h, 90, 140, r, g, b);
    }
    default:
      break;
  }
  if (l > 200) return DarkenColor(c, 64);
  if (l <= 64) return LightenColor(c, 32);
  return c;
}

void TMarqueeBar::BuildBlocks() {
  int h = Height();
  // Classic pictures leave 2 pixels above and below, themed ones 3, matching the insets given to
  // DrawBlocks. At height 17 they are 8 by 13 and 6 by 11.
  int pictureW = FThemed ? (h - 4) / 2 : (h - 1) / 2;
  int pictureH = FThemed ? h - 6 : h - 4;
  TColor base = AdjustBarColor(FBarColor);
  int style = FGradientStyle <= gsCenter ? FGradientStyle : gsNone;
  for (int i = 0; i < 7; ++i) {
    TMarqueeBlock& block = FBlocks[i];
    block.Picture->SetSize(pictureW, pictureH);
    block.Color = LightenColor(base, kBlockOffsets[style][i]);
    TCanvas& c = block.Picture->Canvas();
    SetPenAndBrush(c, block.Color, block.Color);
    if (FThemed) {
      DrawGlassBlock(*block.Picture, block.Color);
    } else {
      c.Rectangle(0, 0, block.Picture->Width(), block.Picture->Height());
    }
  }
  // The picture's own width: a bar too low for blocks has pictures 0 wide, never negative,
  // so the pitch is at least 2.
  int pitch = FBlocks[0].Picture->Width() + 2;
  // Below 4 pixels no slot fits; such a bar keeps its width.
  FSlotCount = Width() >= 4 ? (Width() - 4) / pitch : 0;
  // Trims the bar to whole slots: a themed bar 17 high and 144 wide has a pitch of 8, so 17 slots
  // fit and the width becomes 140.
  if (Width() >= 4 && Width() != pitch * FSlotCount + 4) {
    SetWidth(pitch * FSlotCount + 4);
    // The system repaints a window that grows but not one that shrinks: the painting at the
    // new width is asked for here.
    Invalidate();
  }
}

void TMarqueeBar::DrawGlassBlock(TBitmap& picture, TColor c) {
  int w = picture.Width(), h = picture.Height();
  int m = h / 2;
  TCanvas& canvas = picture.Canvas();
  GradientFillRect(canvas, {0, 0, w, m + 1}, c, LightenColor(c, 48), gdTopToBottom, 255);
  GradientFillRect(canvas, {0, m + 1, w, m + 3}, LightenColor(c, 40), DarkenColor(c, 8),
                   gdTopToBottom, 255);
  GradientFillRect(canvas, {0, m + 3, w, h}, DarkenColor(c, 8), LightenColor(c, 16),
                   gdTopToBottom, 255);
}

void TMarqueeBar::FrameColors(bool themed, TColor& back, TColor& outline) const {
  if (themed && FDefaultStyled) {
    back = clWhite;
    outline = DarkenColor(clWhite, 160);
  } else if (FParented && Parent()) {
    back = Parent()->EffectiveColor();
    outline = DarkenColor(back, 64);
  } else {
    // A Parented bar without a parent has no parent colour to take and uses its own.
    back = FBackColor;
    outline = FBorderColor;
  }
}

void TMarqueeBar::DrawFrame() {
  TColor b, a;
  FrameColors(false, b, a);
  TCanvas& c = FOffscreen->Canvas();
  int w = Width(), h = Height();
  switch (FBorderStyle) {
    case bsNone:
      SetPenAndBrush(c, b, b);
      c.Rectangle(0, 0, w, h);
      break;
    case bsFlat:
      SetPenAndBrush(c, a, b);
      c.Rectangle(0, 0, w, h);
      break;
    case bs3D:
      SetPenAndBrush(c, LightenColor(b, 64), b);
      c.Rectangle(0, 0, w, h);
      c.Pen().Color = DarkenColor(b, 64);
      c.MoveTo(0, h - 2);
      c.LineTo(0, 0);
      c.LineTo(w - 1, 0);
      break;
  }
}

void TMarqueeBar::DrawThemedFrame() {
  TColor b, a;
  FrameColors(true, b, a);
  TCanvas& c = FOffscreen->Canvas();
  int w = Width(), h = Height();
  if (FBorderStyle == bsNone) {
    SetPenAndBrush(c, b, b);
    c.Rectangle(0, 0, w, h);
    return;
  }
  if (FBorderStyle != bsFlat && FBorderStyle != bs3D) return;
  SetPenAndBrush(c, a, b);
  c.RoundRect(0, 0, w, h, 4, 6);
  if (FBorderStyle == bs3D || FDefaultStyled) {
    c.Pen().Color = DarkenColor(b, 64);
    Line(c, w - 3, 1, 1, 1);
    Line(c, 1, 2, 1, h - 2);
  }
}

// The head is one past the leading block's slot. At 3, blocks 1 to 3 fill slots 2, 1 and 0 and the
// loop ends; at 20 in a 14-slot bar only block 7 still shows, in slot 13, and at 21 none does.
void TMarqueeBar::DrawBlocks(int inset) {
  if (FHeadPos == 0) return;
  int pitch = FBlocks[0].Picture->Width() + 2;
  TCanvas& c = FOffscreen->Canvas();
  for (int i = 1; i <= 7; ++i) {
    int slot = FHeadPos - i;
    if (slot < 0) break;
    if (slot < FSlotCount) c.Draw(inset + slot * pitch, inset, *FBlocks[i - 1].Picture);
  }
}

void TMarqueeBar::PaintClassic() {
  DrawFrame();
  DrawBlocks(2);
}

void TMarqueeBar::PaintThemed() {
  DrawThemedFrame();
  DrawBlocks(3);
}

void TMarqueeBar::Paint() {
  // Must run while FResting is still set, because DueTicks returns 0 once it is cleared.
  CatchUp();
  // Painted on screen again: the train runs on from where the clock has brought it.
  if (FResting && Showing()) {
    FResting = false;
    FTimer->SetEnabled(true);
  }
  if (!Visible()) return;
  // Asked before the size test because BuildBlocks picks sizes and colours by FThemed.
  FThemed = ThemeQuery ? ThemeQuery() : VisualStylesEnabled();
  FOffscreen->SetSize(Width(), Height());
  if (Width() != FBuiltWidth || Height() != FBuiltHeight) {
    FBuiltWidth = Width();
    FBuiltHeight = Height();
    BuildBlocks();
  }
  if (FThemed) {
    PaintThemed();
  } else {
    PaintClassic();
  }
  Canvas().Draw(0, 0, *FOffscreen);
}

void TMarqueeBar::TimerTick(TObject*) {
  CatchUp();
  FHeadPos = FHeadPos + 1;
  // Wraps at the same limit as Advanced, so real ticks and ticks counted from the clock follow one
  // cycle.
  if (FSlotCount + 7 < FHeadPos) FHeadPos = 0;
  Invalidate();
  // Out of sight the timer stops; the next painting on screen starts it again.
  if (FActive && !FResting && !Showing()) Rest();
}
