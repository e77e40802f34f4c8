#include "platform/antifreeze.h"

#include <windows.h>

#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "platform/classes.h"

namespace {

struct EventHandle {
  HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~EventHandle() { if (h) CloseHandle(h); }
};

// Dispatches what is queued; false once `done` is signalled, so a flood of messages cannot
// hold the caller after its work has ended.
bool DispatchPending(HANDLE done, bool& quit, WPARAM& quitCode) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
    } else {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return false;
  }
  return true;
}

} // namespace

void RunOffWindowThread(const std::function<void()>& work) {
  EventHandle done;
  if (!done.h) throw Exception(Format("Cannot create an event (error %lu)", GetLastError()));

  bool failed = false;
  std::string failure;
  auto run = [&] {
    try {
      work();
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    } catch (...) {
      failed = true;
      failure = "Unknown error";
    }
    SetEvent(done.h);
  };
  std::thread worker;
  try {
    worker = std::thread(run);
  } catch (const std::system_error& e) {
    throw Exception(std::string("Cannot start a worker thread: ") + e.what());
  }

  bool quit = false;
  WPARAM quitCode = 0;
  for (;;) {
    DWORD r = MsgWaitForMultipleObjectsEx(1, &done.h, INFINITE, QS_ALLINPUT,
                                          MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0) break;
    if (r != WAIT_OBJECT_0 + 1) break;  // the wait itself failed: fall back to joining
    if (!DispatchPending(done.h, quit, quitCode)) break;
  }
  worker.join();
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  if (failed) throw Exception(failure);
}
