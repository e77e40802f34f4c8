/*
 * Exercises TRegistry against the real registry of the current user. The fixture gives each test
 * its own key path and removes that key afterwards; RawType and RawSet go straight to the Windows
 * API, so that what TRegistry stores or reads can be compared with what the system holds. The
 * tests go through text values, integers and the errors raised when no suitable key is open.
 */
#include "platform/registry.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const char kTestRoot[] = "Software\\VelkmarTests";

// A key of its own under HKCU\Software\VelkmarTests for each test, deleted afterwards.
class RegistryTest : public testing::Test {
protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Test name, process id and tick count together keep the keys of parallel or repeated runs
    // apart. The key itself is not created here; a test does that through OpenKey or RawSet.
    FPath = std::string(kTestRoot) + "\\" + info->name() + "-" +
            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, FPath.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestRoot);  // only when no other test's key is left
  }

  // The type and size of a value as the system stores it, read without TRegistry.
  DWORD RawType(const std::string& name, DWORD* size = nullptr) const {
    DWORD type = REG_NONE, n = 0;
    // With no data buffer the call reports only type and size. A missing key or value gives
    // REG_NONE and leaves *size untouched, so a caller should set it beforehand.
    if (RegGetValueA(HKEY_CURRENT_USER, FPath.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                     &type, nullptr, &n) != ERROR_SUCCESS)
      return REG_NONE;
    if (size) *size = n;
    return type;
  }
  void RawSet(const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY k;
    // Creates the key or opens the existing one. A failed ASSERT here returns from RawSet only;
    // the calling test carries on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(k);
  }

  // Runs f and turns a raised ERegistryException into its message, so that a test can compare the
  // exact text. Other exceptions pass through.
  template <class F> static std::string ErrorOf(F f) {
    try {
      f();
    } catch (const ERegistryException& e) {
      return e.what();
    }
    return "<no error>";
  }

  std::string FPath;
};

TEST_F(RegistryTest, StringValuesWriteReadReplaceDelete) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.OpenKey(FPath, false));  // not there yet
  ASSERT_TRUE(reg.OpenKey("\\" + FPath + "\\Sub\\Deeper", true));  // creates every level
  ASSERT_TRUE(reg.OpenKey(FPath, false));

  const std::string exe = "C:\\Apps\\Client\\client.exe";
  reg.WriteString(exe, "RUNASADMIN");
  reg.WriteString("Velkmar", "\"" + exe + "\" /startup");
  reg.WriteString("Velkmar", "\"" + exe + "\" /startup");  // a second write replaces
  reg.WriteString("empty", "");
  EXPECT_EQ(RawType("Velkmar"), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(reg.ReadString(exe), "RUNASADMIN");
  // Registry value names ignore case, so "velkmar" finds the value written as "Velkmar".
  EXPECT_EQ(reg.ReadString("velkmar"), "\"C:\\Apps\\Client\\client.exe\" /startup");
  EXPECT_TRUE(reg.ValueExists("empty"));
  EXPECT_EQ(reg.ReadString("empty"), "");
  EXPECT_EQ(reg.ReadString("missing"), "");

  EXPECT_TRUE(reg.DeleteValue("Velkmar"));
  EXPECT_FALSE(reg.ValueExists("Velkmar"));
  EXPECT_FALSE(reg.DeleteValue("Velkmar"));  // already gone: false, no error
  EXPECT_TRUE(reg.ValueExists(exe));

  // Text stored by someone else without its terminating zero, or with more after one.
  RawSet("nozero", REG_SZ, "abc", 3);
  // Six bytes: a, b, zero, c, d and the literal's own closing zero. ReadString stops at the first
  // zero and gives "ab".
  RawSet("inner", REG_SZ, "ab\0cd", 6);
  EXPECT_EQ(reg.ReadString("nozero"), "abc");
  EXPECT_EQ(reg.ReadString("inner"), "ab");
}

TEST_F(RegistryTest, IntegerValuesAreDwords) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(FPath, true));
  for (int v : {0, 1, 2, -1, 2147483647}) {
    reg.WriteInteger("IPEnableRouter", v);
    DWORD size = 0;
    EXPECT_EQ(RawType("IPEnableRouter", &size), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(reg.ReadInteger("IPEnableRouter"), v);
  }

  reg.WriteString("text", "1");
  // The bytes of a little-endian 64-bit 1. All eight make the REG_QWORD, the first two a REG_DWORD
  // that is too short, and the first four a REG_BINARY that differs from a valid integer only in
  // its type.
  const DWORD qword[2] = {1, 0};
  RawSet("wide", REG_QWORD, qword, 8);
  RawSet("short", REG_DWORD, qword, 2);
  RawSet("binary", REG_BINARY, qword, 4);
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("missing"); }), "Failed to get data for 'missing'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("text"); }), "Invalid data type for 'text'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("wide"); }), "Invalid data type for 'wide'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("binary"); }), "Invalid data type for 'binary'");
  // The type is right here but two bytes are not a whole DWORD, so the message is the one for
  // missing data, not the one for a wrong type.
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("short"); }), "Failed to get data for 'short'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadString("IPEnableRouter"); }),
            "Invalid data type for 'IPEnableRouter'");
}

TEST_F(RegistryTest, WritesWithoutAWritableKeyRaiseWithTheValueName) {
  {
    // Leaves a key with one value behind; the scope ends this object, so the next one starts with
    // no key open.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FPath, true));
    reg.WriteString("kept", "1");
  }

  // No key open at all: a key that could not be opened, and a new root closing the open one.
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(FPath + "\\Missing", false));
  EXPECT_EQ(ErrorOf([&] { reg.WriteString("Velkmar", "x"); }), "Failed to set data for 'Velkmar'");
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("IPEnableRouter", 1); }),
            "Failed to set data for 'IPEnableRouter'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("kept"); }), "Failed to get data for 'kept'");
  // DeleteValue and ValueExists answer false without an open key, where the reads and writes above
  // raise.
  EXPECT_FALSE(reg.DeleteValue("kept"));
  EXPECT_FALSE(reg.ValueExists("kept"));

  ASSERT_TRUE(reg.OpenKey(FPath, false));
  EXPECT_FALSE(reg.OpenKey(FPath + "\\Missing", false));  // a failed open keeps the open key
  EXPECT_TRUE(reg.ValueExists("kept"));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(ErrorOf([&] { reg.WriteString("Velkmar", "x"); }), "Failed to set data for 'Velkmar'");

  // A key opened for reading only: the system refuses the write.
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey(FPath, false));
  EXPECT_EQ(reader.ReadString("kept"), "1");
  const std::string exe = "C:\\Program Files\\Velkmar\\Velkmar.exe";
  EXPECT_EQ(ErrorOf([&] { reader.WriteString(exe, "RUNASADMIN"); }),
            "Failed to set data for '" + exe + "'");
  EXPECT_EQ(ErrorOf([&] { reader.WriteInteger("n", 0); }), "Failed to set data for 'n'");
  EXPECT_FALSE(reader.DeleteValue("kept"));
  // Read past the reader object: the refused writes created nothing, and the refused delete left
  // "kept" in place.
  EXPECT_EQ(RawType("n"), static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(RawType(exe), static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(RawType("kept"), static_cast<DWORD>(REG_SZ));
}

} // namespace
