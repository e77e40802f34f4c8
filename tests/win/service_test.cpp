// The service's addresses and FetchWebText against the real test service on loopback.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "client/service.h"
#include "client/settings.h"
#include "platform/inifiles.h"
#include "client/webfetch.h"
#include "platform/http.h"
#include "platform/classes.h"
#include "tests/win/support/service.h"

namespace {

// One service is shared by the tests, so its prepared answers and its log carry over until Reset
// is called.
TestService* Service() { return &TestService::Shared(); }

// Each test starts from the service's built-in answers and an empty log.
class Fetch : public testing::Test {
protected:
  void SetUp() override { Service()->Reset(); }
  std::string Url(const std::string& target) const { return Service()->BaseUrl() + target; }
  std::string LastRequestLine() {
    auto lines = Service()->RequestLines();
    return lines.empty() ? "" : lines.back();
  }
};

std::string TargetOf(const std::string& url) {
  return url.substr(url.find('/', std::string("http://").size()));
}

// Fetches and reports either the body or "error: <message>".
std::string Outcome(const std::string& url) {
  // Only the project's Exception becomes text, so a table can hold successes and failures in the
  // same column. Anything else thrown ends the test as a failure.
  try {
    return FetchWebText(url);
  } catch (const Exception& e) {
    return std::string("error: ") + e.what();
  }
}

TEST_F(Fetch, SendsTheBuiltPathAndQueryExactlyAndTheServiceSeesTheValuesAsTyped) {
  struct Case { std::string email, password, answer; };
  const Case cases[] = {
      {"demo@velkmar.com", "demo-pass", "OK"},
      {"odd+mail@example.com", "p&ss #+%=\\ w\xC3\xA9rd", "OK"},  // decoded whole by the service
      {"user@example.com", "secret&email=demo@velkmar.com", "NO"},  // no extra parameter
      {"", "", "NO"},
  };
  for (const Case& c : cases) {
    std::string url = AccountCheckUrl(Service()->BaseUrl(), c.email, c.password);
    EXPECT_EQ(Outcome(url), c.answer) << url;
    // The expected line is cut from the same address that was fetched, so any change made to the
    // target on the way shows up as a difference.
    EXPECT_EQ(LastRequestLine(), "GET " + TargetOf(url) + " HTTP/1.1");
  }
  // An address of kept characters goes out as typed; an empty e-mail keeps its key.
  FetchWebText(ServerListUrl(Service()->BaseUrl(), "jo.doe-1_x~@mail.example", ""));
  EXPECT_EQ(LastRequestLine(),
            "GET /serv.php?email=jo.doe-1_x~@mail.example&pass= HTTP/1.1");
  FetchWebText(ServerListUrl(Service()->BaseUrl(), "", "p w"));
  // A space travels as %20, not as a plus sign.
  EXPECT_EQ(LastRequestLine(), "GET /serv.php?email=&pass=p%20w HTTP/1.1");
  // Nothing of the target is re-encoded or tidied on the way.
  FetchWebText(Url("/faq.html?a=%7e%2F%zz&b=~@'"));
  // The target mixes a lower-case escape, an escaped slash and %zz, which is no valid escape at
  // all; a step that normalised addresses could alter any of them.
  EXPECT_EQ(LastRequestLine(), "GET /faq.html?a=%7e%2F%zz&b=~@' HTTP/1.1");
}

TEST_F(Fetch, OffersNoCookiesOrCredentials) {
  for (const char* challenge : {"WWW-Authenticate: NTLM", "WWW-Authenticate: Basic realm=\"v\""}) {
    // Clears the log, so that the count of two requests below holds for each challenge separately.
    Service()->Reset();
    ServiceAnswer unauthorized;
    unauthorized.status = 401;
    // The body says OK although the status is 401, so a client that looked only at the body would
    // report success.
    unauthorized.body = "OK";
    unauthorized.header = challenge;
    Service()->Answer("/checkreg.php", unauthorized);
    ServiceAnswer cookie;
    cookie.body = "OK";
    cookie.header = "Set-Cookie: session=1; Path=/";
    Service()->Answer("/serv.php", cookie);

    // The order matters: this reply sets a cookie for the whole site, so a client that kept it
    // would send it with the /checkreg.php request that follows.
    EXPECT_EQ(Outcome(Url("/serv.php")), "OK");
    EXPECT_EQ(Outcome(Url("/checkreg.php?email=a&pass=b")),
              "error: The service answered with status 401 (Unauthorized)");
    std::string heads = Service()->RequestHeads();
    EXPECT_EQ(Service()->RequestLines().size(), 2u) << heads;  // no second try with credentials
    EXPECT_EQ(heads.find("Cookie"), std::string::npos) << heads;
    EXPECT_EQ(heads.find("Authorization"), std::string::npos) << heads;
    EXPECT_NE(heads.find("Host: " + Service()->Host()), std::string::npos) << heads;
  }
}

TEST_F(Fetch, OnlyA2xxReplySucceeds) {
  struct Case {
    const char* what;
    ServiceAnswer answer;
    std::string outcome;
  };
  // Builds an answer from status, body and an optional redirect target. The failing cases carry
  // the body "OK" where they can, to show that the status decides and not the text.
  auto with = [](int status, std::string body, std::string location = "") {
    ServiceAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.location = std::move(location);
    return a;
  };
  ServiceAnswer closed;
  closed.close = true;
  ServiceAnswer truncated = with(200, "0123456789");
  truncated.truncate = true;
  const Case cases[] = {
      {"200 with a body", with(200, "OK"), "OK"},
      {"200 empty", with(200, ""), ""},
      {"204", with(204, ""), ""},
      {"500 saying OK", with(500, "OK"),
       "error: The service answered with status 500 (Internal Server Error)"},
      {"302 to a page saying OK", with(302, "OK", "/ok.txt"),
       "error: The service answered with status 302 (Found)"},
      {"404", with(404, "OK"), "error: The service answered with status 404 (Not Found)"},
      {"closed without a reply", closed,
       "error: No answer from the service: no valid reply arrived"},
      {"closed in the body", truncated,
       "error: No answer from the service: the connection was closed before the whole reply "
       "arrived"},
  };
  for (const Case& c : cases) {
    Service()->Reset();
    // Gives the redirect a working target: a client that followed the 302 would come back with
    // "OK" instead of the expected error.
    Service()->Answer("/ok.txt", with(200, "OK"));
    Service()->Answer("/checkreg.php", c.answer);
    std::string got = Outcome(Url("/checkreg.php?email=a&pass=b"));
    if (c.outcome.rfind("error: Cannot reach", 0) == 0)
      ADD_FAILURE() << got;
    EXPECT_EQ(got, c.outcome) << c.what;
    // The redirect's target is never asked for.
    EXPECT_EQ(Service()->RequestLines().size(), 1u) << c.what;
  }
}

TEST_F(Fetch, FailsWithoutAReachableService) {
  // A port nobody listens on: bound once to learn a free one, then closed.
  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still 0, which lets the system choose a free one; getsockname then tells
  // which it was.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  int len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  // The socket was bound but never listened, and now the port is free again, so a connection to it
  // is refused.
  closesocket(s);
  // Winsock counts its startups per process, so this takes back only the one made above.
  WSACleanup();
  std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/serv.php";

  EXPECT_EQ(Outcome(refused), "error: No answer from the service: the connection was refused");
  // The scheme is turned down with its own message, so no connection error appears for an https
  // address.
  EXPECT_EQ(Outcome("https://127.0.0.1/serv.php"),
            "error: No answer from the service: only http:// addresses are supported");
}

TEST_F(Fetch, ReachesTheServiceByItsName) {
  const std::string host = "localhost:" + std::to_string(Service()->Port());
  EXPECT_EQ(Outcome("http://" + host + "/checkreg.php?email=demo@velkmar.com&pass=demo-pass"),
            "OK");
  // The line end is part of the search, so the port must match to its last digit.
  EXPECT_NE(Service()->RequestHeads().find("Host: " + host + "\n"), std::string::npos)
      << Service()->RequestHeads();
}

TEST_F(Fetch, ASilentServiceFailsWithinTheTimeLimit) {
  // Two kinds of silence: the first service waits 60 seconds before it sends anything, the second
  // sends its body and then stalls with the reply unfinished.
  ServiceAnswer beforeReplying;
  beforeReplying.delay = 60;
  ServiceAnswer inTheBody;
  inTheBody.body = "name;address";
  inTheBody.stall = 60;
  for (const ServiceAnswer& silent : {beforeReplying, inTheBody}) {
    Service()->Reset();
    Service()->Answer("/serv.php", silent);
    auto start = std::chrono::steady_clock::now();
    std::string got = Outcome(Url("/serv.php?email=&pass="));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got, "error: No answer from the service: the time limit ran out");
    // The bounds lie far below the 60 seconds of the service, so it must be the client's own limit
    // that ended the wait. FetchWebText is given no limit here, so the built-in ones are measured.
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(seconds, 8.0);
  }
}

