/*
 * Turns the text values of the RDT bench keys into fields of an RdtLogConfig. AddRdtLogBenchKeys
 * stores one setter per key; a setter parses its text into locals first and writes the config only
 * once the whole value is accepted, so a false return leaves the config as it was. Plain numbers
 * go through Unsigned, lists of colon-separated items through List with an item parser, and the
 * remaining keys through their own lambdas. The setters hold references into the config, so it
 * must outlive them and stay at the same address.
 */
#include "sim/controller/rdt_log_bench_keys.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "sim/bench_key_text.h"

namespace sim {
namespace {

// `maximum` must fit Integer: the cast below would silently drop higher bits. Zero is not refused
// here, so a key that needs a lower limit has its own setter.
template <class Integer>
std::function<bool(const std::string&)> Unsigned(Integer& out, std::uint64_t maximum) {
    return [&out, maximum](const std::string& text) {
        std::uint64_t value = 0;
        if (!ParseNumber(text, maximum, value)) {
            return false;
        }
        out = static_cast<Integer>(value);
        return true;
    };
}

// A fail kind by its word ("erase", "program", ...) or its number.
bool ParseKind(const std::string& text, std::uint8_t& kind) {
    static const std::map<std::string, std::uint8_t> kWords = {
        {"pass", kRdtPass},           {"factory", kRdtFactoryBad}, {"erase", kRdtEraseFail},
        {"program", kRdtProgramFail}, {"read", kRdtReadFail},      {"ecc", kRdtEccOver},
        {"compare", kRdtCompareFail}, {"ff", kRdtAllFF},           {"timeout", kRdtTimeOut},
    };
    // Words match in any letter case; text that is no known word falls through to the number form.
    const auto found = kWords.find(platform::ToLowerAscii(text));
    if (found != kWords.end()) {
        kind = found->second;
        return true;
    }
    // Codes without a word are taken too, as long as they fit the one-byte kind.
    std::uint64_t value = 0;
    if (!ParseNumber(text, 0xFF, value)) {
        return false;
    }
    kind = static_cast<std::uint8_t>(value);
    return true;
}

// A list of items of `minFields` to `maxFields` colon-separated fields, each item parsed by
// `parse`.
template <class Item, class Parse>
std::function<bool(const std::string&)> List(std::vector<Item>& out, std::size_t minFields,
                                             std::size_t maxFields, Parse parse) {
    // `parse` is captured by value because the returned function runs after List has returned;
    // `out` is the config's own vector.
    return [&out, minFields, maxFields, parse](const std::string& text) {
        // Collected apart from `out`, so a bad third item does not leave the first two behind. An
        // accepted value replaces the old list, it does not add to it.
        std::vector<Item> items;
        for (const std::string& word : Split(text, " ,\t")) {
            const std::vector<std::string> fields = Split(word, ":");
            Item item;
            // The field count is tested before `parse` runs, because the item parsers index their
            // required fields without a check.
            if (fields.size() < minFields || fields.size() > maxFields || !parse(fields, item)) {
                return false;
            }
            items.push_back(item);
        }
        out = std::move(items);
        return true;
    };
}

// A field past the end counts as accepted and leaves `value` alone, so the caller's initial value
// is the default of an optional field.
bool Field(const std::vector<std::string>& fields, std::size_t index, std::uint64_t maximum,
           std::uint64_t& value) {
    return index >= fields.size() || ParseNumber(fields[index], maximum, value);
}

// ce:block:kind with an optional "slc": "3:120:erase:slc" gives CE 3, block 120, kRdtEraseFail and
// slc true; without the last field slc is false.
bool ParseLaterBad(const std::vector<std::string>& f, RdtBadBlock& bad) {
    std::uint64_t ce = 0, block = 0;
    if (!Field(f, 0, 31, ce) || !Field(f, 1, 0xFFFF, block) || !ParseKind(f[2], bad.kind)) {
        return false;
    }
    // A fourth field can only be "slc", which is why the field count alone decides the flag below.
    if (f.size() == 4 && platform::ToLowerAscii(f[3]) != "slc") {
        return false;
    }
    bad.ce = static_cast<std::uint32_t>(ce);
    bad.block = static_cast<std::uint32_t>(block);
    bad.slc = f.size() == 4;
    return true;
}

// ce:block:bits, all three required by the List call; the CE may go up to 255 here, not 31 as in
// the other two item parsers.
bool ParseEccBits(const std::vector<std::string>& f, RdtEccBits& entry) {
    std::uint64_t ce = 0, block = 0, bits = 0;
    if (!Field(f, 0, 0xFF, ce) || !Field(f, 1, 0xFFFF, block) || !Field(f, 2, 0xFF, bits)) {
        return false;
    }
    entry = {static_cast<std::uint32_t>(ce), static_cast<std::uint32_t>(block),
             static_cast<std::uint8_t>(bits)};
    return true;
}

// table:ce:block:kind[:cycle[:bits]]. "tlcstl:2:50:ecc:7" gives cycle 7 and 0 error bits; error
// bits can't be given without a cycle before them.
bool ParseSpecial(const std::vector<std::string>& f, RdtSpecialRecord& record) {
    static const std::map<std::string, RdtSpecialTable> kTables = {
        {"tlcstl", RdtSpecialTable::TlcStl},
        {"slcstl", RdtSpecialTable::SlcStl},
        {"tlcbtl", RdtSpecialTable::TlcBtl},
        {"slcbtl", RdtSpecialTable::SlcBtl},
    };
    const auto table = kTables.find(platform::ToLowerAscii(f[0]));
    std::uint64_t ce = 0, block = 0, cycle = 0, bits = 0;
    if (table == kTables.end() || !Field(f, 1, 31, ce) || !Field(f, 2, 0xFFFF, block) ||
        !ParseKind(f[3], record.kind) || !Field(f, 4, 0xFFFF, cycle) ||
        !Field(f, 5, 0xFFFF, bits)) {
        return false;
    }
    record.table = table->second;
    record.ce = static_cast<std::uint32_t>(ce);
    record.block = static_cast<std::uint32_t>(block);
    record.cycle = static_cast<std::uint16_t>(cycle);
    record.errorBits = static_cast<std::uint16_t>(bits);
    return true;
}

bool ParseTemperatures(const std::string& text, std::vector<int>& out) {
    std::vector<int> values;
    for (const std::string& word : Split(text, " ,\t")) {
        int value = 0;
        // from_chars stops at the first character that is no digit, so `end` must reach the word's
        // end: "25C" is refused. A minus sign is taken, a plus sign is not.
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || value < -128 ||
            value > 127) {
            return false;
        }
        values.push_back(value);
    }
    // Unlike the List keys, an empty list is refused and the previous temperatures stay.
    if (values.empty()) {
        return false;
    }
    out = std::move(values);
    return true;
}

// Keeps two cases apart: "off" leaves sdrResults without a value, "none" gives it an empty list.
bool ParseSdr(const std::string& text, RdtLogConfig& rdt) {
    const std::string lower = platform::ToLowerAscii(platform::Trim(text));
    if (lower == "off") {
        rdt.sdrResults.reset();
        return true;
    }
    std::vector<std::uint8_t> results;
    if (lower != "none") {
        for (const std::string& word : Split(lower, " ,\t")) {
            if (word != "pass" && word != "fail" && word != "unknown") {
                return false;
            }
            // "pass fail unknown" becomes 0, 1, 2; other words were refused above.
            results.push_back(word == "pass" ? 0 : word == "fail" ? 1 : 2);
        }
    }
    rdt.sdrResults = std::move(results);
    return true;
}

}  // namespace

