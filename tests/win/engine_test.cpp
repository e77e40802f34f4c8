// The engine command line as the stand-in engine receives it, and the credentials file.
#include "client/credentials.h"
#include "client/engine.h"
#include "platform/doscommand.h"
#include "platform/text.h"

#include <windows.h>
#include <aclapi.h>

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

// The password stands in clear in the file: nobody but the system, the administrators and the
// writing user may open it.
TEST(CredentialsFile, OnlyTheOwnerAndAdministratorsMayOpenIt) {
  const std::string folder = MakeScratchFolder("credentials");
  CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
  vk::WriteCredentialsFile(folder, "user@example.com", "secret");
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoA((folder + "OpenVPN\\pass.txt").c_str(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                  &sd),
            (DWORD)ERROR_SUCCESS);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(sd, &control, &revision);
  if (!(control & SE_DACL_PROTECTED)) {
    // Wine accepts access lists for files but does not keep them.
    LocalFree(sd);
    GTEST_SKIP() << "this file system keeps no access lists";
  }
  ASSERT_NE(dacl, nullptr);
  std::vector<std::string> trustees;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    char name[256], domain[256];
    DWORD n = sizeof name, d = sizeof domain;
    SID_NAME_USE use;
    if (LookupAccountSidA(nullptr, &ace->SidStart, name, &n, domain, &d, &use))
      trustees.push_back(name);
  }
  EXPECT_EQ(dacl->AceCount, 3u) << testing::PrintToString(trustees);
  for (const auto& t : trustees) {
    EXPECT_NE(t, "Everyone");
    EXPECT_NE(t, "Users");
  }
  LocalFree(sd);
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