TEST_F(Fetch, AReplyThatDoesNotArriveWholeFails) {
  const std::string closedEarly =
      "error: No answer from the service: the connection was closed before the whole reply "
      "arrived";
  const std::string invalid = "error: No answer from the service: no valid reply arrived";
  // Lets the service split the body into chunks of the given size. The optional cut ends the reply
  // early; a negative one counts from its end.
  auto chunked = [](std::string body, int size, std::optional<int> cut = std::nullopt) {
    ServiceAnswer a;
    a.body = std::move(body);
    a.chunked = size;
    a.cut = cut;
    return a;
  };
  // Sends text that already contains the chunk sizes and line ends, so that a case can choose the
  // framing itself, including a broken one.
  auto framed = [](std::string form, std::optional<int> cut = std::nullopt) {
    ServiceAnswer a;
    a.body = std::move(form);
    a.framed = true;
    a.cut = cut;
    return a;
  };
  ServiceAnswer lengthCut;
  lengthCut.body = "0123456789";
  // Seven of the ten announced bytes arrive, so the client can tell from the length that the reply
  // is incomplete.
  lengthCut.cut = 7;
  struct Case {
    const char* what;
    ServiceAnswer answer;
    std::string outcome;
  };
  // Chunk sizes are hexadecimal: "A" announces ten bytes and "10" sixteen. The ending "0\r\n\r\n"
  // is five bytes long, so a cut of -5 removes the whole last chunk and -2 just the final empty
  // line. With chunks of four, a cut at 5 leaves "4\r\n01". In "2\r\nabc" the c stands where a
  // line end must be, which makes the reply invalid rather than cut short.
  const Case cases[] = {
      {"chunked, whole", chunked("0123456789", 3), "0123456789"},
      {"chunked, empty", chunked("", 3), ""},
      {"chunk extensions, upper-case size and a trailer",
       framed("A;name=value\r\n0123456789\r\n1\r\n!\r\n0\r\nX-Sum: 1\r\n\r\n"), "0123456789!"},
      {"cut before the last chunk", chunked("0123456789", 3, -5), closedEarly},
      {"cut inside a chunk", chunked("0123456789", 4, 5), closedEarly},
      {"cut inside a size line", framed("10\r\n0123456789abcdef\r\n0\r\n\r\n", 1), closedEarly},
      {"cut inside the trailer", chunked("0123456789", 4, -2), closedEarly},
      {"a size that is not a number", framed("zz\r\nabc\r\n0\r\n\r\n"), invalid},
      {"a chunk longer than its size", framed("2\r\nabc\r\n0\r\n\r\n"), invalid},
      {"a length announced, the body cut", lengthCut, closedEarly},
  };
  for (const Case& c : cases) {
    Service()->Reset();
    Service()->Answer("/serv.php", c.answer);
    EXPECT_EQ(Outcome(Url("/serv.php?email=&pass=")), c.outcome) << c.what;
  }
}

