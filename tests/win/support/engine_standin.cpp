/*
 * Prepares a substitute engine for a test and reads back how it was started. The script and record
 * paths travel through this process's environment, so UseEngineScript must run before the program
 * is launched.
 */
#include "tests/win/support/engine_standin.h"

#include <windows.h>

#include <stdexcept>

#include "platform/text.h"

std::string StandInEnginePath() {
  return vk::ReplaceAll(VELKMAR_TEST_BINARY_DIR "/fixtures/openvpn.exe", '/', "\\");
}

void InstallStandInEngine(const std::string& programFolder) {
  const std::string engineFolder = programFolder + "OpenVPN\\";
  for (size_t p = engineFolder.find('\\', 3); p != std::string::npos;
       p = engineFolder.find('\\', p + 1))
    CreateDirectoryA(engineFolder.substr(0, p).c_str(), nullptr);
  std::string target = programFolder + "OpenVPN\\openvpn.exe";
  if (!CopyFileA(StandInEnginePath().c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy the stand-in engine to " + target);
}

void UseEngineScript(const std::string& scriptPath, const std::string& script,
                     const std::string& recordPath) {
  WriteFileBytes(scriptPath, script);
  // Removes an earlier record, so that one found later comes from a new start.
  DeleteFileA(recordPath.c_str());
  SetEnvironmentVariableA("VELKMAR_ENGINE_SCRIPT", scriptPath.c_str());
  SetEnvironmentVariableA("VELKMAR_ENGINE_RECORD", recordPath.c_str());
}

EngineRecord ReadEngineRecord(const std::string& recordPath) {
  EngineRecord r;
  if (GetFileAttributesA(recordPath.c_str()) == INVALID_FILE_ATTRIBUTES) return r;
  std::string text;
  try {
    text = ReadFileBytes(recordPath);
  } catch (const std::runtime_error&) {
    return r;  // seen but not yet readable while the stand-in puts it in place: ask again
  }
  r.present = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    // Splits at the first equals sign only: argv=--a=b gives the value --a=b.
    size_t eq = line.find('=');
    std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (key == "commandline") r.commandLine = value;
    else if (key == "argv") r.argv.push_back(value);
    else if (key == "pid") r.pid = std::stoul(value);
    else if (key == "cwd") r.cwd = value;
  }
  return r;
}
