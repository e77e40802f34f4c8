#include "platform/base64.h"

#include <gtest/gtest.h>

#include <string>

TEST(Base64, KnownValuesBothWays) {
  struct Case { std::string data, text; };
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe\x3f", 4), "AP/+Pw=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vk::Base64Encode(c.data), c.text);
    EXPECT_EQ(vk::Base64Decode(c.text), c.data) << c.text;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (std::size_t n = 0; n <= all.size(); n += 37)
    EXPECT_EQ(vk::Base64Decode(vk::Base64Encode(all.substr(0, n))), all.substr(0, n));
}

TEST(Base64, DamagedTextGivesNothing) {
  const char* bad[] = {
      "Zg",        // short group
      "Zm9vY",     // length not a multiple of four
      "Zg=",       // padding short
      "====",      // padding only
      "Z===",      // too much padding
      "Zg==Zm8=",  // padding before the end
      "Zm=v",      // padding inside a group
      "Zm9v!A==",  // character outside the alphabet
      "Zm9 v",     // space
      "Zm9v\r\n",  // line break
      "Zh==",      // unused bits set
      "Zm9=",      // unused bits set
      "Zm-_",      // URL-safe alphabet
  };
  for (const char* t : bad) EXPECT_EQ(vk::Base64Decode(t), std::nullopt) << t;
}
