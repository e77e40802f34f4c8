// Forms and the application object: windows built hidden from their stored layouts, shown,
// hidden, shown modally and closed; the message loop and the framework's error box.
#pragma once
#include "platform/controls.h"

#include <functional>
#include <string>
#include <vector>

// Declares a form's member bound to the layout's component of the same name: one line gives
// both the pointer and its lookup. The pointer is set once the layout has been read, before
// BindComponents runs; a component the layout lacks, or one of another class, is an error
// naming it.
//   VK_COMPONENT(TsButton, sButton1);
#define VK_COMPONENT(Class, Name) Class* Name = BindComponent<Class>(&Name, #Name)

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum class TPosition : uint8_t { poDesigned, poScreenCenter };

constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* AOwner);
  TForm* AsForm() override { return this; }

  // Builds the form from the stored layout named after the form's class (its resource): every
  // component with all its properties first, then the windows; then binds the VK_COMPONENT
  // members, runs BindComponents, and finishes each component's loading. With windowNow false
  // the windows are left until the form is first shown or its window is otherwise needed.
  void LoadLayout(const std::string& layoutName, bool windowNow = true);
  // The same from layout text (tests build windows of their own this way).
  void LoadLayoutText(const std::string& text, const std::string& layoutName,
                      bool windowNow = true);

  // Shows the window (OnShow runs before it is on screen); a visible window comes to the front.
  void Show();
  void Hide();
  // Shows the window and runs a nested message loop until ModalResult is set or the window
  // closes; timers and posted messages keep running. Returns the modal result.
  int ShowModal();
  // Asks OnCloseQuery; when granted the window is hidden, and the main window ends the program.
  void Close();
  bool IsModal() const { return FModalLevel > 0; }
  int ModalResult = mrNone;

  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  void SetClientSize(int width, int height);

  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TPosition Position = TPosition::poDesigned;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;

  // Runs OnCreate (an error goes to the error box; the window exists all the same).
  void DoCreate();

  bool SetProperty(const std::string& name, const TPropValue& value) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Components that take part in the window's messages (the caption's title buttons): a hook
  // that returns true has answered the message with `result`.
  using TMessageHook = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
  std::vector<TMessageHook> MessageHooks;

  // A named component of the form, of the given class; raises an error naming it otherwise.
  template <class T> T* Get(const char* name) {
    T* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) MissingComponent(name);
    return c;
  }

protected:
  // Records a member declared with VK_COMPONENT; it stays null until the layout is read.
  template <class T> T* BindComponent(T** slot, const char* name) {
    FBindings.push_back([this, slot, name] { *slot = Get<T>(name); });
    return nullptr;
  }
  // Called after the layout has been read and the VK_COMPONENT members are set, before the
  // components finish loading: the form connects their events.
  virtual void BindComponents() {}

  void CreateParams(TCreateParams& params) override;

private:
  [[noreturn]] void MissingComponent(const char* name) const;
  void ApplyWindowStyle();
  void CenterOnScreen();

  int FClientWidth = 0, FClientHeight = 0;
  int FModalLevel = 0;
  std::vector<std::function<void()>> FBindings;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Starts the framework: COM for the window thread, the common controls, the window classes.
  void Initialize();
  std::string Title;

  // Creates a form: the reference is set first, then the layout is read, then OnCreate runs.
  // The first form created becomes the main window.
  template <class T> void CreateForm(T*& ref) {
    ref = new T(this);
    FinishCreateForm(ref);
  }
  TForm* MainForm() const { return FMainForm; }
  // Makes a window built without CreateForm the main window when there is none yet.
  void AdoptMainForm(TForm* form) { if (!FMainForm) FMainForm = form; }
  bool ShowMainForm = true;

  // Shows the main window (unless ShowMainForm was cleared) and dispatches messages until
  // Terminate. Returns at once when there is no main window.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles every message that is waiting, then returns.
  void ProcessMessages();
  // Handles one message; waits for one when none is there. False once the quit message came.
  bool HandleMessage();

  // The full path of the running executable and the command-line arguments (1 = first).
  std::string ExeName() const;
  std::string ParamStr(int index) const;
  int ParamCount() const;

  // RunHandler and ShowErrorBox of platform/uithread.h; the error box has the title as its
  // caption and the main window as its owner.
  void Dispatch(const std::function<void()>& handler);
  void ShowErrorBox(const std::string& message);

  void Minimize();
  void Restore();
  TNotifyEvent OnMinimize;

  // The window other windows and shell calls use as their owner (the main window's).
  HWND Handle() const;

  // Seams for tests: another executable path and other arguments, and a sink for error boxes
  // that would otherwise wait for a user.
  std::string ExeNameOverride;
  std::vector<std::string> ParamsOverride;
  bool UseParamsOverride = false;
  std::function<void(const std::string& text)> ErrorBoxHook;

private:
  void FinishCreateForm(TForm* form);
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
};

extern TApplication* Application;
