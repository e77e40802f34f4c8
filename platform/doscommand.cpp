#include "platform/doscommand.h"

#include <windows.h>
#include <utility>

namespace {

constexpr UINT WM_DOS_WAKE = WM_APP + 1;  // lines are waiting in the queue
constexpr DWORD kReadSize = 64 * 1024;
// After the process has ended, output that is still on its way comes within this time; a pipe
// that stays open longer is held by a program the process left behind, and is not waited for.
constexpr DWORD kDrainQuietMs = 200;
// Appending to the target yields to the rest of the window thread after this long.
constexpr DWORD kDeliverBudgetMs = 30;

// Owns one kernel handle.
class Handle {
public:
  Handle() = default;
  explicit Handle(HANDLE h) : FH(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& o) noexcept : FH(std::exchange(o.FH, nullptr)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) { Close(); FH = std::exchange(o.FH, nullptr); }
    return *this;
  }
  ~Handle() { Close(); }
  HANDLE get() const { return FH; }
  explicit operator bool() const { return FH != nullptr; }
  void Close() {
    if (FH) CloseHandle(FH);
    FH = nullptr;
  }

private:
  HANDLE FH = nullptr;
};

const char* const kWindowClass = "VelkmarDosCommandSink";

} // namespace

struct TDosCommand::Run {
  Handle process;
  Handle pipe;        // our end of the output pipe, opened for overlapped reads
  Handle inputWrite;  // the other end of the process's standard input, kept open for the run
  Handle stopEvent;
  Handle readEvent;
  TNewLineEvent onNewLine;
  // The reading thread's id, set by that thread before it reads anything, so that a stop asked
  // from OnNewLine is recognised even before the thread object has been stored in FReader.
  std::atomic<DWORD> readerThread{0};
  bool collect = false;  // an output-lines target was set when the run started
  DWORD maxAfterBeginningMs = 0;
  DWORD maxAfterLastOutputMs = 0;
};

struct TDosCommandWindow {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DOS_WAKE) {
      auto* self = reinterpret_cast<TDosCommand*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      if (self) {
        try {
          self->DeliverQueued(true);
        } catch (...) {
          // A target that refuses a line loses that line; the window thread goes on.
        }
      }
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  static void Register() {
    static const bool registered = [] {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = kWindowClass;
      return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
  }
};

TDosCommand::TDosCommand(TComponent* AOwner) : TComponent(AOwner) {
  FOwnerThread = GetCurrentThreadId();
  TDosCommandWindow::Register();
  HWND hwnd = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (hwnd) SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FWindow = hwnd;
}

TDosCommand::~TDosCommand() {
  EndRun(false);
  if (FWindow) {
    HWND hwnd = static_cast<HWND>(FWindow);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);  // a wake-up still posted to it is discarded with it
  }
}

bool TDosCommand::SetProperty(const std::string& name, const TPropValue& value) {
  if (name == "InputToOutput") { InputToOutput = value.AsBool(); return true; }
  if (name == "MaxTimeAfterBeginning") {
    MaxTimeAfterBeginning = static_cast<int>(value.AsInt());
    return true;
  }
  if (name == "MaxTimeAfterLastOutput") {
    MaxTimeAfterLastOutput = static_cast<int>(value.AsInt());
    return true;
  }
  return TComponent::SetProperty(name, value);
}

