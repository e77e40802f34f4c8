// The remembered password as the settings file keeps it.
#include "client/settings.h"
#include "platform/inifiles.h"
#include "tests/win/support/client.h"

#include <gtest/gtest.h>

TEST(RememberedPassword, StoredProtectedReadInClear) {
  std::string folder = MakeScratchFolder("Velkmar settings");
  TIniFile ini(folder + "settings.ini");
  WriteRememberedPassword(ini, "s3cret pass");
  std::string stored = ini.ReadString("Options", "pwd", "");
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder + "settings.ini").find("s3cret"), std::string::npos);
  EXPECT_EQ(ReadRememberedPassword(ini), "s3cret pass");

  WriteRememberedPassword(ini, "");  // not remembered: the key stays, empty
  EXPECT_EQ(ini.ReadString("Options", "pwd", "missing"), "");
  EXPECT_EQ(ReadRememberedPassword(ini), "");

  // An older version's clear value is used; a damaged protected one counts as none.
  ini.WriteString("Options", "pwd", "old clear");
  EXPECT_EQ(ReadRememberedPassword(ini), "old clear");
  ini.WriteString("Options", "pwd", stored.substr(0, stored.size() - 8));
  EXPECT_EQ(ReadRememberedPassword(ini), "");
}

// The protected form grows with the password; one the reader would cut is refused when written.
TEST(RememberedPassword, TooLongToReadBackIsRefusedWhenWritten) {
  std::string folder = MakeScratchFolder("Velkmar settings");
  TIniFile ini(folder + "settings.ini");
  WriteRememberedPassword(ini, "kept");
  size_t longestKept = 0;
  for (size_t n : {1000, 1300, 1400, 1500, 2047, 5000}) {
    const std::string password(n, 'p');
    try {
      WriteRememberedPassword(ini, password);
      EXPECT_EQ(ReadRememberedPassword(ini), password) << n;
      longestKept = n;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "The password is too long to be remembered");
      EXPECT_GT(n, longestKept);  // every longer one is refused too
      EXPECT_EQ(ReadRememberedPassword(ini), longestKept ? std::string(longestKept, 'p') : "kept");
    }
  }
  EXPECT_GE(longestKept, 1000u);
  EXPECT_LT(longestKept, 2047u);
}
