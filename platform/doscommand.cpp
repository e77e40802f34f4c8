#include "platform/doscommand.h"
#include "platform/handle.h"
#include "platform/uithread.h"

#include <windows.h>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kReadSize = 64 * 1024;
// After the process has ended, output that is still on its way comes within this time; a pipe
// that stays open longer is held by a program the process left behind, and is not waited for.
constexpr DWORD kDrainQuietMs = 200;
// Such a program may also go on printing: the pipe is read for this long at most after the
// process has ended, then closed.
constexpr DWORD kDrainMaxMs = 1000;
// Appending to the target yields to the rest of the window thread after this long.
constexpr DWORD kDeliverBudgetMs = 30;

using Handle = TOwnedHandle;

std::string ReasonText(DWORD error) {
  std::string text = SystemErrorText(error);
  return text.empty() ? Format("System error %lu", error) : text;
}

// A job that ends every process in it once its last handle closes: when the runner lets go of
// the run, and when this program ends in any way (a crash, being ended from outside), so that no
// process of a run outlives it. Null where jobs cannot be made.
Handle MakeKillOnCloseJob() {
  Handle job(CreateJobObjectA(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    job.Close();
  return job;
}

// Creates the process suspended, hidden, with these standard handles, in `folder` (null: our
// own current folder). It inherits those two
// handles and no other one of ours; only a system without handle lists falls back to the plain
// inheritance of every inheritable handle.
bool CreateHiddenProcess(std::string& commandLine, const char* folder, HANDLE input,
                         HANDLE output, PROCESS_INFORMATION& pi) {
  STARTUPINFOEXA si{};
  si.StartupInfo.cb = sizeof si.StartupInfo;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.StartupInfo.wShowWindow = SW_HIDE;
  si.StartupInfo.hStdInput = input;
  si.StartupInfo.hStdOutput = output;
  si.StartupInfo.hStdError = output;
  const DWORD flags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED;

  HANDLE inherited[2] = {input, output};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (size > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    bool ok = false, tried = false;
    if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                  sizeof inherited, nullptr, nullptr)) {
      si.StartupInfo.cb = sizeof si;
      si.lpAttributeList = list;
      tried = true;
      ok = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                          flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, folder,
                          &si.StartupInfo, &pi) != FALSE;
    }
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(list);
    SetLastError(error);  // the caller reports why the process could not be made
    if (tried) return ok;
  }
  si.StartupInfo.cb = sizeof si.StartupInfo;
  si.lpAttributeList = nullptr;
  return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        folder, &si.StartupInfo, &pi) != FALSE;
}

} // namespace

struct TDosCommand::Run {
  Handle job;  // holds the process and all it starts; closing it ends them
  Handle process;
  Handle pipe;        // our end of the output pipe, opened for overlapped reads
  Handle inputWrite;  // the other end of the process's standard input, kept open for the run
  Handle stopEvent;
  Handle readEvent;
  Handle finished;  // set by the reading thread as its last step
  TNewLineEvent onNewLine;
  // The reading thread's id, set by that thread before it reads anything, so that a stop asked
  // from OnNewLine is recognised even before the thread object has been stored in FReader.
  std::atomic<DWORD> readerThread{0};
  bool collect = false;  // an output-lines target was set when the run started
  DWORD maxAfterBeginningMs = 0;
  DWORD maxAfterLastOutputMs = 0;
  // An error of OnNewLine is on its way to the error box: later ones are not piled up behind it.
  std::shared_ptr<std::atomic<bool>> errorPending = std::make_shared<std::atomic<bool>>(false);
};

TDosCommand::TDosCommand(TComponent* AOwner)
    : TComponent(AOwner), FSelf(std::make_shared<TDosCommand*>(this)) {
  WindowThreadWindow();
}