void TDosCommand::Execute() {
  if (CommandLine.empty()) throw EDosCommandError("No Commandline to execute");
  EndRun(true);
  FPartialTarget = nullptr;
  FPartialIndex = -1;
  FStartError = 0;
  // Every way out before the process runs keeps the system's reason.
  auto failed = [this] {
    DWORD err = GetLastError();
    FStartError = err ? err : ERROR_GEN_FAILURE;
  };

  auto run = std::make_unique<Run>();
  run->stopEvent = Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  run->readEvent = Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!run->stopEvent || !run->readEvent) return failed();

  // The output pipe: a named pipe, so that our end can be read with overlapped reads and the
  // reading thread can wait for output, the process's end and a stop request at once.
  static std::atomic<unsigned> serial{0};
  std::string pipeName = Format("\\\\.\\pipe\\velkmar-dos-%lu-%u-%lu", GetCurrentProcessId(),
                                serial.fetch_add(1), GetTickCount());
  run->pipe = Handle(CreateNamedPipeA(
      pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, kReadSize, 0, nullptr));
  if (!run->pipe) return failed();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle outputWrite(CreateFileA(pipeName.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!outputWrite) return failed();
  HANDLE inRead = nullptr, inWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return failed();
  Handle inputRead(inRead);
  run->inputWrite = Handle(inWrite);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdInput = inputRead.get();
  si.hStdOutput = outputWrite.get();
  si.hStdError = outputWrite.get();
  PROCESS_INFORMATION pi{};
  std::string commandLine = CommandLine;  // CreateProcessA may write into its buffer
  const char* dir = CurrentDirectory.empty() ? nullptr : CurrentDirectory.c_str();
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, dir, &si, &pi))
    return failed();  // no process: no line, no event, not running
  CloseHandle(pi.hThread);
  run->process = Handle(pi.hProcess);
  // Only the process holds the pipe's other ends now, so its end shows as the end of output.
  outputWrite.Close();
  inputRead.Close();

  run->onNewLine = OnNewLine;
  run->collect = OutputLines != nullptr;
  run->maxAfterBeginningMs = MaxTimeAfterBeginning > 0 ? MaxTimeAfterBeginning * 1000u : 0;
  run->maxAfterLastOutputMs = MaxTimeAfterLastOutput > 0 ? MaxTimeAfterLastOutput * 1000u : 0;

  FRunning = true;
  FRun = std::move(run);
  Run* r = FRun.get();
  try {
    FReader = std::thread([this, r] {
      r->readerThread = GetCurrentThreadId();
      ReadOutput(*r);
    });
  } catch (...) {
    TerminateProcess(r->process.get(), 0);
    FRun.reset();
    FRunning = false;
    FStartError = ERROR_NOT_ENOUGH_MEMORY;
  }
}

void TDosCommand::ReadOutput(Run& run) {
  std::vector<Item> batch;
  vk::LineSplitter splitter([&](const std::string& line, TOutputType type) {
    if (run.onNewLine) {
      try {
        run.onNewLine(this, line, type);
      } catch (...) {
        // The handler's own trouble stays on this thread.
      }
    }
    if (run.collect) batch.push_back({line, type});
  });

  std::vector<char> buffer(kReadSize);
  OVERLAPPED ov{};
  ov.hEvent = run.readEvent.get();
  bool reading = false;  // an overlapped read is pending
  bool outputClosed = false;
  const DWORD started = GetTickCount();
  DWORD lastOutput = started;

  auto feed = [&](DWORD n) {
    if (n == 0) return;
    splitter.Feed(std::string_view(buffer.data(), n));
    lastOutput = GetTickCount();
  };
  // Starts a read: 1 when it completed at once, 0 when it waits for output, -1 at the end.
  auto startRead = [&]() -> int {
    DWORD n = 0;
    if (ReadFile(run.pipe.get(), buffer.data(), kReadSize, nullptr, &ov)) {
      if (!GetOverlappedResult(run.pipe.get(), &ov, &n, FALSE)) return -1;
      feed(n);
      return 1;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
      reading = true;
      return 0;
    }
    return -1;
  };
  // Takes a pending read that has completed: 1 with data, -1 at the end.
  auto finishRead = [&]() -> int {
    DWORD n = 0;
    reading = false;
    if (!GetOverlappedResult(run.pipe.get(), &ov, &n, FALSE)) return -1;
    feed(n);
    return 1;
  };
  // Milliseconds until a time limit is reached (INFINITE without limits); 0 when reached.
  auto untilLimit = [&]() -> DWORD {
    DWORD wait = INFINITE;
    DWORD now = GetTickCount();
    auto limit = [&](DWORD from, DWORD max) {
      if (max == 0) return;
      DWORD gone = now - from;
      DWORD left = gone >= max ? 0 : max - gone;
      if (left < wait) wait = left;
    };
    limit(started, run.maxAfterBeginningMs);
    limit(lastOutput, run.maxAfterLastOutputMs);
    return wait;
  };
  auto terminate = [&] {
    TerminateProcess(run.process.get(), 0);
    WaitForSingleObject(run.process.get(), 5000);
  };

  auto stopAsked = [&] { return WaitForSingleObject(run.stopEvent.get(), 0) == WAIT_OBJECT_0; };

  bool ended = false;  // the process has ended, by itself or terminated
  while (!ended) {
    if (!outputClosed) {
      // Read all that is available; a line left open then goes out as its beginning.
      bool stopNow = false;
      while (!reading && !outputClosed) {
        if (startRead() < 0) outputClosed = true;
        Queue(run, batch);  // a steady stream still reaches the target read by read
        // A process that prints faster than it is read must still be stoppable.
        if (!reading && (stopAsked() || untilLimit() == 0)) {
          stopNow = true;
          break;
        }
      }
      splitter.EndOfRead();
      Queue(run, batch);
      if (stopNow) {
        terminate();
        break;
      }
    }
    HANDLE waits[3] = {run.stopEvent.get(), run.process.get(), run.readEvent.get()};
    DWORD count = outputClosed ? 2 : 3;
    DWORD timeout = untilLimit();
    DWORD w = timeout == 0 ? WAIT_TIMEOUT : WaitForMultipleObjects(count, waits, FALSE, timeout);
    if (w == WAIT_OBJECT_0 + 2) {
      if (finishRead() < 0) outputClosed = true;
    } else if (w == WAIT_OBJECT_0 + 1) {
      ended = true;
    } else if (w == WAIT_TIMEOUT) {
      if (untilLimit() == 0) {
        terminate();
        ended = true;
      }
    } else {  // a stop request, or a wait that failed
      terminate();
      ended = true;
    }
  }

  // The process is gone: take what is still in the pipe, then the line left open.
  while (!outputClosed) {
    if (reading) {
      if (WaitForSingleObject(run.readEvent.get(), kDrainQuietMs) != WAIT_OBJECT_0) break;
      if (finishRead() < 0) break;
    }
    if (startRead() < 0) break;
  }
  if (reading) {
    DWORD n = 0;
    CancelIo(run.pipe.get());
    GetOverlappedResult(run.pipe.get(), &ov, &n, TRUE);
  }
  splitter.Finish();
  Queue(run, batch);
  FRunning = false;
}

