// The remembered password in the settings file: stored protected for the Windows user, read
// back in clear. A clear value left by an older version is read as it stands; a protected
// value that cannot be unprotected counts as no remembered password.
#pragma once
#include <string>

class TIniFile;

std::string ReadRememberedPassword(const TIniFile& settings);
// The empty value is written as it stands; any other password is protected first. A password
// whose protected form is longer than the settings file reads back whole raises an Exception
// and leaves the stored value as it was.
void WriteRememberedPassword(TIniFile& settings, const std::string& password);
