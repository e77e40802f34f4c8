// Small text helpers shared by the whole program (single-byte strings throughout).
#pragma once
#include <string>
#include <string_view>

namespace vk {

// Replaces every occurrence of `from` in `s` by `to`.
std::string ReplaceAll(std::string_view s, char from, std::string_view to);

// Adds a trailing backslash unless `folder` already ends with one.
std::string IncludeTrailingBackslash(std::string folder);

// Folder part of a full path, up to and including the last backslash, slash or drive colon.
std::string ExtractFilePath(std::string_view path);

} // namespace vk
