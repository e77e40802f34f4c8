/*
 * Byte-wise string helpers that build new strings and keep no state.
 */
#include "platform/text.h"

namespace vk {

std::string ReplaceAll(std::string_view s, char from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == from) out.append(to);
    else out.push_back(c);
  }
  return out;
}

std::string IncludeTrailingBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder.push_back('\\');
  return folder;
}

std::string ExtractFilePath(std::string_view path) {
  // "C:\a\b.txt" gives "C:\a\" and "C:b.txt" gives "C:"; without a separator the result is empty.
  auto pos = path.find_last_of("\\/:");
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

} // namespace vk