TEST_F(Fetch, ARequestHasATimeLimitAsAWhole) {
  // A service that trickles its reply, a byte at a time, within each step's limit.
  struct Case {
    const char* what;
    int chunked;
    std::string body;
    bool whole;
  };
  // At 0.3 seconds a byte, "abc" needs about 0.9 seconds and ten digits about 3, against a total
  // of 2. The chunked body takes longer still, since its framing trickles too.
  const Case cases[] = {
      {"done within the limit", 0, "abc", true},
      {"longer than the limit", 0, "0123456789", false},
      {"longer than the limit, chunked", 2, "0123456789", false},
  };
  HttpLimits limits;
  // Only the total is changed; the other limits keep their defaults.
  limits.totalMs = 2000;
  for (const Case& c : cases) {
    Service()->Reset();
    ServiceAnswer slow;
    slow.body = c.body;
    slow.chunked = c.chunked;
    slow.trickle = 0.3;
    Service()->Answer("/serv.php", slow);
    auto start = std::chrono::steady_clock::now();
    // HttpGet is called directly because it accepts limits. It reports a failure through received
    // and error, where FetchWebText raises.
    HttpReply reply = HttpGet(Url("/serv.php"), limits);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.whole) {
      EXPECT_TRUE(reply.received) << c.what << ": " << reply.error;
      EXPECT_EQ(reply.body, c.body) << c.what;
    } else {
      EXPECT_FALSE(reply.received) << c.what;
      EXPECT_EQ(reply.error, "the time limit ran out") << c.what;
      EXPECT_GT(seconds, 1.9) << c.what;
      // Less than the 3 seconds the whole body would need, so the request was given up and not
      // read to its end.
      EXPECT_LT(seconds, 2.8) << c.what;
    }
  }
}

