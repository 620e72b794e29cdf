// What the legacy station page tells of the station PC: the first network adapter's MAC address
// as plain hexadecimal text and its IP addresses, the name of the operating system (which sets
// gOsVersionCode on Windows) and the processor's brand string.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_version.h"

class CNetAdapterInfo;

// Twelve upper-case hexadecimal digits; empty when there is no adapter.
std::string GetPcMacText();
std::string GetPcMacText(const CNetAdapterInfo& adapters);
// The adapter's IP addresses, "\r\n" between them.
std::string GetIpText();

// The name of the operating system; empty when its version cannot be read. On Windows the
// version table names it and sets gOsVersionCode (a version the table does not name leaves the
// code alone); another system gives its own name and leaves the code alone.
std::string GetOsName();
// The table: the name of a version, and its code in `code` when the table gives one.
std::string OsNameOfVersion(const platform::OsVersionInfo& version, std::uint32_t& code);

// The processor brand string, untrimmed; empty when the processor reports none.
std::string GetCpuBrand();

// The processor identification instruction: leaf in A, sub-leaf (0 for CpuId) in C; the
// result registers A, B, C, D go to `out`. A null `out` does nothing.
void CpuId(std::uint32_t leaf, std::uint32_t* out);
void CpuIdEx(std::uint32_t leaf, std::uint32_t subLeaf, std::uint32_t* out);
