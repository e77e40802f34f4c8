// The stand-in engine (tests/fixtures/openvpn.cpp) seen from a Windows test: where it is, a
// scratch folder to run it in, its script and its record of how it was started.
#pragma once
#include <string>
#include <vector>

#include "tests/win/support/files.h"

// Full Windows path of the built stand-in (fixtures\openvpn.exe in the build folder).
std::string StandInEnginePath();

// Copies the stand-in to `programFolder` + "OpenVPN\openvpn.exe" (folders made as needed).
void InstallStandInEngine(const std::string& programFolder);

// Points the stand-ins started from now on at this script and record file (environment
// variables inherited by the child process); the script text is written to `scriptPath`.
void UseEngineScript(const std::string& scriptPath, const std::string& script,
                     const std::string& recordPath);

// The record of a started stand-in: "commandline", "pid", "cwd" once, "argv" in order. Empty
// when the file does not exist (yet).
struct EngineRecord {
  std::string commandLine;
  std::vector<std::string> argv;
  unsigned long pid = 0;
  std::string cwd;
  bool present = false;
};
EngineRecord ReadEngineRecord(const std::string& recordPath);

