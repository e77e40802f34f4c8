#include "client/engine.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

std::string CommandLineFor(const std::string& folder, const std::string& address) {
  return vk::EngineCommandLine(folder, vk::ReplaceAll(folder, '\\', "\\\\"), address);
}

} // namespace

TEST(EngineCommandLine, FolderWithBlanksAndDriveRoot) {
  EXPECT_EQ(CommandLineFor("C:\\Program Files\\Client\\", "10.1.2.3"),
            R"("C:\Program Files\Client\OpenVPN\openvpn.exe" --client --dev tun )"
            R"(--auth-user-pass "C:\\Program Files\\Client\\OpenVPN\\pass.txt" --proto udp )"
            R"(--remote 10.1.2.3 --keepalive 10 20 --resolv-retry 1 --persist-key --persist-tun )"
            R"(--mute-replay-warnings --ca "C:\\Program Files\\Client\\OpenVPN\\tapinstall.dll" )"
            R"(--cipher BF-CBC --comp-lzo --verb 3)");
  EXPECT_EQ(CommandLineFor("D:\\", "vpn.example.net 1194"),
            R"("D:\OpenVPN\openvpn.exe" --client --dev tun --auth-user-pass )"
            R"("D:\\OpenVPN\\pass.txt" --proto udp --remote vpn.example.net 1194 --keepalive 10 )"
            R"(20 --resolv-retry 1 --persist-key --persist-tun --mute-replay-warnings --ca )"
            R"("D:\\OpenVPN\\tapinstall.dll" --cipher BF-CBC --comp-lzo --verb 3)");
}

TEST(EngineAddress, Table) {
  const struct {
    std::string in;
    const char* out;  // null: refused
  } cases[] = {
      {"vpn1.example.com", "vpn1.example.com"},
      {"10.1.2.3", "10.1.2.3"},
      {"2001:db8::1", "2001:db8::1"},
      {"Srv-2.example.net 1194", "Srv-2.example.net 1194"},  // host and port: two values
      {"10.1.2.3  \r", "10.1.2.3"},          // blanks and CR of an inner answer line
      {"\t\x01 host\x20\x7f"s, nullptr},     // 0x7f is not trimmed and not allowed
      {"\0 host \0"s, "host"},               // NULs are control characters too
      {"host\"", nullptr},                   // would end a quoted argument
      {"host \"--up evil\"", nullptr},
      {"host --up", nullptr},                // a word that starts an option
      {"-host", nullptr},
      {"host -1", nullptr},
      {"host-1 a-", "host-1 a-"},            // "-" inside or at the end of a word is fine
      {"host\t1194", nullptr},               // only blanks separate words
      {"host;1194", nullptr},
      {"h\xe9te"s, nullptr},
      {"", nullptr},
      {" \t\r\n", nullptr},
  };
  for (const auto& c : cases) {
    auto got = vk::CheckEngineAddress(c.in);
    if (c.out)
      EXPECT_EQ(got, std::optional<std::string>(c.out)) << testing::PrintToString(c.in);
    else
      EXPECT_FALSE(got.has_value()) << testing::PrintToString(c.in) << " -> " << *got;
  }
}

TEST(EngineMarkers, Table) {
  const std::string stamp = "2026-12-21 19:53:22 ";
  const std::string auth = "AUTH: Received AUTH_FAILED control message";
  const std::string up = "Initialization Sequence Completed";
  const std::string net = "(check your network connectivity)";
  const struct {
    std::string line;
    std::vector<int> codes;
  } cases[] = {
      {up, {}},                                  // at the first character: does not count
      {stamp + up, {peTunnelUp}},
      {"x" + up, {peTunnelUp}},                  // one character before it is enough
      {up + " " + up, {}},                       // only the first occurrence is looked at
      {stamp + "initialization sequence completed", {}},
      {stamp + auth, {peLoginRefused}},
      {stamp + "TLS Error: TLS key negotiation failed to occur within 60 seconds " + net,
       {peServerUnreachable}},
      {stamp + net + " " + auth, {peLoginRefused, peServerUnreachable}},  // test order
      {auth + " " + net, {peServerUnreachable}},
      {stamp + "AUTH: Received control message: AUTH_FAILED", {}},  // other words
      {stamp + "Initialization Sequence", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(vk::EngineMarkerCodes(c.line), c.codes) << c.line;
}
