// The CE map the controller is to use: merged from the caller's map and the slot's, then sent
// with the dynamic-CE flag of the station.
#include <bit>
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::int32_t kRDTStation = 1;

// Station 1 reads the RDT key and every other station number the auto-capacity key; the number
// read is cut to its low 8 bits.
std::uint8_t DynamicCEFlag(std::int32_t station) {
    const bool rdt = station == kRDTStation;
    return static_cast<std::uint8_t>(ReadIniNumber(
        gParamIniPath.Get(), rdt ? param_ini::kRDTDynamicCE : param_ini::kAutoCapacityDynamicCE));
}

}  // namespace

bool CSlotDevice::DoSetCEMap(std::uint16_t uiCEMap, bool compare) {
    WriteReport(platform::Format("Original CE Map=%x, UI CE Map=%x, Compare=%d", m_CEMap, uiCEMap,
                                 compare ? 1 : 0),
                true);
    if (!compare) {
        m_CEMap = uiCEMap;
    } else if (uiCEMap != 0) {
        // Comparing keeps the CEs both maps name: 0x00FF with 0x0F0F leaves 0x000F. An empty slot
        // map takes the caller's map whole, and a zero caller map leaves the slot's as it is.
        m_CEMap = m_CEMap != 0 ? static_cast<std::uint16_t>(uiCEMap & m_CEMap) : uiCEMap;
    }
    WriteReport(platform::Format("Set CE Map=%x", m_CEMap), true);
    // A merged map of zero counts as success: m_CECount keeps its former value and no command is
    // sent.
    if (m_CEMap == 0) {
        return true;
    }
    m_CECount = static_cast<std::uint32_t>(std::popcount(m_CEMap));

    std::uint8_t* block = m_TesterPage;
    std::memset(block, 0, 512);
    // The map goes low byte first, so 0x0F03 is stored as 0x03, 0x0F; the rest of the 512 bytes
    // stays zero.
    block[0] = static_cast<std::uint8_t>(m_CEMap);
    block[1] = static_cast<std::uint8_t>(m_CEMap >> 8);
    block[2] = DynamicCEFlag(m_StationNumber);
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    return m_Tester->SetCEMap(block);
}
