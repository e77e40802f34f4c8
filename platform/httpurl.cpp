/*
 * Checks an address in stages and cuts it into host, port and request target. The scheme comes
 * first, then the bytes of the rest, then the authority, which ends at the first '/', '?' or '#'.
 * A failed check returns its reason at once, and the output is written only after the last check,
 * so a refused address leaves the caller's struct as it was.
 */
#include "platform/httpurl.h"

namespace {

// Only s is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool RequestLineSafe(std::string_view s) {
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

} // namespace

std::string SplitHttpUrl(std::string_view url, HttpUrl& out) {
  constexpr std::string_view scheme = "http://";
  if (!StartsWithNoCase(url, scheme)) return "only http:// addresses are supported";
  std::string_view rest = url.substr(scheme.size());
  if (!RequestLineSafe(rest)) return "the address holds characters that must be encoded";

  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view target = end == std::string_view::npos ? "" : rest.substr(end);
  if (authority.find('@') != std::string_view::npos)
    return "the address must not carry credentials";

  std::string_view host = authority;
  unsigned port = 80;
  size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    // Five digits at most keep the number under 100000, so it cannot overflow before the range
    // check.
    if (digits.empty() || digits.size() > 5) return "the address has a bad port";
    port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return "the address has a bad port";
      port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port == 0 || port > 65535) return "the address has a bad port";
  }
  if (host.empty()) return "the address has no host";

  out.host = std::string(host);
  out.port = static_cast<unsigned short>(port);
  out.target.clear();
  // A target that starts with the query still needs a path: "?a=1" becomes "/?a=1".
  if (target.empty() || target[0] != '/') out.target = "/";
  out.target.append(target);
  return {};
}
