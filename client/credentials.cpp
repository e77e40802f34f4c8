#include "client/credentials.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "platform/classes.h"

namespace vk {

namespace {

// The file holds a password in clear, as the engine needs it: only the system, the
// administrators (the client and the engine run elevated) and the user who writes it may open
// it, whatever the folder lets others do. Null when the descriptor cannot be made.
PSECURITY_DESCRIPTOR MakeRestrictedDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  char userBuffer[256];
  DWORD size = 0;
  BOOL haveUser = GetTokenInformation(token, TokenUser, userBuffer, sizeof userBuffer, &size);
  CloseHandle(token);
  if (!haveUser) return nullptr;
  char* userSid = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid, &userSid))
    return nullptr;
  std::string sddl = std::string("D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;") + userSid + ")";
  LocalFree(userSid);
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd,
                                                            nullptr))
    return nullptr;
  return sd;
}

// Makes the file carry the restricted access list before any secret is written into it: a new
// file is created with it, an existing one gets it. Best effort: the file stands even when the
// file system keeps no access lists; a file that cannot be created is reported by the write.
void PrepareRestrictedFile(const std::string& path) {
  PSECURITY_DESCRIPTOR sd = MakeRestrictedDescriptor();
  if (!sd) return;
  SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
  } else if (GetLastError() == ERROR_FILE_EXISTS) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) && present)
      SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, dacl, nullptr);
  }
  LocalFree(sd);
}

} // namespace

std::string CredentialsFilePath(const std::string& programFolder) {
  return programFolder + "OpenVPN\\pass.txt";
}

void WriteCredentialsFile(const std::string& programFolder, const std::string& email,
                          const std::string& password) {
  const std::string path = CredentialsFilePath(programFolder);
  PrepareRestrictedFile(path);
  // Replacing the file's content keeps its access list.
  TStringList lines({email, password});
  lines.SaveToFile(path);
}

} // namespace vk
