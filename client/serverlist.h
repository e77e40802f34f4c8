// Reading the service's server-list answer (serv.php): one server a line, "name;address".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// The servers of one answer, entry i of both lists describing one server, in answer order.
struct ServerListAnswer {
  std::vector<std::string> names;
  std::vector<std::string> addresses;
};

// Bytes 0x00-0x20 are trimmed from both ends of the whole answer, the rest is cut into lines
// at CR, LF or CR LF, and lines of nothing but such bytes are skipped. The name is the text
// before a line's first ";" and the address everything after it, neither trimmed, so inner
// lines keep their blanks and the address keeps further ";". A line without ";" gives an
// empty name and the whole line as its address. An empty (or all-blank) answer gives no
// servers; any other answer gives at least one, since its first line cannot be blank.
ServerListAnswer ReadServerListAnswer(std::string_view answer);

} // namespace vk
