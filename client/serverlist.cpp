/*
 * Turns the server-list answer into two parallel lists. The whole text is trimmed, then split into
 * lines, and each line that is not blank adds one entry to both lists, which keeps their indexes
 * aligned. The lines are views into the caller's text; only the stored names and addresses are
 * copies.
 */
#include "client/serverlist.h"

namespace vk {

namespace {

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsBlankByte(c)) return false;
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankByte(s.back())) s.remove_suffix(1);
  return s;
}

// The lines of `text`, each ending at CR, LF or CR LF; a last line without an end counts too.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // Steps over the LF of a CR LF pair: "a\r\nb" gives "a" and "b" with no empty line between
    // them.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

} // namespace

ServerListAnswer ReadServerListAnswer(std::string_view answer) {
  ServerListAnswer out;
  for (std::string_view line : SplitLines(Trimmed(answer))) {
    if (IsBlankLine(line)) continue;
    size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
      out.names.emplace_back();
      out.addresses.emplace_back(line);
    } else {
      out.names.emplace_back(line.substr(0, semicolon));
      out.addresses.emplace_back(line.substr(semicolon + 1));
    }
  }
  return out;
}

} // namespace vk
