#include "tests/win/support/engine_standin.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/text.h"

std::string StandInEnginePath() {
  return vk::ReplaceAll(VELKMAR_TEST_BINARY_DIR "/fixtures/openvpn.exe", '/', "\\");
}

namespace {

void RemoveTree(const std::string& folder) {  // folder ends with a backslash
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + name + "\\");
      else DeleteFileA((folder + name).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

// The scratch folders go when the test program ends.
struct ScratchFolders {
  std::vector<std::string> folders;
  ~ScratchFolders() {
    for (const auto& f : folders) RemoveTree(f);
  }
};
ScratchFolders gScratch;

} // namespace

std::string MakeScratchFolder(const std::string& prefix) {
  static int counter = 0;
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  for (;;) {
    std::string folder = vk::IncludeTrailingBackslash(temp) + prefix + " " +
                         std::to_string(GetCurrentProcessId()) + " " + std::to_string(++counter) +
                         "\\";
    if (CreateDirectoryA(folder.c_str(), nullptr)) {
      gScratch.folders.push_back(folder);
      return folder;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot create the scratch folder " + folder);
  }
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
  DeleteFileA(recordPath.c_str());
  SetEnvironmentVariableA("VELKMAR_ENGINE_SCRIPT", scriptPath.c_str());
  SetEnvironmentVariableA("VELKMAR_ENGINE_RECORD", recordPath.c_str());
}

EngineRecord ReadEngineRecord(const std::string& recordPath) {
  EngineRecord r;
  if (GetFileAttributesA(recordPath.c_str()) == INVALID_FILE_ATTRIBUTES) return r;
  std::string text = ReadFileBytes(recordPath);
  r.present = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    size_t eq = line.find('=');
    std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (key == "commandline") r.commandLine = value;
    else if (key == "argv") r.argv.push_back(value);
    else if (key == "pid") r.pid = std::stoul(value);
    else if (key == "cwd") r.cwd = value;
  }
  return r;
}

std::string ReadFileBytes(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read " + path);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
