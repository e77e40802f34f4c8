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
