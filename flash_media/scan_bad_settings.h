// The settings the bad-block scan reads, each section and key named once. Keys the RDT log
// read-out reads as well (Scan_MaxBadPercent, EarlyBad_Spec, Industrial Specification,
// AutoCapacity_DynamicCE_En) are taken from its catalogue, rdt_log_settings.h.
#pragma once

namespace scan_bad_settings {

// param.ini [Options]
inline constexpr char kAutoCapacityEnable[] = "AutoCapacity_Enable";
inline constexpr char kLaterBadSpec[] = "LaterBad_Spec";
inline constexpr char kScanMaxBadPerPlane[] = "MaxBad_Spec_PerPlane";
inline constexpr char kCheckMaxBadPerPlane[] = "max_badblock_perplane";
inline constexpr char kSetSSDSize[] = "SetSSDSize";
inline constexpr char kPercentList[] = "AutoCapacity_MaxBadPercent";
inline constexpr char kPercentListPerCe[] = "AutoCapacity_MaxBadPercent_%dCE";
// param.ini, section of the ReMP station ("05_ReMP")
inline constexpr char kCheckBBT[] = "CheckBBT";

// MPToolSetting.ini [General Info]
inline constexpr char kShowAddresses[] = "Show_ScanBadBlkAddr";

}  // namespace scan_bad_settings
