// The console process runner: starts a command line as a hidden console process, reads its
// joined standard output and error on a thread of its own and hands the output over line by
// line: to OnNewLine on that reading thread, and to the output-lines target on the thread that
// created the runner (its window thread).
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
  // Called on the reading thread for every delivered line, in the order of the output.
  TNewLineEvent OnNewLine;
  // Kept for the stored layouts; the runner writes nothing to the process's input.
  bool InputToOutput = false;
  // Time limits in seconds, 0 for none: the process is stopped once it has run this long, or
  // once it has printed nothing for this long.
  int MaxTimeAfterBeginning = 0;
  int MaxTimeAfterLastOutput = 0;

  // Starts the command line (stopping an earlier run first) and returns at once. Raises
  // EDosCommandError for an empty command line. A process that cannot be created produces no
  // line and no event, and IsRunning is false right after; StartError then tells why.
  void Execute();
  // The system's error code for the last Execute whose process could not be created; 0 when
  // it was created.
  unsigned long StartError() const { return FStartError; }
  // Terminates the process (exit code 0), lets the reading thread deliver what it still holds,
  // and returns once that thread has ended; the target then holds every line. Does nothing
  // when no run was started or the run has been stopped already.
  void Stop();
  // True from the start of a run until its process has ended and its last output was read.
  bool IsRunning() const { return FRunning.load(); }

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  friend struct TDosCommandWindow;  // the hidden window's procedure
  struct Item {
    std::string text;
    TOutputType type;
  };
  struct Run;

  void ReadOutput(Run& run);
  void Queue(const Run& run, std::vector<Item>& batch);
  void PostWake();  // with FLock held
  void DeliverQueued(bool timeBudget);
  void EndRun(bool deliverRest);
  void AddToTarget(const Item& item);

  void* FWindow = nullptr;  // the hidden message-only window (HWND)
  std::uint32_t FOwnerThread = 0;
  std::unique_ptr<Run> FRun;
  std::thread FReader;
  std::atomic<bool> FRunning{false};
  unsigned long FStartError = 0;

  // Lines on their way to the target: filled by the reading thread, taken by the window thread
  // in batches; one wake-up message stands for all lines queued until it is handled.
  std::mutex FLock;
  std::vector<Item> FQueue;
  bool FWakePosted = false;
  // Taken from the queue but not yet added to the target (window thread only).
  std::vector<Item> FTaken;
  size_t FTakenPos = 0;
  bool FDelivering = false;
  // The target entry that holds the partial line, and the target it is in.
  TStrings* FPartialTarget = nullptr;
  int FPartialIndex = -1;
};
