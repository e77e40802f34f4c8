// Entry point of every Windows test program: the window thread is an OLE apartment, as in the
// program itself, so that the web view and the shell calls behave the same. Started with
// "--child=<name>" it is a helper process of its own tests instead (support/child.h).
#include <windows.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include "tests/win/support/child.h"

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  int childExit = 0;
  if (RunChildRoutine(argc, argv, childExit)) {
    OleUninitialize();
    return childExit;
  }
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  OleUninitialize();
  return rc;
}
