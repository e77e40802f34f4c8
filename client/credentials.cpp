#include "client/credentials.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "platform/classes.h"

namespace vk {

namespace {

// The file holds a password in clear, as the engine needs it: only the system, the
// administrators (the client and the engine run elevated) and the user who wrote it may open
// it, whatever the folder lets others do. Best effort: the file stands even when the file
// system keeps no access lists.
void RestrictToOwnerAndAdministrators(const std::string& path) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
  char userBuffer[256];
  DWORD size = 0;
  BOOL haveUser = GetTokenInformation(token, TokenUser, userBuffer, sizeof userBuffer, &size);
  CloseHandle(token);
  if (!haveUser) return;
  char* userSid = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid, &userSid))
    return;
  std::string sddl = std::string("D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;") + userSid + ")";
  LocalFree(userSid);
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd,
                                                            nullptr))
    return;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) && present)
    SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, dacl, nullptr);
  LocalFree(sd);
}

} // namespace

std::string CredentialsFilePath(const std::string& programFolder) {
  return programFolder + "OpenVPN\\pass.txt";
}

void WriteCredentialsFile(const std::string& programFolder, const std::string& email,
                          const std::string& password) {
  const std::string path = CredentialsFilePath(programFolder);
  TStringList lines({email, password});
  lines.SaveToFile(path);
  RestrictToOwnerAndAdministrators(path);
}

} // namespace vk
