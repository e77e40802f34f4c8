/*
 * Gives the program one window thread, with a message-only window through which other threads hand
 * it work. PostToWindowThread wraps the work in a heap object and posts it; the window procedure
 * takes it back and runs it through RunHandler, which turns escaping errors into an error box. The
 * window has to be made by WindowThreadWindow on the intended thread before work can be posted.
 */
#include "platform/uithread.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace {

std::atomic<HWND> gWindow{nullptr};
std::atomic<DWORD> gWindowThread{0};

std::mutex gSinkLock;
std::function<void(const std::string&)> gErrorBoxSink;

using TWork = std::function<void()>;

LRESULT CALLBACK WindowThreadProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VK_RUN) {
    // Takes over the object allocated by PostToWindowThread, so it is freed once the work has run.
    std::unique_ptr<TWork> work(reinterpret_cast<TWork*>(lParam));
    if (work) RunHandler(*work);
    return 0;
  }
  // From here on posting is refused and IsWindowThread is false.
  if (msg == WM_NCDESTROY) gWindow = nullptr;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowThreadProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VelkmarWindowThread";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
  // The thread id is stored before the window, because IsWindowThread tests the window first and
  // must not pair it with an unset id.
  gWindowThread = GetCurrentThreadId();
  gWindow = h;
  return h;
}

bool IsOwnWindow(HWND h) { return GetPropA(h, kWindowObjectProperty) != nullptr; }

} // namespace

HWND WindowThreadWindow() {
  static std::once_flag made;
  // Made once only: after the window is destroyed this returns null and makes no new one.
  std::call_once(made, [] { MakeWindow(); });
  return gWindow.load();
}

bool IsWindowThread() { return gWindow.load() && GetCurrentThreadId() == gWindowThread.load(); }

bool PostToWindowThread(std::function<void()> work) {
  HWND h = gWindow.load();
  if (!h) return false;
  auto* item = new TWork(std::move(work));
  // Fails once the window has gone (its thread ended): the work is dropped here.
  if (!PostMessageA(h, WM_VK_RUN, 0, reinterpret_cast<LPARAM>(item))) {
    delete item;
    return false;
  }
  return true;
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("Unexpected error");
  }
}

std::string ErrorBoxText(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

void ShowErrorBox(const std::string& message) {
  std::string text = ErrorBoxText(message);
  std::function<void(const std::string&)> sink;
  {
    // The sink is copied under the lock and called outside it, so a sink that shows a modal box
    // does not block SetErrorBoxSink or a second error.
    std::lock_guard<std::mutex> lock(gSinkLock);
    sink = gErrorBoxSink;
  }
  if (sink) {
    try {
      sink(text);
    } catch (...) {
      // The box itself failed: nothing more can be told.
    }
    return;
  }
  MessageBoxA(nullptr, text.c_str(), "", MB_OK | MB_ICONERROR);
}

void SetErrorBoxSink(std::function<void(const std::string& text)> sink) {
  std::lock_guard<std::mutex> lock(gSinkLock);
  gErrorBoxSink = std::move(sink);
}

TMessageTaken TakeAndDispatchMessage(int* quitCode) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return TMessageTaken::None;
  // The quit message is now out of the queue, so the caller must act on the result.
  if (msg.message == WM_QUIT) {
    if (quitCode) *quitCode = static_cast<int>(msg.wParam);
    return TMessageTaken::Quit;
  }
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IsOwnWindow(root) && IsDialogMessageA(root, &msg)) return TMessageTaken::Dispatched;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return TMessageTaken::Dispatched;
}
