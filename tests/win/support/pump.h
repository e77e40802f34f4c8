// Message pumping for tests that wait on the window thread.
#pragma once
#include <functional>

// Dispatches the thread's window messages until `done` returns true or `timeoutMs` has passed;
// returns the last result of `done`. Waits without spinning while nothing arrives.
bool PumpMessagesUntil(const std::function<bool()>& done, unsigned timeoutMs);

// Dispatches the thread's window messages for `ms` milliseconds.
void PumpMessagesFor(unsigned ms);
