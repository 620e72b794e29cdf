// The product-configuration (param.ini) sections and keys the RDT log read-out reads, each named
// once, and the reader of their integer values.
#pragma once

#include <string>

#include "platform/profile.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"

namespace rdt_settings {

inline constexpr char kOptions[] = "Options";
inline constexpr char kRdt[] = "RDT";
inline constexpr char kDeviceInfo[] = "Device Info";
inline constexpr char kBarcode[] = "BardCode Setting";

// [Options]
inline constexpr char kDynamicCe[] = "AutoCapacity_DynamicCE_En";
inline constexpr char kSkipStatusCheck[] = "Skip_RDT_Status_Check";
inline constexpr char kStlLimit[] = "STL_LaterBad_Spec";
inline constexpr char kBtlLimit[] = "BTL_LaterBad_Spec";
inline constexpr char kSpecialTestCheckEcc[] = "SpecialTest_CheckECC";
inline constexpr char kMaxBadPercent[] = "Scan_MaxBadPercent";
inline constexpr char kEarlyBadSpec[] = "EarlyBad_Spec";
inline constexpr char kEarlyBadSpecPercent[] = "EarlyBad_Spec_Percent";
inline constexpr char kUsePartialSize[] = "Use Partial Size";
inline constexpr char kSkipBadSpecByFw[] = "skip_BadSpec_byFW";
inline constexpr char kTotalLaterBadSpec[] = "Total_LaterBad_Spec";
// [Device Info]
inline constexpr char kIndustrialSpec[] = "Industrial Specification";
// [RDT]
inline constexpr char kTimeOutLimit[] = "TimeOutLimit_VL";
inline constexpr char kSkipDram[] = "skip_DRAM";
inline constexpr char kStartWaitTime[] = "start_wait_time";
// [BardCode Setting]
inline constexpr char kSerialFromLog[] = "GetSN_From_SelfBNLog";

// An integer of the active product configuration.
inline int ParamInt(const char* section, const char* key, int def) {
    return platform::GetProfileInt(gParamIniPath.Get(), section, key, def);
}

// A text of the active product configuration, at most `maxChars` characters.
inline std::string ParamText(const char* section, const char* key, std::size_t maxChars) {
    return platform::GetProfileString(gParamIniPath.Get(), section, key, "", maxChars);
}

}  // namespace rdt_settings
