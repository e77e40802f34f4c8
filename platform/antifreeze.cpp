/*
 * Runs slow work on a second thread while the calling thread keeps dispatching its messages. The
 * worker passes its failure back through captured locals, which are read only after the join and
 * so need no lock. An event, set when the work ends in either way, stops the dispatching.
 */
#include "platform/antifreeze.h"

#include <windows.h>

#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "platform/classes.h"
#include "platform/handle.h"
#include "platform/uithread.h"

namespace {

// Dispatches what is queued; false once `done` is signalled, so a flood of messages cannot
// hold the caller after its work has ended.
bool DispatchPending(HANDLE done, bool& quit, int& quitCode) {
  for (;;) {
    TMessageTaken taken = TakeAndDispatchMessage(&quitCode);
    if (taken == TMessageTaken::None) return true;
    if (taken == TMessageTaken::Quit) quit = true;
    if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return false;
  }
}

} // namespace

void RunOffWindowThread(const std::function<void()>& work) {
  TOwnedHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!done) throw Exception(Format("Cannot create an event (error %lu)", GetLastError()));

  bool failed = false;
  std::string failure;
  auto run = [&] {
    try {
      work();
    } catch (const std::exception& e) {
      // An exception leaving a thread's function would end the process, so its text is carried
      // over instead.
      failed = true;
      failure = e.what();
    } catch (...) {
      failed = true;
      failure = "Unknown error";
    }
    SetEvent(done.get());
  };
  std::thread worker;
  try {
    worker = std::thread(run);
  } catch (const std::system_error& e) {
    throw Exception(std::string("Cannot start a worker thread: ") + e.what());
  }

  bool quit = false;
  int quitCode = 0;
  HANDLE doneEvent = done.get();
  for (;;) {
    // MWMO_INPUTAVAILABLE also wakes for messages that were already seen in the queue; without it
    // they could lie there until new input came.
    DWORD r = MsgWaitForMultipleObjectsEx(1, &doneEvent, INFINITE, QS_ALLINPUT,
                                          MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0) break;
    if (r != WAIT_OBJECT_0 + 1) break;  // the wait itself failed: fall back to joining
    if (!DispatchPending(doneEvent, quit, quitCode)) break;
  }
  worker.join();
  if (quit) PostQuitMessage(quitCode);
  if (failed) throw Exception(failure);
}
