// A test program can also run as a helper process of its own tests: started with
// "--child=<name>", it runs the routine registered under that name instead of the tests.
#pragma once
#include <string>

struct ChildRoutine {
  ChildRoutine(const char* name, int (*routine)());
};

// Runs the routine named by a "--child=<name>" argument and returns true with its exit code;
// false when the program was started to run its tests.
bool RunChildRoutine(int argc, char** argv, int& exitCode);

// Starts this test program as the child `name`, hidden, inheriting nothing; returns its process
// handle (a HANDLE), or null.
void* StartChild(const std::string& name);