TEST_F(Fetch, BodiesComeBackByteForByte) {
  // All 256 byte values twice over, 512 bytes in all; any step that treated the body as text, such
  // as stopping at a zero, would change it.
  std::string every;
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  struct Case { const char* what; std::string body; int repeat; int chunked = 0; };
  // The repeat count 3 * 1024 * 1024 / 18 is rounded down to 174762, so the large body has 3145716
  // bytes. Chunks of 40000 are no multiple of the 18-byte line, so most chunk borders fall inside
  // a line and the pieces must be joined without loss.
  const Case cases[] = {
      {"NUL, controls and high bytes", every, 1},
      {"NUL, controls and high bytes, chunked", every, 1, 100},
      {"no line end", "name;address", 1},
      {"mixed line ends", "a;1\r\nb;2\nc;3\r\r\n \t", 1},
      {"3 MB", "0123456789abcdef\r\n", 3 * 1024 * 1024 / 18},
      {"3 MB, chunked", "0123456789abcdef\r\n", 3 * 1024 * 1024 / 18, 40000},
  };
  for (const Case& c : cases) {
    ServiceAnswer a;
    a.body = c.body;
    a.repeat = c.repeat;
    a.chunked = c.chunked;
    Service()->Answer("/serv.php", a);
    std::string expected;
    for (int i = 0; i < c.repeat; ++i) expected += c.body;
    std::string got = FetchWebText(Url("/serv.php?email=&pass="));
    EXPECT_EQ(got.size(), expected.size()) << c.what;
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of text.
    EXPECT_TRUE(got == expected) << c.what;
  }
}

// The window thread's life while a slow fetch waits: a thread timer counts ticks and, at its
// first tick, runs a second fetch that must finish before the slow one returns.
struct WaitProbe {
  int ticks = 0;
  bool nestedStarted = false;
  std::string nestedResult;
  bool nestedDone = false;
};
// A timer procedure gets no pointer of its own, so the probe and the address reach it through
// these globals. Both must be set before the timer starts.
WaitProbe* probe = nullptr;
std::string nestedUrl;

