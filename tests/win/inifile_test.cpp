/*
 * Runs TIniFile against real files and compares both the values it returns and the exact bytes it
 * leaves on disk. The fixture gives each test its own folder. Put and Get reach the settings file
 * directly through Windows calls, so a mistake in the class under test cannot hide itself by being
 * made in both directions. The tests go from parsing rules through writing and reading back to
 * refused writes and files full of junk.
 */
#include "platform/inifiles.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A fresh folder under the temp folder for each test, removed with its files afterwards.
class IniFileTest : public testing::Test {
protected:
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Test name, process id and tick count together keep runs at the same time, or shortly after
    // one another, out of each other's folders.
    FDir = std::string(tmp) + "velkmar-ini-" + info->name() + "-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(FDir.c_str(), nullptr));
    FPath = FDir + "\\settings.ini";
  }
  void TearDown() override {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((FDir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string f = FDir + "\\" + fd.cFileName;
        // DeleteFileA refuses a read-only file, and a test may have left that attribute set.
        SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(f.c_str());
      } while (FindNextFileA(h, &fd));
      // The search is closed first because an open search handle can keep the folder from being
      // removed, and RemoveDirectoryA also needs it empty.
      FindClose(h);
    }
    RemoveDirectoryA(FDir.c_str());
  }

  // Replaces the whole file with exactly these bytes. It opens the file without sharing, so it
  // fails if anything else still has the file open.
  void Put(const std::string& bytes) {
    HANDLE h = CreateFileA(FPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
  }
  // Returns the raw bytes, line ends included. A file that cannot be opened gives "<missing>",
  // which makes a failed comparison easy to read and differs from an empty file.
  std::string Get() const {
    HANDLE h = CreateFileA(FPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string s(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr);
    CloseHandle(h);
    return s.substr(0, n);
  }

  // SetUp only chooses FPath and creates no file there, so a test starts without settings until
  // Put or a write makes them.
  std::string FDir, FPath;
};

TEST_F(IniFileTest, ReadingRules) {
  const std::string longValue(3000, 'v');
  Put("[Options]\r\n"
      "dec=42\r\nneg=-17\r\nhex=0x1F\r\nhexup=0X1f\r\ndollar=$ff\r\nhexzero=0x0\r\n"
      "zx=0x\r\nword=yes\r\njunk=12abc\r\nempty=\r\nspaced=   7   \r\ntabbed=\t5\t\r\n"
      "big=2147483648\r\nbighex=0x100000000\r\nmin=-2147483648\r\nallbits=0xFFFFFFFF\r\n"
      "long=" + longValue + "\r\n"
      "quoted=\"a b\"\r\n"
      "[Info]\r\nx2=1\r\n");
  TIniFile ini(FPath);
  struct Case {
    const char* section; const char* key;
    std::string text;  // ReadString with the default "def"
    int number;        // ReadInteger with the default -5
    bool flag;         // ReadBool with the default true
  };
  // A number must fill the whole text: "0x" has no digits and "12abc" has letters left over, so
  // both give -5. Decimals must fit a signed 32-bit integer, and 2147483648 is one too large. Hex
  // may use all 32 bits, so 0xFFFFFFFF reads as -1, but 0x100000000 needs a 33rd bit and gives the
  // default. Strings are cut at 2047 characters and lose one pair of outer quotes. An empty value
  // is still present for ReadString, but is no number for ReadInteger.
  const Case cases[] = {
      {"Options", "dec", "42", 42, true},
      {"Options", "neg", "-17", -17, true},
      {"Options", "hex", "0x1F", 31, true},
      {"Options", "hexup", "0X1f", 31, true},
      {"Options", "dollar", "$ff", 255, true},
      {"Options", "hexzero", "0x0", 0, false},
      {"Options", "zx", "0x", -5, true},
      {"Options", "word", "yes", -5, true},
      {"Options", "junk", "12abc", -5, true},
      {"Options", "empty", "", -5, true},
      {"Options", "spaced", "7", 7, true},
      {"Options", "tabbed", "5", 5, true},
      {"Options", "big", "2147483648", -5, true},
      {"Options", "bighex", "0x100000000", -5, true},
      {"Options", "min", "-2147483648", -2147483647 - 1, true},
      {"Options", "allbits", "0xFFFFFFFF", -1, true},
      {"Options", "long", longValue.substr(0, 2047), -5, true},
      {"Options", "quoted", "a b", -5, true},
      {"OPTIONS", "DEC", "42", 42, true},  // names ignore case
      {"Info", "X2", "1", 1, true},
      {"Options", "missing", "def", -5, true},
      {"Nowhere", "dec", "def", -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.text);
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, -5), c.number);
    // Text that is no number takes the default, true here, so only "hexzero", a real 0, reads as
    // false.
    EXPECT_EQ(ini.ReadBool(c.section, c.key, true), c.flag);
  }
  // A false default counts as 0 for text that is no number.
  EXPECT_FALSE(ini.ReadBool("Options", "word", false));
  EXPECT_FALSE(ini.ReadBool("Options", "missing", false));
}

