// The flash database, .\Configuration\System\FlashInfo.ini: [General Info] TotalCount (the
// number of list entries including the built-in "Unknown" entry 0) and one section per flash,
// [Flh_1] onward ("Flh_%d").
#pragma once

#include "file_formats/ini_setting.h"

namespace flash_info {

inline constexpr const char kPath[] = ".\\Configuration\\System\\FlashInfo.ini";
// The same file as the folder of the program file holds it.
inline constexpr const char kProgramRelativePath[] = "\\Configuration\\System\\FlashInfo.ini";
inline constexpr const char kSectionFormat[] = "Flh_%d";

inline constexpr IniSetting kTotalCount{"General Info", "TotalCount"};

// Keys of a [Flh_<n>] section (the section is the reader's).
inline constexpr const char kNumber[] = "Flh_Number";
inline constexpr const char kType[] = "Flh_Type";
inline constexpr const char kMakeCode[] = "Flh_MakeCode";
inline constexpr const char kCapacity[] = "Flh_Capacity";
inline constexpr const char kMPBinType[] = "Flh_MPBinType";
inline constexpr const char kRDTBinType[] = "Flh_RDTBinType";
inline constexpr const char kID[] = "Flh_ID";
inline constexpr const char kPartNo[] = "Flh_PartNo";
inline constexpr const char kTLCECC[] = "Flh_TLCECC";
inline constexpr const char kSLCECC[] = "Flh_SLCECC";
inline constexpr const char kTLCTestLoop[] = "Flh_TLCTestLoop";
inline constexpr const char kSLCTestLoop[] = "Flh_SLCTestLoop";
inline constexpr const char kMaxBadPercent[] = "Flh_MaxBadPercent";
inline constexpr const char kRDTMaxBadPercent[] = "Flh_RDTMaxBadPercent";
inline constexpr const char kID2[] = "Flh_ID2";

}  // namespace flash_info
