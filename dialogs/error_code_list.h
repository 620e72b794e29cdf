// The error-code list the operator reads: .\Configuration\System\ErrorCodeList.txt, kept by hand
// beside the program. Every line is a row (blank lines too): code, description and other,
// separated by tabs. It is independent of the slot engine's own error-code map.
#pragma once

#include <array>
#include <string>
#include <vector>

inline constexpr char kErrorCodeListPath[] = ".\\Configuration\\System\\ErrorCodeList.txt";

using ErrorCodeRow = std::array<std::string, 3>;  // code, description, other

// The rows of a list file, in file order; nothing for a missing file. A line is read 254
// characters at a time, so a longer line goes on as the next row.
std::vector<ErrorCodeRow> ReadErrorCodeList(const std::string& path = kErrorCodeListPath);