void TDosCommand::PostWake() {
  if (!FWakePosted && FWindow)
    FWakePosted = PostMessageA(static_cast<HWND>(FWindow), WM_DOS_WAKE, 0, 0) != 0;
}

void TDosCommand::Queue(const Run& run, std::vector<Item>& batch) {
  if (batch.empty()) return;
  std::lock_guard<std::mutex> lock(FLock);
  if (FQueue.empty()) {
    FQueue.swap(batch);
  } else {
    FQueue.insert(FQueue.end(), std::make_move_iterator(batch.begin()),
                  std::make_move_iterator(batch.end()));
  }
  batch.clear();
  PostWake();
}

void TDosCommand::DeliverQueued(bool timeBudget) {
  if (FDelivering) return;
  FDelivering = true;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FWakePosted = false;
    if (FTakenPos > 0) {
      FTaken.erase(FTaken.begin(), FTaken.begin() + FTakenPos);
      FTakenPos = 0;
    }
    if (FTaken.empty()) {
      FTaken.swap(FQueue);
    } else {
      FTaken.insert(FTaken.end(), std::make_move_iterator(FQueue.begin()),
                    std::make_move_iterator(FQueue.end()));
      FQueue.clear();
    }
  }
  const DWORD begun = GetTickCount();
  try {
    while (FTakenPos < FTaken.size()) {
      const Item& item = FTaken[FTakenPos++];
      AddToTarget(item);
      if (timeBudget && (FTakenPos & 255) == 0 && GetTickCount() - begun >= kDeliverBudgetMs)
        break;
    }
  } catch (...) {
    FDelivering = false;
    throw;
  }
  if (FTakenPos == FTaken.size()) {
    FTaken.clear();
    FTakenPos = 0;
  } else {
    // Leave the rest for another turn of the message loop, after what else is waiting there.
    std::lock_guard<std::mutex> lock(FLock);
    PostWake();
  }
  FDelivering = false;
}

void TDosCommand::AddToTarget(const Item& item) {
  TStrings* target = OutputLines;
  if (!target) return;
  bool replace = target == FPartialTarget && FPartialIndex >= 0 && FPartialIndex < target->Count();
  int index = FPartialIndex;
  if (replace) {
    target->Put(index, item.text);
  } else {
    index = target->Add(item.text);
  }
  if (item.type == otBeginningOfLine) {
    FPartialTarget = target;
    FPartialIndex = index;
  } else {
    FPartialTarget = nullptr;
    FPartialIndex = -1;
  }
}

void TDosCommand::EndRun(bool deliverRest) {
  if (FRun && FRun->readerThread.load() == GetCurrentThreadId()) {
    // Asked from OnNewLine: the reading thread ends the run once the handler has returned.
    SetEvent(FRun->stopEvent.get());
    return;
  }
  if (FRun) {
    SetEvent(FRun->stopEvent.get());
    if (FReader.joinable()) FReader.join();
    FRun.reset();
    FRunning = false;
  }
  if (deliverRest && GetCurrentThreadId() == FOwnerThread) DeliverQueued(false);
  if (!deliverRest) {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.clear();
    FTaken.clear();
    FTakenPos = 0;
  }
}

void TDosCommand::Stop() { EndRun(true); }
