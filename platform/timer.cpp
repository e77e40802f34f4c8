/*
 * Ties system timers to components through a map from timer id to object, which Update alone
 * changes, so the callback reaches a component only while its timer runs.
 */
#include "platform/timer.h"
#include "platform/uithread.h"

#include <windows.h>
#include <map>

namespace {

std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = Timers().find(id);
  // KillTimer does not remove a timer message already in the queue; such a late one finds no entry
  // here and is ignored.
  if (it == Timers().end()) return;
  TTimer* t = it->second;
  RunHandler([t] { if (t->OnTimer) t->OnTimer(t); });
}

} // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { Update(); }

TTimer::~TTimer() {
  FEnabled = false;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  Update();
}

void TTimer::SetEnabled(bool on) {
  if (on == FEnabled) return;
  FEnabled = on;
  Update();
}

void TTimer::Update() {
  if (FId) {
    KillTimer(WindowThreadWindow(), FId);
    Timers().erase(FId);
    FId = 0;
  }
  if (!FEnabled || FInterval == 0) return;
  // Ids are counted up rather than reused, so a late message of a stopped timer cannot match a
  // newer one.
  static UINT_PTR nextId = 1;
  UINT_PTR id = nextId++;
  if (!SetTimer(WindowThreadWindow(), id, FInterval, TimerProc))
    throw Exception("Not enough timers available");
  FId = id;
  Timers()[id] = this;
}

bool TTimer::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Interval") SetInterval(static_cast<unsigned>(v.AsInt()));
  else if (name == "Enabled") SetEnabled(v.AsBool());
  else return TComponent::SetProperty(name, v);
  return true;
}
