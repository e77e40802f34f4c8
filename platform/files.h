// File routines the windows use directly, and the system's text for an error code.
#pragma once
#include <string>

namespace vk {

// True when `path` names an existing file (not a folder).
bool FileExists(const std::string& path);
// Deletes the file; false when it could not be deleted.
bool RemoveFile(const std::string& path);
// The system's message for an error code, without its line end ("The system cannot find the
// file specified.").
std::string SysErrorMessage(unsigned long code);

} // namespace vk
