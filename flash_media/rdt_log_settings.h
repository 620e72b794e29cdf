// The RDT log read-out's readers of the active product configuration (param.ini); the keys are
// in file_formats/param_ini_keys.h.
#pragma once

#include <cstddef>
#include <string>

#include "file_formats/param_ini_keys.h"
#include "tester_link/link_globals.h"

namespace rdt_settings {

// A number of the active product configuration.
inline int ParamInt(const IniSetting& setting) {
    return ReadIniNumber(gParamIniPath.Get(), setting);
}

// A text of the active product configuration, at most `maxChars` characters.
inline std::string ParamText(const IniSetting& setting, std::size_t maxChars) {
    return ReadIniText(gParamIniPath.Get(), setting, maxChars);
}

}  // namespace rdt_settings
