#include "platform/doscommand.h"
#include "platform/uithread.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/win/support/child.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/pump.h"

namespace {

struct Event {
  std::string text;
  TOutputType type;
  bool operator==(const Event&) const = default;
};

// Collects what the runner hands to OnNewLine (on its reading thread).
class Collector {
public:
  void Attach(TDosCommand& dos) {
    dos.OnNewLine = [this, &dos](TObject* sender, const std::string& line, TOutputType type) {
      std::lock_guard<std::mutex> lock(FLock);
      FEvents.push_back({line, type});
      if (sender != &dos) FWrongSender = true;
      if (GetCurrentThreadId() == FTestThread) FOnTestThread = true;
    };
  }
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(FLock);
    return FEvents;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(FLock);
    return FEvents.size();
  }
  std::vector<std::string> WholeLines() {
    std::vector<std::string> out;
    for (const auto& e : Events())
      if (e.type == otEntireLine) out.push_back(e.text);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(FLock);
    FEvents.clear();
  }
  bool WrongSender() { std::lock_guard<std::mutex> lock(FLock); return FWrongSender; }
  bool OnTestThread() { std::lock_guard<std::mutex> lock(FLock); return FOnTestThread; }

private:
  std::mutex FLock;
  std::vector<Event> FEvents;
  bool FWrongSender = false, FOnTestThread = false;
  DWORD FTestThread = GetCurrentThreadId();
};

std::vector<std::string> Lines(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

int ThreadsOfThisProcess() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 te{};
  te.dwSize = sizeof te;
  int n = 0;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snap);
  return n;
}

// The flood line number "[flood 000123]" of a stand-in line, or -1.
long FloodNumber(const std::string& line) {
  size_t p = line.find("[flood ");
  return p == std::string::npos ? -1 : std::stol(line.substr(p + 7, 6));
}

// A runner started on the stand-in engine with a script, in a scratch folder of its own.
class DosCommandTest : public testing::Test {
protected:
  void Start(const std::string& script, bool withTarget = true) {
    folder = MakeScratchFolder("dos command");
    record = folder + "record.txt";
    UseEngineScript(folder + "script.txt", script, record);
    dos.CommandLine = "\"" + StandInEnginePath() + "\"";
    dos.OutputLines = withTarget ? &target : nullptr;
    events.Attach(dos);
    AttachEnds();
    dos.Execute();
    ASSERT_TRUE(dos.IsRunning());
  }
  // Records each end of run told, with what the target and IsRunning showed at that time.
  void AttachEnds() {
    dos.OnRunEnded = [this](TObject* sender, const TRunEndInfo& end) {
      ends.push_back(end);
      targetAtEnd = Lines(target);
      if (sender != &dos || dos.IsRunning() || GetCurrentThreadId() != testThread)
        endOutOfPlace = true;
    };
  }
  // Waits for the stand-in's record and opens its process to read the exit code later.
  HANDLE OpenEngineProcess() {
    EngineRecord r;
    PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000);
    return r.present ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, r.pid)
                     : nullptr;
  }
  bool WaitForEnd(unsigned ms = 10000) {
    return PumpMessagesUntil([&] { return !dos.IsRunning(); }, ms);
  }

  std::string folder, record;
  TStringList target;
  Collector events;
  TDosCommand dos{nullptr};
  std::vector<TRunEndInfo> ends;
  std::vector<std::string> targetAtEnd;
  bool endOutOfPlace = false;
  const DWORD testThread = GetCurrentThreadId();
};

// Collects the error boxes shown while it lives.
struct ErrorBoxes {
  ErrorBoxes() { SetErrorBoxSink([this](const std::string& text) { texts.push_back(text); }); }
  ~ErrorBoxes() { SetErrorBoxSink(nullptr); }
  std::vector<std::string> texts;
};

} // namespace

