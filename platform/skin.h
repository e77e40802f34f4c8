// The skin components: they keep their stored settings (the look is the system's own), and
// the skin provider places the caption's text, leaves out its icon when asked, and draws and
// answers the caption's title buttons.
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

#include <string>
#include <vector>

// A button on the window's caption bar, left of the system buttons.
class TsTitleButton : public TComponent {
public:
  explicit TsTitleButton(TComponent* AOwner);
  ~TsTitleButton() override;
  void SetGlyph(const std::string& resourceName);
  bool UseSkinData = true;
  TMouseEvent OnMouseDown;
  HBITMAP Glyph() const { return FGlyph; }
  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  HBITMAP FGlyph = nullptr;
};

// Keeps a window's skin settings; draws and answers its title buttons.
class TsSkinProvider : public TComponent {
public:
  explicit TsSkinProvider(TComponent* AOwner);
  std::vector<TsTitleButton*> TitleButtons;
  TAlignment CaptionAlignment = taLeftJustify;
  bool MakeSkinMenu = true;
  bool ShowAppIcon = true;
  std::string SkinSection;
  bool AdoptChild(TComponent* child) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void Loaded() override;
  // Where title button i lies in window coordinates (relative to the window's top left).
  RECT TitleButtonRect(int index) const;
  // The title button under a point of the screen (its index and screen rectangle), or -1.
  int TitleButtonAt(POINT screenPoint, RECT* screenRect) const;
  // The part of the caption bar that holds the icon and the text, in window coordinates: from
  // the left frame to the first button on the right.
  RECT CaptionTextArea() const;

private:
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void PaintTitleButtons();
  // Draws the caption's text where CaptionAlignment puts it, and the icon only when
  // ShowAppIcon is set; the system's own drawing stays when both are as it has them.
  void PaintCaption();
  bool FActiveCaption = false;
  TForm* FForm = nullptr;
};

// The skin of the client's windows: its stored name; the look is the system's own.
class TsSkinManager : public TComponent {
public:
  explicit TsSkinManager(TComponent* AOwner) : TComponent(AOwner) {}
  std::string SkinName;
  bool IsDefault = true;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
};
