#include "platform/protect.h"

#include <windows.h>
#include <wincrypt.h>

#include "platform/base64.h"
#include "platform/classes.h"

namespace {

constexpr char kMarker[] = "dpapi:";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;

// Frees a blob the system allocated, wiping it first when it held clear text.
struct LocalBlob {
  DATA_BLOB blob{0, nullptr};
  bool wipe = false;
  ~LocalBlob() {
    if (!blob.pbData) return;
    if (wipe) SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
  }
};

} // namespace

std::string ProtectPassword(const std::string& password) {
  if (password.empty()) return "";
  DATA_BLOB in{static_cast<DWORD>(password.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
  LocalBlob out;
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out.blob))
    throw Exception(Format("Cannot protect the password (error %lu)", GetLastError()));
  return kMarker + vk::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData));
}

std::string UnprotectPassword(const std::string& stored) {
  if (stored.compare(0, kMarkerLength, kMarker) != 0) return stored;
  std::optional<std::string> raw = vk::Base64Decode(std::string_view(stored).substr(kMarkerLength));
  if (!raw || raw->empty()) return "";
  DATA_BLOB in{static_cast<DWORD>(raw->size()), reinterpret_cast<BYTE*>(raw->data())};
  LocalBlob out;
  out.wipe = true;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.blob))
    return "";
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}