TEST_F(DosCommandTest, DeliversJoinedOutputLineByLine) {
  Start("out one\n"
        "err two\n"
        "raw three\\r\n"
        "raw four\\nfive\\r\\n\n"
        "raw six\\0seven\\r\\n\\r\\n\n"
        "raw par\n"
        "sleep 700\n"
        "raw tial\n"
        "sleep 700\n"
        "out  line\n"
        "raw last words\n"
        "exit 3\n");
  // The open line shows in the target while the engine pauses.
  EXPECT_TRUE(PumpMessagesUntil(
      [&] { return target.Count() > 0 && target[target.Count() - 1] == "par"; }, 5000));
  ASSERT_TRUE(WaitForEnd());
  const std::vector<std::string> whole = {"one",  "two",          "three",     "four", "five",
                                          "sixseven", "", "partial line", "last words"};
  EXPECT_EQ(events.WholeLines(), whole);
  // The open line came early, longer, then whole.
  auto all = events.Events();
  auto at = [&](const Event& e) { return std::find(all.begin(), all.end(), e) - all.begin(); };
  EXPECT_LT(at({"par", otBeginningOfLine}), at({"partial", otBeginningOfLine}));
  EXPECT_LT(at({"partial", otBeginningOfLine}), at({"partial line", otEntireLine}));
  EXPECT_LT(at({"partial line", otEntireLine}), (long)all.size());
  EXPECT_FALSE(events.WrongSender());
  EXPECT_FALSE(events.OnTestThread());
  // The target holds each line once, the partial one replaced by its whole text.
  EXPECT_TRUE(PumpMessagesUntil([&] { return Lines(target) == whole; }, 5000))
      << testing::PrintToString(Lines(target));
  // The end is told once, with the exit code, after the last line reached the target.
  ASSERT_TRUE(PumpMessagesUntil([&] { return !ends.empty(); }, 5000));
  PumpMessagesFor(100);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].How, reExited);
  EXPECT_EQ(ends[0].ExitCode, 3u);
  EXPECT_EQ(targetAtEnd, whole);
  EXPECT_FALSE(endOutOfPlace);
}

TEST_F(DosCommandTest, StopTerminatesAndDeliversTheOpenLineWhole) {
  Start("out first\nraw held text\n");
  HANDLE process = OpenEngineProcess();
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(PumpMessagesUntil([&] { return events.Count() == 2; }, 5000));
  dos.Stop();
  EXPECT_FALSE(dos.IsRunning());
  EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, 0u);
  const std::vector<Event> want = {{"first", otEntireLine},
                                   {"held text", otBeginningOfLine},
                                   {"held text", otEntireLine}};
  EXPECT_EQ(events.Events(), want);
  // Stop has handed everything to the target already; a second stop does nothing.
  EXPECT_EQ(Lines(target), (std::vector<std::string>{"first", "held text"}));
  dos.Stop();
  PumpMessagesFor(200);
  EXPECT_EQ(events.Count(), 3u);
  EXPECT_EQ(target.Count(), 2);
  EXPECT_TRUE(ends.empty());  // a run that Stop ended is not told

  // Nor is one whose process ended by itself before Stop, when its end was not told yet.
  target.Clear();
  Start("out bye\nexit 5\n");
  const DWORD begun = GetTickCount();
  while (dos.IsRunning() && GetTickCount() - begun < 10000) Sleep(10);  // no messages handled
  ASSERT_FALSE(dos.IsRunning());
  dos.Stop();
  PumpMessagesFor(200);
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(Lines(target), (std::vector<std::string>{"bye"}));
}

