// Where the service's host comes from: the settings file, else the built-in one.
#include <windows.h>

#include "client/service.h"

std::string LoadServiceBaseUrl(const std::string& settingsIniPath) {
  char host[2048] = "";
  GetPrivateProfileStringA("Service", "Host", "", host, sizeof host, settingsIniPath.c_str());
  return ServiceBaseUrlForHost(host);
}
