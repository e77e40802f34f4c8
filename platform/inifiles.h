// The settings file: a Windows INI file read and written through the system's profile
// functions. Nothing is kept in memory, so a value written is what the next read sees.
#pragma once
#include <string>

#include "platform/classes.h"

class TIniFile : public TObject {
public:
  // `fileName` is the file's full path; the file is created by the first write.
  explicit TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

  const std::string& FileName() const { return FFileName; }

  // The longest value that ReadString gives back whole.
  static constexpr std::size_t MaxValueLength = 2047;

  // The value's text without its surrounding spaces, at most 2047 characters of it; the
  // default when the file, the section or the key is missing. Names ignore case.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& def) const;
  // The value read by vk::ParseIniInteger; the default for a missing key or other text.
  int ReadInteger(const std::string& section, const std::string& ident, int def) const;
  // ReadInteger with 1 or 0 as the default; every value but 0 is true.
  bool ReadBool(const std::string& section, const std::string& ident, bool def) const;

  // Writes raise EIniFileException ("Unable to write to <path>") when the value cannot be
  // stored; the file is then left as it was.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
  [[noreturn]] void WriteError() const;

  std::string FFileName;
};
