#include "platform/linesplit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

using Event = std::pair<std::string, TOutputType>;

// Feeds the chunks, each one a read that took all that was available, then ends the output.
std::vector<Event> Split(const std::vector<std::string>& reads, bool finish = true) {
  std::vector<Event> events;
  vk::LineSplitter s([&](const std::string& line, TOutputType t) { events.emplace_back(line, t); });
  for (const auto& r : reads) {
    s.Feed(r);
    s.EndOfRead();
  }
  if (finish) s.Finish();
  return events;
}

std::vector<std::string> WholeLines(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.second == otEntireLine) out.push_back(e.first);
  return out;
}

const TOutputType E = otEntireLine, B = otBeginningOfLine;

} // namespace

TEST(LineSplitter, LineEndsNulsAndEmptyLines) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"\r\n\n\r\r\n", {"", "", "", ""}},      // empty lines count; CR LF is one end
      {"\n\r", {"", ""}},                       // LF CR is two ends
      {"a\0b\0\0\r\n"s, {"ab"}},               // NULs dropped
      {"a\r\0\nb\n"s, {"a", "b"}},             // a NUL inside CR LF does not split it
      {"\0\0\n"s, {""}},
      {"tail without end", {"tail without end"}},  // whole when the output ends
      {"\0\0"s, {}},                            // only NULs: no line at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(WholeLines(Split({c.bytes})), c.lines) << testing::PrintToString(c.bytes);
}

TEST(LineSplitter, OpenLineComesEarlyThenLongerThenWhole) {
  auto events = Split({"first\r\nsec", "", "ond", "\0"s, "!\r", "\nthird"});
  std::vector<Event> want = {{"first", E}, {"sec", B},   {"second", B},
                             {"second!", E}, {"third", B}, {"third", E}};
  EXPECT_EQ(events, want);
}

TEST(LineSplitter, NoEarlyDeliveryWithoutNewText) {
  // A read that ends right at a line end, or adds only NULs, has no beginning to deliver.
  std::vector<Event> want = {{"abc", B}, {"abc", E}};
  EXPECT_EQ(Split({"abc", "\0"s, "\r\n"}), want);
  EXPECT_EQ(Split({"a\r\n"}, false), (std::vector<Event>{{"a", E}}));
}

TEST(LineSplitter, CrAtTheEndOfOneReadAndLfAtTheStartOfTheNext) {
  EXPECT_EQ(Split({"a\r", "\nb\r", "\r\n"}),
            (std::vector<Event>{{"a", E}, {"b", E}, {"", E}}));
}

// The same output cut at random byte boundaries gives the same whole lines.
TEST(LineSplitter, WholeLinesDoNotDependOnHowTheOutputIsCut) {
  std::mt19937 rng(20261221);
  const std::string alphabet = "ab \r\n\0"s;
  for (int round = 0; round < 300; ++round) {
    std::string out;
    int len = std::uniform_int_distribution<int>(0, 400)(rng);
    for (int i = 0; i < len; ++i)
      out += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    const auto reference = WholeLines(Split({out}));
    for (int cut = 0; cut < 5; ++cut) {
      std::vector<std::string> reads;
      size_t pos = 0;
      while (pos < out.size()) {
        size_t n = std::uniform_int_distribution<size_t>(1, 12)(rng);
        reads.push_back(out.substr(pos, n));
        pos += n;
      }
      auto events = Split(reads);
      ASSERT_EQ(WholeLines(events), reference) << testing::PrintToString(out);
      // Every early delivery is a beginning of the line that completes next.
      for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].second != B) continue;
        size_t j = i;
        while (events[j].second == B) ++j;
        ASSERT_EQ(events[j].first.compare(0, events[i].first.size(), events[i].first), 0);
      }
    }
  }
}

// A line without an end stops growing at the cap: it goes out whole there, and what follows
// starts the next line. Nothing is lost, and no delivery is longer than the cap.
TEST(LineSplitter, AnEndlessLineIsCutWholeAtTheCap) {
  const size_t cap = vk::LineSplitter::kMaxLine;
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::vector<size_t> lengths;  // of the whole lines, in order
  };
  const std::string full(cap, 'x');
  const Case cases[] = {
      {"exactly the cap, then its end", {full, "\r\n"}, {cap}},
      {"exactly the cap, NULs, then its end", {full + "\0\0"s, "\n"}, {cap}},
      {"one byte over", {full + "y\r\n"}, {cap, 1}},
      {"in small reads", std::vector<std::string>(cap / 1000 * 3, std::string(1000, 'z')),
       {cap, cap, cap / 1000 * 3000 - 2 * cap}},
      {"2.5 caps at once, then more", {std::string(cap * 5 / 2, 'w'), "tail\n"},
       {cap, cap, cap / 2 + 4}},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const auto& r : c.reads) all += r;
    auto events = Split(c.reads);
    std::vector<size_t> lengths;
    std::string joined;
    for (const auto& e : events) {
      ASSERT_LE(e.first.size(), cap) << c.what;
      if (e.second != E) continue;
      lengths.push_back(e.first.size());
      joined += e.first;
    }
    EXPECT_EQ(lengths, c.lengths) << c.what;
    std::string text;
    for (char ch : all)
      if (ch != '\0' && ch != '\r' && ch != '\n') text += ch;
    EXPECT_TRUE(joined == text) << c.what;
  }
}
