/*
 * Checks for and deletes single files through the system calls, answering false on failure instead
 * of raising.
 */
#include "platform/files.h"

#include <windows.h>

namespace vk {

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

} // namespace vk
