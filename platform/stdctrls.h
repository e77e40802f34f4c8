// The standard controls the windows are built from, in the skinned variants the layouts name:
// labels and link labels, buttons, speed buttons, check boxes, edits, combo boxes, group boxes,
// page controls with sheets, memos and images; and the skin components, which only keep their
// stored settings (the look is the system's) apart from the caption's title button.
#pragma once
#include "platform/controls.h"
#include "platform/forms.h"

#include <memory>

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
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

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

class TsEdit : public TWinControl {
public:
  explicit TsEdit(TComponent* AOwner);
  std::string Text() const;
  void SetText(const std::string& s);
  char PasswordChar = 0;
  TNotifyEvent OnEnter;
  void CommandNotify(WORD code) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;
};

// A drop-down list: Text is the selected item's text, or empty with nothing selected.
class TsComboBox : public TWinControl {
public:
  explicit TsComboBox(TComponent* AOwner);
  ~TsComboBox() override;
  TStrings& Items() { return *FItems; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void SetBounds(int left, int top, int width, int height) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

private:
  std::unique_ptr<TStrings> FItems;
  std::vector<std::string> FStoredItems;
  int FStoredIndex = -1;
};

// A frame with a caption on its top edge, centred or at the right as the layout says.
class TsGroupBox : public TWinControl {
public:
  explicit TsGroupBox(TComponent* AOwner);
  TAlignment CaptionAlignment = taLeftJustify;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void PaintWindow(HDC dc) override;
};

class TsPageControl;

class TsTabSheet : public TWinControl {
public:
  explicit TsTabSheet(TComponent* AOwner);
  ~TsTabSheet() override;
  TsPageControl* PageControl() const { return FPageControl; }
  // The sheet's place among the pages; setting it moves the sheet's tab, without selecting it.
  int PageIndex() const;
  void SetPageIndex(int index);
  void SetCaption(const std::string& s) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  friend class TsPageControl;
  TsPageControl* FPageControl = nullptr;
};

class TsPageControl : public TWinControl {
public:
  explicit TsPageControl(TComponent* AOwner);
  ~TsPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TsTabSheet* Pages(int index) const { return FPages.at(index); }
  TsTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TsTabSheet* page);
  // The selected tab; setting it selects that tab and shows its page.
  int TabIndex() const;
  void SetTabIndex(int index);
  bool MultiLine = false;
  // The tab captions in their order on screen.
  std::vector<std::string> TabCaptions() const;

  bool AdoptChild(TComponent* child) override;
  LRESULT Notify(NMHDR* hdr) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

private:
  friend class TsTabSheet;
  void RebuildTabs();
  void LayoutPages();
  void RemovePage(TsTabSheet* page);
  std::vector<TsTabSheet*> FPages;
  TsTabSheet* FActive = nullptr;
};

// A multi-line text; its lines are kept in memory and shown in the window when it is visible.
class TMemo : public TWinControl {
public:
  explicit TMemo(TComponent* AOwner);
  TStrings& Lines() { return FLines; }
  void SetVisible(bool v) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;

private:
  TStringList FLines;
};

// A picture from the executable's resources; Transparent keys out the bottom-left pixel's colour.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  void SetPicture(const std::string& resourceName);
  bool Transparent = false;
  bool AutoSize = false;
  bool Proportional = false;
  bool Stretch = false;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void Paint() override;

private:
  HBITMAP FBitmap = nullptr;
  int FBmpW = 0, FBmpH = 0;
};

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

private:
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void PaintTitleButtons();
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

// Marks the windows that keep answering during web calls; the web call itself does the work.
class TIdAntiFreeze : public TComponent {
public:
  explicit TIdAntiFreeze(TComponent* AOwner) : TComponent(AOwner) {}
};

// Loads a bitmap resource as a 32-bit picture; with keyTransparent, pixels of the bottom-left
// pixel's colour get alpha 0 (others 255). Returns null when there is no such resource.
HBITMAP LoadPictureResource(const std::string& name, bool keyTransparent, int* width, int* height);
