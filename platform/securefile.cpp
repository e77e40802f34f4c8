#include "platform/securefile.h"

#include <windows.h>
#include <sddl.h>

#include "platform/classes.h"

namespace {

std::string SystemReason(DWORD err) {
  char reason[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0,
                 reason, sizeof reason, nullptr);
  std::string r = reason;
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ')) r.pop_back();
  if (r.empty()) r = Format("System error %lu.", err);
  return r;
}

[[noreturn]] void CreateError(const std::string& path, DWORD err) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", path.c_str(), SystemReason(err).c_str()));
}

// A protected access list for the system, the administrators and the user of this process;
// null (with the system's error kept) when it cannot be made. Free with LocalFree.
PSECURITY_DESCRIPTOR MakeRestrictedDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  alignas(TOKEN_USER) char userBuffer[256];
  DWORD size = 0;
  BOOL haveUser = GetTokenInformation(token, TokenUser, userBuffer, sizeof userBuffer, &size);
  DWORD err = GetLastError();
  CloseHandle(token);
  if (!haveUser) {
    SetLastError(err);
    return nullptr;
  }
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

struct LocalDescriptor {
  PSECURITY_DESCRIPTOR sd;
  ~LocalDescriptor() { if (sd) LocalFree(sd); }
};

} // namespace

void WriteRestrictedFile(const std::string& path, const std::string& data) {
  LocalDescriptor sd{MakeRestrictedDescriptor()};
  if (!sd.sd) CreateError(path, GetLastError());
  SECURITY_ATTRIBUTES sa{sizeof sa, sd.sd, FALSE};

  // A name of this process's own beside the target, made new so that the access list given
  // here is the file's, whatever was left under that name before.
  std::string temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = 0;
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = Format("%s.%lx-%x.new", path.c_str(), GetCurrentProcessId(), ++serial);
    h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    err = GetLastError();
    if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) CreateError(path, err);

  DWORD written = 0;
  BOOL ok = data.empty() || WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written,
                                      nullptr);
  if (ok && written != data.size()) {
    ok = FALSE;
    SetLastError(ERROR_WRITE_FAULT);
  }
  if (ok) ok = FlushFileBuffers(h);
  err = GetLastError();
  CloseHandle(h);
  // The renamed file keeps its own access list; the earlier file goes with the rename.
  if (ok) {
    ok = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    err = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temp.c_str());
    CreateError(path, err);
  }
}
