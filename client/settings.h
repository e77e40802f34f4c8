// The keys of the settings file (settings.ini in the program folder, the main window's
// SettingsFile): one accessor per key, used by every window. Each reads the file afresh; each
// write raises the file's error when the value cannot be stored.
//   [Options] StartUp      the client starts with Windows (default on)
//             AutoConnect  a remembered account connects at start (default off)
//             email        the account's e-mail address
//             pwd          the remembered password, stored protected for the Windows user
//   [Info]    first        set once the first start's welcome has been arranged
//             x<id>        notice <id> is switched off for good
//   [Service] Host         the service's host, instead of the built-in one
#pragma once
#include <string>

class TIniFile;

bool ReadStartUp(const TIniFile& settings);
void WriteStartUp(TIniFile& settings, bool on);

bool ReadAutoConnect(const TIniFile& settings);
void WriteAutoConnect(TIniFile& settings, bool on);

std::string ReadEmail(const TIniFile& settings);
void WriteEmail(TIniFile& settings, const std::string& email);

// The remembered password, in clear. A clear value left by an older version is read as it
// stands; a protected value that cannot be unprotected counts as no remembered password.
std::string ReadRememberedPassword(const TIniFile& settings);
// The empty value is written as it stands; any other password is protected first. A password
// whose protected form is longer than the settings file reads back whole raises an Exception
// and leaves the stored value as it was.
void WriteRememberedPassword(TIniFile& settings, const std::string& password);

// True once the first start has been handled (any value but 0).
bool ReadFirstStartDone(const TIniFile& settings);
void WriteFirstStartDone(TIniFile& settings);

// True when the user switched notice `id` off (any value but 0).
bool ReadNoticeSwitchedOff(const TIniFile& settings, int id);
void WriteNoticeSwitchedOff(TIniFile& settings, int id);

// The host as written, without surrounding spaces; empty when not set.
std::string ReadServiceHost(const TIniFile& settings);
// The service's base address from the host setting; the built-in host when it is not set.
std::string LoadServiceBaseUrl(const TIniFile& settings);
