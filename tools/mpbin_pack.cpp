// mpbin_pack: writes MP BIN firmware image files (single image or container) for tests and for
// a station's firmware folder.
//
//   mpbin_pack -o OUT [image options]                      one image (the file begins "PS")
//   mpbin_pack -o OUT --bin TYPE [--bin TYPE ...]          a container, one image per bin type
//              [--flash "ID" MPTYPE RDTTYPE [record options] ...]   and its flash records
// Image options:
//   --version TEXT      five firmware version characters (default A1000)
//   --rdt               RDT firmware ("RDT" at header byte 97)
//   --name TEXT         the name the firmware runs under once in flash: "FWNM" and the eight
//                       characters at normal-code byte 256 (the simulated drive reports it)
//   --dash TEXT         IC dash version (default SB)
//   --sections N        PRAM sections 0..N-1 of 1024 bytes each (default 2)
//   --iccm BYTES        length of the ICCM/DCCM section (default 512)
//   --normal BYTES      length of the normal code (default 4096)
//   --pram-file F / --normal-file F   take the code from a raw file instead
//   --seed N            seed of the generated code bytes (default 1)
//   --constant N        restore constant (default: the station setting's default)
// Record options (they fill the flash record given last; left out, a field is 0):
//   --count N           flash packages on the drive
//   --part TEXT         part number, up to 28 characters
//   --max-bad N         "Max Bad Block Percent" position (0 "default", n percent)
//   --rdt-max-bad N     RDT max bad block percent (0 "Don't care", n percent)
// The type and capacity codes stay 0: TLC_16K, 16384 MB in all.
// Flash ID texts are seven hexadecimal bytes ("98 3c 98 b3 76 72 08"); a record names the maker
// of the ID's first byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_formats/flash_makers.h"
#include "file_formats/mp_bin_format.h"

namespace {

struct Options {
    std::string out;
    std::vector<std::string> binTypes;
    std::vector<mpbin::FlashRecord> records;
    mpbin::ImageContents image;
    int sections = 2;
    std::uint32_t iccmBytes = 512;
    std::uint32_t normalBytes = 4096;
    std::string pramFile;
    std::string normalFile;
    std::uint32_t seed = 1;
    std::string name;
    std::uint8_t constant = mpbin::kDefaultRestoreConstant;
};

int Usage(const char* why) {
    std::fprintf(stderr, "mpbin_pack: %s\n(see the head of tools/mpbin_pack.cpp for the options)\n",
                 why);
    return 2;
}

// Deterministic code bytes: a small linear congruential sequence.
std::vector<std::uint8_t> Generated(std::size_t size, std::uint32_t& state) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

bool ReadRaw(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ParseFlashId(const std::string& text, std::array<std::uint8_t, 7>& id) {
    std::istringstream in(text);
    for (auto& byte : id) {
        unsigned value = 0;
        if (!(in >> std::hex >> value) || value > 0xFF) {
            return false;
        }
        byte = static_cast<std::uint8_t>(value);
    }
    return true;
}

bool Number(const char* text, std::uint32_t limit, std::uint32_t& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || parsed > limit) {
        return false;
    }
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

bool IsRecordOption(const std::string& arg) {
    return arg == "--count" || arg == "--part" || arg == "--max-bad" || arg == "--rdt-max-bad";
}

// One record option into the record; false for a value out of its field's range.
bool SetRecordField(const std::string& arg, const char* value, mpbin::FlashRecord& record) {
    constexpr std::size_t kPartChars = 28;
    constexpr std::uint32_t kMaxPercent = 99;
    std::uint32_t number = 0;
    if (arg == "--part") {
        record.partNumber = value;
        return record.partNumber.size() <= kPartChars;
    }
    const std::uint32_t limit = arg == "--count" ? 0xFFu : kMaxPercent;
    if (!Number(value, limit, number)) {
        return false;
    }
    const auto byte = static_cast<std::uint8_t>(number);
    if (arg == "--count") {
        record.flashNumber = byte;
    } else if (arg == "--max-bad") {
        record.maxBadPercent = byte;
    } else {
        record.rdtMaxBadPercent = byte;
    }
    return true;
}

// Parses the command line; an empty text on success, else the reason.
std::string Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;
        std::uint32_t number = 0;
        if (arg == "--rdt") {
            options.image.rdtFirmware = true;
            continue;
        }
        if (arg == "--flash") {
            if (i + 3 >= argc) {
                return "--flash takes an ID text and two bin types";
            }
            mpbin::FlashRecord record;
            if (!ParseFlashId(argv[i + 1], record.flashId)) {
                return std::string("bad flash ID: ") + argv[i + 1];
            }
            // The table keeps the maker of the ID's first byte, as the pages name it.
            record.makerCode =
                static_cast<std::uint8_t>(FlashMakerIndexByCode(record.flashId[0]).value_or(0));
            record.mpBinType = argv[i + 2];
            record.rdtBinType = argv[i + 3];
            options.records.push_back(record);
            i += 3;
            continue;
        }
        if ((value = next()) == nullptr) {
            return arg + " needs a value";
        }
        if (arg == "-o") {
            options.out = value;
        } else if (arg == "--bin") {
            options.binTypes.push_back(value);
        } else if (IsRecordOption(arg)) {
            if (options.records.empty()) {
                return arg + " comes after the --flash record it fills";
            }
            if (!SetRecordField(arg, value, options.records.back())) {
                return "bad option or value: " + arg + " " + value;
            }
        } else if (arg == "--version") {
            options.image.firmwareVersion = value;
        } else if (arg == "--dash") {
            options.image.dashVersion = value;
        } else if (arg == "--name" && std::string(value).size() <= 8) {
            options.name = value;
        } else if (arg == "--pram-file") {
            options.pramFile = value;
        } else if (arg == "--normal-file") {
            options.normalFile = value;
        } else if (arg == "--sections" && Number(value, 6, number)) {
            options.sections = static_cast<int>(number);
        } else if (arg == "--iccm" && Number(value, 1u << 20, number) && number % 512 == 0) {
            options.iccmBytes = number;
        } else if (arg == "--normal" && Number(value, 1u << 21, number)) {
            options.normalBytes = number;
        } else if (arg == "--seed" && Number(value, 0xFFFFFFFFu, number)) {
            options.seed = number;
        } else if (arg == "--constant" && Number(value, 0xFF, number)) {
            options.constant = static_cast<std::uint8_t>(number);
        } else {
            return "bad option or value: " + arg + " " + value;
        }
    }
    return options.out.empty() ? "no output file (-o)" : "";
}

