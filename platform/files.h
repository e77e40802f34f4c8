// File routines the windows use directly.
#pragma once
#include <string>

namespace vk {

// True when `path` names an existing file (not a folder).
bool FileExists(const std::string& path);
// Deletes the file; false when it could not be deleted.
bool RemoveFile(const std::string& path);

} // namespace vk
