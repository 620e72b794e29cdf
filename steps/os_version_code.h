// The Windows version code of the station PC (1 NT 4.0 or 95 ... 9 Windows 8 or Server 2012),
// 5 when the program starts. Only the legacy station page's OS name query changes it, and only
// on Windows.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint32_t> gOsVersionCode;
