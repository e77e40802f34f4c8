// An indeterminate progress bar: a train of seven coloured blocks runs across a framed bar, one
// slot per timer tick, while the bar is active. Painted in a classic look, or in a themed look
// of its own (rounded frame, glass blocks) when visual styles are on.
#pragma once
#include "controls/published.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <functional>
#include <memory>

class TMarqueeBar : public TCustomControl {
public:
  // The bar's own enumerations, kept apart from the framework's names.
  enum TGradientStyle : uint8_t { gsNone, gsRightToLeft, gsCenter };
  enum TBorderStyle : uint8_t { bsNone, bsFlat, bs3D };

  explicit TMarqueeBar(TComponent* AOwner);
  ~TMarqueeBar() override;

  bool Active() const { return FActive; }
  void SetActive(bool v);
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int ms);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor c);
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor c);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor c);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  bool DefaultStyled() const { return FDefaultStyled; }
  void SetDefaultStyled(bool v) { FDefaultStyled = v; }
  TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle v);
  bool Parented() const { return FParented; }
  void SetParented(bool v);
  // The stored anchor set (akLeft 1, akTop 2, akRight 4, akBottom 8); the framework does not
  // anchor controls, so it only travels with the layout.
  unsigned Anchors() const { return FAnchors; }

  // Cursor and the help properties, kept as the layout gives them.
  TPublishedHelp Published;

  bool SetProperty(const std::string& name, const TPropValue& value) override;

  // Answers whether visual styles are available and enabled, asked at every painting; empty
  // means the system's answer. Tests put their own answer here.
  static inline std::function<bool()> ThemeQuery;
  // The time in milliseconds on a steady clock; empty means the system's. For tests.
  static inline std::function<long long()> ClockQuery;

protected:
  void Paint() override;

  // For tests and derived controls: the state of the latest rebuild and painting.
  bool Themed() const { return FThemed; }
  int SlotCount() const { return FSlotCount; }
  // The position the ticks have brought the train to, also while the bar rests.
  int HeadPos() const { return Advanced(FHeadPos, DueTicks()); }
  TColor BlockColor(int i) const { return FBlocks[i - 1].Color; }      // i = 1..7
  TBitmap& BlockPicture(int i) { return *FBlocks[i - 1].Picture; }
  TTimer& Timer() { return *FTimer; }
  void TimerTick(TObject* Sender);

private:
  struct TMarqueeBlock {
    std::unique_ptr<TBitmap> Picture;
    TColor Color = 0;
  };

  // While the active bar cannot be seen its timer rests; the position then follows the clock
  // and is caught up before it is drawn or changed.
  long long Now() const;
  long long DueTicks() const;
  int Advanced(int pos, long long ticks) const;
  void CatchUp();
  void Rest();
  bool Showing();

  TColor AdjustBarColor(TColor c) const;
  void BuildBlocks();
  void DrawGlassBlock(TBitmap& picture, TColor c);
  void FrameColors(bool themed, TColor& back, TColor& outline) const;
  void DrawFrame();
  void DrawThemedFrame();
  void DrawBlocks(int inset);
  void PaintClassic();
  void PaintThemed();

  bool FThemed = false;
  bool FActive = false;
  TColor FBackColor = clBtnFace;
  TColor FBarColor = clActiveCaption;
  TColor FBorderColor = clDefault;
  TBorderStyle FBorderStyle = bsFlat;
  TMarqueeBlock FBlocks[7];
  std::unique_ptr<TBitmap> FOffscreen;
  std::unique_ptr<TTimer> FTimer;
  int FSlotCount = 0;
  int FHeadPos = 0;
  int FAnimationSpeed = 60;
  bool FParented = false;
  int FBuiltWidth = 0;
  int FBuiltHeight = 0;
  TGradientStyle FGradientStyle = gsRightToLeft;
  bool FDefaultStyled = false;
  unsigned FAnchors = 1 | 2;
  bool FResting = false;     // active, timer stopped while the bar cannot be seen
  long long FRestSince = 0;  // the clock at the last tick counted while resting
};
