// Labels: a text on its parent's surface, and the link label that opens its address.
#pragma once
#include "platform/controls.h"

#include <string>

// A text on its parent's surface.
class TsLabel : public TGraphicControl {
public:
  explicit TsLabel(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  bool AutoSize = true;
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void FontChanged() override;

protected:
  void Paint() override;
  void AdjustSize();
  // The font the text is drawn in at the moment (a link's hover font differs).
  virtual const TFont& DrawFont() const { return EffectiveFont(); }
};

// A label that opens its address in the user's browser on a left button press.
class TsWebLabel : public TsLabel {
public:
  explicit TsWebLabel(TComponent* AOwner);
  std::string URL;
  int ShowMode = SW_SHOWDEFAULT;
  TFont HoverFont;
  bool Hovered() const { return FHover; }
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  const TFont& DrawFont() const override { return FHover ? HoverFont : EffectiveFont(); }

private:
  bool FHover = false;
};
