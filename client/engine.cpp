/*
 * Builds the engine's command line and interprets its output, keeping no state between calls.
 * CheckEngineAddress has to come first, because EngineCommandLine inserts the address without
 * quotes. Once the engine runs, EngineMarkerCodes turns each output line into zero or more event
 * codes.
 */
#include "client/engine.h"

namespace vk {

const char* const kMarkerLoginRefused = "AUTH: Received AUTH_FAILED control message";
const char* const kMarkerTunnelUp = "Initialization Sequence Completed";
const char* const kMarkerServerUnreachable = "(check your network connectivity)";

namespace {

bool IsAddressChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == ':';
}

// The cast keeps bytes from 0x80 up from counting as negative, and so as blanks, where char is
// signed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

} // namespace

std::optional<std::string> CheckEngineAddress(std::string_view address) {
  while (!address.empty() && IsTrimmed(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsTrimmed(address.back())) address.remove_suffix(1);
  if (address.empty()) return std::nullopt;
  bool wordStart = true;
  for (char c : address) {
    // Only a space separates words; a tab or line break inside the address fails IsAddressChar and
    // refuses the whole address.
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    // "my-host 1194" passes because its dash is inside a word; "host --up" is refused at the first
    // dash of its second word.
    if (!IsAddressChar(c) || (wordStart && c == '-')) return std::nullopt;
    wordStart = false;
  }
  return std::string(address);
}

std::string EngineCommandLine(const std::string& programFolder, const std::string& escapedFolder,
                              const std::string& address) {
  std::string s;
  s += "\"" + programFolder + "OpenVPN\\openvpn.exe\"";
  s += " --client --dev tun --auth-user-pass \"";
  s += escapedFolder + "OpenVPN\\\\pass.txt\"";
  s += " --proto udp --remote ";
  s += address;
  s += " --keepalive 10 20 --resolv-retry 1 --persist-key --persist-tun --mute-replay-warnings"
       " --ca \"";
  s += escapedFolder + "OpenVPN\\\\tapinstall.dll\"";
  s += " --cipher BF-CBC --comp-lzo --verb 3";
  return s;
}

std::vector<int> EngineMarkerCodes(std::string_view line) {
  static const struct {
    const char* const* text;
    int code;
  } kMarkers[] = {{&kMarkerLoginRefused, peLoginRefused},
                  {&kMarkerTunnelUp, peTunnelUp},
                  {&kMarkerServerUnreachable, peServerUnreachable}};
  std::vector<int> codes;
  for (const auto& m : kMarkers) {
    size_t pos = line.find(*m.text);
    // Only the first match is looked at, so a line starting with the marker gives no code even if
    // the marker recurs later.
    if (pos != std::string_view::npos && pos >= 1) codes.push_back(m.code);
  }
  return codes;
}

} // namespace vk
