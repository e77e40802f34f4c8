#include "platform/doscommand.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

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
    dos.Execute();
    ASSERT_TRUE(dos.IsRunning());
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

TEST_F(DosCommandTest, ProgramThatCannotBeStarted) {
  dos.CommandLine = "\"Z:\\no such folder\\openvpn.exe\" --client";
  dos.OutputLines = &target;
  events.Attach(dos);
  dos.Execute();
  EXPECT_FALSE(dos.IsRunning());
  EXPECT_TRUE(dos.StartError() == ERROR_PATH_NOT_FOUND || dos.StartError() == ERROR_FILE_NOT_FOUND)
      << dos.StartError();
  PumpMessagesFor(300);
  EXPECT_EQ(events.Count(), 0u);
  EXPECT_EQ(target.Count(), 0);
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
  EXPECT_EQ(dos.StartError(), 0u);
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
  EXPECT_TRUE(dos.SetProperty("MaxTimeAfterLastOutput", value(TPropValue::Atom::Int, 1, "")));
  EXPECT_EQ(dos.MaxTimeAfterLastOutput, 1);
  EXPECT_THROW(dos.SetProperty("MaxTimeAfterBeginning", value(TPropValue::Atom::Str, 0, "1")),
               EPropertyError);
  EXPECT_FALSE(dos.SetProperty("Priority", value(TPropValue::Atom::Int, 1, "")));

  // One second without output ends the run; output keeps it going meanwhile.
  Start("out a\nsleep 600\nout b\nsleep 600\nout c\n");
  DWORD begun = GetTickCount();
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_GE(GetTickCount() - begun, 2000u);
  EXPECT_EQ(events.WholeLines(), (std::vector<std::string>{"a", "b", "c"}));

  dos.MaxTimeAfterLastOutput = 0;
  dos.MaxTimeAfterBeginning = 1;
  events.Clear();
  Start("flood 10\n");
  begun = GetTickCount();
  ASSERT_TRUE(WaitForEnd(10000));
  EXPECT_LT(GetTickCount() - begun, 5000u);
}
