// One fuzz input through the BBT.txt readers: the libFuzzer target (bbt_text_fuzzer.cpp) and the
// corpus test (tests/flash_media/bbt_text_corpus_test.cpp) share it. The input is the file; its
// own "[BBT Parameter]" dump gives the record the bad-block sections are read against, as the
// result page reads a hand-edited file. The table size is held to 16 sectors so one input stays
// quick; the record's other fields are the file's. False when the readers wrote outside the
// table (the guard bytes behind it changed).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "flash_media/bbt_geometry.h"
#include "platform/file_system.h"
#include "slot_engine/slot_device.h"

namespace bbt_text_fuzz {

inline constexpr std::uint16_t kMaxTableSectors = 16;
inline constexpr std::size_t kGuardBytes = 64;

// The log root of a slot context for the readers' reports: `folder`\Log with its report folder.
inline std::string PrepareLogRoot(const std::string& folder) {
    const std::string log = folder + "\\Log";
    platform::CreateFolder(log);
    platform::CreateFolder(log + "\\D_Reports");
    return log;
}

// `folder` is a Windows path text of a scratch folder where the input is written as BBT.txt;
// `device` is a slot context made on PrepareLogRoot(folder).
inline bool FuzzBbtTextReaders(CSlotDevice& device, const std::uint8_t* data, std::size_t size,
                               const std::string& folder) {
    const std::string path = folder + "\\BBT.txt";
    if (!platform::WriteWholeFile(path,
                                  std::string_view(reinterpret_cast<const char*>(data), size))) {
        return true;
    }
    device.m_ChannelCount = size > 0 && (data[0] & 1) != 0 ? 2 : 1;
    std::array<std::uint8_t, bbt::kRecordBytes> rdt{};
    std::array<std::uint8_t, bbt::kRecordBytes> record{};
    device.ReadBBTTextRDTInfo(path, rdt.data());
    device.ReadBBTTextParameter(path, record.data());
    bbt::Geometry g = bbt::Geometry::FromRecord(record.data());
    if (g.sizeSectors > kMaxTableSectors) {
        record[46] = kMaxTableSectors;
        record[47] = 0;
        g = bbt::Geometry::FromRecord(record.data());
    }
    const std::size_t tableBytes = static_cast<std::size_t>(g.TableBytes());
    std::vector<std::uint8_t> table(tableBytes + kGuardBytes, 0);
    device.ReadBBTTextBadBlocks(path, table.data(), record.data());
    bool ok = true;
    for (std::size_t i = tableBytes; i < table.size(); ++i) {
        ok = ok && table[i] == 0;
    }
    if (!device.m_ReportPath.empty()) {
        platform::DeleteFileAt(device.m_ReportPath);
    }
    return ok;
}

}  // namespace bbt_text_fuzz
