// Integer text as the settings file stores it.
#pragma once
#include <optional>
#include <string_view>

namespace vk {

// Reads `text` as a 32-bit integer: decimal with an optional sign ("42", "-7", "+3"), or
// hexadecimal when the text is longer than two characters and starts with "0x" or "0X", or
// starts with "$" ("0x1F", "$ff"). Hexadecimal text gives the 32-bit pattern, so "0xFFFFFFFF"
// is -1. Anything else (empty text, spaces, junk, a number that does not fit) gives nothing.
std::optional<int> ParseIniInteger(std::string_view text);

} // namespace vk
