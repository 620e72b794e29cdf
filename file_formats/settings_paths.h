// Paths of the station's fixed settings files, in the Windows form the system keeps (mapped to
// the host at the file boundary by ToHostPath).
#pragma once

// The station settings file: [General Info] TestStation, Language, FlashTypeFile, VL_U2A, ...
inline constexpr const char kMPToolSettingPath[] = ".\\Configuration\\System\\MPToolSetting.ini";

// The product configuration used until the operator picks another one.
inline constexpr const char kDefaultParamIniPath[] = ".\\param.ini";

// The folder of the flash map files (one per flash kind, its CE types as sections), ending in
// a backslash.
inline constexpr const char kFlashMapFolder[] = ".\\Configuration\\Flash Map Cfg\\";
