#include "client/settings.h"

#include "platform/inifiles.h"
#include "platform/protect.h"

std::string ReadRememberedPassword(const TIniFile& settings) {
  return UnprotectPassword(settings.ReadString("Options", "pwd", ""));
}

void WriteRememberedPassword(TIniFile& settings, const std::string& password) {
  settings.WriteString("Options", "pwd", ProtectPassword(password));
}
