/*
 * Turns a password into marked base64 text and back, with crypt32 loaded at first use. Protecting
 * encrypts and then encodes; unprotecting checks the marker, decodes and then decrypts. Both
 * directions keep the system's output in a LocalBlob, so it is freed on every way out, a throw
 * included.
 */
#include "platform/protect.h"

#include <windows.h>
#include <wincrypt.h>

#include "platform/base64.h"
#include "platform/classes.h"

namespace {

constexpr char kMarker[] = "dpapi:";
// sizeof counts the terminating zero: 7 - 1 = 6 characters.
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

// The data protection functions, looked up in the system's crypt32 at their first call: most
// starts never need them, and the library is large.
using ProtectFn = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                                DWORD, DATA_BLOB*);
using UnprotectFn = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID,
                                  CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);

// The module is deliberately left loaded on success, because the callers keep the returned pointer
// in a static. A full path keeps the library search order out of the lookup.
template <class Fn> Fn Crypt32Function(const char* name) {
  char system[MAX_PATH];
  UINT n = GetSystemDirectoryA(system, sizeof system);
  if (n == 0 || n >= sizeof system) return nullptr;
  HMODULE m = LoadLibraryA((std::string(system, n) + "\\crypt32.dll").c_str());
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

BOOL CallProtect(DATA_BLOB* in, DATA_BLOB* out) {
  static ProtectFn fn = Crypt32Function<ProtectFn>("CryptProtectData");
  if (!fn) return FALSE;  // GetLastError tells why the library or function is missing
  return fn(in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out);
}

BOOL CallUnprotect(DATA_BLOB* in, DATA_BLOB* out) {
  // The lookup runs once; its result, null included, serves the later calls.
  static UnprotectFn fn = Crypt32Function<UnprotectFn>("CryptUnprotectData");
  if (!fn) return FALSE;
  return fn(in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out);
}

} // namespace

std::string ProtectPassword(const std::string& password) {
  if (password.empty()) return "";
  DATA_BLOB in{static_cast<DWORD>(password.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
  LocalBlob out;
  if (!CallProtect(&in, &out.blob))
    throw Exception(Format("Cannot protect the password (error %lu)", GetLastError()));
  return kMarker + vk::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData));
}

std::string UnprotectPassword(const std::string& stored) {
  // A value shorter than the marker compares unequal too, so "dpa" comes back unchanged.
  if (stored.compare(0, kMarkerLength, kMarker) != 0) return stored;
  std::optional<std::string> raw = vk::Base64Decode(std::string_view(stored).substr(kMarkerLength));
  if (!raw || raw->empty()) return "";
  DATA_BLOB in{static_cast<DWORD>(raw->size()), reinterpret_cast<BYTE*>(raw->data())};
  LocalBlob out;
  // This output is clear text, unlike the one in ProtectPassword. The returned string is copied
  // from it before the destructor wipes it.
  out.wipe = true;
  if (!CallUnprotect(&in, &out.blob))
    return "";
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}
