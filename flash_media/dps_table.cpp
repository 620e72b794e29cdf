// The DPS table of the drive's flash, written as info-block page 3 after a pre-format when the
// firmware takes one; a flash without a built-in table gets none.
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "flash_media/dps_table_data.h"
#include "platform/profile.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kDPSTablePage = 3;

// The kind of flash and the capacity code must both match, with TLC tried before MLC. Null is an
// ordinary answer, and WriteDPSTable then ends as a success with nothing written.
const dps::Table* ChooseTable(const CSlotDevice& device) {
    if (device.m_IsTLCFlash && device.m_CECapacityCode == 4) {
        return &dps::TLC128G();
    }
    if (device.m_IsTLCFlash && device.m_CECapacityCode == 3) {
        return &dps::TLC64G();
    }
    if (device.m_IsMLCFlash && device.m_CECapacityCode == 4) {
        return &dps::MLC128G();
    }
    return nullptr;
}

}  // namespace

bool CSlotDevice::WriteDPSTable() {
    if (ReadIniNumber(gParamIniPath.Get(), param_ini::kSkipWriteDPSTable) != 0 ||
        !m_SupportDPSTable) {
        return true;
    }
    // The shared page is cleared before the table is chosen, so whatever it held is gone even when
    // no table fits. A caller must have sent its own block from m_TesterPage by then.
    std::memset(m_TesterPage, 0, dps::kTableBytes);
    const dps::Table* table = ChooseTable(*this);
    if (table == nullptr) {
        return true;
    }
    std::memcpy(m_TesterPage, table->bytes.data(), dps::kTableBytes);
    // The key comes right before the write; its failure is reported as a failed called step, that
    // of the write as I_H10.
    if (!DoSetAPKey(1, 300)) {
        return FailCalledStep('H', "Issue AP_Key Failed before PreFormat !!!");
    }
    if (!m_Tester->DirectWriteInfoBlock(m_TesterPage, kDPSTablePage)) {
        return FailStep("I_H10", "Issue Write Info Block Command Fail(DPS Table)");
    }
    WriteReport(std::string("Write DPS Table: ") + table->name + " done.", true);
    return true;
}