TEST_F(DosCommandTest, StopWhileTheEnginePrints) {
  Start("flood 100000000\n");
  ASSERT_TRUE(PumpMessagesUntil([&] { return events.Count() > 2000; }, 10000));
  DWORD before = GetTickCount();
  dos.Stop();
  EXPECT_LT(GetTickCount() - before, 3000u);
  EXPECT_FALSE(dos.IsRunning());
  size_t count = events.Count();
  PumpMessagesFor(300);
  EXPECT_EQ(events.Count(), count);  // nothing after the stop

  // A gapless run of lines from the first; only the last may be cut short.
  auto whole = events.WholeLines();
  ASSERT_GT(whole.size(), 2000u);
  for (size_t i = 0; i + 1 < whole.size(); ++i) ASSERT_EQ(FloodNumber(whole[i]), (long)i);
  EXPECT_EQ(Lines(target), whole);
}

TEST_F(DosCommandTest, StopWithoutARunDoesNothing) {
  dos.Stop();
  EXPECT_FALSE(dos.IsRunning());
  Start("out done\nexit 0\n");
  ASSERT_TRUE(WaitForEnd());
  dos.Stop();
  dos.Stop();
  EXPECT_EQ(events.WholeLines(), std::vector<std::string>{"done"});
  EXPECT_EQ(Lines(target), std::vector<std::string>{"done"});
}

TEST_F(DosCommandTest, StopAskedFromTheLineHandler) {
  Start("out one\nout stop now\nsleep 500\nout late\n");
  dos.Stop();
  events.Clear();
  auto collect = dos.OnNewLine;
  dos.OnNewLine = [&](TObject* sender, const std::string& line, TOutputType type) {
    collect(sender, line, type);
    if (line == "stop now") dos.Stop();  // on the reading thread: ends the run, no wait
  };
  dos.Execute();
  ASSERT_TRUE(WaitForEnd(5000));
  EXPECT_EQ(events.WholeLines(), (std::vector<std::string>{"one", "stop now"}));
}

TEST_F(DosCommandTest, AFloodArrivesWholeAndInOrder) {
  // Far more lines than a thread's message queue can hold.
  const long n = 40000;
  Start("flood " + std::to_string(n) + "\nexit 0\n");
  ASSERT_TRUE(WaitForEnd(60000));
  auto whole = events.WholeLines();
  ASSERT_EQ(whole.size(), (size_t)n);
  for (long i = 0; i < n; ++i) ASSERT_EQ(FloodNumber(whole[i]), i);
  ASSERT_TRUE(PumpMessagesUntil([&] { return target.Count() == n; }, 10000));
  EXPECT_EQ(Lines(target), whole);
}

TEST_F(DosCommandTest, AnEndlessLineComesInWholePiecesOfTheCapWhileTheWindowThreadIsBusy) {
  // 4 MB without a line end, read while the window thread handles no messages at all.
  const size_t cap = vk::LineSplitter::kMaxLine, size = 4000000;
  Start("fill " + std::to_string(size) + " x\nout end\nexit 0\n");
  const DWORD begun = GetTickCount();
  while (dos.IsRunning() && GetTickCount() - begun < 30000) Sleep(20);
  ASSERT_FALSE(dos.IsRunning());
  auto all = events.Events();
  for (const Event& e : all) ASSERT_LE(e.text.size(), cap);
  auto whole = events.WholeLines();
  ASSERT_EQ(whole.size(), size / cap + 1);
  for (size_t i = 0; i + 1 < whole.size(); ++i) EXPECT_EQ(whole[i], std::string(cap, 'x'));
  EXPECT_EQ(whole.back(), std::string(size % cap, 'x') + "end");
  EXPECT_TRUE(PumpMessagesUntil([&] { return Lines(target) == whole; }, 10000));
}

// The client stand-in for the test below: runs the command line it finds in the environment
// and then only waits, until it is ended from outside.
const ChildRoutine runUntilKilled("runner-until-killed", [] {
  TDosCommand dos(nullptr);
  char commandLine[1024] = "";
  GetEnvironmentVariableA("VELKMAR_TEST_COMMAND_LINE", commandLine, sizeof commandLine);
  dos.CommandLine = commandLine;
  dos.Execute();
  PumpMessagesFor(60000);
  return 0;
});

