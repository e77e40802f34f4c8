// The remembered password, kept in the settings file in a form that only the same Windows
// user on the same machine can turn back into the password.
#pragma once
#include <string>

// Stored form: "dpapi:" followed by the base64 text of the blob that the system's per-user
// data protection (CryptProtectData, no prompt) makes of the password. The "dpapi:" marker
// tells a protected value from a clear password left by an older version.
// The empty password stays empty. Raises Exception when the system refuses to protect.
std::string ProtectPassword(const std::string& password);

// The password in a stored value: a value without the marker is a clear password and comes
// back unchanged; a marked value that cannot be unprotected (damaged text, another user or
// machine) gives the empty text, that is, no remembered password.
std::string UnprotectPassword(const std::string& stored);