TDosCommand::~TDosCommand() {
  EndRun(false);
  *FSelf = nullptr;  // a wake-up still on its way finds no runner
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
  if (FRun && FRun->readerThread.load() == GetCurrentThreadId())
    throw EDosCommandError("The runner cannot be started from its own line handler");
  if (FEnding) throw EDosCommandError("The runner cannot be started while it is being stopped");
  EndRun(true);
  FPartialTarget = nullptr;
  FPartialIndex = -1;

  auto run = std::make_unique<Run>();
  run->stopEvent = Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  run->readEvent = Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  run->finished = Handle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!run->stopEvent || !run->readEvent || !run->finished) return NotStarted(ReasonText(GetLastError()));

  // The output pipe: a named pipe, so that our end can be read with overlapped reads and the
  // reading thread can wait for output, the process's end and a stop request at once.
  static std::atomic<unsigned> serial{0};
  std::string pipeName = Format("\\\\.\\pipe\\velkmar-dos-%lu-%u-%lu", GetCurrentProcessId(),
                                serial.fetch_add(1), GetTickCount());
  run->pipe = Handle(CreateNamedPipeA(
      pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, kReadSize, 0, nullptr));
  if (!run->pipe) return NotStarted(ReasonText(GetLastError()));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle outputWrite(CreateFileA(pipeName.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!outputWrite) return NotStarted(ReasonText(GetLastError()));
  HANDLE inRead = nullptr, inWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return NotStarted(ReasonText(GetLastError()));
  Handle inputRead(inRead);
  run->inputWrite = Handle(inWrite);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

  PROCESS_INFORMATION pi{};
  std::string commandLine = CommandLine;  // CreateProcessA may write into its buffer
  const char* folder = CurrentDirectory.empty() ? nullptr : CurrentDirectory.c_str();
  if (!CreateHiddenProcess(commandLine, folder, inputRead.get(), outputWrite.get(), pi))
    return NotStarted(ReasonText(GetLastError()));  // no process: no line, not running
  run->process = Handle(pi.hProcess);
  Handle thread(pi.hThread);
  // Into the job before it runs, so that whatever it starts is in the job too. Where the system
  // refuses (an older Windows that runs this program inside a job of its own) the process runs
  // without one.
  run->job = MakeKillOnCloseJob();
  if (run->job && !AssignProcessToJobObject(run->job.get(), run->process.get())) run->job.Close();
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    DWORD error = GetLastError();
    TerminateProcess(run->process.get(), 0);
    return NotStarted(ReasonText(error));
  }
  thread.Close();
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
      try {
        ReadOutput(*r);
      } catch (...) {
        // Nothing may leave the thread (that would end the program). Without its reader the
        // process would block on a full pipe, so the run ends here, and its end is told as
        // any end that was not asked for by a stop.
        TerminateProcess(r->process.get(), 0);
        WaitForSingleObject(r->process.get(), 5000);
        FRunning = false;
        if (WaitForSingleObject(r->stopEvent.get(), 0) != WAIT_OBJECT_0) {
          DWORD code = 0;
          GetExitCodeProcess(r->process.get(), &code);
          try {
            std::lock_guard<std::mutex> lock(FLock);
            FEnd = {reExited, code, {}};
            FEndDue = true;
            PostWake();
          } catch (...) {
          }
        }
      }
      SetEvent(r->finished.get());
    });
  } catch (const std::exception& e) {
    TerminateProcess(r->process.get(), 0);
    FRun.reset();
    FRunning = false;
    NotStarted(std::string("Cannot start the reading thread: ") + e.what());
  }
}

void TDosCommand::NotStarted(std::string reason) {
  std::lock_guard<std::mutex> lock(FLock);
  FEnd = {reNotStarted, 0, std::move(reason)};
  FEndDue = true;
  PostWake();
}

