// The edit lock's code: .\Configuration\System\Password.cfg holds four code characters at bytes
// 1, 3, 5 and 7 (the bytes between are filler). The program only reads the file.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char kPasswordFilePath[] = ".\\Configuration\\System\\Password.cfg";

// True when the first four typed characters equal the file's code characters exactly (letter
// case counts; typed or file positions that are missing count as zero bytes). A file that cannot
// be read makes every code fail.
bool CheckEditLockCode(std::string_view typed, const std::string& passwordFile = kPasswordFilePath);
