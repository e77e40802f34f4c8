// Keeping the window thread live while it waits for slow work.
#pragma once
#include "platform/classes.h"

#include <functional>

// Runs `work` on a worker thread of its own while the calling (window) thread goes on handling
// its messages: windows repaint, timers fire, clicks run, and a nested call can start and end
// inside. Returns when `work` has ended. A WM_QUIT met while waiting is posted again
// afterwards. `work` must not touch windows; an exception escaping it is raised again here as
// an Exception with the same message.
void RunOffWindowThread(const std::function<void()>& work);

// Marks the windows that keep answering during web calls; the web call itself does the work.
class TIdAntiFreeze : public TComponent {
public:
  explicit TIdAntiFreeze(TComponent* AOwner) : TComponent(AOwner) {}
};