TEST_F(DosCommandTest, WhatTheRunStartedEndsWithTheClientThatStartedIt) {
  // The client runs a script that starts the engine: the engine is its grandchild.
  folder = MakeScratchFolder("dos command");
  record = folder + "record.txt";
  UseEngineScript(folder + "script.txt", "out up\n", record);
  WriteFileBytes(folder + "start.bat", "@\"" + StandInEnginePath() + "\"\r\n");
  SetEnvironmentVariableA("VELKMAR_TEST_COMMAND_LINE", ("\"" + folder + "start.bat\"").c_str());
  HANDLE client = StartChild("runner-until-killed");
  SetEnvironmentVariableA("VELKMAR_TEST_COMMAND_LINE", nullptr);
  ASSERT_NE(client, nullptr);
  HANDLE engine = OpenEngineProcess();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(WaitForSingleObject(engine, 500), static_cast<DWORD>(WAIT_TIMEOUT));

  TerminateProcess(client, 1);  // as a crash, or the task manager, would end it
  EXPECT_EQ(WaitForSingleObject(client, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(engine, 5000), WAIT_OBJECT_0) << "the engine outlived the client";
  TerminateProcess(engine, 0);
  CloseHandle(engine);
  CloseHandle(client);
}

TEST_F(DosCommandTest, TheProcessInheritsItsPipesAndNoOtherHandle) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
  Start("out started\n");
  HANDLE engine = OpenEngineProcess();
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(PumpMessagesUntil([&] { return Lines(target).size() == 1; }, 5000));
  EXPECT_EQ(Lines(target), std::vector<std::string>{"started"});  // its own pipes work

  // With our write end closed the pipe has no writer left, unless the process holds a copy.
  CloseHandle(writeEnd);
  DWORD available = 0;
  BOOL open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr);
  DWORD error = GetLastError();
  EXPECT_FALSE(open) << "the process inherited a handle that is not one of its pipes";
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(readEnd);
  dos.Stop();
  EXPECT_EQ(WaitForSingleObject(engine, 5000), WAIT_OBJECT_0);
  CloseHandle(engine);
}

TEST_F(DosCommandTest, ProgramThatCannotBeStarted) {
  dos.CommandLine = "\"Z:\\no such folder\\openvpn.exe\" --client";
  dos.OutputLines = &target;
  events.Attach(dos);
  AttachEnds();
  dos.Execute();
  EXPECT_FALSE(dos.IsRunning());
  PumpMessagesFor(300);
  EXPECT_EQ(events.Count(), 0u);
  EXPECT_EQ(target.Count(), 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !ends.empty(); }, 5000));
  EXPECT_EQ(ends[0].How, reNotStarted);
  EXPECT_EQ(ends[0].Reason, SystemErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(endOutOfPlace);
  dos.Stop();

  dos.CommandLine.clear();
  try {
    dos.Execute();
    FAIL() << "an empty command line was accepted";
  } catch (const EDosCommandError& e) {
    EXPECT_STREQ(e.what(), "No Commandline to execute");
  }
}

TEST_F(DosCommandTest, RunsABatchFileGivenAsTheCommandLine) {
  folder = MakeScratchFolder("dos command");
  CreateDirectoryA((folder + "work").c_str(), nullptr);
  WriteFileBytes(folder + "install.bat", "@echo off\r\necho hello from the script\r\ncd\r\n");
  dos.CommandLine = "\"" + folder + "install.bat\"";
  dos.CurrentDirectory = folder + "work";
  events.Attach(dos);
  dos.Execute();
  EXPECT_TRUE(dos.IsRunning());
  ASSERT_TRUE(WaitForEnd(20000));
  auto whole = events.WholeLines();
  EXPECT_NE(std::find(whole.begin(), whole.end(), "hello from the script"), whole.end())
      << testing::PrintToString(whole);
  // The script runs in the folder it was given, not in the test's own.
  EXPECT_NE(std::find(whole.begin(), whole.end(), folder + "work"), whole.end())
      << testing::PrintToString(whole);
}

