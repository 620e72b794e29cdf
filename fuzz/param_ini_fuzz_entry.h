// One fuzz input through the Set Param page's param.ini reader: the libFuzzer target
// (param_ini_fuzzer.cpp) and the corpus test (tests/set_param/param_ini_corpus_test.cpp) share
// it. The input is the file; the page's controls are a table without a window. False when a list is
// left on a position outside its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "set_param/set_param_controls.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "tester_link/link_globals.h"

namespace param_ini_fuzz {

// `file` is the Windows path text the input is written to and read from.
inline bool FuzzParamIniReader(const std::uint8_t* data, std::size_t size,
                               const std::string& file) {
    if (!platform::WriteWholeFile(file,
                                  std::string_view(reinterpret_cast<const char*>(data), size))) {
        return true;
    }
    const std::string previous = gParamIniPath.Get();
    gParamIniPath.Set(file);
    ControlStateTable controls;
    SetParamLogic logic(controls);
    logic.ReadParamIni();
    gParamIniPath.Set(previous);
    bool ok = true;
    for (const int id : {set_param_ids::kStationList, set_param_ids::kControllerList,
                         set_param_ids::kSataSpeedList, set_param_ids::kDeviceTypeList,
                         set_param_ids::kFlashList}) {
        const int position = controls.ListPos(id);
        ok = ok && position >= -1 && position < static_cast<int>(controls.ListItems(id).size());
    }
    return ok;
}

}  // namespace param_ini_fuzz
