// Standard base64 (RFC 4648 alphabet, "=" padding), for binary data kept in text files.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vk {

std::string Base64Encode(std::string_view data);

// Decodes canonical base64 only: the length a multiple of four, padding only at the end,
// no spaces or line breaks, unused bits zero. Anything else gives nothing.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace vk
