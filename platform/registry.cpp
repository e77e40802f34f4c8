/*
 * Reads, writes and deletes values through the one registry key that OpenKey last opened. Without
 * an open key the existence test, the string read and the delete answer false or empty, while the
 * integer read and both writes raise. Exceptions are raised through Fail, which puts the value's
 * name into the message.
 */
#include "platform/registry.h"

#include <vector>

namespace {

[[noreturn]] void Fail(const char* fmt, const std::string& name) {
  throw ERegistryException(Format(fmt, name.c_str()));
}

} // namespace

void TRegistry::SetRootKey(HKEY root) {
  // The open key lies under the old root, so it must not outlive the change.
  CloseKey();
  FRootKey = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  std::string sub = path;
  if (!sub.empty() && sub[0] == '\\') sub.erase(0, 1);
  HKEY key = nullptr;
  LONG rc = canCreate
      ? RegCreateKeyExA(FRootKey, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess,
                        nullptr, &key, nullptr)
      : RegOpenKeyExA(FRootKey, sub.c_str(), 0, FAccess, &key);
  if (rc != ERROR_SUCCESS) return false;
  // The new handle waits in a local until here; closing earlier would lose the current key when
  // the open fails.
  CloseKey();
  FCurrentKey = key;
  return true;
}

void TRegistry::CloseKey() {
  if (FCurrentKey) RegCloseKey(FCurrentKey);
  // Null makes a second call, such as the destructor's, do nothing.
  FCurrentKey = nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const {
  return FCurrentKey && RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, nullptr, nullptr,
                                         nullptr) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!FCurrentKey) return "";
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return "";
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for '%s'", name);
  // The value may change between the two calls: ask again while the buffer is too small.
  std::vector<char> buf;
  do {
    // The extra byte keeps the buffer from being empty for a value of size 0, since a null data
    // pointer would only ask for the size. After ERROR_MORE_DATA, size holds the needed length for
    // the next round.
    buf.resize(size + 1);
    size = static_cast<DWORD>(buf.size());
    rc = RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(buf.data()), &size);
  } while (rc == ERROR_MORE_DATA);
  if (rc != ERROR_SUCCESS) Fail("Failed to get data for '%s'", name);
  // The value may also have changed its type since the first query.
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for '%s'", name);
  // Stored data need not end with a zero; the text ends at the first one.
  std::string s(buf.data(), size);
  std::size_t end = s.find('\0');
  if (end != std::string::npos) s.resize(end);
  return s;
}

int TRegistry::ReadInteger(const std::string& name) const {
  if (!FCurrentKey) Fail("Failed to get data for '%s'", name);
  DWORD type = 0, data = 0, size = sizeof data;
  LONG rc = RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(&data), &size);
  if (rc == ERROR_FILE_NOT_FOUND) Fail("Failed to get data for '%s'", name);
  // A longer value of another type, such as a string, does not fit the four bytes and gives
  // ERROR_MORE_DATA. Testing the type first lets it be reported as a wrong type, not as a failed
  // read.
  if ((rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) && type != REG_DWORD)
    Fail("Invalid data type for '%s'", name);
  // A value marked REG_DWORD can still hold fewer than four bytes.
  if (rc != ERROR_SUCCESS || size != sizeof data) Fail("Failed to get data for '%s'", name);
  return static_cast<int>(data);
}

// The terminating zero is stored as well, so "abc" takes 4 bytes.
void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!FCurrentKey ||
      RegSetValueExA(FCurrentKey, name.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    Fail("Failed to set data for '%s'", name);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF, and ReadInteger casts it back to
  // -1.
  DWORD data = static_cast<DWORD>(value);
  if (!FCurrentKey ||
      RegSetValueExA(FCurrentKey, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                     sizeof data) != ERROR_SUCCESS)
    Fail("Failed to set data for '%s'", name);
}

bool TRegistry::DeleteValue(const std::string& name) {
  return FCurrentKey && RegDeleteValueA(FCurrentKey, name.c_str()) == ERROR_SUCCESS;
}
