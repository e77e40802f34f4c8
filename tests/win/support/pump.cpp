#include "tests/win/support/pump.h"

#include <windows.h>

namespace {

void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

} // namespace

bool PumpMessagesUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    DispatchPending();
    if (done()) return true;
    DWORD gone = GetTickCount() - start;
    if (gone >= timeoutMs) return done();
    DWORD wait = timeoutMs - gone;
    // Wake for new messages, and now and then for conditions that other threads change.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait < 10 ? wait : 10, QS_ALLINPUT);
  }
}

void PumpMessagesFor(unsigned ms) {
  PumpMessagesUntil([] { return false; }, ms);
}
