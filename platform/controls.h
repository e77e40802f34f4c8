// The control classes of the window framework: controls with bounds, colour and font; windowed
// controls over an HWND; windowless graphic controls painted by their parent; custom windowed
// controls that paint themselves.
// FRAMEWORK-CONTROLS-READY
//
// Windows of our own class (forms, group boxes, sheets, custom controls) reflect the
// notifications of their child windows (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM) back to the child's
// object, paint their graphic children, and track the mouse over them. Every handler that runs
// from a window message goes through RunHandler (platform/uithread.h), which shows an escaping
// error in the framework's error box.
//
// Layout registration: a class that layouts can create gets one line in the list of
// RegisterComponentClasses (main/ProgramMain.cpp):
//   RegisterComponentClass<TMyControl>("TMyControl");
// (platform/layout.h). Its SetProperty handles its own stored properties and passes the rest on.
#pragma once
#include "platform/classes.h"
#include "platform/graphics.h"
#include "platform/uithread.h"

#include <functional>
#include <string>
#include <vector>

class TWinControl;
class TForm;
LRESULT CALLBACK VelkmarWindowProc(HWND, UINT, WPARAM, LPARAM);

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;  // MK_* flags of the mouse message
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// A font description; the GDI font is made once per distinct description and shared.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  bool Bold = false;
  bool Underline = false;
  TColor Color = clWindowText;

  HFONT Handle() const;
  // "Name", "Height", "Color", "Style" ([fsBold, fsUnderline]) of a "Font.X" layout property.
  bool SetProperty(const std::string& sub, const TPropValue& value);
};

// The default text colour of the skinned labels.
constexpr TColor clSkinText = 5059883;  // $4D352B

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);
  TForm* ParentForm() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  RECT ClientRect() const { return {0, 0, FWidth, FHeight}; }

  TColor Color() const { return FColor; }
  // Stores a new colour (switching ParentColor off) and repaints; the same colour does nothing.
  virtual void SetColor(TColor c);
  bool ParentColor() const { return FParentColor; }
  // The colour the control paints its background with (its own, or its parent's).
  TColor EffectiveColor() const;

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);

  const std::string& Caption() const { return FCaption; }
  virtual void SetCaption(const std::string& s);

  TFont& Font() { return FFont; }
  // The font the control draws with: its own, or its parent's while ParentFont is set.
  const TFont& EffectiveFont() const;
  virtual void FontChanged();

  std::string Hint;
  bool ShowHint = false;
  std::string SkinSection;  // the skin's name for the control's look; kept, not drawn
  TAlign Align = alNone;
  LPCSTR Cursor = IDC_ARROW;  // the pointer over the control

  virtual void Invalidate();

  // Pressing the control: runs OnClick to its end, synchronously. Errors go to the caller.
  virtual void Click();
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

  // Mouse notifications for windowless controls, sent by the parent's mouse tracking.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  virtual bool IsWindowed() const { return false; }

  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TColor FColor = clBtnFace;
  bool FParentColor = false;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentFont = true;
  bool FPressed = false;  // left button went down on a windowless control
  std::string FCaption;
  TFont FFont;
};

// A control with a window of its own.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, created on first use (its parent's window is created first, and with it the
  // windows of all its windowed children). A form reads its whole layout before it asks for
  // its window, so every window is made with its final styles; CreateParams can rely on every
  // property.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void SetCaption(const std::string& s) override;
  void FontChanged() override;
  void Invalidate() override;
  bool IsWindowed() const override { return true; }
  // The form this control is, or null.
  virtual TForm* AsForm() { return nullptr; }

  const std::vector<TControl*>& Controls() const { return FControls; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // A control declared inside this one in a layout becomes its child.
  bool AdoptChild(TComponent* child) override;
  // The windowless child under a point of the client area, or null.
  TControl* GraphicControlAt(int x, int y) const;

  int TabOrder = -1;

  // The object of one of our windows (or of a system control made by a TWinControl).
  static TWinControl* FromHandle(HWND h);

  // Handlers of notifications that the parent window reflects to this control.
  virtual void CommandNotify(WORD code) {}
  // The pointer is over this control's window (its parent saw the window's WM_SETCURSOR).
  virtual void PointerOver() {}
  virtual LRESULT Notify(NMHDR* hdr) { return 0; }
  virtual void DrawItem(DRAWITEMSTRUCT* dis) {}

  // Message handling of windows of our own class; overrides pass what they do not handle on.
  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  struct TCreateParams {
    const char* ClassName = nullptr;  // null: our own window class
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD ExStyle = WS_EX_CONTROLPARENT;
    HWND ParentWnd = nullptr;
    int Width = 0, Height = 0;  // the window's size: the control's, unless CreateParams says so
  };
  virtual void CreateParams(TCreateParams& params) {}
  virtual void CreateHandle();
  // After the window exists: pushes the stored state into it.
  virtual void HandleCreated() {}
  void DestroyHandle();

  // Painting of windows of our own class: background, own drawing, then the graphic children.
  virtual void PaintBackground(HDC dc, const RECT& area);
  virtual void PaintWindow(HDC dc) {}
  void PaintGraphicChildren(HDC dc, const RECT& area);
  bool FOpaque = false;  // the control paints its whole area itself: no background fill

  HWND FHandle = nullptr;
  std::vector<TControl*> FControls;
  TControl* FMouseControl = nullptr;  // the windowless child under the pointer
  TControl* FCaptureControl = nullptr;
  bool FTrackingLeave = false;

  friend LRESULT CALLBACK VelkmarWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend class TForm;
};

// A windowless control, painted on its parent's surface: the canvas's origin is the control's
// top left corner and drawing is clipped to the control. Not opaque: the parent's background
// shows where the control draws nothing.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  TCanvas& Canvas() { return FCanvas; }
  // Paints the control onto dc, whose origin is the parent's client area.
  void PaintTo(HDC dc);

protected:
  virtual void Paint() {}
  TCanvas FCanvas;
};

// A windowed control that paints itself, through a canvas bound to its paint DC.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* AOwner);
  TCanvas& Canvas() { return FCanvas; }

protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;
  TCanvas FCanvas;
};

// Maps a layout identifier to an enumeration value from a list of names; raises EPropertyError.
int IdentToOrdinal(const TPropValue& value, std::initializer_list<const char*> names);
// A colour from a layout: an identifier such as clTeal, or a number.
TColor PropToColor(const TPropValue& value);
