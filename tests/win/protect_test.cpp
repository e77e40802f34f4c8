/*
 * Checks that ProtectPassword turns a password into the marker "dpapi:" followed by base64 text,
 * and that UnprotectPassword turns it back. The cases go on to a trip through an ini file, to text
 * without the marker, which comes back unchanged, and to marked text that is damaged, which comes
 * back as an empty string.
 */
#include "platform/protect.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base64.h"
#include "platform/inifiles.h"

namespace {

TEST(Protect, PasswordsRoundTripInProtectedForm) {
  const std::string passwords[] = {
      "secret", "with spaces and \"quotes\"", "=;[]#\t", "\xe9t\xe9", std::string(1, '\0') + "z",
      std::string(1000, 'p'),
  };
  for (const std::string& pw : passwords) {
    std::string stored = ProtectPassword(pw);
    EXPECT_EQ(stored.rfind("dpapi:", 0), 0u);
    EXPECT_EQ(stored.find(pw), std::string::npos);
    // The marker is six characters long, so substr(6) leaves just the base64.
    EXPECT_TRUE(vk::Base64Decode(stored.substr(6)).has_value());
    EXPECT_EQ(UnprotectPassword(stored), pw);
  }
  EXPECT_EQ(ProtectPassword(""), "");
  EXPECT_EQ(UnprotectPassword(""), "");
}

TEST(Protect, StoredFormSurvivesTheSettingsFile) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "velkmar-protect-" +
                           std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount()) + ".ini";
  TIniFile ini(path);
  const std::string pw(1200, 'q');  // a long password still fits the 2047 characters read
  ini.WriteString("Options", "pwd", ProtectPassword(pw));
  EXPECT_EQ(UnprotectPassword(ini.ReadString("Options", "pwd", "")), pw);
  DeleteFileA(path.c_str());
}

TEST(Protect, ClearValueFromAnOlderVersionIsUsedAsItIs) {
  // The marker counts only when exact and at the very start; base64 without it is not decoded
  // either.
  for (const char* clear : {"hunter2", "dpapi", "DPAPI:abc", " dpapi:AAAA", "Zm9vYmFy"})
    EXPECT_EQ(UnprotectPassword(clear), clear);
}

TEST(Protect, MarkedValueThatCannotBeUnprotectedCountsAsEmpty) {
  const std::string good = ProtectPassword("secret");
  std::string blob = *vk::Base64Decode(good.substr(6));
  std::string junk;
  // Only the low byte is kept: 11, 48, 85 and so on, the same bytes on every run.
  for (int i = 0; i < 200; ++i) junk += static_cast<char>(i * 37 + 11);

  // In the third entry, size() - 7 is the payload's length less one, so one character is dropped.
  const std::string damaged[] = {
      "dpapi:",
      "dpapi:!!!!",
      "dpapi:" + good.substr(6, good.size() - 7),  // base64 cut short
      "dpapi:" + good.substr(6) + " ",
      "dpapi:AAAA",
      "dpapi:" + vk::Base64Encode(blob.substr(0, blob.size() - 16)),  // blob cut short
      "dpapi:" + vk::Base64Encode(blob.substr(0, 20)),
      "dpapi:" + vk::Base64Encode(junk),
  };
  for (const std::string& s : damaged) EXPECT_EQ(UnprotectPassword(s), "") << s;
}

} // namespace
