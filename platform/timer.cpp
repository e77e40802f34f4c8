#include "platform/timer.h"
#include "platform/forms.h"

#include <windows.h>
#include <map>

namespace {

std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    auto it = Timers().find(wParam);
    if (it != Timers().end()) {
      TTimer* t = it->second;
      Application->Dispatch([t] { if (t->OnTimer) t->OnTimer(t); });
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

HWND UtilityWindow() {
  static HWND wnd = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = UtilityProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelkmarUtility";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
  }();
  return wnd;
}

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
    KillTimer(UtilityWindow(), FId);
    Timers().erase(FId);
    FId = 0;
  }
  if (!FEnabled || FInterval == 0) return;
  static UINT_PTR nextId = 1;
  UINT_PTR id = nextId++;
  if (!SetTimer(UtilityWindow(), id, FInterval, nullptr))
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