// Windows calls this on the test's thread when a timer message is dispatched. It therefore runs
// during a fetch only if the fetch handles messages while it waits.
void CALLBACK ProbeTimer(HWND, UINT, UINT_PTR, DWORD) {
  ++probe->ticks;
  if (probe->nestedStarted) return;
  // Set before the nested fetch, which handles messages as well and so lets this procedure be
  // entered again. Set afterwards, each of those ticks would start another fetch.
  probe->nestedStarted = true;
  probe->nestedResult = FetchWebText(nestedUrl);
  probe->nestedDone = true;
}

TEST_F(Fetch, TheWindowThreadStaysLiveWhileAFetchWaits) {
  ServiceAnswer slow;
  slow.delay = 1.5;
  slow.body = "slow";
  Service()->Answer("/serv.php", slow);
  ServiceAnswer quick;
  quick.body = "quick";
  Service()->Answer("/checkreg.php", quick);

  WaitProbe p;
  probe = &p;
  nestedUrl = Url("/checkreg.php?email=&pass=");
  // A timer without a window gets its id from the system, so the returned value is the one
  // KillTimer needs.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, ProbeTimer);
  ASSERT_NE(timer, 0u);
  std::string outer = FetchWebText(Url("/serv.php?email=&pass="));
  // Noted as soon as the outer fetch returns, to show that the nested one ended inside it.
  bool nestedDoneWhenOuterReturned = p.nestedDone;
  int ticks = p.ticks;
  KillTimer(nullptr, timer);
  probe = nullptr;

  EXPECT_EQ(outer, "slow");
  EXPECT_TRUE(nestedDoneWhenOuterReturned);
  EXPECT_EQ(p.nestedResult, "quick");
  EXPECT_GE(ticks, 10);  // about 30 in 1.5 s
}

TEST_F(Fetch, AQuitRequestSeenWhileWaitingIsKeptForTheMessageLoop) {
  ServiceAnswer slow;
  slow.delay = 0.5;
  slow.body = "late";
  Service()->Answer("/serv.php", slow);
  // Posted before the fetch starts, so the quit request is already waiting when the fetch begins
  // to handle messages. The fetch must still deliver its reply.
  PostQuitMessage(7);
  EXPECT_EQ(FetchWebText(Url("/serv.php")), "late");
  MSG msg;
  // Finds the quit message only if the fetch left it in place or posted it again. PM_REMOVE also
  // takes it out of the queue, so later tests on this thread do not meet it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // The exit code given to PostQuitMessage travels in wParam and must survive unchanged.
  EXPECT_EQ(msg.wParam, 7u);
}

TEST(ServiceBaseUrlSetting, ComesFromTheSettingsFileOrTheBuiltInHost) {
  std::string ini = std::string(VELKMAR_TEST_BINARY_DIR) + "/service_test-" +
                    std::to_string(GetCurrentProcessId()) + ".ini";
  const std::string builtIn = std::string("http://") + DefaultServiceHost();
  struct Case { const char* content; std::string url; };
  const Case cases[] = {
      {"[Options]\r\nemail=a@b\r\n[Service]\r\nHost=127.0.0.1:8080\r\n", "http://127.0.0.1:8080"},
      {"[Service]\r\nHost = service.example \r\n", "http://service.example"},
      {"[Service]\r\nHost=\r\n", builtIn},
      {"[Options]\r\nHost=elsewhere.example\r\n", builtIn},
      {nullptr, builtIn},  // no settings file at all
  };
  for (const Case& c : cases) {
    // Removes the file of the previous case, without which the last one would still find settings.
    DeleteFileA(ini.c_str());
    if (c.content) {
      // Binary mode writes the line ends as they stand; text mode would turn each "\r\n" into
      // "\r\r\n".
      FILE* f = std::fopen(ini.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.content, f);
      std::fclose(f);
    }
    EXPECT_EQ(LoadServiceBaseUrl(TIniFile(ini)), c.url) << (c.content ? c.content : "(none)");
  }
  DeleteFileA(ini.c_str());
}

} // namespace
