// The layers of the source tree, lowest first, and which folders each may include from: its own
// and those of the layers below it (`below` names the next lower ones; what lies under them
// follows). The build links the same order (the top CMakeLists.txt and tests/CMakeLists.txt).
//
// A file belongs to the deepest folder of the table that holds it; a header it includes belongs
// to a folder the same way. An entry may also name one file, which then has a reach of its own
// apart from its folder's. A folder missing from the table is an error, so a new folder is placed
// in the order before its first file lands.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace oxbend_test {

struct LayerFolder {
    std::string folder;
    std::vector<std::string> below;
    // The shared test helpers reach whatever layer the helper needs, but a test folder that
    // includes a helper gains none of that reach: its program links what it tests.
    bool reachStopsHere = false;
};

inline const std::vector<LayerFolder>& LayerTable() {
    static const std::vector<LayerFolder> table = {
        // The portable platform interfaces and bodies; the back end of a system sits in a
        // folder of its own above them, its fixtures above that.
        {"platform", {}},
        {"platform/linux", {"platform"}},
        {"platform/linux/fixtures", {"platform/linux"}},
        // Hubwalk: the record and export names the station includes, and the library itself.
        {"hubwalk/abi", {}},
        {"hubwalk", {"hubwalk/abi", "platform"}},
        // The station, lowest first.
        {"file_formats", {"platform"}},
        {"tester_link", {"file_formats", "hubwalk/abi"}},
        // The steps' field groups are plain data the slot context inherits: a layer below the
        // slot engine, kept beside the slot context.
        {"slot_engine/fields", {}},
        {"slot_engine", {"tester_link", "slot_engine/fields"}},
        {"steps", {"slot_engine"}},
        // The flash-media steps build on the steps' codes, texts and info-block layout.
        {"flash_media", {"steps"}},
        {"station_flows", {"flash_media"}},
        // The window: the application, the sheet and what every page shares, over the station.
        {"ui", {"station_flows"}},
        // The one way from the window to the simulator: the factory of the bench OXBEND_BENCH
        // names.
        {"ui/station_bench.cpp", {"ui", "sim"}},
        // The report list, the block map and the small widgets the pages are built from.
        {"ui/widgets", {"ui"}},
        // The operator dialogs (serial numbers, test message, flash ID, password, error codes).
        {"dialogs", {"ui"}},
        // The main page and the Set Param page with its param.ini writer and reader.
        {"main_page", {"dialogs", "ui/widgets"}},
        {"set_param", {"dialogs", "ui/widgets"}},
        // The result pages: the block map and the widgets they open.
        {"result_pages", {"ui/widgets"}},
        // The legacy station page and its dialogs.
        {"legacy_page", {"ui/widgets"}},
        // The simulated bench: the platform and the back end's sysfs fixtures only.
        {"sim", {"platform/linux/fixtures"}},
        // Programs built beside the station: the image packer, the error-code list writer.
        {"tools", {"file_formats", "slot_engine"}},
        {"util_lib", {"platform"}},
        // The fuzz targets: the RDT log scanners, the Set Param page's image checks and
        // param.ini reader, the result pages' report parsers, BBT.txt, the spreadsheet's text
        // kind and the legacy page's Base64.
        {"fuzz", {"flash_media", "set_param", "result_pages", "legacy_page", "util_lib"}},
        {"benchmarks", {"sim", "station_flows", "util_lib", "tests/support"}},
        // Tests: each folder what its test program links, and the shared test helpers.
        {"tests/support", {"sim", "station_flows"}, true},
        {"tests/layers", {"tests/support"}},
        {"tests/platform", {"platform/linux/fixtures", "tests/support"}},
        {"tests/file_formats", {"file_formats", "tests/support"}},
        {"tests/hubwalk", {"hubwalk", "platform/linux/fixtures", "tests/support"}},
        {"tests/sim", {"sim", "tester_link", "tests/support"}},
        {"tests/tester_link", {"tester_link", "sim", "tests/support"}},
        {"tests/slot_engine", {"slot_engine", "sim", "tests/support"}},
        {"tests/steps", {"steps", "sim", "tests/support"}},
        {"tests/flash_media", {"flash_media", "fuzz", "sim", "tests/steps", "tests/support"}},
        {"tests/station_flows", {"station_flows", "sim", "tests/support"}},
        {"tests/util_lib", {"util_lib", "fuzz", "tests/support"}},
        // The window's own pages and dialogs share one GUI test program and application object.
        {"tests/ui",
         {"ui", "main_page", "set_param", "dialogs", "legacy_page", "fuzz", "sim", "tests/support"}},
        // The main page's, Set Param's and the dialogs' tests build into the window's test
        // program; each folder reaches its own code and the window's fixtures.
        {"tests/main_page", {"main_page", "sim", "tests/ui", "tests/support"}},
        {"tests/set_param", {"set_param", "fuzz", "sim", "tests/ui", "tests/support"}},
        {"tests/dialogs", {"dialogs", "sim", "tests/ui", "tests/support"}},
        // The widgets' tests run in the GUI tests' application object; the block map reads
        // reports of the flash-media read-out.
        {"tests/widgets", {"ui/widgets", "tests/ui", "tests/flash_media", "tests/support"}},
        // The result pages end to end on the bench fixtures of the flash-media tests.
        {"tests/result_pages",
         {"result_pages", "fuzz", "tests/ui", "tests/flash_media", "tests/support"}},
        {"tests/legacy_page", {"legacy_page", "fuzz", "tests/ui", "tests/support"}},
        // The built station program, started as a process.
        {"tests/startup", {"platform", "tests/support"}},
    };
    return table;
}

// The table's entry that holds `path` (relative to the source tree, "/" separated): the entry
// naming the file itself, else the longest folder that is a prefix of it; empty when none is.
inline std::string LayerFolderOf(const std::string& path) {
    std::string best;
    for (const LayerFolder& layer : LayerTable()) {
        const std::string& folder = layer.folder;
        if (path == folder) {
            return folder;
        }
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/' && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

// Every folder a file of `folder` may include from: itself and all that lies below it.
inline std::set<std::string> IncludableFolders(const std::string& folder) {
    std::map<std::string, const LayerFolder*> byName;
    for (const LayerFolder& layer : LayerTable()) {
        byName[layer.folder] = &layer;
    }
    std::set<std::string> reached;
    std::vector<std::string> open{folder};
    while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        if (!reached.insert(next).second || byName.count(next) == 0 ||
            (next != folder && byName[next]->reachStopsHere)) {
            continue;
        }
        for (const std::string& lower : byName[next]->below) {
            open.push_back(lower);
        }
    }
    return reached;
}

// Why a file at `file` may not include the header at `header` (both relative to the source
// tree); empty when it may.
inline std::string LayerViolation(const std::string& file, const std::string& header) {
    const std::string from = LayerFolderOf(file);
    if (from.empty()) {
        return file + " lies in a folder that has no layer";
    }
    const std::string to = LayerFolderOf(header);
    if (to.empty()) {
        return file + " includes " + header + ", which lies in a folder that has no layer";
    }
    if (IncludableFolders(from).count(to) == 0) {
        return file + " (" + from + ") includes " + header + " from " + to +
               ", which does not lie below it";
    }
    return {};
}

}  // namespace oxbend_test