TEST_F(DosCommandTest, DestroyingARunnerWithALiveProcess) {
  const int threads = ThreadsOfThisProcess();
  auto* runner = new TDosCommand(nullptr);
  folder = MakeScratchFolder("dos command");
  record = folder + "record.txt";
  UseEngineScript(folder + "script.txt", "flood 100000000\n", record);
  runner->CommandLine = "\"" + StandInEnginePath() + "\"";
  runner->OutputLines = &target;
  events.Attach(*runner);
  runner->Execute();
  HANDLE process = OpenEngineProcess();
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(PumpMessagesUntil([&] { return target.Count() > 100; }, 10000));
  // Lines still queued for the target when the runner goes must not reach it afterwards.
  Sleep(100);
  delete runner;
  const int kept = target.Count();
  PumpMessagesFor(300);
  EXPECT_EQ(target.Count(), kept);
  EXPECT_EQ(ThreadsOfThisProcess(), threads);
  EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);  // the engine is not left behind
  CloseHandle(process);
}

TEST_F(DosCommandTest, TimeLimitsAndStoredProperties) {
  auto value = [](TPropValue::Atom::Kind kind, long long i, const char* s) {
    TPropValue v;
    v.atoms.push_back({kind, i, s});
    return v;
  };
  EXPECT_TRUE(dos.SetProperty("InputToOutput", value(TPropValue::Atom::Ident, 0, "True")));
  EXPECT_TRUE(dos.InputToOutput);
  EXPECT_TRUE(dos.SetProperty("MaxTimeAfterBeginning", value(TPropValue::Atom::Int, 0, "")));
  EXPECT_TRUE(dos.SetProperty("MaxTimeAfterLastOutput", value(TPropValue::Atom::Int, 3, "")));
  EXPECT_EQ(dos.MaxTimeAfterLastOutput, 3);
  EXPECT_THROW(dos.SetProperty("MaxTimeAfterBeginning", value(TPropValue::Atom::Str, 0, "1")),
               EPropertyError);
  EXPECT_FALSE(dos.SetProperty("Priority", value(TPropValue::Atom::Int, 1, "")));

  // Three seconds without output end the run (long enough for the engine to start on a busy
  // machine); output keeps it going meanwhile.
  Start("out a\nsleep 1500\nout b\nsleep 1500\nout c\n");
  DWORD begun = GetTickCount();
  ASSERT_TRUE(WaitForEnd(20000));
  EXPECT_GE(GetTickCount() - begun, 6000u);
  EXPECT_EQ(events.WholeLines(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(PumpMessagesUntil([&] { return !ends.empty(); }, 5000));
  EXPECT_EQ(ends[0].How, reTimedOut);

  dos.MaxTimeAfterLastOutput = 0;
  dos.MaxTimeAfterBeginning = 1;
  events.Clear();
  Start("flood 10\n");
  begun = GetTickCount();
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_LT(GetTickCount() - begun, 5000u);
}

TEST_F(DosCommandTest, LineHandlerErrorsReachTheErrorBox) {
  ErrorBoxes boxes;
  Start("out bad\nsleep 300\nout restart\nsleep 300\nout after\nexit 0\n");
  dos.Stop();
  auto collect = dos.OnNewLine;
  dos.OnNewLine = [&](TObject* sender, const std::string& line, TOutputType type) {
    collect(sender, line, type);
    if (line == "bad") throw Exception("The line is refused");
    if (line == "restart") dos.Execute();  // a new run cannot start from here
  };
  events.Clear();
  dos.Execute();
  ASSERT_TRUE(WaitForEnd(10000));
  ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.texts.size() == 2; }, 5000))
      << testing::PrintToString(boxes.texts);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "The line is refused.",
                             "The runner cannot be started from its own line handler."}));
  // Reading went on after both.
  EXPECT_EQ(events.WholeLines(), (std::vector<std::string>{"bad", "restart", "after"}));
}

