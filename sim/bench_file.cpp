/*
 * Turns the sections and keys of a bench file into a checked BenchConfig. ReadBenchFile settles
 * the [Bench] keys first, then builds each slot in layers: values made from the slot number, the
 * [Defaults] entries, and last the slot's own section, so a later layer overrides an earlier one.
 * ApplyEntries looks each key up in a table of setters that write straight into the slot being
 * built. A setter refuses a value by returning false, and a string shared with the table may carry
 * the reason. The first refusal ends the reading, so a caller gets a whole configuration or
 * nothing.
 */
#include "sim/bench_file.h"

#include <cctype>
#include <functional>
#include <limits>
#include <map>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "sim/bench.h"
#include "sim/bench_key_text.h"
#include "sim/controller/rdt_log_bench_keys.h"
#include "sim/nand/later_bad_bench_keys.h"
#include "sim/topology/bench_topology.h"

namespace sim {
namespace {

using Entries = std::map<std::string, std::string>;  // lower-case key -> value

// Keys are folded to lower case, which is why the setter tables spell theirs that way. A key that
// comes twice, or differs only in case, keeps its last value. The map hands entries on in key
// order rather than file order, so "Fault10" is applied before "Fault2".
Entries ReadSection(const std::string& path, const std::string& section) {
    Entries entries;
    for (const auto& [key, value] : platform::GetProfileSection(path, section)) {
        entries[platform::ToLowerAscii(key)] = value;
    }
    return entries;
}

// A decimal or "0x" hexadecimal number from `minimum` to `maximum`; a number too long for 64
// bits is out of range like any other.
template <class Integer>
bool SetNumber(const std::string& text, Integer& out, std::uint64_t maximum,
               std::uint64_t minimum = 0) {
    // Parsing into a local leaves `out` as it was when the text is refused. `maximum` must fit
    // Integer, because the cast below would silently cut off a larger value.
    std::uint64_t value = 0;
    if (!ParseNumber(text, maximum, value) || value < minimum) {
        return false;
    }
    out = static_cast<Integer>(value);
    return true;
}

std::string RangeText(std::uint64_t minimum, std::uint64_t maximum) {
    // The casts match %llu, since std::uint64_t need not be unsigned long long.
    return platform::Format("a number from %llu to %llu", static_cast<unsigned long long>(minimum),
                            static_cast<unsigned long long>(maximum));
}

// A number key: out of range (or no number) is refused with the key's range in `why`.
template <class Integer>
std::function<bool(const std::string&)> Number(
    Integer& out, std::string& why, std::uint64_t minimum = 0,
    std::uint64_t maximum = static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
    // The setter keeps references to the field and to `why`, so both must outlive it; the limits
    // are copied. With the default limits a std::uint8_t field takes 0 to 255, and a signed field
    // takes 0 up to its largest value, as a minus sign does not parse.
    return [&out, &why, minimum, maximum](const std::string& text) {
        if (SetNumber(text, out, maximum, minimum)) {
            return true;
        }
        why = RangeText(minimum, maximum);
        return false;
    };
}

std::function<bool(const std::string&)> Flag(bool& out) {
    return [&out](const std::string& text) {
        // Just the texts "0" and "1" count; "true" or "01" is refused. No reason is left, so the
        // error message ends after the key.
        if (text != "0" && text != "1") {
            return false;
        }
        out = text == "1";
        return true;
    };
}

std::function<bool(const std::string&)> Text(std::string& out) {
    // Takes every text, the empty one too. ReadBenchFile relies on that for the bridge's serial
    // and USB port, where empty asks for a made-up value.
    return [&out](const std::string& text) {
        out = text;
        return true;
    };
}

// The items of a list value, separated by commas or blanks.
std::vector<std::string> Words(const std::string& text) {
    // Split drops empty items, so "1, 2" gives two words and a blank value gives none; each list
    // parser decides whether an empty list is valid.
    return Split(text, " ,\t");
}

bool ParseFlashId(const std::string& text, std::array<std::uint8_t, 8>& id) {
    const auto words = Words(text);
    if (words.size() != 7 && words.size() != 8) {
        return false;
    }
    // With seven words given, the eighth byte stays 0 from this fill. It also means that a refused
    // value has already wiped the old ID.
    id.fill(0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint64_t byte = 0;
        // Words are bare hexadecimal, so "98" is 0x98. The length test refuses "098", which would
        // otherwise pass as a value within 0xFF.
        if (words[i].size() > 2 || !ParseNumber("0x" + words[i], 0xFF, byte)) {
            return false;
        }
        id[i] = static_cast<std::uint8_t>(byte);
    }
    return true;
}

// Builds the mask bit by bit: "0, 2, 5" gives 1 + 4 + 32 = 0x25. A position named twice sets the
// same bit again and does no harm.
bool ParseCePositions(const std::string& text, std::uint64_t& mask) {
    mask = 0;
    for (const std::string& word : Words(text)) {
        unsigned position = 0;
        // The limit of 63 also keeps the shift below within the 64 bits of the mask.
        if (!SetNumber(word, position, 63)) {
            return false;
        }
        mask |= 1ull << position;
    }
    // An empty list is refused, because a mask of 0 has its own meaning in DriveConfig: spread the
    // CEs over the channels.
    return mask != 0;
}

// Each item is "ce:block", so "0:12 3:0x40" gives block 12 of CE 0 and block 64 of CE 3. The list
// is cleared first: a slot's own value replaces the one from [Defaults], and an empty value leaves
// no blocks. The numbers are not compared with the slot's geometry here.
bool ParseBadBlocks(const std::string& text, std::vector<BadBlock>& list) {
    list.clear();
    for (const std::string& word : Words(text)) {
        const auto colon = word.find(':');
        BadBlock bad;
        if (colon == std::string::npos || !SetNumber(word.substr(0, colon), bad.ce, 63) ||
            !SetNumber(word.substr(colon + 1), bad.block, 0xFFFFFFFFull)) {
            return false;
        }
        list.push_back(bad);
    }
    return true;
}

bool ParseLbaList(const std::string& text, std::vector<std::uint64_t>& list) {
    list.clear();
    for (const std::string& word : Words(text)) {
        std::uint64_t lba = 0;
        // The limit is the largest 48-bit sector address, the width of ATA's extended addressing.
        // Order and duplicates are kept as written.
        if (!SetNumber(word, lba, 0xFFFFFFFFFFFFull)) {
            return false;
        }
        list.push_back(lba);
    }
    return true;
}

// "3.08": major in decimal, minor as two hexadecimal digits (the tester's own notation).
bool ParseTesterVersion(const std::string& text, TesterConfig& tester) {
    const auto dot = text.find('.');
    // Exactly two characters must follow the first dot: in "3.08" the dot is at 1 and 1 + 3 is the
    // length 4, while "3.8" is refused.
    if (dot == std::string::npos || dot + 3 != text.size()) {
        return false;
    }
    unsigned major = 0;
    std::uint64_t minor = 0;
    if (!SetNumber(text.substr(0, dot), major, 255) ||
        !ParseNumber("0x" + text.substr(dot + 1), 0xFF, minor)) {
        return false;
    }
    // Both halves are stored only after both have parsed, so a refused version leaves the tester
    // unchanged. "3.10" becomes major 3 and minor 0x10, which is 16.
    tester.fwMajor = static_cast<std::uint8_t>(major);
    tester.fwMinor = static_cast<std::uint8_t>(minor);
    return true;
}

template <class Enum>
std::function<bool(const std::string&)> Choice(Enum& out, std::map<std::string, Enum> names) {
    // The names are copied into the setter because callers pass a temporary map. They must be
    // lower case, as the value is folded before the lookup.
    return [&out, names](const std::string& text) {
        const auto found = names.find(platform::ToLowerAscii(text));
        if (found == names.end()) {
            return false;
        }
        out = found->second;
        return true;
    };
}

using Setters = BenchKeySetters;

// Geometry limits: the CE positions a controller has, and sizes far beyond any flash package,
// so a bench never describes a drive the simulator cannot hold.
constexpr std::uint32_t kMaxCes = 64;
constexpr std::uint32_t kMaxChannels = 32;
constexpr std::uint32_t kMaxDiesPerCe = 16;
constexpr std::uint32_t kMaxPlanes = 8;
constexpr std::uint32_t kMaxBlocksPerCe = 65536;
constexpr std::uint32_t kMaxPagesPerBlock = 4096;
constexpr std::uint32_t kMinPageBytes = 512;
constexpr std::uint32_t kMaxPageBytes = 65536;

// `why` receives the reason of a refused value (a number's range, a fault's problem).
Setters SlotSetters(SlotConfig& slot, std::string& why, bool& faultSeen) {
    // The setters capture these references and `why`, and so reach the caller's objects after this
    // function has returned. The table must therefore not outlive the slot or the strings it was
    // made for.
    TesterConfig& t = slot.tester;
    BridgeConfig& b = slot.bridge;
    DriveConfig& d = slot.drive;
    FlashGeometry& g = d.geometry;
    Setters s;
    s["present"] = Flag(d.present);
    s["testerkind"] = Number(t.kind, why);
    s["testernumber"] = Number(t.number, why);
    s["testerfw"] = [&t](const std::string& v) { return ParseTesterVersion(v, t); };
    s["disk"] = Number(t.diskNumber, why);
    s["usbvendorid"] = Number(t.usbVendorId, why);
    s["usbproductid"] = Number(t.usbProductId, why);
    s["signature"] = Text(t.signature);
    s["usbgen"] = Number(t.usbGeneration, why);
    s["satagen"] = Number(t.sataGeneration, why);
    s["satapoweron"] = Number(t.sataPowerOn, why);
    s["outputvoltage"] = Number(t.outputVoltage, why);
    // An optional field cannot be bound by Number, so this setter parses into a local and writes
    // the range text itself. Without the key the field stays unset, which differs from a reading
    // of 0.
    s["calibrationraw"] = [&t, &why](const std::string& v) {
        std::uint16_t raw = 0;
        if (!SetNumber(v, raw, 0xFFFF)) {
            why = RangeText(0, 0xFFFF);
            return false;
        }
        t.calibrationRaw = raw;
        return true;
    };
    s["cardcurrentraw"] = Number(t.cardCurrentRaw, why);
    s["peakcurrentraw"] = Number(t.peakCurrentRaw, why);
    // One key sets both flags, so a slot can undo a short from [Defaults] with "none" or change it
    // from "5v" to "3v3".
    s["powershort"] = [&t](const std::string& v) {
        const std::string lower = platform::ToLowerAscii(v);
        if (lower != "none" && lower != "5v" && lower != "3v3" && lower != "both") {
            return false;
        }
        t.short5V = lower == "5v" || lower == "both";
        t.short3V3 = lower == "3v3" || lower == "both";
        return true;
    };
    s["bridgevendor"] = Text(b.vendor);
    s["bridgeproduct"] = Text(b.product);
    s["bridgerevision"] = Text(b.revision);
    s["bridgeserial"] = Text(b.serial);
    s["usbport"] = Text(b.usbPort);
    s["controller"] =
        Choice(d.icVersionCode, std::map<std::string, std::uint8_t>{
                                    {"vl7040", 0}, {"qn3318", 1}, {"br6120", 2}, {"unknown", 3}});
    s["flashid"] = [&d](const std::string& v) { return ParseFlashId(v, d.flashId); };
    s["cepositions"] = [&d](const std::string& v) { return ParseCePositions(v, d.cePositionMask); };
    // The lower limit of 1 keeps every geometry count from being zero. A refused value is reported
    // with these limits, as in "a number from 1 to 64".
    s["ces"] = Number(g.ceCount, why, 1, kMaxCes);
    s["channels"] = Number(g.channels, why, 1, kMaxChannels);
    s["diesperce"] = Number(g.diesPerCe, why, 1, kMaxDiesPerCe);
    s["planes"] = Number(g.planes, why, 1, kMaxPlanes);
    s["blocksperce"] = Number(g.blocksPerCe, why, 1, kMaxBlocksPerCe);
    s["pagesperblock"] = Number(g.pagesPerBlock, why, 1, kMaxPagesPerBlock);
    s["pagesize"] = Number(g.pageBytes, why, kMinPageBytes, kMaxPageBytes);
    s["celltype"] = Choice(
        g.cellType, std::map<std::string, CellType>{
                        {"slc", CellType::SLC}, {"mlc", CellType::MLC}, {"tlc", CellType::TLC}});
    s["ddrsizemb"] = Number(d.ddrSizeMB, why);
    s["dashversion"] = Text(d.dashVersion);
    s["capacity"] = Number(d.capacitySectors, why);
    s["serial"] = Text(d.serialNumber);
    s["model"] = Text(d.model);
    s["bootmodel"] = Text(d.bootModel);
    s["securityword"] = Number(d.securityWord, why);
    s["devsleep"] = Flag(d.devSleepEnabled);
    s["codestate"] = Choice(
        d.powerOnCode, std::map<std::string, CodeState>{{"boot", CodeState::Boot},
                                                        {"burner", CodeState::Burner},
                                                        {"flash", CodeState::Flash},
                                                        {"selfburnin", CodeState::SelfBurnIn}});
    s["bootname"] = Text(d.bootName);
    s["burnername"] = Text(d.burnerName);
    s["flashname"] = Text(d.flashName);
    s["selfburninname"] = Text(d.selfBurnInName);
    s["poweronbusyms"] = Number(d.powerOnBusyMs, why);
    s["erasebusyms"] = Number(d.eraseBusyMs, why);
    s["programflashbusyms"] = Number(d.programFlashBusyMs, why);
    s["factorybadblocks"] = [&d](const std::string& v) {
        return ParseBadBlocks(v, d.factoryBadBlocks);
    };
    s["randombadblocksperce"] = Number(d.randomBadBlocksPerCe, why);
    s["badlba"] = [&d](const std::string& v) { return ParseLbaList(v, d.badLbas); };
    s["ddrtestend"] = Number(d.ddrTestEndSectors, why);
    // Any 32-bit offset is taken, 0 included, which is why the field is an optional instead of
    // having a value that means "no fault". The offset is not compared with the DDR size here.
    s["ddrbadbyte"] = [&d](const std::string& v) {
        std::uint64_t offset = 0;
        if (!ParseNumber(v, 0xFFFFFFFFull, offset)) {
            return false;
        }
        d.ddrBadByte = static_cast<std::uint32_t>(offset);
        return true;
    };
    s["smarttemperature"] = Number(d.smartTemperature, why);
    s["smartthresholdexceeded"] = Flag(d.smartThresholdExceeded);
    s["thermalsensor"] = Number(d.thermalSensorPosition, why);
    s["securityerasetime"] = Number(d.securityEraseTime, why);
    s["securityerasebusyms"] = Number(d.securityEraseBusyMs, why);
    s["sysinfoerrorid"] = Number(d.sysInfoErrorId, why);
    s["sysinfoerrorinfo"] = Number(d.sysInfoErrorInfo, why);
    s["sdllbestduty"] = [&d](const std::string& v) { return ParseSdllBestDuty(v, d.sdll); };
    s["sdllreadwindow"] = [&d](const std::string& v) {
        return ParseSdllWindow(v, d.sdll.readMin, d.sdll.readMax);
    };
    s["sdllwritewindow"] = [&d](const std::string& v) {
        return ParseSdllWindow(v, d.sdll.writeMin, d.sdll.writeMax);
    };
    s["sdllnarrowing"] = Number(d.sdll.narrowing, why);
    s["sdllhardwaredelay"] = [&d](const std::string& v) {
        return ParseSdllHardwareDelay(v, d.sdll);
    };
    s["sdllpadfailces"] = [&d](const std::string& v) { return ParseSdllPadFailCes(v, d.sdll); };
    s["openerror"] = Number(slot.openError, why);
    // State 0 can be asked for like any other, so it is the absence of the key, not a zero, that
    // leaves the card free to change state.
    s["stuckcardstate"] = [&slot, &why](const std::string& v) {
        std::uint8_t state = 0;
        if (!SetNumber(v, state, 0xFF)) {
            why = RangeText(0, 0xFF);
            return false;
        }
        slot.stuckCardState = state;
        return true;
    };
    // The topic files put their keys into this same table. It holds one setter per name, so a name
    // used in two places would leave only one of them working.
    AddRdtLogBenchKeys(s, d.rdt);
    AddLaterBadBenchKeys(s, d);
    s["fault"] = [&slot, &why, &faultSeen](const std::string& v) {
        faultSeen = true;
        auto rule = FaultRule::Parse(v, &why);
        if (!rule) {
            return false;
        }
        // Faults are added, not replaced: a slot has those from [Defaults] first and its own after
        // them. The bad-block and bad-LBA lists above instead start afresh with each value.
        slot.faults.push_back(*rule);
        return true;
    };
    return s;
}

// "Fault", "Fault1", "Fault12" are all fault entries.
std::string SetterName(const std::string& key) {
    // Folds numbered fault keys onto one setter, since a section's map can hold each exact key
    // only once. With "fault" alone the loop does not run and `digits` stays true; "faultx" comes
    // back unchanged and ends as an unknown key.
    if (key.rfind("fault", 0) == 0) {
        bool digits = true;
        for (std::size_t i = 5; i < key.size(); ++i) {
            // The cast is needed because std::isdigit is undefined for negative values, which a
            // plain char can hold.
            digits = digits && std::isdigit(static_cast<unsigned char>(key[i]));
        }
        if (digits) {
            return "fault";
        }
    }
    return key;
}

bool ApplyEntries(const Entries& entries, const std::string& section, SlotConfig& slot,
                  std::string& why) {
    // The setters write their reason here, so it is declared before the table that refers to it.
    // On a refusal the slot keeps whatever earlier entries wrote, and the caller must drop it.
    std::string valueError;
    bool faultSeen = false;
    Setters setters = SlotSetters(slot, valueError, faultSeen);
    for (const auto& [key, value] : entries) {
        const auto setter = setters.find(SetterName(key));
        if (setter == setters.end()) {
            why = "[" + section + "] unknown key \"" + key + "\"";
            return false;
        }
        if (!setter->second(value)) {
            why = "[" + section + "] bad value \"" + value + "\" for " + key;
            // Setters without a reason leave this empty. With one, the message reads, for
            // instance: [Slot 1] bad value "65" for ces: a number from 1 to 64.
            if (!valueError.empty()) {
                why += ": " + valueError;
            }
            return false;
        }
    }
    return true;
}

// Why a bench file has no section at all, named as what it is.
std::string WhyNoSection(const std::string& path) {
    const std::string file = "bench file " + path;
    // The tests go from the outside in, each one relying on those before it: a folder, no file, an
    // unreadable file, a blank one. Text without any section is what remains for the last message.
    if (platform::FolderExists(path)) {
        return file + " is a folder, not a file";
    }
    if (!platform::FileExists(path)) {
        return file + " is missing";
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        return file + " cannot be read";
    }
    if (platform::Trim(bytes).empty()) {
        return file + " is empty";
    }
    return file + " is not a bench file: it has no [Bench] or [Slot n] section";
}

bool SlotNumberOfSection(const std::string& section, int& number) {
    // "Slot 3", "slot3" and "SLOT 03" all give 3.
    const std::string lower = platform::ToLowerAscii(platform::Trim(section));
    if (lower.rfind("slot", 0) != 0) {
        return false;
    }
    const std::string digits = platform::Trim(lower.substr(4));
    unsigned value = 0;
    // Slots run from 1 to 48 in decimal. SetNumber would take "0x3" as well, hence the prefix
    // test, which needs only the lower-case form after the folding above. A name refused here,
    // such as "Slot 49", is reported by ReadBenchFile as an unknown section.
    if (!SetNumber(digits, value, 48) || value == 0 || digits.rfind("0x", 0) == 0) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<BenchConfig> ReadBenchFile(const std::string& path, std::string* error) {
    std::string why;
    BenchConfig config;
    // Stores the reason if the caller wants one and gives the empty result, so that every refusal
    // below is a single return.
    const auto fail = [&](const std::string& reason) -> std::optional<BenchConfig> {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    const std::vector<std::string> sections = platform::GetProfileSectionNames(path);
    if (sections.empty()) {
        return fail(WhyNoSection(path));
    }
    // The mode has to be known before the slots are read, since the device paths compared below
    // depend on it. Keys that are left out keep BenchConfig's values: tester mode and seed 1.
    const Entries bench = ReadSection(path, "Bench");
    for (const auto& [key, value] : bench) {
        if (key == "mode") {
            const std::string mode = platform::ToLowerAscii(value);
            if (mode != "tester" && mode != "bridge") {
                return fail("[Bench] Mode must be Tester or Bridge, not \"" + value + "\"");
            }
            config.mode = mode == "tester" ? BenchMode::Tester : BenchMode::Bridge;
        } else if (key == "seed") {
            if (!SetNumber(value, config.seed, 0xFFFFFFFFull)) {
                return fail("[Bench] bad value \"" + value +
                            "\" for seed: " + RangeText(0, 0xFFFFFFFFull));
            }
        } else {
            return fail("[Bench] unknown key \"" + key + "\"");
        }
    }
    // Read once and applied to every slot, wherever [Defaults] stands in the file. Its entries are
    // checked only while a slot is being built, so without slot sections a bad one goes
    // unreported.
    const Entries defaults = ReadSection(path, "Defaults");
    for (const std::string& section : sections) {
        int number = 0;
        if (!SlotNumberOfSection(section, number)) {
            const std::string lower = platform::ToLowerAscii(section);
            if (lower != "bench" && lower != "defaults") {
                return fail("unknown section [" + section + "]");
            }
            continue;
        }
        SlotConfig slot;
        // Values that should differ between slots come from the number: slot 3 gets tester number
        // 3, disk 3 and serial OXBSIM000003. They are set before the entries are applied, so that
        // the file can override them.
        slot.slot = number;
        slot.tester.number = static_cast<std::uint8_t>(number);
        slot.tester.diskNumber = static_cast<std::uint32_t>(number);
        slot.drive.serialNumber = platform::Format("OXBSIM%06d", number);
        // The order gives the slot's own section the last word. A refusal in [Defaults] skips the
        // second call, so `why` keeps the first reason.
        if (!ApplyEntries(defaults, "Defaults", slot, why) ||
            !ApplyEntries(ReadSection(path, section), section, slot, why)) {
            return fail(why);
        }
        // Filled in after the entries, so that a key with an empty value counts as not given. Slot
        // 3 gets OXBRIDGE0003 and port 1-3.
        if (slot.bridge.serial.empty()) {
            slot.bridge.serial = platform::Format("OXBRIDGE%04d", number);
        }
        if (slot.bridge.usbPort.empty()) {
            slot.bridge.usbPort = platform::Format("1-%d", number);
        }
        // Checking each new slot against all earlier ones covers every pair. The number is
        // compared as well as the path, because section names such as "Slot 1" and "Slot 01"
        // differ in text but mean one slot.
        for (const SlotConfig& earlier : config.slots) {
            if (earlier.slot == number) {
                return fail(platform::Format("slot %d is described twice", number));
            }
            if (SlotDevicePath(config.mode, earlier) == SlotDevicePath(config.mode, slot)) {
                return fail(
                    platform::Format("slots %d and %d have one device path", earlier.slot, number));
            }
        }
        config.slots.push_back(slot);
    }
    if (config.slots.empty()) {
        return fail("bench file " + path + " describes no slot");
    }
    // The ports are checked once all slots are known, and only in bridge mode, so tester benches
    // may hold any port text.
    if (config.mode == BenchMode::Bridge) {
        const std::string problem = CheckBridgePorts(config);
        if (!problem.empty()) {
            return fail(problem);
        }
    }
    return config;
}

}  // namespace sim
