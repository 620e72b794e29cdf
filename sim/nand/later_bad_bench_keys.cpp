/*
 * Turns three bench-file keys into drive settings: each entry in the setter map is a lambda that
 * parses the value text and returns false when it does not fit. A setter writes to the DriveConfig
 * only after its whole value has parsed, so a rejected value leaves the earlier setting as it was.
 * The lambdas hold the config by reference, so it must outlive the setter map.
 */
#include "sim/nand/later_bad_bench_keys.h"

#include <map>

#include "platform/text.h"
#include "sim/bench_key_text.h"

namespace sim {
namespace {

// A later-bad kind by its word or its table flag byte.
bool ParseLaterKind(const std::string& text, std::uint8_t& flags) {
    static const std::map<std::string, std::uint8_t> kWords = {
        {"erase", 0x14}, {"program", 0x12}, {"read", 0x11},
        {"raid", 0x18},  {"later", 0x10},   {"rdt", 0x40},
    };
    const auto found = kWords.find(platform::ToLowerAscii(text));
    if (found != kWords.end()) {
        flags = found->second;
        return true;
    }
    std::uint64_t value = 0;
    // Text that is no known word is read as a number up to 0xFF. Zero is refused, so an accepted
    // kind has at least one flag bit set.
    if (!ParseNumber(text, 0xFF, value) || value == 0) {
        return false;
    }
    flags = static_cast<std::uint8_t>(value);
    return true;
}

// "ce:block[:kind]" items, the kind erase when none is given.
bool ParseLaterBadList(const std::string& text, std::vector<LaterBadBlock>& out) {
    std::vector<LaterBadBlock> blocks;
    for (const std::string& word : Split(text, " ,\t")) {
        const std::vector<std::string> fields = Split(word, ":");
        std::uint64_t ce = 0, block = 0;
        LaterBadBlock bad;
        // The field count is tested first, because the later operands index fields[0] and
        // fields[1]. With two fields, bad.flags keeps its default; "3:5:read" gives CE 3, block 5,
        // flags 0x11.
        if (fields.size() < 2 || fields.size() > 3 || !ParseNumber(fields[0], 63, ce) ||
            !ParseNumber(fields[1], 0xFFFFFFFFull, block) ||
            (fields.size() == 3 && !ParseLaterKind(fields[2], bad.flags))) {
            return false;
        }
        bad.ce = static_cast<std::uint32_t>(ce);
        bad.block = static_cast<std::uint32_t>(block);
        blocks.push_back(bad);
    }
    // Replaces the earlier list instead of adding to it.
    out = std::move(blocks);
    return true;
}

}  // namespace

void AddLaterBadBenchKeys(BenchKeySetters& setters, DriveConfig& drive) {
    setters["laterbadblocks"] = [&drive](const std::string& v) {
        return ParseLaterBadList(v, drive.laterBadBlocks);
    };
    setters["randomlaterbadperplane"] = [&drive](const std::string& v) {
        std::uint64_t count = 0;
        if (!ParseNumber(v, 0xFFFF, count)) {
            return false;
        }
        drive.randomLaterBadPerPlane = static_cast<std::uint32_t>(count);
        return true;
    };
    setters["smartspareblocks"] = [&drive](const std::string& v) {
        std::uint64_t count = 0;
        if (!ParseNumber(v, 0xFFFFFFFFull, count)) {
            return false;
        }
        drive.smartSpareBlocks = static_cast<std::uint32_t>(count);
        return true;
    };
}

}  // namespace sim