void TDosCommand::ReadOutput(Run& run) {
  std::vector<Item> batch;
  vk::LineSplitter splitter([&](const std::string& line, TOutputType type) {
    if (run.onNewLine) {
      try {
        run.onNewLine(this, line, type);
      } catch (...) {
        // The handler's error goes to the error box on the window thread; reading goes on.
        auto pending = run.errorPending;
        if (!pending->exchange(true)) {
          try {
            std::exception_ptr error = std::current_exception();
            if (!PostToWindowThread([error, pending] {
                  RunHandler([&] { std::rethrow_exception(error); });
                  pending->store(false);
                }))
              pending->store(false);
          } catch (...) {
            pending->store(false);
          }
        }
      }
    }
    if (run.collect) {
      try {
        batch.push_back({line, type});
      } catch (...) {
        // No memory for the copy: the target misses this line, the run goes on.
      }
    }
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
  TRunEnd how = reExited;
  bool stopped = false;  // ended by a stop request: not told
  auto terminateFor = [&](bool byStop) {
    terminate();
    if (byStop) stopped = true;
    else how = reTimedOut;
  };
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
        terminateFor(stopAsked());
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
        terminateFor(false);
        ended = true;
      }
    } else {  // a stop request, or a wait that failed
      terminateFor(true);
      ended = true;
    }
  }

  // The process is gone: take what is still in the pipe, for a bounded time, then the line
  // left open.
  const DWORD drainStart = GetTickCount();
  auto drainLeft = [&]() -> DWORD {
    DWORD gone = GetTickCount() - drainStart;
    return gone >= kDrainMaxMs ? 0 : kDrainMaxMs - gone;
  };
  while (!outputClosed) {
    if (reading) {
      DWORD left = drainLeft();
      if (left == 0) break;
      if (WaitForSingleObject(run.readEvent.get(), left < kDrainQuietMs ? left : kDrainQuietMs) !=
          WAIT_OBJECT_0)
        break;
      if (finishRead() < 0) break;
    }
    if (drainLeft() == 0) break;
    if (startRead() < 0) break;
    Queue(run, batch);
  }
  if (reading) {
    DWORD n = 0;
    CancelIo(run.pipe.get());
    GetOverlappedResult(run.pipe.get(), &ov, &n, TRUE);
  }
  // A program left behind that still holds the pipe finds it closed.
  run.pipe.Close();
  splitter.Finish();
  Queue(run, batch);
  TRunEndInfo end{how, 0, {}};
  if (how == reExited) {
    DWORD code = 0;
    GetExitCodeProcess(run.process.get(), &code);
    end.ExitCode = code;
  }
  FRunning = false;
  if (!stopped) {
    std::lock_guard<std::mutex> lock(FLock);
    FEnd = std::move(end);
    FEndDue = true;
    PostWake();
  }
}

void TDosCommand::PostWake() {
  if (FWakePosted) return;
  try {
    FWakePosted = PostToWindowThread([self = FSelf] {
      if (*self) (*self)->WakeUp();
    });
  } catch (...) {
    // Out of memory: the next batch posts again.
  }
}

void TDosCommand::WakeUp() {
  try {
    DeliverQueued(true);
  } catch (...) {
    // A target that refuses a line loses that line; the window thread goes on.
  }
  TellEndIfDue();
}

void TDosCommand::TellEndIfDue() {
  if (FDelivering || FTakenPos < FTaken.size()) return;
  TRunEndInfo end;
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FEndDue || !FQueue.empty()) return;
    FEndDue = false;
    end = std::move(FEnd);
  }
  // The handler may start a new run, or destroy the runner: nothing of it is used afterwards.
  TRunEndedEvent handler = OnRunEnded;
  if (handler) RunHandler([&] { handler(this, end); });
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
  // Asked again from a message handled while the reading thread is waited for: that wait
  // ends the run.
  if (FEnding) return;
  if (FRun) {
    FEnding = true;
    SetEvent(FRun->stopEvent.get());
    WaitForReader();
    if (FReader.joinable()) FReader.join();
    FRun.reset();
    FRunning = false;
    FEnding = false;
  }
  {
    // A run that is ended here is not told, even when its process had ended before.
    std::lock_guard<std::mutex> lock(FLock);
    FEndDue = false;
    FEnd = {};
  }
  if (deliverRest && IsWindowThread()) DeliverQueued(false);
  if (!deliverRest) {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.clear();
    FTaken.clear();
    FTakenPos = 0;
  }
}

void TDosCommand::WaitForReader() {
  // The reading thread may be inside OnNewLine, waiting for a window of this thread to answer
  // a message it sent (a window it hides, say): those messages are handled meanwhile.
  HANDLE finished = FRun->finished.get();
  for (;;) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    DWORD r = MsgWaitForMultipleObjectsEx(1, &finished, INFINITE, QS_SENDMESSAGE,
                                          MWMO_INPUTAVAILABLE);
    if (r != WAIT_OBJECT_0 + 1) return;  // ended, or the wait failed: join
  }
}

void TDosCommand::Stop() { EndRun(true); }
