/*
 * Brings forms from layout text to the screen and runs the message loop that serves them.
 * FinishCreateForm loads the layout named after a form's class and then calls OnCreate; the first
 * form to pass through it becomes the main window. ShowModal runs a loop of its own on the same
 * HandleMessage that Run uses, so a quit message, which sets FTerminated, ends both. The global
 * Application ties the two classes together: forms ask it for the main window and for message
 * handling.
 */
#include "platform/forms.h"
#include "platform/layout.h"
#include "platform/olestart.h"
#include "platform/phases.h"

#include <commctrl.h>
#include <cstdlib>

// Set by the first TApplication constructed and cleared by that same object's destructor; a
// further one leaves it alone.
TApplication* Application = nullptr;

// ---- TForm ----

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FFont.Color = clWindowText;
}

void TForm::LoadLayout(const std::string& layoutName, bool windowNow) {
  LoadLayoutText(LoadLayoutResource(layoutName), layoutName, windowNow);
}

void TForm::LoadLayoutText(const std::string& text, const std::string& layoutName,
                           bool windowNow) {
  TLayoutNode root = ParseLayout(text, layoutName);
  PhaseMark("  layout read");
  // Stops a layout from being applied to a form of another class; the error gives the layout's
  // name and line, as in "TMainForm(1): ...".
  if (root.ClassName != layoutName)
    throw ELayoutError(layoutName + "(" + std::to_string(root.Line) + "): the layout describes " +
                       root.ClassName);
  Name = root.Name;
  ApplyLayout(this, root, layoutName);
  PhaseMark("  components made");
  // Otherwise the window is made by the first call of Handle(), for instance the one in Show.
  if (windowNow) Handle();
  PhaseMark("  windows made");
  // Binding has to wait until ApplyLayout has made the components, and Loaded comes last so that
  // it finds the form bound. The loop below walks a copy of the list, so a Loaded that adds a
  // component cannot upset it.
  for (const auto& bind : FBindings) bind();
  BindComponents();
  for (TComponent* c : std::vector<TComponent*>(Components())) c->Loaded();
  PhaseMark("  components loaded");
}

void TForm::DoCreate() {
  RunHandler([this] { if (OnCreate) OnCreate(this); });
}

void TForm::MissingComponent(const char* name) const {
  throw ELayoutError(Format("%s: the layout has no component %s of the expected class", Name.c_str(), name));
}

