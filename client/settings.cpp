#include "client/settings.h"

#include "platform/inifiles.h"
#include "platform/protect.h"

std::string ReadRememberedPassword(const TIniFile& settings) {
  return UnprotectPassword(settings.ReadString("Options", "pwd", ""));
}

void WriteRememberedPassword(TIniFile& settings, const std::string& password) {
  std::string stored = ProtectPassword(password);
  // Cut short it would read back as damaged, that is as no remembered password at all.
  if (stored.size() > TIniFile::MaxValueLength)
    throw Exception("The password is too long to be remembered");
  settings.WriteString("Options", "pwd", stored);
}
