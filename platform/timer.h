// A timer component: OnTimer runs on the window thread every Interval milliseconds while
// Enabled, also inside nested message loops (modal windows, web calls). Its system timer
// belongs to the window thread's message-only window (platform/uithread.h).
#pragma once
#include "platform/classes.h"

#include <cstdint>

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool on);
  TNotifyEvent OnTimer;

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  void Update();
  unsigned FInterval = 1000;
  bool FEnabled = true;
  uintptr_t FId = 0;  // the system timer while it runs
};
