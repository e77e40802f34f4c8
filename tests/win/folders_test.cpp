// A program folder whose name the system's ANSI code page (1252 here) cannot hold: every path
// the program derives from its folder must still name that folder.
#include "client/credentials.h"
#include "client/engine.h"
#include "client/main2.h"
#include "client/service.h"
#include "platform/doscommand.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/inifiles.h"
#include "platform/stdctrls.h"
#include "platform/text.h"
#include "platform/widetext.h"
#include "tests/win/support/blackbox.h"
#include "tests/win/support/client.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/files.h"
#include "tests/win/support/process.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// "Программа" in UTF-8 and as wide text.
const char kName[] = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0";
const wchar_t kWideName[] = L"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430";

const wchar_t kLayers[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const wchar_t kRun[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// A registry string read through the wide calls, so that no code page stands between.
std::wstring RegValue(HKEY root, const wchar_t* key, const std::wstring& name,
                      bool* exists = nullptr) {
  HKEY k = nullptr;
  std::wstring out;
  bool found = false;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) == ERROR_SUCCESS) {
    wchar_t data[2048] = L"";
    DWORD size = sizeof data - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
        ERROR_SUCCESS) {
      found = true;
      out.assign(data, size / sizeof(wchar_t));
      while (!out.empty() && out.back() == L'\0') out.pop_back();
    }
    RegCloseKey(k);
  }
  if (exists) *exists = found;
  return out;
}

void DeleteRunValue() {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRun, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
    RegDeleteValueW(k, L"Velkmar");
    RegCloseKey(k);
  }
}

std::string ReadWide(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[4096];
  DWORD n = 0;
  ReadFile(h, buf, sizeof buf, &n, nullptr);
  CloseHandle(h);
  return std::string(buf, n);
}

// The folder is made by its wide name; the program's text for it is what the system's ANSI
// calls give this process for that name (as GetModuleFileNameA gives the program's path).
struct Folder {
  std::wstring wide;   // with the trailing backslash
  std::string path;
  Folder() {
    wide = WideFromAnsi(MakeScratchFolder("Velkmar folders")) + kWideName + L"\\";
    CreateDirectoryW(wide.c_str(), nullptr);
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    path.resize(n > 0 ? n - 1 : 0);
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, path.data(), n, nullptr, nullptr);
  }
};

TEST(NonAnsiFolder, TheProgramTakesUtf8WhereTheSystemCodePageCannotHoldTheName) {
  wchar_t acp[8] = L"";
  GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, acp, 8);
  EXPECT_STREQ(acp, L"1252");
  EXPECT_EQ(GetACP(), 65001u);
  Folder f;
  EXPECT_EQ(f.path.substr(f.path.size() - 19), std::string(kName) + "\\");
  // What the user types comes out whole, two bytes a letter.
  TApplication app;
  TForm form(nullptr);
  auto* edit = new TsEdit(&form);
  edit->SetParent(&form);
  SetWindowTextW(edit->Handle(), kWideName);
  EXPECT_EQ(edit->Text(), kName);
  edit->SetText(kName);
  wchar_t back[32] = L"";
  GetWindowTextW(edit->Handle(), back, 32);
  EXPECT_STREQ(back, kWideName);
}

