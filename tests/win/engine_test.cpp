// The engine command line as the stand-in engine receives it, and the credentials file.
#include "client/credentials.h"
#include "client/engine.h"
#include "platform/doscommand.h"
#include "platform/text.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "tests/win/support/engine_standin.h"
#include "tests/win/support/pump.h"

TEST(EngineStart, TheEngineSeesItsOptionsWithTheQuotedPathsIntact) {
  const std::string folder = MakeScratchFolder("engine start") + "Program Files\\Velkmar App\\";
  InstallStandInEngine(folder);
  const std::string escaped = vk::ReplaceAll(folder, '\\', "\\\\");
  const std::string record = folder + "OpenVPN\\engine-record.txt";
  // The stand-in's defaults: script and record beside it.
  SetEnvironmentVariableA("VELKMAR_ENGINE_SCRIPT", nullptr);
  SetEnvironmentVariableA("VELKMAR_ENGINE_RECORD", nullptr);

  TDosCommand dos(nullptr);
  dos.CommandLine = vk::EngineCommandLine(folder, escaped, "vpn.example.net 1194");
  dos.Execute();
  EngineRecord r;
  ASSERT_TRUE(PumpMessagesUntil([&] { return (r = ReadEngineRecord(record)).present; }, 10000));
  dos.Stop();

  EXPECT_EQ(r.commandLine, dos.CommandLine);
  // Windows keeps backslashes that stand before no quote, so the doubled ones arrive doubled.
  const std::vector<std::string> want = {
      folder + "OpenVPN\\openvpn.exe", "--client", "--dev", "tun", "--auth-user-pass",
      escaped + "OpenVPN\\\\pass.txt", "--proto", "udp", "--remote", "vpn.example.net", "1194",
      "--keepalive", "10", "20", "--resolv-retry", "1", "--persist-key", "--persist-tun",
      "--mute-replay-warnings", "--ca", escaped + "OpenVPN\\\\tapinstall.dll", "--cipher",
      "BF-CBC", "--comp-lzo", "--verb", "3"};
  EXPECT_EQ(r.argv, want);
}

TEST(CredentialsFile, TwoLinesReplacingAnEarlierFile) {
  const std::string folder = MakeScratchFolder("credentials");
  CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
  const std::string path = folder + "OpenVPN\\pass.txt";
  EXPECT_EQ(vk::CredentialsFilePath(folder), path);
  WriteFileBytes(path, "an earlier, much longer account\r\nand its password\r\nand more\r\n");

  vk::WriteCredentialsFile(folder, "user@example.com", " pass word ");
  EXPECT_EQ(ReadFileBytes(path), "user@example.com\r\n pass word \r\n");
  vk::WriteCredentialsFile(folder, "", "");
  EXPECT_EQ(ReadFileBytes(path), "\r\n\r\n");
}

// Who the file's access list lets in: one entry per allowed trustee, as the system reads it.
struct Trustees {
  bool everyone = false, users = false, authenticated = false, self = false;
  std::vector<std::string> names;
};

Trustees FileTrustees(const std::string& path) {
  Trustees t;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &dacl, nullptr, &sd),
            (DWORD)ERROR_SUCCESS);
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  alignas(TOKEN_USER) char user[256];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  CloseHandle(token);
  PSID me = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
    if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &ace->SidStart;
    t.everyone |= IsWellKnownSid(sid, WinWorldSid) != FALSE;
    t.users |= IsWellKnownSid(sid, WinBuiltinUsersSid) != FALSE;
    t.authenticated |= IsWellKnownSid(sid, WinAuthenticatedUserSid) != FALSE;
    t.self |= EqualSid(sid, me) != FALSE;
    char* text = nullptr;
    if (ConvertSidToStringSidA(sid, &text)) {
      t.names.push_back(text);
      LocalFree(text);
    }
  }
  LocalFree(sd);
  return t;
}

// The names in a folder (what a new file left beside the credentials file would show).
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..")
      names.push_back(fd.cFileName);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return names;
}

// The password stands in clear in the file: nobody but the system, the administrators and the
// writing user may open it, also when it replaces a file that everyone could read.
TEST(CredentialsFile, OnlyTheOwnerAndAdministratorsMayOpenIt) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "replacing an open file" : "new file");
    const std::string folder = MakeScratchFolder("credentials");
    CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
    const std::string path = folder + "OpenVPN\\pass.txt";
    if (earlier) {
      WriteFileBytes(path, "old\r\nold\r\n");
      ASSERT_TRUE(FileTrustees(path).everyone);  // the folder's default lets everyone read
    }
    vk::WriteCredentialsFile(folder, "user@example.com", "secret");
    EXPECT_EQ(ReadFileBytes(path), "user@example.com\r\nsecret\r\n");
    Trustees t = FileTrustees(path);
    EXPECT_FALSE(t.everyone || t.users || t.authenticated) << testing::PrintToString(t.names);
    EXPECT_TRUE(t.self) << testing::PrintToString(t.names);
    EXPECT_EQ(FolderNames(folder + "OpenVPN"), std::vector<std::string>{"pass.txt"});
  }
}

// Refused writes leave the earlier file as it was and no password anywhere in the folder.
TEST(CredentialsFile, RefusedWritesLeaveNoPasswordBehind) {
  const std::string folder = MakeScratchFolder("credentials");
  CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
  const std::string path = folder + "OpenVPN\\pass.txt";
  WriteFileBytes(path, "earlier@example.com\r\nearlier\r\n");
  struct Case { const char* email; const char* password; };
  for (Case c : {Case{"user@example.com", "two\r\nlines"}, Case{"user@example.com", "lf\nonly"},
                 Case{"user@exa\rmple.com", "secret"}, Case{"user@example.com\n", "secret"}}) {
    try {
      vk::WriteCredentialsFile(folder, c.email, c.password);
      ADD_FAILURE() << "no error for " << testing::PrintToString(std::string(c.password));
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create file \"" + path + "\". The e-mail address and the password must "
                "not contain line breaks.");
    }
    EXPECT_EQ(ReadFileBytes(path), "earlier@example.com\r\nearlier\r\n");
  }

  // A target that cannot be replaced (here a folder of that name): the new file is not left.
  const std::string other = MakeScratchFolder("credentials");
  CreateDirectoryA((other + "OpenVPN").c_str(), nullptr);
  CreateDirectoryA((other + "OpenVPN\\pass.txt").c_str(), nullptr);
  EXPECT_THROW(vk::WriteCredentialsFile(other, "user@example.com", "secret"), EFCreateError);
  EXPECT_EQ(FolderNames(other + "OpenVPN"), std::vector<std::string>{"pass.txt"});
}

TEST(CredentialsFile, AFileThatCannotBeCreated) {
  const std::string folder = MakeScratchFolder("credentials");  // no OpenVPN subfolder
  try {
    vk::WriteCredentialsFile(folder, "user@example.com", "secret");
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    const std::string prefix = "Cannot create file \"" + folder + "OpenVPN\\pass.txt\". ";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << e.what();
    EXPECT_GT(std::string(e.what()).size(), prefix.size());  // with the system's reason
  }
}
