// What the built executable carries: a 32-bit GUI image with no runtime DLLs beside it, the
// manifest, the application icon and the version block.
#include "tests/win/support/client.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The macro has to be a string literal, because it is joined to the path by literal concatenation.
const char kExe[] = VELKMAR_TEST_BINARY_DIR "/app/Velkmar.exe";

std::string VersionString(const std::vector<char>& block, const char* name) {
  char* value = nullptr;
  UINT len = 0;
  std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &len)) return "<none>";
  // The reported length counts the closing zero: "1.6" arrives with len 4 and three characters are
  // returned. The test for 0 keeps len - 1 from wrapping round.
  return std::string(value, len ? len - 1 : 0);
}

} // namespace

TEST(Executable, Is32BitGuiAndImportsOnlySystemLibraries) {
  std::string image = ReadFileBytes(kExe);
  ASSERT_GT(image.size(), 4096u);
  // The header pointers, and the import descriptors further down, point into image, so the string
  // must stay alive and unchanged while they are used.
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

  // The imported libraries, found through the section that holds the import directory.
  auto rvaToOffset = [&](DWORD rva) -> size_t {
    // Import addresses are relative to the loaded image, but the bytes here are laid out as on
    // disk. For a section at address 0x3000 stored at file offset 0x1800, address 0x3010 becomes
    // offset 0x1810. An address in no section gives 0.
    auto* sec = IMAGE_FIRST_SECTION(nt);
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++sec)
      if (rva >= sec->VirtualAddress && rva < sec->VirtualAddress + sec->Misc.VirtualSize)
        return rva - sec->VirtualAddress + sec->PointerToRawData;
    return 0;
  };
  DWORD importRva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + rvaToOffset(importRva));
  std::set<std::string> dlls;
  // The descriptor array carries no count; an entry with a zero Name ends it.
  for (; desc->Name; ++desc) {
    std::string n = image.data() + rvaToOffset(desc->Name);
    // Import tables spell library names in mixed case, so they are lowered before the comparisons.
    std::transform(n.begin(), n.end(), n.begin(), [](char c) { return (char)std::tolower(c); });
    dlls.insert(n);
  }
  EXPECT_TRUE(dlls.count("user32.dll"));
  // Parts of names are searched for because these libraries carry suffixes, as in libstdc++-6.dll.
  for (const auto& d : dlls)
    EXPECT_TRUE(d.find("libstdc++") == std::string::npos && d.find("libgcc") == std::string::npos &&
                d.find("libwinpthread") == std::string::npos)
        << d;
}

TEST(Executable, CarriesManifestIconAndVersion) {
  // Mapped as data, the program is neither run nor are its imports loaded, so its demand for
  // administrator rights does not matter here.
  HMODULE m = LoadLibraryExA(kExe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  HRSRC man = FindResourceA(m, MAKEINTRESOURCEA(1), RT_MANIFEST);
  ASSERT_NE(man, nullptr);
  std::string manifest(static_cast<const char*>(LockResource(LoadResource(m, man))), SizeofResource(m, man));
  EXPECT_NE(manifest.find("level=\"requireAdministrator\" uiAccess=\"false\""), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);

  // The icon group: two 32 x 32 images, 256 colours and 32-bit.
  HRSRC grp = FindResourceA(m, "MAINICON", RT_GROUP_ICON);
  ASSERT_NE(grp, nullptr);
  auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(m, grp)));
  // The group starts with three WORDs, the third being the count, hence offset 4. The 14-byte
  // entries begin at 6, so the second one is at 20.
  WORD count = *reinterpret_cast<const WORD*>(dir + 4);
  ASSERT_EQ(count, 2);
  std::set<int> depths;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = dir + 6 + i * 14;  // width, height, colours, reserved, planes, bit count, ...
    EXPECT_EQ(e[0], 32);
    EXPECT_EQ(e[1], 32);
    // Four single bytes and the WORD for planes come before the bit count, which puts it at offset
    // 6.
    depths.insert(*reinterpret_cast<const WORD*>(e + 6));
  }
  EXPECT_EQ(depths, (std::set<int>{8, 32}));
  FreeLibrary(m);

  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(kExe, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(kExe, 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  // The block "\\" is the fixed, language-independent part; fixed points into block rather than to
  // a copy.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  // The high word is the major number and the low word the minor one, so 0x00010006 is 1.6.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010006u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010006u);
  EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);
  EXPECT_EQ(fixed->dwFileOS, (DWORD)VOS__WINDOWS32);
  EXPECT_EQ(VersionString(block, "ProductName"), "Velkmar");
  EXPECT_EQ(VersionString(block, "ProductVersion"), "1.6");
  EXPECT_EQ(VersionString(block, "FileVersion"), "1.6.0.0");
  EXPECT_EQ(VersionString(block, "FileDescription"), "");
  EXPECT_NE(VersionString(block, "CompanyName"), "");
  EXPECT_NE(VersionString(block, "LegalCopyright"), "");
}
