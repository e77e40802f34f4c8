// A small accessor for the Windows registry: one root, at most one open key at a time.
#pragma once
#include <string>

#include <windows.h>

#include "platform/classes.h"

class TRegistry : public TObject {
public:
  // Keys are opened and created with `access` (full access unless told otherwise).
  explicit TRegistry(REGSAM access = KEY_ALL_ACCESS) : FAccess(access) {}
  ~TRegistry() override { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // HKEY_CURRENT_USER at first; setting it closes the open key.
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY root);
  HKEY CurrentKey() const { return FCurrentKey; }

  // Opens `path` under the root (a leading backslash is allowed), creating the missing keys
  // when `canCreate` is set. On success it replaces the open key; false leaves it as it was.
  bool OpenKey(const std::string& path, bool canCreate);
  void CloseKey();

  bool ValueExists(const std::string& name) const;
  // A REG_SZ (or REG_EXPAND_SZ) value; empty when it is missing. Raises ERegistryException
  // "Invalid data type for '<name>'" for a value of another type.
  std::string ReadString(const std::string& name) const;
  // A REG_DWORD value. Raises ERegistryException "Failed to get data for '<name>'" when it is
  // missing or no key is open, "Invalid data type for '<name>'" for another type.
  int ReadInteger(const std::string& name) const;
  // Write REG_SZ / REG_DWORD, replacing a value of the same name. Raise ERegistryException
  // "Failed to set data for '<name>'" when the write is refused or no key is open.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  // True when the value was there and is now gone; never raises.
  bool DeleteValue(const std::string& name);

private:
  HKEY FRootKey = HKEY_CURRENT_USER;
  HKEY FCurrentKey = nullptr;
  REGSAM FAccess;
};
