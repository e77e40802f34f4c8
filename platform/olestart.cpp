/*
 * Records one thread and starts COM on it at need; a failed start is tried again next call.
 */
#include "platform/olestart.h"
#include "platform/olelib.h"

namespace {
DWORD ole_thread = 0;
bool ole_up = false;
} // namespace

void ScheduleOle() { ole_thread = GetCurrentThreadId(); }

bool EnsureOle() {
  if (!ole_thread || GetCurrentThreadId() != ole_thread) return false;
  if (!ole_up) ole_up = SUCCEEDED(olelib::OleInitialize());
  return ole_up;
}
