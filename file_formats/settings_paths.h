// Paths of the station's fixed settings files, in the Windows form the system keeps (mapped to
// the host at the file boundary by ToHostPath).
#pragma once

// The station settings file: [General Info] TestStation, Language, FlashTypeFile, VL_U2A, ...
inline constexpr const char kMPToolSettingPath[] = ".\\Configuration\\System\\MPToolSetting.ini";

// The product configuration used until the operator picks another one.
inline constexpr const char kDefaultParamIniPath[] = ".\\param.ini";
