// The engine's credentials file (OpenVPN\pass.txt in the program folder).
#pragma once
#include <string>

namespace vk {

// Path of the credentials file for a program folder that ends with a backslash.
std::string CredentialsFilePath(const std::string& programFolder);

// Writes the file whole, replacing an earlier one in one step: the e-mail address and the
// password, each on a line of its own ended by CR LF, exactly as given. Only the system, the
// administrators and the current user may open it. Raises EFCreateError ("Cannot create file
// "%s". %s") when the file cannot be created with that restriction, or when the e-mail address
// or the password holds a line break; nothing is written then.
void WriteCredentialsFile(const std::string& programFolder, const std::string& email,
                          const std::string& password);

} // namespace vk
