// Buttons: the push button, the flat speed button with its picture, the check box.
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

#include <string>

class TsButton : public TWinControl {
public:
  explicit TsButton(TComponent* AOwner);
  int ModalResult = mrNone;
  void Click() override;
  void CommandNotify(WORD code) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;
};

// A flat button with a picture above its caption; Grayed shows the picture in grey and leaves
// the button clickable.
class TsSpeedButton : public TWinControl {
public:
  explicit TsSpeedButton(TComponent* AOwner);
  ~TsSpeedButton() override;
  bool Grayed() const { return FGrayed; }
  void SetGrayed(bool v);
  void SetGlyph(const std::string& resourceName);
  int Margin = -1;   // pixels above the picture; -1 centres picture and caption together
  int Spacing = 4;   // pixels between picture and caption
  void CommandNotify(WORD code) override;
  void DrawItem(DRAWITEMSTRUCT* dis) override;
  // The hint's tooltip is made the first time the pointer comes over the button.
  void PointerOver() override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;

private:
  void UpdateTip();
  bool FGrayed = false;
  HBITMAP FGlyph = nullptr;      // 32-bit, transparent where the picture is magenta
  HBITMAP FGrayGlyph = nullptr;
  int FGlyphW = 0, FGlyphH = 0;
  HWND FTip = nullptr;
};

class TsCheckBox : public TWinControl {
public:
  explicit TsCheckBox(TComponent* AOwner);
  bool Checked() const;
  // Setting the state from code raises OnClick only when the state changes.
  void SetChecked(bool v);
  bool WordWrap = false;
  void CommandNotify(WORD code) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

private:
  bool FChecked = false;
};