// One image with the options' code; each call draws new code bytes from `state`.
bool MakeImage(const Options& options, std::uint32_t& state, std::vector<std::uint8_t>& image) {
    mpbin::ImageContents contents = options.image;
    if (!options.pramFile.empty()) {
        if (!ReadRaw(options.pramFile, contents.pramCode)) {
            return false;
        }
    } else {
        std::vector<mpbin::PramSection> sections(mpbin::kPramSections);
        for (int i = 0; i < options.sections; ++i) {
            sections[i].loadAddress = 0x00100000u + 0x10000u * static_cast<std::uint32_t>(i);
            sections[i].data = Generated(1024, state);
        }
        sections[6].data = Generated(options.iccmBytes, state);
        contents.pramCode = mpbin::BuildPramCode(sections);
    }
    if (!options.normalFile.empty()) {
        if (!ReadRaw(options.normalFile, contents.normalCode)) {
            return false;
        }
    } else {
        contents.normalCode = Generated(options.normalBytes, state);
    }
    constexpr std::size_t kNameMark = 256;
    if (!options.name.empty() && contents.normalCode.size() >= kNameMark + 12) {
        std::string mark = "FWNM" + options.name;
        mark.resize(12, '\0');
        std::copy(mark.begin(), mark.end(), contents.normalCode.begin() + kNameMark);
    }
    image = mpbin::BuildImage(contents);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string why = Parse(argc, argv, options);
    if (!why.empty()) {
        return Usage(why.c_str());
    }
    std::uint32_t state = options.seed;
    std::vector<std::uint8_t> file;
    if (options.binTypes.empty()) {
        if (!MakeImage(options, state, file)) {
            return Usage("cannot read a code file");
        }
    } else {
        std::vector<mpbin::ContainerEntry> entries;
        for (const std::string& type : options.binTypes) {
            mpbin::ContainerEntry entry{type, {}};
            if (!MakeImage(options, state, entry.image)) {
                return Usage("cannot read a code file");
            }
            entries.push_back(std::move(entry));
        }
        file = mpbin::BuildContainer(options.records, entries);
    }
    const std::vector<std::uint8_t> sealed = mpbin::SealFile(std::move(file), options.constant);
    std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sealed.data()),
              static_cast<std::streamsize>(sealed.size()));
    if (!out.flush()) {
        return Usage("cannot write the output file");
    }
    return 0;
}
