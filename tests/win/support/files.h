// Files and scratch folders for the Windows tests.
#pragma once
#include <string>

// A new empty folder under the temporary folder whose name holds blanks, ending in a backslash;
// removed with its files when the test program ends.
std::string MakeScratchFolder(const std::string& prefix);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