void TForm::CreateParams(TCreateParams& p) {
  p.ParentWnd = nullptr;
  // Secondary windows belong to the main window: no taskbar buttons of their own.
  if (Application && Application->MainForm() && Application->MainForm() != this)
    p.ParentWnd = Application->MainForm()->Handle();
  p.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  p.ExStyle = WS_EX_CONTROLPARENT;
  switch (BorderStyle) {
    case TFormBorderStyle::bsNone: p.Style |= WS_POPUP; break;
    case TFormBorderStyle::bsSingle: p.Style |= WS_CAPTION; break;
    case TFormBorderStyle::bsSizeable: p.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case TFormBorderStyle::bsDialog: p.Style |= WS_CAPTION; p.ExStyle |= WS_EX_DLGMODALFRAME; break;
    case TFormBorderStyle::bsToolWindow: p.Style |= WS_CAPTION | WS_SYSMENU; p.ExStyle |= WS_EX_TOOLWINDOW; break;
  }
  // The two styles left out take no notice of BorderIcons: bsNone has no caption to hold buttons,
  // and bsToolWindow has its system menu in any case.
  if (BorderStyle != TFormBorderStyle::bsToolWindow && BorderStyle != TFormBorderStyle::bsNone) {
    if (BorderIcons & biSystemMenu) p.Style |= WS_SYSMENU;
    if (BorderIcons & biMinimize) p.Style |= WS_MINIMIZEBOX;
    if (BorderIcons & biMaximize) p.Style |= WS_MAXIMIZEBOX;
  }
  if (FormStyle == TFormStyle::fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
  // The window's size follows from the client size the layout gave, with these styles.
  if (FClientWidth || FClientHeight) {
    // The rectangle grows outwards, so left and top turn negative. With borders of 8 and a top of
    // 31, a client area of 300 x 200 becomes (-8, -31, 308, 208), a window of 316 x 239.
    RECT r{0, 0, FClientWidth, FClientHeight};
    AdjustWindowRectEx(&r, p.Style, FALSE, p.ExStyle);
    p.Width = FWidth = r.right - r.left;
    p.Height = FHeight = r.bottom - r.top;
  }
}

void TForm::SetClientSize(int width, int height) {
  FClientWidth = width;
  FClientHeight = height;
  // Without a window the size is only remembered; CreateParams works out the outer size later.
  if (!FHandle) return;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, GetWindowLongA(FHandle, GWL_STYLE), FALSE, GetWindowLongA(FHandle, GWL_EXSTYLE));
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
  SetWindowPos(FHandle, nullptr, 0, 0, FWidth, FHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CenterOnScreen() {
  RECT wr;
  GetWindowRect(FHandle, &wr);
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // Needs an existing window, which Show has made by then. In a work area from 0 to 1920, a window
  // 400 wide gets left = (1920 - 400) / 2 = 760.
  FLeft = work.left + (work.right - work.left - w) / 2;
  FTop = work.top + (work.bottom - work.top - h) / 2;
  SetWindowPos(FHandle, nullptr, FLeft, FTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  HWND h = Handle();
  // A window already on screen is only restored and brought to the front; OnShow does not run
  // again.
  if (IsWindowVisible(h)) {
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(h);
    return;
  }
  // An error in OnShow is reported, and the window is shown all the same.
  RunHandler([this] { if (OnShow) OnShow(this); });
  PhaseMark(("show " + Name + ": OnShow").c_str());
  if (IsWindowVisible(h)) return;  // OnShow showed it already (a nested Show)
  if (Position == TPosition::poScreenCenter) CenterOnScreen();
  FVisible = true;
  ShowWindow(h, SW_SHOW);
  PhaseMark(("show " + Name + ": on screen").c_str());
  SetForegroundWindow(h);
  // Paints at once instead of waiting until the message queue is empty.
  UpdateWindow(h);
  PhaseMark(("show " + Name + ": painted").c_str());
}

void TForm::Hide() {
  FVisible = false;
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

// Collects only windows that are enabled now. One that an outer ShowModal has disabled stays out
// of the list, so the inner call does not enable it too early on its way out.
static BOOL CALLBACK CollectEnabledWindow(HWND w, LPARAM p) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(p);
  if (IsWindowVisible(w) && IsWindowEnabled(w) && TWinControl::FromHandle(w)) list->push_back(w);
  return TRUE;
}

int TForm::ShowModal() {
  // A result left from an earlier showing would end the loop below before it began.
  ModalResult = mrNone;
  // The other windows of the program wait while this one is up.
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
  HWND self = Handle();
  // The form itself may be on screen already and must stay enabled.
  std::erase(disabled, self);
  for (HWND w : disabled) EnableWindow(w, FALSE);
  ++FModalLevel;
  Show();
  while (ModalResult == mrNone && !Application->Terminated() && IsWindowVisible(self))
    Application->HandleMessage();
  // Reached without a result when the program is quitting or the window was hidden by other means;
  // both count as cancelled.
  if (ModalResult == mrNone) ModalResult = mrCancel;
  --FModalLevel;
  // The other windows are enabled before this one hides; otherwise the system would find none of
  // them able to become active and could turn to another program's window.
  for (HWND w : disabled) EnableWindow(w, TRUE);
  Hide();
  return ModalResult;
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  // A modal form only sets its result here; the loop in ShowModal sees it and does the hiding.
  // Closing hides a form and does not delete it, so it can be shown again.
  if (IsModal()) {
    ModalResult = mrCancel;
    return;
  }
  Hide();
  if (Application->MainForm() == this) Application->Terminate();
}

bool TForm::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "ClientWidth") SetClientSize(static_cast<int>(v.AsInt()), FClientHeight);
  else if (name == "ClientHeight") SetClientSize(FClientWidth, static_cast<int>(v.AsInt()));
  else if (name == "BorderStyle")
    BorderStyle = static_cast<TFormBorderStyle>(
        IdentToOrdinal(v, {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow"}));
  else if (name == "BorderIcons") {
    // The value names the whole set, so icons from before are dropped first; an empty set leaves
    // none.
    BorderIcons = 0;
    for (const auto& s : v.AsIdents()) {
      if (s == "biSystemMenu") BorderIcons |= biSystemMenu;
      else if (s == "biMinimize") BorderIcons |= biMinimize;
      else if (s == "biMaximize") BorderIcons |= biMaximize;
      else throw EPropertyError("unknown border icon " + s);
    }
  } else if (name == "FormStyle")
    FormStyle = static_cast<TFormStyle>(IdentToOrdinal(v, {"fsNormal", "fsStayOnTop"}));
  else if (name == "Position")
    Position = static_cast<TPosition>(IdentToOrdinal(v, {"poDesigned", "poScreenCenter"}));
  else if (name == "Caption") SetCaption(v.AsString());
  else return TWinControl::SetProperty(name, v);
  return true;
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Hooks come before the form's own handling, and the first one to return true settles the
  // message with its result.
  for (auto& hook : MessageHooks) {
    LRESULT result = 0;
    if (hook(msg, wParam, lParam, result)) return result;
  }
  switch (msg) {
    case WM_CLOSE:
      RunHandler([this] { Close(); });
      // Passing WM_CLOSE on would let the default handling destroy the window even when
      // OnCloseQuery refused.
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off: 0xF022 still
      // counts as SC_MINIMIZE, 0xF020.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == this) {
        RunHandler([] { Application->Minimize(); });
        return 0;
      }
      break;
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) {
  if (Application) return;
  Application = this;
  SetErrorBoxSink([this](const std::string& text) {
    if (ErrorBoxHook) ErrorBoxHook(text);
    else MessageBoxA(Handle(), text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
  });
}

TApplication::~TApplication() {
  // Windows go before the application object: secondary forms first, the main window last.
  for (TComponent* c : std::vector<TComponent*>(Components()))
    if (c != FMainForm) delete c;
  delete FMainForm;
  FMainForm = nullptr;
  if (Application == this) {
    SetErrorBoxSink(nullptr);
    Application = nullptr;
  }
}

void TApplication::Initialize() {
  WindowThreadWindow();
  ScheduleOle();  // COM for this thread, started when first needed
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
}

void TApplication::FinishCreateForm(TForm* form) {
  if (!FMainForm) FMainForm = form;
  // The dereferenced pointer yields the form's actual class, not TForm: "9TMainForm" here, which
  // becomes "TMainForm" below.
  std::string cls = typeid(*form).name();
  // The layout is named after the form's class: the type name without its length prefix.
  size_t i = 0;
  while (i < cls.size() && isdigit(static_cast<unsigned char>(cls[i]))) ++i;
  // The main window's system window is made at once; the others' when they are first needed.
  form->LoadLayout(cls.substr(i), form == FMainForm);
  form->DoCreate();
  PhaseMark("  OnCreate");
}

void TApplication::Run() {
  if (!FMainForm) return;
  if (ShowMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

// Only posts the request: the caller carries on, and FTerminated turns true once the loop takes
// the quit message.
void TApplication::Terminate() { PostQuitMessage(0); }

// Handles what is waiting and returns without sleeping, so long work can call it to keep the
// windows alive.
void TApplication::ProcessMessages() {
  for (;;) {
    TMessageTaken taken = TakeAndDispatchMessage();
    if (taken == TMessageTaken::None) return;
    if (taken == TMessageTaken::Quit) {
      FTerminated = true;
      return;
    }
  }
}

bool TApplication::HandleMessage() {
  switch (TakeAndDispatchMessage()) {
    case TMessageTaken::None:
      // Sleeps until something new arrives; the next call takes it.
      WaitMessage();
      return !FTerminated;
    case TMessageTaken::Quit:
      FTerminated = true;
      return false;
    case TMessageTaken::Dispatched:
      break;
  }
  return true;
}

std::string TApplication::ExeName() const {
  if (!ExeNameOverride.empty()) return ExeNameOverride;
  // A name outside the Latin alphabets takes two or three bytes a character: the buffer grows
  // until the whole path fits.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit returns the full buffer size, so only a smaller n is complete. The
    // sizes run 260, 520 and so on up to 66560, where growing stops; a failed call returns 0 and
    // gives an empty name.
    if (n < path.size() || path.size() >= 65536) {
      path.resize(n < path.size() ? n : path.size());
      return path;
    }
    path.resize(path.size() * 2);
  }
}

int TApplication::ParamCount() const {
  // __argc counts the program's name too: a command line with 3 parameters has __argc 4.
  return UseParamsOverride ? static_cast<int>(ParamsOverride.size()) : (__argc > 0 ? __argc - 1 : 0);
}

std::string TApplication::ParamStr(int index) const {
  if (index == 0) return ExeName();
  if (index < 0 || index > ParamCount()) return "";
  // The override list holds no program name, so parameter 1 is its entry 0.
  return UseParamsOverride ? ParamsOverride[index - 1] : std::string(__argv[index]);
}

void TApplication::Dispatch(const std::function<void()>& handler) { RunHandler(handler); }

void TApplication::ShowErrorBox(const std::string& message) { ::ShowErrorBox(message); }

void TApplication::Minimize() {
  // A handler replaces the normal minimizing and has to do all of it itself.
  if (OnMinimize) OnMinimize(this);
  else if (FMainForm) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (FMainForm && IsIconic(FMainForm->Handle())) ShowWindow(FMainForm->Handle(), SW_RESTORE);
}

HWND TApplication::Handle() const {
  // Does not create the window just to answer; with null, the error box simply has no owner.
  return FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
}
