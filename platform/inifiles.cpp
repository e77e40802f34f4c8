#include "platform/inifiles.h"

#include <windows.h>

#include "platform/intparse.h"

namespace {

// The longest value read, without its terminating zero.
constexpr DWORD kMaxValue = TIniFile::MaxValueLength;

bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& def) const {
  char buf[kMaxValue + 1];
  DWORD n = GetPrivateProfileStringA(section.c_str(), ident.c_str(), def.c_str(), buf, sizeof buf,
                                     FFileName.c_str());
  return std::string(buf, n < sizeof buf ? n : kMaxValue);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
  return vk::ParseIniInteger(ReadString(section, ident, "")).value_or(def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  // A line break would end the line and start another key: such a value cannot be stored.
  if (value.find_first_of("\r\n") != std::string::npos) WriteError();

  // The profile functions drop the surrounding spaces of a value, and then one pair of
  // matching quotes around it. A value that itself starts and ends with the same quote gets
  // an extra pair of double quotes, so that it reads back as written.
  std::string text = value;
  std::size_t first = text.find_first_not_of(" \t");
  if (first != std::string::npos) {
    std::size_t last = text.size();
    while (IsBlank(text[last - 1])) --last;
    if (last - first >= 2 && IsQuote(text[first]) && text[last - 1] == text[first])
      text = '"' + text.substr(first, last - first) + '"';
  }

  // The system may let a privileged process write a read-only file; the program must not.
  DWORD attr = GetFileAttributesA(FFileName.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    WriteError();
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), text.c_str(), FFileName.c_str()))
    WriteError();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteError() const {
  throw EIniFileException(Format("Unable to write to %s", FFileName.c_str()));
}
