#include "client/credentials.h"

#include "platform/classes.h"
#include "platform/securefile.h"

namespace vk {

std::string CredentialsFilePath(const std::string& programFolder) {
  return programFolder + "OpenVPN\\pass.txt";
}

void WriteCredentialsFile(const std::string& programFolder, const std::string& email,
                          const std::string& password) {
  const std::string path = CredentialsFilePath(programFolder);
  // The engine reads the first line as the user name and the second as the password; a line
  // break inside either would shift them.
  if ((email + password).find_first_of("\r\n") != std::string::npos)
    throw EFCreateError(Format("Cannot create file \"%s\". The e-mail address and the password "
                               "must not contain line breaks.", path.c_str()));
  // The password stands in clear: the file is open to the system, the administrators (the
  // client and the engine run elevated) and the writing user only.
  WriteRestrictedFile(path, TStringList({email, password}).Text());
}

} // namespace vk
