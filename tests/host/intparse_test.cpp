/*
 * Runs a table of texts through ParseIniInteger and compares each result with the expected number,
 * or with nullopt where the whole text must be refused.
 */
#include "platform/intparse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(IniInteger, ReadingRules) {
  struct Case { const char* text; std::optional<int> want; };
  // Decimal text must fit a signed int, while hexadecimal may fill all 32 bits and is taken as the
  // bit pattern: 0xFFFFFFFF gives -1, yet 2147483648 is refused. The lowest int is written as
  // -2147483647 - 1 because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {"0", 0}, {"42", 42}, {"007", 7}, {"-7", -7}, {"+3", 3},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"0x1F", 31}, {"0X1f", 31}, {"0x0", 0}, {"$ff", 255}, {"$7FFFFFFF", 2147483647},
      {"0xFFFFFFFF", -1}, {"$80000000", -2147483647 - 1}, {"0x000000000010", 16},
      {"0x100000000", std::nullopt}, {"$FFFFFFFFFFFFFFFFFF", std::nullopt},
      // "0x" alone is not long enough for hexadecimal, and is no decimal either.
      {"0x", std::nullopt}, {"$", std::nullopt}, {"0xG", std::nullopt}, {"$-1", std::nullopt},
      {"0x-1", std::nullopt}, {"-0x10", std::nullopt}, {"x10", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {" 5", std::nullopt},
      {"5 ", std::nullopt}, {"1 2", std::nullopt}, {"12abc", std::nullopt},
      {"abc", std::nullopt}, {"true", std::nullopt}, {"1.5", std::nullopt}, {"1e3", std::nullopt},
      {"\xff\x80", std::nullopt},
  };
  // The quotes make leading and trailing blanks visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(vk::ParseIniInteger(c.text), c.want) << '"' << c.text << '"';
  // An embedded zero ends nothing: the whole text must be a number.
  EXPECT_EQ(vk::ParseIniInteger(std::string("1\0" "2", 3)), std::nullopt);
}