TEST_F(IniFileTest, FirstWriteCreatesFileSectionAndKeyAndReadsBackAtOnce) {
  TIniFile ini(FPath);
  EXPECT_TRUE(ini.ReadBool("Options", "StartUp", true));  // no file yet: the default
  ini.WriteBool("Options", "StartUp", false);
  EXPECT_EQ(Get(), "[Options]\r\nStartUp=0\r\n");
  EXPECT_FALSE(ini.ReadBool("Options", "StartUp", true));

  ini.WriteInteger("Info", "x2", -12);
  ini.WriteBool("Options", "StartUp", true);  // replaces the line in place
  // [Info] already follows by now, so this shows that a new key goes to the end of its own
  // section, not to the end of the file.
  ini.WriteString("Options", "email", "");
  EXPECT_EQ(Get(), "[Options]\r\nStartUp=1\r\nemail=\r\n[Info]\r\nx2=-12\r\n");
  EXPECT_EQ(ini.ReadInteger("Info", "x2", 0), -12);
  EXPECT_EQ(ini.ReadString("Options", "email", "def"), "");  // present but empty

  // A second object on the same file, and a change made behind the object's back, are seen
  // by the very next read: nothing is cached.
  TIniFile other(FPath);
  other.WriteString("Options", "email", "b@example.com");
  EXPECT_EQ(ini.ReadString("Options", "email", ""), "b@example.com");
  // This also shows that neither object keeps the file open between calls, since Put could not
  // open it otherwise.
  Put("[Options]\r\nemail=c@example.com\r\n");
  EXPECT_EQ(ini.ReadString("Options", "email", ""), "c@example.com");
}

TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
  TIniFile ini(FPath);
  // Reading strips outer quotes, so a value that has its own must be stored in a form that
  // survives this. The others look like INI syntax, hold bytes outside ASCII, or have the greatest
  // length that reads back whole, 2047.
  const std::string values[] = {
      "plain", "a b  c", "\"quoted\"", "'single'", "\"", "\"\"", "\"mixed'", "'", "x\"y\"",
      "a=b", "; not a comment", "[NotASection]", "tab\tinside", "caf\xc3\xa9", std::string(2047, 'w'),
  };
  for (const std::string& v : values) {
    ini.WriteString("S", "k", v);
    EXPECT_EQ(ini.ReadString("S", "k", "def"), v) << v;
  }
  // Surrounding spaces are not part of a value.
  ini.WriteString("S", "k", "  \"padded\"  ");
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "\"padded\"");
  EXPECT_EQ(ini.ReadString("S", "other", "def"), "def");
}

TEST_F(IniFileTest, RefusedWritesRaiseAndLeaveTheFileAsItWas) {
  const std::string before = "[Options]\r\nStartUp=1\r\n";
  Put(before);
  TIniFile ini(FPath);
  const std::string message = "Unable to write to " + FPath;

  // A line break would add a line of its own to the file.
  try {
    ini.WriteString("Options", "email", "a@b.c\r\npwd=x");
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.what(), message);
  }
  EXPECT_EQ(Get(), before);

  ASSERT_TRUE(SetFileAttributesA(FPath.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    // The three writes cover a key that exists, a new section and a new key in an old section;
    // each has to raise.
    ini.WriteBool("Options", "StartUp", false);
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.what(), message);
  }
  EXPECT_THROW(ini.WriteInteger("Info", "first", 1), EIniFileException);
  EXPECT_THROW(ini.WriteString("Options", "email", "a@b.c"), EIniFileException);
  SetFileAttributesA(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Get(), before);
  EXPECT_TRUE(ini.ReadBool("Options", "StartUp", false));

  // A folder that does not exist.
  TIniFile nowhere(FDir + "\\missing\\settings.ini");
  try {
    nowhere.WriteBool("Options", "StartUp", true);
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.what(), "Unable to write to " + FDir + "\\missing\\settings.ini");
  }
}

TEST_F(IniFileTest, JunkFileNeverBreaksReadsOrWrites) {
  std::string junk;
  // A fixed formula makes the same noise on each run, so a failure can be repeated. The i / 7 term
  // shifts the pattern, which would otherwise repeat every 256 bytes.
  for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 131 + i / 7) & 0xFF);
  junk += "\r\n[Options]\r\nStartUp=0\r\n=novalue\r\n[\r\n]]\r\nkey\r\n";
  junk += std::string(5000, '[') + "\r\n" + "x=" + std::string(10000, '\x01') + "\r\n";
  Put(junk);
  TIniFile ini(FPath);
  EXPECT_FALSE(ini.ReadBool("Options", "StartUp", true));
  EXPECT_EQ(ini.ReadInteger("Options", "x", 9), 9);
  EXPECT_EQ(ini.ReadString("Options", "missing", "d"), "d");
  // The test leaves open whether x still belongs to [Options] after the line of brackets, so it
  // checks only the length limit.
  EXPECT_LE(ini.ReadString("Options", "x", "").size(), 2047u);
  // The results are ignored: the lookups only have to return.
  for (int i = 0; i < 50; ++i) ini.ReadInteger("S" + std::to_string(i), "k", 0);
  ini.WriteBool("Options", "AutoConnect", true);
  EXPECT_TRUE(ini.ReadBool("Options", "AutoConnect", false));
  EXPECT_FALSE(ini.ReadBool("Options", "StartUp", true));

  // Pure binary with zero bytes and no line breaks at all.
  std::string bin;
  for (int i = 0; i < 4096; ++i) bin += static_cast<char>(i * 7);
  Put(bin);
  // Put has replaced the whole file, so the earlier [Options] section is gone and the default
  // comes back.
  EXPECT_EQ(ini.ReadInteger("Options", "StartUp", 3), 3);
}

} // namespace
