/*
 * Maps typed accessors onto the sections and keys of an INI file that the caller passes in;
 * nothing is cached here. Reads supply a default for a missing key, so a file without these
 * entries can be used as it is. The password passes through ProtectPassword and UnprotectPassword
 * on its way, and ServiceBaseUrlForHost turns the host into a base address.
 */
#include "client/settings.h"

#include "client/service.h"
#include "platform/inifiles.h"
#include "platform/protect.h"

namespace {

const char kOptions[] = "Options";
const char kInfo[] = "Info";
const char kService[] = "Service";

// Notice 12 is stored as "x12"; the prefix keeps these keys apart from "first" in the same
// section.
std::string NoticeKey(int id) { return "x" + std::to_string(id); }

} // namespace

bool ReadStartUp(const TIniFile& settings) { return settings.ReadBool(kOptions, "StartUp", true); }
void WriteStartUp(TIniFile& settings, bool on) { settings.WriteBool(kOptions, "StartUp", on); }

bool ReadAutoConnect(const TIniFile& settings) {
  return settings.ReadBool(kOptions, "AutoConnect", false);
}
void WriteAutoConnect(TIniFile& settings, bool on) {
  settings.WriteBool(kOptions, "AutoConnect", on);
}

std::string ReadEmail(const TIniFile& settings) { return settings.ReadString(kOptions, "email", ""); }
void WriteEmail(TIniFile& settings, const std::string& email) {
  settings.WriteString(kOptions, "email", email);
}

std::string ReadRememberedPassword(const TIniFile& settings) {
  return UnprotectPassword(settings.ReadString(kOptions, "pwd", ""));
}

void WriteRememberedPassword(TIniFile& settings, const std::string& password) {
  // The limit applies to the protected form, not to what the user typed, so it can be tested only
  // after this call.
  std::string stored = ProtectPassword(password);
  // Cut short it would read back as damaged, that is as no remembered password at all.
  if (stored.size() > TIniFile::MaxValueLength)
    throw Exception("The password is too long to be remembered");
  settings.WriteString(kOptions, "pwd", stored);
}

bool ReadFirstStartDone(const TIniFile& settings) {
  return settings.ReadInteger(kInfo, "first", 0) != 0;
}
void WriteFirstStartDone(TIniFile& settings) { settings.WriteInteger(kInfo, "first", 1); }

bool ReadNoticeSwitchedOff(const TIniFile& settings, int id) {
  return settings.ReadInteger(kInfo, NoticeKey(id), 0) != 0;
}
// Stores only 1; no function here switches a notice on again.
void WriteNoticeSwitchedOff(TIniFile& settings, int id) {
  settings.WriteInteger(kInfo, NoticeKey(id), 1);
}

std::string ReadServiceHost(const TIniFile& settings) {
  return settings.ReadString(kService, "Host", "");
}

std::string LoadServiceBaseUrl(const TIniFile& settings) {
  return ServiceBaseUrlForHost(ReadServiceHost(settings));
}
