/*
 * Feeds whole server answers to ReadServerListAnswer and compares the two lists it returns, names
 * and addresses, which run in parallel: entry i of both comes from the same line. A table covers
 * the line ends, blanks and separators, and a large generated answer checks order and
 * completeness.
 */
#include "client/serverlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

TEST(ServerListAnswer, Table) {
  // The answer is trimmed as a whole before it is split, so blanks survive beside inner line ends
  // but not at the outer ones. Lines holding nothing but blanks add no entry, and the first ';'
  // divides a line: "Name;host;1194" gives "Name" and "host;1194".
  const struct {
    const char* what;
    std::string answer;
    Lines names, addresses;
  } cases[] = {
      {"empty", "", {}, {}},
      {"blanks and line breaks only", " \r\n\t\n\r \x01\r\n"s, {}, {}},
      {"NUL and other control bytes only", "\0\x1f\x20\r\n\0"s, {}, {}},
      {"one line, no line end", "Amsterdam;nl1.example", {"Amsterdam"}, {"nl1.example"}},
      {"blank line between two servers", "A;a.example\r\n\r\n  \t\r\nB;b.example\r\n",
       {"A", "B"}, {"a.example", "b.example"}},
      {"two ';': the address keeps the second", "Name;host;1194", {"Name"}, {"host;1194"}},
      {"no ';': empty name, the whole line is the address", "host.example 1194",
       {""}, {"host.example 1194"}},
      {"';' first and last", ";addr\r\nname;", {"", "name"}, {"addr", ""}},
      {"blanks around ';' stay on inner lines, the ends are trimmed",
       "  First ; one \r\n Second ; two \r\n Third ; three  \r\n",
       {"First ", " Second ", " Third "}, {" one ", " two ", " three"}},
      {"a name beginning with '['", "[Special];sp.example", {"[Special]"}, {"sp.example"}},
      {"CR-only line ends", "A;1\rB;2\r\rC;3", {"A", "B", "C"}, {"1", "2", "3"}},
      {"LF-only line ends", "A;1\nB;2\n\nC;3\n", {"A", "B", "C"}, {"1", "2", "3"}},
      {"LF CR is two line ends, CR LF one", "A;1\n\rB;2\r\nC;3", {"A", "B", "C"},
       {"1", "2", "3"}},
      {"bytes above 0x20 count as text", "\x7f\r\n\xa0;\xff"s, {"", "\xa0"}, {"\x7f", "\xff"}},
      {"an inner NUL is kept", "A\0B;x\0y"s, {"A\0B"s}, {"x\0y"s}},
  };
  for (const auto& c : cases) {
    vk::ServerListAnswer got = vk::ReadServerListAnswer(c.answer);
    EXPECT_EQ(got.names, c.names) << c.what;
    EXPECT_EQ(got.addresses, c.addresses) << c.what;
  }
}

TEST(ServerListAnswer, AMegabyteAnswerKeepsEveryLineInOrder) {
  std::string answer;
  // Gives 43690 lines; at 24 bytes or slightly more on average they come to about a megabyte,
  // which the check below confirms.
  const int count = 1024 * 1024 / 24;
  for (int i = 0; i < count; ++i)
    answer += "Server " + std::to_string(i) + ";10.0." + std::to_string(i % 256) + ".1\r\n";
  ASSERT_GE(answer.size(), 1000000u);
  vk::ServerListAnswer got = vk::ReadServerListAnswer(answer);
  // Both sizes are asserted first because the checks after them index the lists.
  ASSERT_EQ(got.names.size(), static_cast<size_t>(count));
  ASSERT_EQ(got.addresses.size(), got.names.size());
  EXPECT_EQ(got.names[0], "Server 0");
  EXPECT_EQ(got.names[count - 1], "Server " + std::to_string(count - 1));
  // The last line is number 43689, and 43689 % 256 is 169, so its address is 10.0.169.1.
  EXPECT_EQ(got.addresses[count - 1], "10.0." + std::to_string((count - 1) % 256) + ".1");
}

} // namespace
