/*
 * Gives tests scratch folders and whole-file reading and writing. Each folder made is noted in a
 * global list, whose destructor deletes the trees at normal program exit.
 */
#include "tests/win/support/files.h"

#include <windows.h>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/text.h"

namespace {

void RemoveTree(const std::string& folder) {  // folder ends with a backslash
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = folder + name;
      // A read-only file cannot be deleted, so its attributes are cleared first; fd still holds
      // the old ones for the directory test below.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path + "\\");
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  // Works only on an empty folder, hence after the contents.
  RemoveDirectoryA(folder.c_str());
}

// The scratch folders go when the test program ends.
struct ScratchFolders {
  std::vector<std::string> folders;
  ~ScratchFolders() {
    for (const auto& f : folders) RemoveTree(f);
  }
} gScratch;

} // namespace

std::string MakeScratchFolder(const std::string& prefix) {
  // The process id keeps test programs running side by side apart, and the counter separates
  // folders within one; a name left over from an earlier run is skipped by trying the next number.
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

std::string ReadFileBytes(const std::string& path) {
  std::string out;
  // Binary mode keeps line ends and other bytes exactly as stored.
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

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
