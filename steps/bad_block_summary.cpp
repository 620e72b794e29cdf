// The one-line summary of a drive's bad blocks and RDT record for the slot's result text: counts
// by origin and failure kind, the temperature, and optionally the RDT firmware, ECC, loops and
// run time. The counts come from the drive's bad-block table (or a caller's count table).
#include <array>
#include <memory>
#include <type_traits>

#include "platform/text.h"
#include "slot_engine/slot_device.h"

namespace {

constexpr int kSummaryCEs = 16;

struct SummaryCounts {
    std::array<std::uint16_t, kSummaryCEs> early{};
    std::array<std::uint16_t, kSummaryCEs> rdt{};
    std::array<std::uint32_t, kSummaryCEs> programFail{};
    std::uint32_t originalBad = 0;  // OB: early bad without RDT mark or failure kind
    std::uint16_t program1 = 0, program2 = 0, erase1 = 0, erase2 = 0, read1 = 0, read2 = 0;

    int SumEarly() const {
        int sum = 0;
        for (auto count : early) {
            sum += count;
        }
        return sum;
    }
    int SumRDT() const {
        int sum = 0;
        for (auto count : rdt) {
            sum += count;
        }
        return sum;
    }
};

std::uint32_t Le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The caller's counters: per CE the early-bad counters of its half, then four groups of (later
// bad, erase fail, program fail, read fail).
SummaryCounts FromCountTable(const std::uint8_t* table) {
    SummaryCounts counts;
    std::uint32_t erase = 0, program = 0, read = 0;
    for (int ce = 0; ce < kSummaryCEs; ++ce) {
        const int half = ce >= 8 ? 1 : 0;
        std::uint32_t early = 0, later = 0, programFail = 0;
        for (int p = 0; p < 4; ++p) {
            early += Le32(table + 12 + 64 * ce + 16 * half + 4 * p);
            const std::uint8_t* group = table + 2060 + 256 * ce + 64 * half + 16 * p;
            later += Le32(group);
            erase += Le32(group + 4);
            programFail += Le32(group + 8);
            program += Le32(group + 8);
            read += Le32(group + 12);
        }
        counts.early[ce] = static_cast<std::uint16_t>(early);
        counts.rdt[ce] = static_cast<std::uint16_t>(later);
        counts.programFail[ce] = programFail;
    }
    counts.erase2 = static_cast<std::uint16_t>(erase);
    counts.program2 = static_cast<std::uint16_t>(program);
    counts.read2 = static_cast<std::uint16_t>(read);
    return counts;
}

// Whether a table entry has a bit of `include` and, unless `exclude` is 0, none of `exclude`.
bool Has(std::uint8_t entry, std::uint8_t include, std::uint8_t exclude) {
    return (entry & include) != 0 && (exclude == 0 || (entry & exclude) == 0);
}

// Every figure from the table's entry counts, each counted by its include and exclude masks: per
// CE of the first 16 the early-bad, RDT-bad and program-fail blocks, and over every CE the
// original bad blocks and the program, erase and read failures of each origin.
SummaryCounts FromEntryCounts(const CSlotDevice::EntryCounts& entries) {
    SummaryCounts counts;
    const auto add = [](auto& count, bool counted, std::uint32_t blocks) {
        count = static_cast<std::remove_reference_t<decltype(count)>>(count +
                                                                       (counted ? blocks : 0));
    };
    for (std::size_t ce = 0; ce < entries.size(); ++ce) {
        for (unsigned value = 0; value < 256; ++value) {
            const std::uint32_t blocks = entries[ce][value];
            if (blocks == 0) {
                continue;
            }
            const auto entry = static_cast<std::uint8_t>(value);
            if (ce < kSummaryCEs) {
                add(counts.early[ce], Has(entry, 0x80, 0x40), blocks);
                add(counts.rdt[ce], Has(entry, 0x40, 0xB0), blocks);
                add(counts.programFail[ce], Has(entry, 0x02, 0x40), blocks);
            }
            add(counts.originalBad, Has(entry, 0x80, 0x4F), blocks);
            add(counts.program1, Has(entry, 0x02, 0x40), blocks);
            add(counts.program2, Has(entry, 0x02, 0xB0), blocks);
            add(counts.erase1, Has(entry, 0x04, 0x40), blocks);
            add(counts.erase2, Has(entry, 0x04, 0xB0), blocks);
            add(counts.read1, Has(entry, 0x01, 0x40), blocks);
            add(counts.read2, Has(entry, 0x01, 0xB0), blocks);
        }
    }
    return counts;
}

}  // namespace

