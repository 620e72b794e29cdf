// The common fetch of the RDT logs: 128 sectors (64 KB) per command, each after the AP key.
#include <algorithm>
#include <cstring>
#include <new>

#include "flash_media/rdt_log_readout.h"
#include "slot_engine/slot_device.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kChunkSectors = 128;
constexpr std::size_t kSectorBytes = 512;
// The commands address a log by a 16-bit start sector: a longer log cannot be read whole, and
// its length is taken as the absurd value it is.
constexpr std::uint32_t kMaxLogSectors = 65536;

const char* CommandFailedText(RdtLogKind kind) {
    switch (kind) {
        case RdtLogKind::kTemperature:
            return "Issue Get_RDT_Temperature_Time_Log command Failed !!";
        case RdtLogKind::kSpecial:
            return "Issue Get_RDT_BadBlock_SpecialLog command Failed !!";
        case RdtLogKind::kBadBlock:
            return "Issue Get_RDT_BadBlock_Log command Failed !!";
        case RdtLogKind::kSdr:
            return "Issue Get_RDT_SDR_Log command Failed !!";
    }
    return "";
}

bool SendLogCommand(CTesterCommand& tester, RdtLogKind kind, std::uint8_t* buffer,
                    std::uint32_t start, std::uint32_t count) {
    const auto first = static_cast<std::uint16_t>(start);
    switch (kind) {
        case RdtLogKind::kTemperature:
            return tester.Get_RDT_Temperature_Time_Log(buffer, 0, first, count);
        case RdtLogKind::kSpecial:
            return tester.Get_RDT_BadBlock_SpecialLog(buffer, count, first);
        case RdtLogKind::kBadBlock:
            return tester.Get_RDT_BadBlock_Log(buffer, 0, first, count);
        case RdtLogKind::kSdr:
            return tester.Get_RDT_SDR_Log(buffer, 0, first, count);
    }
    return false;
}

}  // namespace

bool FetchRdtLog(CSlotDevice& device, RdtLogKind kind, std::uint32_t sectors, RdtLogBuffer& log) {
    log = {};
    if (sectors > kMaxLogSectors || device.m_PageBuffer2 == nullptr) {
        return device.FailStep("I_T51", "Memory malloc fail !!");
    }
    const std::size_t size = static_cast<std::size_t>(sectors) * kSectorBytes;
    log.bytes.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
    if (!log.bytes) {
        return device.FailStep("I_T51", "Memory malloc fail !!");
    }
    log.size = size;
    // The special log is read straight into its buffer, the others through the read buffer.
    const bool special = kind == RdtLogKind::kSpecial;
    for (std::uint32_t start = 0; start < sectors; start += kChunkSectors) {
        const std::uint32_t count = std::min(kChunkSectors, sectors - start);
        const bool partChunk = count < kChunkSectors;
        if (!device.DoSetAPKey(special && partChunk ? 0 : 1, 300)) {
            return device.FailCalledStep('T');
        }
        std::uint8_t* target = log.bytes.get() + std::size_t{start} * kSectorBytes;
        if (!special) {
            target = device.m_PageBuffer2;
            std::memset(target, 0, kChunkSectors * kSectorBytes);
        }
        if (!SendLogCommand(*device.m_Tester, kind, target, start, count)) {
            return device.FailStep("I_T51", CommandFailedText(kind));
        }
        if (!special) {
            std::memcpy(log.bytes.get() + std::size_t{start} * kSectorBytes, target,
                        std::size_t{count} * kSectorBytes);
        }
    }
    return true;
}
