// The console process runner: starts a command line as a hidden console process, reads its
// joined standard output and error on a thread of its own and hands the output over line by
// line: to OnNewLine on that reading thread, and to the output-lines target on the window
// thread (through PostToWindowThread). The end of a run is told on the window thread too.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes.h"
#include "platform/linesplit.h"

using TNewLineEvent =
    std::function<void(TObject* Sender, const std::string& NewLine, TOutputType OutputType)>;

// How a run ended, for OnRunEnded. A run ended by Stop (or by a new Execute, or by destroying
// the runner) is not told.
enum TRunEnd {
  reExited,      // the process ended by itself; ExitCode is its exit code
  reNotStarted,  // the process could not be created; Reason is the system's text for it
  reTimedOut,    // a time limit was reached and the runner terminated the process
};
struct TRunEndInfo {
  TRunEnd How = reExited;
  unsigned long ExitCode = 0;
  std::string Reason;
};
using TRunEndedEvent = std::function<void(TObject* Sender, const TRunEndInfo& End)>;

class TDosCommand : public TComponent {
public:
  explicit TDosCommand(TComponent* AOwner);
  // Stops a running process (it is terminated, as by Stop) and waits for the reading thread;
  // nothing reaches the target after that.
  ~TDosCommand() override;

  // The whole command line of the new process; its first word names the program.
  std::string CommandLine;
  // The new process's working folder; empty: the creating process's own current folder.
  std::string CurrentDirectory;
  // The output collects here, one entry per line, appended on the creating thread; a line that
  // arrives in parts is added once and then replaced by its longer and finally whole text.
  // May be null. It must outlive the runner or be set to null before it goes.
  TStrings* OutputLines = nullptr;
  // Called on the reading thread for every delivered line, in the order of the output. An
  // error that escapes it is shown in the error box (on the window thread); reading goes on.
  TNewLineEvent OnNewLine;
  // Called on the window thread once a run has ended by itself, could not start or reached a
  // time limit, after every line of the run has reached the output-lines target and IsRunning
  // has turned false. Not called for a run that Stop, Execute or the destructor ended, even
  // when its process had ended before.
  TRunEndedEvent OnRunEnded;
  // Kept for the stored layouts; the runner writes nothing to the process's input.
  bool InputToOutput = false;
  // Time limits in seconds, 0 for none: the process is stopped once it has run this long, or
  // once it has printed nothing for this long.
  int MaxTimeAfterBeginning = 0;
  int MaxTimeAfterLastOutput = 0;

  // Starts the command line (stopping an earlier run first) and returns at once. Raises
  // EDosCommandError for an empty command line, and when called from OnNewLine (the reading
  // thread cannot wait for its own end). A process that cannot be created produces no line;
  // IsRunning is false right after, and OnRunEnded tells why.
  void Execute();
  // Terminates the process (exit code 0), lets the reading thread deliver what it still holds,
  // and returns once that thread has ended; the target then holds every line. Meanwhile the
  // calling thread goes on handling messages sent to its windows, so a line handler that
  // changes a window cannot hold it up. Output that a program left behind by the process
  // still writes into the pipe is read for a short time only. Does nothing when no run was
  // started or the run has been stopped already; from OnNewLine it asks the run to end and
  // returns at once.
  void Stop();
  // True from the start of a run until its process has ended and its last output was read.
  bool IsRunning() const { return FRunning.load(); }

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  struct Item {
    std::string text;
    TOutputType type;
  };
  struct Run;

  void ReadOutput(Run& run);
  void Queue(const Run& run, std::vector<Item>& batch);
  void PostWake();  // with FLock held
  void WakeUp();
  void DeliverQueued(bool timeBudget);
  void TellEndIfDue();
  void NotStarted(std::string reason);
  void EndRun(bool deliverRest);
  void WaitForReader();
  void AddToTarget(const Item& item);

  // Set to null when the runner goes: work handed to the window thread checks it first.
  std::shared_ptr<TDosCommand*> FSelf;
  bool FEnding = false;  // EndRun is waiting for the reading thread
  std::unique_ptr<Run> FRun;
  std::thread FReader;
  std::atomic<bool> FRunning{false};

  // Lines on their way to the target: filled by the reading thread, taken by the window thread
  // in batches; one wake-up message stands for all lines queued until it is handled.
  std::mutex FLock;
  std::vector<Item> FQueue;
  bool FWakePosted = false;
  // How the run ended, to be told once the queue is empty.
  bool FEndDue = false;
  TRunEndInfo FEnd;
  // Taken from the queue but not yet added to the target (window thread only).
  std::vector<Item> FTaken;
  size_t FTakenPos = 0;
  bool FDelivering = false;
  // The target entry that holds the partial line, and the target it is in.
  TStrings* FPartialTarget = nullptr;
  int FPartialIndex = -1;
};