TEST(NonAnsiFolder, SettingsAutostartCredentialsPagesAndEngine) {
  Folder f;
  const std::wstring exe = f.wide + L"Velkmar.exe";
  DeleteRunValue();
  {
    ClientApp client({}, f.path);
    client.CreateClientWindows();
    EXPECT_TRUE(client.Errors.empty()) << client.Errors.front();
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kLayers, exe), L"RUNASADMIN");
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kRun, L"Velkmar"), L"\"" + exe + L"\" /startup");

    // The settings file lives in the folder and takes the options; its text is as before.
    Form2->sCheckBox1->SetChecked(true);
    Form2->sCheckBox1->SetChecked(false);
    EXPECT_TRUE(client.Errors.empty()) << client.Errors.front();
    EXPECT_EQ(ReadWide(f.wide + L"settings.ini"), "[Options]\r\nStartUp=0\r\n");
    EXPECT_EQ(SettingsFile->ReadString("Options", "StartUp", "?"), "0");

    // The local pages, the help file and the credentials file.
    std::wstring page = L"file://" + f.wide + L"welcome.html";
    for (wchar_t& c : page) c = c == L'\\' ? L'/' : c;
    EXPECT_EQ(WideFromAnsi(WelcomePageUrl(PageBaseUrl)), page);
    EXPECT_EQ(WideFromAnsi(ProgramFolder + "help.chm"), f.wide + L"help.chm");
    vk::WriteCredentialsFile(ProgramFolder, "user@example.com", "secret");
    EXPECT_EQ(ReadWide(f.wide + L"OpenVPN\\pass.txt"), "user@example.com\r\nsecret\r\n");

    // The engine starts from its folder and finds its files there.
    InstallStandInEngine(ProgramFolder);
    const std::string record = ProgramFolder + "OpenVPN\\engine-record.txt";
    SetEnvironmentVariableA("VELKMAR_ENGINE_SCRIPT", nullptr);
    SetEnvironmentVariableA("VELKMAR_ENGINE_RECORD", nullptr);
    TDosCommand dos(nullptr);
    dos.CommandLine = vk::EngineCommandLine(ProgramFolder, EscapedFolder, "10.1.2.3");
    dos.Execute();
    EngineRecord r;
    ASSERT_TRUE(PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000));
    dos.Stop();
    ASSERT_GE(r.argv.size(), 6u);
    EXPECT_EQ(r.argv[0], ProgramFolder + "OpenVPN\\openvpn.exe");
    EXPECT_EQ(r.argv[5], EscapedFolder + "OpenVPN\\\\pass.txt");
  }
  {
    // "StartUp=0" read back at the next start: the Run value goes.
    ClientApp again({}, f.path);
    again.CreateClientWindows();
    bool exists = true;
    RegValue(HKEY_LOCAL_MACHINE, kRun, L"Velkmar", &exists);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(again.Errors.empty()) << again.Errors.front();
  }
  DeleteRunValue();
}

// The built program itself, started from such a folder in the tray.
TEST(NonAnsiFolder, TheBuiltProgramPointsTheRunValueAtItself) {
  Folder f;
  DeleteRunValue();
  {
    RunningProgram program(f.path, "/startup");
    std::wstring want = L"\"" + f.wide + L"Velkmar.exe\" /startup";
    EXPECT_TRUE(WaitUntil([&] { return RegValue(HKEY_LOCAL_MACHINE, kRun, L"Velkmar") == want; },
                          10000))
        << testing::PrintToString(RegValue(HKEY_LOCAL_MACHINE, kRun, L"Velkmar").size());
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kLayers, f.wide + L"Velkmar.exe"), L"RUNASADMIN");
  }
  DeleteRunValue();
}

// The installer's driver script, written into such a folder and run there ("/uninstall" runs
// it without a window).
TEST(NonAnsiFolder, TheDriverScriptRunsInTheFolder) {
  Folder f;
  std::string fixtures = VELKMAR_TEST_BINARY_DIR "/fixtures/tapinstall.exe";
  for (char& c : fixtures) c = c == '/' ? '\\' : c;
  ASSERT_TRUE(CopyFileA(VELKMAR_TEST_BINARY_DIR "/app/Velkmar.exe", (f.path + "Velkmar.exe").c_str(),
                        FALSE));
  CreateDirectoryA((f.path + "OpenVPN").c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(fixtures.c_str(), (f.path + "OpenVPN\\tapinstall.exe").c_str(), FALSE));
  ChildProcess p(f.path + "Velkmar.exe", "/uninstall", MakeScratchFolder("Velkmar elsewhere"));
  EXPECT_EQ(p.WaitForExit(), 0);
  EXPECT_EQ(ReadWide(f.wide + L"OpenVPN\\tapinstall-record.txt"),
            "remove tap0901\t" + f.path + "OpenVPN\r\n");
  EXPECT_FALSE(FileExists(f.path + "uninstall.bat"));
}

} // namespace