std::string CSlotDevice::FormatSlotBadBlockSummary(std::uint8_t detailFlags, bool useCountTable,
                                                   const std::uint8_t* countTable,
                                                   const std::uint8_t* rdtInfoRecord) {
    if (rdtInfoRecord == nullptr || (useCountTable && countTable == nullptr)) {
        return {};
    }
    SummaryCounts counts;
    if (useCountTable) {
        counts = FromCountTable(countTable);
    } else {
        std::uint8_t header[64] = {};
        DoReadBBT(header, nullptr);  // a drive without a table counts nothing
        const auto entries = std::make_unique<EntryCounts>();
        CountBadBlockEntries(*entries, m_IsDynamicCE != 0 ? 64 : m_CECount, header);
        counts = FromEntryCounts(*entries);
        ReleaseBBTBuffer();
    }

    const int sumRDT = counts.SumRDT();
    const int olb = counts.SumEarly() - static_cast<int>(counts.originalBad);
    std::string text;
    if ((detailFlags & 0x01) != 0) {
        for (int ce = 0; ce < kSummaryCEs; ++ce) {
            text += platform::Format("%02d: %d/ %d (P: %d)*", ce, counts.early[ce], counts.rdt[ce],
                                     static_cast<int>(counts.programFail[ce]));
        }
    }
    text += useCountTable ? platform::Format("OB/RB:%d/%d*", counts.SumEarly(), sumRDT)
                          : platform::Format("OB+OLB/RB:%d+%d/%d*",
                                             static_cast<int>(counts.originalBad), olb, sumRDT);
    if ((detailFlags & 0x02) != 0) {
        text += platform::Format("ProgBB:%d*", counts.program1 + counts.program2);
        text += platform::Format("EraseBB:%d*", counts.erase1 + counts.erase2);
        text += platform::Format("ReadBB:%d*", counts.read1 + counts.read2);
    } else if ((detailFlags & 0x04) != 0) {
        text += platform::Format("P OLB/RB:%d/%d*", counts.program1, counts.program2);
        text += platform::Format("E OLB/RB:%d/%d*", counts.erase1, counts.erase2);
        text += platform::Format("R OLB/RB:%d/%d*", counts.read1, counts.read2);
    }
    // The degree sign as the code page 950 byte pair A2 58.
    text += platform::Format(
        "T(\xA2\x58"
        "C):%d*",
        rdtInfoRecord[49]);
    if ((detailFlags & 0x08) != 0) {
        std::string firmware = ":";
        for (int i = 51; i <= 53 && rdtInfoRecord[i] != 0; ++i) {
            firmware += static_cast<char>(rdtInfoRecord[i]);
        }
        text += platform::Format("FW%s*", firmware.c_str());
        text += platform::Format("ECC(T/S):%d/%d*", rdtInfoRecord[59], rdtInfoRecord[58]);
        const bool doubled = (rdtInfoRecord[23] & 0x80) != 0;
        const auto loops = [doubled](std::uint8_t count) {
            return static_cast<std::uint8_t>(doubled ? count * 2 : count);
        };
        text += platform::Format("Loop(T/S):%d/%d*", loops(rdtInfoRecord[57]),
                                 loops(rdtInfoRecord[56]));
        const auto seconds = static_cast<std::int32_t>(Le32(rdtInfoRecord + 60));
        const std::int32_t hours = seconds / 3600;
        const std::int32_t minutes = (seconds - 3600 * hours) / 60;
        text += platform::Format("Time:%02d:%02d:%02d", hours, minutes,
                                 seconds - 60 * minutes - 3600 * hours);
    }
    if (!useCountTable && olb == 0 && sumRDT == 0) {
        text += "*NoRBBLBB";
    }
    return text;
}
