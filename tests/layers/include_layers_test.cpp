// Every #include of the source tree against the layer table (layer_table.h): a file may include
// headers of its own layer and of the layers below it, never of one above or beside it. An
// #include <...> is held to the same rule when it names a file of the tree; the system's and the
// libraries' headers are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "layer_table.h"
#include "support/source_tree_helpers.h"

namespace {

namespace fs = std::filesystem;
using oxbend_test::LayerViolation;

struct IncludeLine {
    std::string file;     // relative to the source tree
    std::string header;   // as written
    bool angled = false;  // #include <...>
};

// The header an #include line names, and whether in angle brackets; none for any other line.
std::optional<IncludeLine> ParseIncludeLine(const std::string& text) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    std::smatch match;
    if (!std::regex_search(text, match, kInclude)) {
        return std::nullopt;
    }
    const bool angled = match[2].matched;
    return IncludeLine{{}, angled ? match[2].str() : match[1].str(), angled};
}

bool IsBuildOrHidden(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return (!name.empty() && name[0] == '.') || fs::exists(folder / "CMakeCache.txt");
}

std::vector<IncludeLine> ReadIncludeLines(const fs::path& root) {
    std::vector<IncludeLine> lines;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory()) {
            if (IsBuildOrHidden(it->path())) {
                it.disable_recursion_pending();
            }
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (extension != ".h" && extension != ".cpp") {
            continue;
        }
        const std::string file = it->path().lexically_relative(root).generic_string();
        std::ifstream stream(it->path());
        std::string text;
        while (std::getline(stream, text)) {
            if (std::optional<IncludeLine> line = ParseIncludeLine(text)) {
                line->file = file;
                lines.push_back(*line);
            }
        }
    }
    return lines;
}

// The included header's path relative to the source tree, found as the compiler finds it: from
// the tree's root, from tests/ for test files, then (quoted form only) beside the including
// file. Empty when none holds it.
std::string ResolveHeader(const fs::path& root, const IncludeLine& line) {
    std::vector<fs::path> candidates{fs::path(line.header)};
    if (line.file.rfind("tests/", 0) == 0) {
        candidates.push_back(fs::path("tests") / line.header);
    }
    if (!line.angled) {
        candidates.push_back(fs::path(line.file).parent_path() / line.header);
    }
    for (const fs::path& candidate : candidates) {
        if (fs::is_regular_file(root / candidate)) {
            return candidate.lexically_normal().generic_string();
        }
    }
    return {};
}

TEST(Layers, EveryIncludeComesFromTheFilesOwnLayerOrOneBelow) {
    const fs::path root = oxbend_test::SourceFolder();
    const std::vector<IncludeLine> lines = ReadIncludeLines(root);
    ASSERT_GT(lines.size(), 500u) << "the scan of " << root << " found too few #include lines";
    std::vector<std::string> problems;
    for (const IncludeLine& line : lines) {
        const std::string header = ResolveHeader(root, line);
        if (header.empty() && line.angled) {
            continue;  // a header of the system or a library
        }
        const std::string problem =
            header.empty() ? line.file + " includes " + line.header + ", which the tree lacks"
                           : LayerViolation(line.file, header);
        if (!problem.empty()) {
            problems.push_back(problem);
        }
    }
    for (const std::string& problem : problems) {
        ADD_FAILURE() << problem;
    }
}

TEST(Layers, BothIncludeFormsAreRead) {
    struct Case {
        const char* text;
        const char* header;  // null: not an include line
        bool angled;
    };
    const Case cases[] = {
        {"#include \"steps/step_code.h\"", "steps/step_code.h", false},
        {"#include <sim/bench.h>", "sim/bench.h", true},
        {"  #  include <vector>", "vector", true},
        {"#include<QCheckBox>", "QCheckBox", true},
        {"// #include <sim/bench.h>", nullptr, false},
        {"#pragma once", nullptr, false},
    };
    for (const Case& c : cases) {
        const std::optional<IncludeLine> line = ParseIncludeLine(c.text);
        ASSERT_EQ(line.has_value(), c.header != nullptr) << c.text;
        if (line) {
            EXPECT_EQ(line->header, c.header) << c.text;
            EXPECT_EQ(line->angled, c.angled) << c.text;
        }
    }
}

