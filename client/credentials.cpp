#include "client/credentials.h"

#include "platform/classes.h"

namespace vk {

std::string CredentialsFilePath(const std::string& programFolder) {
  return programFolder + "OpenVPN\\pass.txt";
}

void WriteCredentialsFile(const std::string& programFolder, const std::string& email,
                          const std::string& password) {
  TStringList lines({email, password});
  lines.SaveToFile(CredentialsFilePath(programFolder));
}

} // namespace vk
