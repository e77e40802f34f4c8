// The engine command line as the stand-in engine receives it, and the credentials file.
#include "client/credentials.h"
#include "client/engine.h"
#include "platform/doscommand.h"
#include "platform/text.h"

#include <windows.h>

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
  WriteWholeFile(path, "an earlier, much longer account\r\nand its password\r\nand more\r\n");

  vk::WriteCredentialsFile(folder, "user@example.com", " pass word ");
  EXPECT_EQ(ReadWholeFile(path), "user@example.com\r\n pass word \r\n");
  vk::WriteCredentialsFile(folder, "", "");
  EXPECT_EQ(ReadWholeFile(path), "\r\n\r\n");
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