// An angled include of a tree file is found where the compiler finds it and so meets the layer
// check; one the tree lacks is the system's.
TEST(Layers, AngledIncludesOfTheTreeAreResolved) {
    const fs::path root = oxbend_test::SourceFolder();
    EXPECT_EQ(ResolveHeader(root, {"main_page/main_page.cpp", "sim/bench.h", true}), "sim/bench.h");
    EXPECT_EQ(
        ResolveHeader(root, {"tests/steps/x_test.cpp", "support/scripted_device_fake.h", true}),
        "tests/support/scripted_device_fake.h");
    EXPECT_EQ(ResolveHeader(root, {"ui/main.cpp", "vector", true}), "");
    // Angle brackets do not search beside the including file.
    EXPECT_EQ(ResolveHeader(root, {"ui/main.cpp", "station_bench.h", true}), "");
    EXPECT_EQ(ResolveHeader(root, {"ui/main.cpp", "station_bench.h", false}), "ui/station_bench.h");
}

TEST(Layers, UpwardAndSidewaysIncludesAreRefused) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"slot_engine/slot_report.cpp", "tester_link/tester_command.h", true},
        {"slot_engine/slot_report.cpp", "file_formats/crc16.h", true},
        {"slot_engine/slot_report.cpp", "steps/step_code.h", false},
        {"tester_link/port_mapping.cpp", "slot_engine/station_globals.h", false},
        {"tester_link/hubwalk_loader.h", "hubwalk/abi/hubwalk_exports.h", true},
        {"tester_link/hubwalk_loader.h", "hubwalk/Class/ctrl_device.h", false},
        {"steps/identity.cpp", "flash_media/erase_all.h", false},
        {"flash_media/erase_all.cpp", "steps/step_code.h", true},
        {"station_flows/mp_flow.cpp", "flash_media/erase_all.h", true},
        {"ui/station_bench.cpp", "sim/bench.h", true},
        {"ui/main.cpp", "sim/bench.h", false},
        {"ui/station_bench.h", "sim/bench.h", false},
        {"main_page/main_page.cpp", "sim/bench.h", false},
        {"ui/main.cpp", "ui/station_bench.h", true},
        {"steps/identity.cpp", "station_flows/slot_job.h", false},
        {"station_flows/slot_job.cpp", "steps/step_code.h", true},
        {"platform/clock.cpp", "platform/linux/sysfs_root.h", false},
        {"platform/linux/usb_topology.cpp", "platform/linux/sysfs_root.h", true},
        {"tester_link/tester_finder.cpp", "platform/linux/sysfs_root.h", false},
        {"sim/controller/controller.h", "tester_link/unlock_key.h", false},
        {"sim/topology/bench_topology.cpp", "platform/linux/fixtures/usb_fixture_tree.h", true},
        {"file_formats/mp_bin_format.cpp", "steps/flash_id_mask.h", false},
        {"tools/mpbin_pack.cpp", "file_formats/mp_bin_format.h", true},
        {"tests/platform/clock_test.cpp", "sim/bench.h", false},
        {"tests/steps/identity_test.cpp", "sim/bench.h", true},
        {"tests/steps/identity_test.cpp", "tests/support/scratch_folder.h", true},
        {"tests/slot_engine/slot_device_test.cpp", "steps/step_code.h", false},
        {"newfolder/thing.cpp", "platform/clock.h", false},
    };
    for (const Case& c : cases) {
        const std::string problem = LayerViolation(c.file, c.header);
        EXPECT_EQ(problem.empty(), c.allowed) << c.file << " -> " << c.header << ": " << problem;
    }
}

}  // namespace