void AddRdtLogBenchKeys(BenchKeySetters& s, RdtLogConfig& rdt) {
    s["rdtmarks"] = [&rdt](const std::string& v) {
        const std::string lower = platform::ToLowerAscii(v);
        if (lower != "none" && lower != "start" && lower != "end" && lower != "both") {
            return false;
        }
        // Both marks are set on each call, so "start" also clears an end mark set earlier.
        rdt.startMark = lower == "start" || lower == "both";
        rdt.endMark = lower == "end" || lower == "both";
        return true;
    };
    // "none" removes the code, which differs from giving code 0.
    s["rdtresult"] = [&rdt](const std::string& v) {
        std::uint64_t code = 0;
        if (platform::ToLowerAscii(v) == "none") {
            rdt.resultCode.reset();
            return true;
        }
        if (!ParseNumber(v, 0xFF, code)) {
            return false;
        }
        rdt.resultCode = static_cast<std::uint8_t>(code);
        return true;
    };
    s["rdtloops"] = Unsigned(rdt.loops, 0xFF);
    s["rdtfastpageloops"] = Unsigned(rdt.fastPageLoops, 0xFF);
    s["rdtcycles"] = Unsigned(rdt.cycles, 0xFF);
    s["rdtstepspercycle"] = Unsigned(rdt.stepsPerCycle, 16);
    s["rdttemperatures"] = [&rdt](const std::string& v) {
        return ParseTemperatures(v, rdt.temperatures);
    };
    s["rdtsensors"] = [&rdt](const std::string& v) {
        std::uint64_t sensors = 0;
        // Zero is refused separately because ParseNumber is only given an upper limit.
        if (!ParseNumber(v, 6, sensors) || sensors == 0) {
            return false;
        }
        rdt.sensors = static_cast<std::uint32_t>(sensors);
        return true;
    };
    s["rdtstepms"] = Unsigned(rdt.stepMs, 0xFFFFFFFF);
    // The minimum counts here and below guarantee the fields the parsers index directly: f[2] for
    // this key, f[0] and f[3] for rdtspecial. Lowering one would read past the vector.
    s["rdtlaterbad"] = List(rdt.laterBad, 3, 4, ParseLaterBad);
    s["rdteccbits"] = List(rdt.eccBits, 3, 3, ParseEccBits);
    s["rdtspecial"] = List(rdt.special, 4, 6, ParseSpecial);
    s["rdtsdr"] = [&rdt](const std::string& v) { return ParseSdr(v, rdt); };
    s["rdtsdrms"] = Unsigned(rdt.sdrMs, 0xFFFFFFFF);
}

}  // namespace sim
