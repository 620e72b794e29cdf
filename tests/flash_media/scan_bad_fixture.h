// The bad-block scan against the simulated bench: a drive on its burner code whose bad-block table
// the controller built (with the bench's factory and later bad blocks), the RDT record that says
// the RDT run built that table, and one ScanBadProcess call with a fresh record and progress bar.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flash_media_fixture.h"
#include "platform/window_ui.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/station_globals.h"

namespace scan_bad_test {

// A plain report line as the report writes it.
inline std::string Plain(const std::string& text) {
    return "   " + text + " ";
}

// The blocks of plane `plane` (of `planes`) of die 0 from row `firstRow` on, `count` of them.
inline std::vector<sim::BadBlock> PlaneBlocks(std::uint32_t ce, std::uint32_t plane,
                                              std::uint32_t planes, std::uint32_t count,
                                              std::uint32_t firstRow = 0) {
    std::vector<sim::BadBlock> blocks;
    for (std::uint32_t row = firstRow; row < firstRow + count; ++row) {
        blocks.push_back({ce, row * planes + plane});
    }
    return blocks;
}

class ScanBadTest : public flash_media_test::FlashMediaTest {
protected:
    void SetUp() override {
        FlashMediaTest::SetUp();
        gLaterBadRerun = false;
        gLaterBadBlockLimit.Set("");
    }
    void TearDown() override {
        gLaterBadRerun = false;
        gLaterBadBlockLimit.Set("");
        FlashMediaTest::TearDown();
    }

    // The drive, adjusted, on its burner code with its table built and, unless `rdtBuilt` is
    // false, an RDT record that marks the table as built by the RDT run with its checksum.
    template <class Adjust>
    CSlotDevice& StartWithTable(Adjust&& adjust, bool rdtBuilt = true) {
        CSlotDevice& device = StartOnBurnerCode(std::forward<Adjust>(adjust));
        OnDrive([](sim::Controller& drive) {
            drive.media.table.Build(drive.nand, drive.media.ceMap);
            return true;
        });
        if (rdtBuilt) {
            StampRdtRecord(0x10);
        }
        return device;
    }

    // Writes the table back with an RDT record whose byte 17 is `byte17`; the write stamps the
    // table's checksum into the record.
    void StampRdtRecord(std::uint8_t byte17) {
        std::uint8_t header[64] = {};
        std::uint8_t record[64] = {'V', 'L', 'R', 'T'};
        record[17] = byte17;
        std::uint16_t checksum = 0;
        ASSERT_TRUE(m_Device->DoReadBBT(header, nullptr)) << m_Device->m_ErrorMessage;
        ASSERT_TRUE(m_Device->DoWriteBBT(m_Device->m_BBTBuffer, record, header, &checksum))
            << m_Device->m_ErrorMessage;
        m_Device->ReleaseBBTBuffer();
    }

    // The report from here on: only the scan's own lines.
    void MarkReport() { m_ReportStart = ReportLines().size(); }
    std::vector<std::string> ScanLines() const {
        const std::vector<std::string> lines = ReportLines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(m_ReportStart),
                                        lines.end());
    }

    struct Call {
        bool scan = true;
        std::int32_t kinds = 0;
        bool forceAddressList = false;
        bool withDetails = false;
        std::int32_t span = 10;
    };
    bool Scan(Call call) {
        m_Record = {};
        m_Progress.SetPos(0);
        MarkReport();
        return m_Device->ScanBadProcess(call.scan, call.kinds, &m_Progress, call.span,
                                        call.forceAddressList, &m_Record, call.withDetails);
    }
    bool Scan() { return Scan(Call{}); }

    // The report holds a failure block with the number of `code`.
    bool HasFailureBlock(const std::string& code) {
        return HasLine("             Error Code : " + m_Device->GetErrorCodeNumber(code) + " ");
    }

    std::uint32_t RecordWord(std::size_t offset) const {
        std::uint32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&m_Record) + offset, 4);
        return value;
    }

    BlockInfoRecord m_Record = {};
    platform::HeadlessProgressBar m_Progress;
    std::size_t m_ReportStart = 0;
};

}  // namespace scan_bad_test
