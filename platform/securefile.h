// Files that hold a secret in clear for another program: only the system, the administrators
// and the current user may open them.
#pragma once
#include <string>

// Writes `data` as the whole content of `path`, replacing an earlier file in one step. The
// data goes into a new file beside `path` that is created with an access list granting the
// system, the administrators and the current user alone (an earlier file's access list is not
// kept); that file then takes the place of `path`. Raises EFCreateError ("Cannot create file
// "%s". %s", with `path` and the system's reason) when the access list cannot be made or the
// file cannot be created, written or put in place; `path` is then as it was and no copy of
// `data` is left beside it.
void WriteRestrictedFile(const std::string& path, const std::string& data);
