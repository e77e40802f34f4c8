// The owner of one kernel handle (an event, a process, a pipe, a job): closed when the owner
// goes. Moves, never copies.
#pragma once
#include <windows.h>

#include <utility>

class TOwnedHandle {
public:
  TOwnedHandle() = default;
  // Takes over `h`; INVALID_HANDLE_VALUE (the failure of some calls) counts as none.
  explicit TOwnedHandle(HANDLE h) : FH(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  TOwnedHandle(TOwnedHandle&& o) noexcept : FH(std::exchange(o.FH, nullptr)) {}
  TOwnedHandle& operator=(TOwnedHandle&& o) noexcept {
    if (this != &o) {
      Close();
      FH = std::exchange(o.FH, nullptr);
    }
    return *this;
  }
  ~TOwnedHandle() { Close(); }

  HANDLE get() const { return FH; }
  explicit operator bool() const { return FH != nullptr; }
  void Close() {
    if (FH) CloseHandle(FH);
    FH = nullptr;
  }

private:
  HANDLE FH = nullptr;
};
