/*
 * Converts bytes to base64 text and back through a 24-bit number, which holds three bytes or four
 * 6-bit digits. Sextet is the inverse of kAlphabet, so the two must change together.
 */
#include "platform/base64.h"

#include <cstdint>

namespace vk {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

} // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // The casts keep bytes above 127 from being sign-extended over their neighbours. "Man" gives
    // 0x4D616E, digits 19, 22, 5 and 46, so "TWFu".
    std::uint32_t v = static_cast<unsigned char>(data[i]) << 16 |
                      static_cast<unsigned char>(data[i + 1]) << 8 |
                      static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t v = static_cast<unsigned char>(data[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    // The missing bytes count as zero: a lone "M" gives digits 19 and 16, so "TQ==".
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// "TQ==" decodes to "M", but "TR==" leaves the bit 0x1000 set below the only byte and gives
// nothing.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  // Text that is not empty has at least four characters here, so looking at the last two is within
  // range.
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::size_t used = last ? 4 - pad : 4;  // characters carrying data in this group
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int s = 0;
      // Padding counts as zero bits. An "=" in any other place reaches Sextet, gets -1 and refuses
      // the whole text.
      if (j < used) {
        s = Sextet(text[i + j]);
        if (s < 0) return std::nullopt;
      }
      v = v << 6 | static_cast<unsigned>(s);
    }
    // Bits past the last whole byte must be zero, so that each value has one text form.
    if ((used == 2 && (v & 0xFFFF)) || (used == 3 && (v & 0xFF))) return std::nullopt;
    out += static_cast<char>(v >> 16 & 0xFF);
    if (used > 2) out += static_cast<char>(v >> 8 & 0xFF);
    if (used > 3) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

} // namespace vk
