// The program's single-byte text (the system code page) as UTF-16, for the calls that take it.
#pragma once
#include <string>
#include <string_view>

std::wstring WideFromAnsi(std::string_view text);