TEST_F(DosCommandTest, StopHandlesWhatTheLineHandlerSendsToAWindow) {
  // A handler on the reading thread that hides a window waits for this thread to handle the
  // message; Stop, waiting for the reading thread meanwhile, must handle it.
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "runner test", WS_POPUP | WS_VISIBLE,
                                0, 0, 50, 50, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Start("out hide\nwait\n");
  dos.Stop();
  dos.OnNewLine = [&](TObject*, const std::string& line, TOutputType) {
    if (line != "hide") return;
    SetEvent(entered);
    ShowWindow(window, SW_HIDE);
  };
  dos.Execute();
  ASSERT_EQ(WaitForSingleObject(entered, 10000), WAIT_OBJECT_0);  // no messages handled
  Sleep(100);
  const DWORD before = GetTickCount();
  dos.Stop();
  EXPECT_LT(GetTickCount() - before, 5000u);
  EXPECT_FALSE(dos.IsRunning());
  EXPECT_FALSE(IsWindowVisible(window));
  CloseHandle(entered);
  DestroyWindow(window);
}

// The stand-in left behind by the engine keeps the output pipe open and goes on printing.
TEST_F(DosCommandTest, AProgramTheEngineLeavesBehindDoesNotHoldTheRun) {
  struct Case {
    const char* name;
    const char* engineTail;  // after the engine has started the other program
    bool stop;               // ended by Stop, else by the engine's own exit
  };
  for (const Case& c : {Case{"stopped", "out started\nwait\n", true},
                        // Long enough for the other program to start printing on a busy machine.
                        Case{"exits by itself", "out started\nsleep 2000\nexit 4\n", false}}) {
    SCOPED_TRACE(c.name);
    folder = MakeScratchFolder("dos command");
    const std::string childScript = folder + "child.txt";
    WriteFileBytes(childScript, "flood 100000000\n");
    record = folder + "record.txt";
    UseEngineScript(folder + "script.txt", "spawn " + childScript + "\n" + c.engineTail, record);
    dos.CommandLine = "\"" + StandInEnginePath() + "\"";
    dos.OutputLines = &target;
    events.Clear();
    ends.clear();
    events.Attach(dos);
    AttachEnds();
    dos.Execute();
    ASSERT_TRUE(PumpMessagesUntil([&] { return events.Count() > 1000; }, 10000));
    const DWORD before = GetTickCount();
    if (c.stop) dos.Stop();
    else ASSERT_TRUE(WaitForEnd(10000));
    EXPECT_LT(GetTickCount() - before, 5000u);
    EXPECT_FALSE(dos.IsRunning());
    if (!c.stop) {
      ASSERT_TRUE(PumpMessagesUntil([&] { return !ends.empty(); }, 5000));
      EXPECT_EQ(ends[0].How, reExited);
      EXPECT_EQ(ends[0].ExitCode, 4u);
    }
    // With the pipe closed the left-behind program can write no more and ends.
    EngineRecord child;
    ASSERT_TRUE(PumpMessagesUntil(
        [&] { return (child = ReadEngineRecord(childScript + ".record")).present; }, 5000));
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, child.pid);
    if (process) {
      EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
  }
}

TEST_F(DosCommandTest, TheEndHandlerCanStartTheNextRun) {
  Start("out one\nexit 1\n");
  int told = 0;
  dos.OnRunEnded = [&](TObject*, const TRunEndInfo& end) {
    if (++told == 1) dos.Execute();  // the same script again
  };
  ASSERT_TRUE(PumpMessagesUntil([&] { return told == 2; }, 10000));
  EXPECT_FALSE(dos.IsRunning());
  EXPECT_EQ(Lines(target), (std::vector<std::string>{"one", "one"}));
}
