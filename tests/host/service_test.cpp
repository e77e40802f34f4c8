/*
 * Checks how request addresses are built and taken apart, without any network traffic.
 * PercentEncode is tested alone first, then through the functions that put account values into a
 * query. SplitHttpUrl goes the other way, from a full address to host, port and target, and
 * reports failure through a non-empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/service.h"
#include "platform/httpurl.h"

namespace {

const std::string kBase = "http://127.0.0.1:8080";

TEST(PercentEncode, KeepsOnlyTheSafeCharactersAndEncodesEveryOtherByte) {
  struct Case { std::string in, out; };
  // Bytes are encoded singly whatever their character set, so \xE9 becomes %E9. The explicit
  // length 6 keeps the NUL inside the last input.
  const Case cases[] = {
      {"", ""},
      {"a&b", "a%26b"},
      {"a#b", "a%23b"},
      {"a+b", "a%2Bb"},
      {"a b", "a%20b"},
      {"100%", "100%25"},
      {"k=v", "k%3Dv"},
      {"C:\\dir", "C%3A%5Cdir"},
      {"/?;:,'\"<>[]{}|^`!$*()", "%2F%3F%3B%3A%2C%27%22%3C%3E%5B%5D%7B%7D%7C%5E%60%21%24%2A%28%29"},
      {"A-Z.a_z~0@9", "A-Z.a_z~0@9"},
      {"caf\xE9\xFF\x80", "caf%E9%FF%80"},  // upper-case hex, single bytes
      {std::string("a\0b\r\n\t", 6), "a%00b%0D%0A%09"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
}

TEST(PercentEncode, EveryByteRoundTripsThroughItsEncoding) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string enc = PercentEncode(all);
  std::string dec;
  // A literal '%' is itself encoded as %25, so every '%' found here begins an escape. For "%26"
  // the two digits read as 0x26, which is '&'; the index then skips them, and the loop's own step
  // passes the '%'.
  for (size_t i = 0; i < enc.size(); ++i) {
    if (enc[i] == '%') {
      dec += static_cast<char>(std::stoi(enc.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      dec += enc[i];
    }
  }
  EXPECT_EQ(dec, all);
}

TEST(ServiceUrls, EndpointsArePutTogetherPieceByPiece) {
  // The '&' and '#' of the password must arrive encoded, or they would end the value or the query.
  EXPECT_EQ(AccountCheckUrl(kBase, "jo.doe-1_x@mail.example", "p&ss #+ %"),
            "http://127.0.0.1:8080/checkreg.php?email=jo.doe-1_x@mail.example"
            "&pass=p%26ss%20%23%2B%20%25");
  // Empty values still leave their parameter names in the query.
  EXPECT_EQ(ServerListUrl(kBase, "", ""), "http://127.0.0.1:8080/serv.php?email=&pass=");
  EXPECT_EQ(AccountPageUrl(kBase, "a=b", "x"),
            "http://127.0.0.1:8080/info.php?email=a%3Db&pass=x&ver=1&cl=2");
  EXPECT_EQ(AccountPageUrl(kBase, "", ""),
            "http://127.0.0.1:8080/info.php?email=&pass=&ver=1&cl=2");
}

TEST(ServiceUrls, SitePagesAndLocalPages) {
  EXPECT_EQ(SiteRootUrl(kBase), kBase + "/");
  EXPECT_EQ(RegisterPageUrl(kBase), kBase + "/register.html");
  EXPECT_EQ(ForgotPageUrl(kBase), kBase + "/forgot.html");
  EXPECT_EQ(FaqPageUrl(kBase), kBase + "/faq.html");
  // Local pages are appended to the folder as it stands, so it must end in '/'; the site pages
  // above add the slash themselves.
  EXPECT_EQ(WelcomePageUrl("file://C:/Program Files/Velkmar/"),
            "file://C:/Program Files/Velkmar/welcome.html");
  EXPECT_EQ(NoConnectionPageUrl("file://C:/V/"), "file://C:/V/noconnection.html");
}

TEST(ServiceUrls, BaseAddressFromTheHostSetting) {
  EXPECT_EQ(ServiceBaseUrlForHost("127.0.0.1:8080"), "http://127.0.0.1:8080");
  EXPECT_EQ(ServiceBaseUrlForHost(""), std::string("http://") + DefaultServiceHost());
  EXPECT_EQ(ServiceBaseUrl, std::string("http://") + DefaultServiceHost());
  EXPECT_NE(std::string(DefaultServiceHost()), "");
}

TEST(SplitHttpUrl, GivesHostPortAndTheUntouchedTarget) {
  struct Case { std::string url, host; unsigned port; std::string target; };
  // Without a port 80 is used, and a query directly after the host gets a '/' in front: "?x=1"
  // becomes "/?x=1". Escapes and ".." pass through unchanged.
  const Case cases[] = {
      {"http://www.velkmar.com/serv.php?email=a%40b&pass=", "www.velkmar.com", 80,
       "/serv.php?email=a%40b&pass="},
      {"HTTP://127.0.0.1:8080/", "127.0.0.1", 8080, "/"},
      {"http://host", "host", 80, "/"},
      {"http://host:65535?x=1", "host", 65535, "/?x=1"},
      {"http://host/a%2fb/../c?%zz", "host", 80, "/a%2fb/../c?%zz"},
  };
  for (const Case& c : cases) {
    HttpUrl u;
    EXPECT_EQ(SplitHttpUrl(c.url, u), "") << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.target, c.target) << c.url;
  }
}

TEST(SplitHttpUrl, RefusesWhatCannotBeRequestedAsIs) {
  const std::string bad[] = {
      "", "https://host/", "ftp://host/", "host/path", "http://", "http:///path",
      "http://host:/", "http://host:0/", "http://host:65536/", "http://host:80x/",
      "http://user:pw@host/", "http://host/a b", "http://host/a\r\nX: y",
      "http://host/caf\xE9", std::string("http://host/\0", 13),
  };
  for (const std::string& url : bad) {
    HttpUrl u;
    // Only the refusal is checked, not its wording or what is left in u.
    EXPECT_NE(SplitHttpUrl(url, u), "") << url;
  }
}

} // namespace
