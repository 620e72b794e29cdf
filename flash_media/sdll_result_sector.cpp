/*
 * Unpacks the first 24 bytes of a result sector into 16-bit delays and words the message for a
 * value the sweep did not find. Decode keeps the two raw bytes beside each joined value, because
 * NotFound tests them and NotFoundText prints them. One index, 0 to 7, ties a value, its bytes and
 * its message together, so the text table must keep the sector's order.
 */
#include "flash_media/sdll_result_sector.h"

#include "platform/text.h"

namespace sdll {
namespace {

// Arguments: bank, die, first byte, second byte. The texts are the controller team's own,
// irregular spacing and all.
constexpr const char* kNotFoundTexts[kResultValues] = {
    "Issue Can Not Find CH0-Read-Min Bank : %d Die : %d  Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH0-Read-Max Bank : %d Die : %d Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH0-Write-Min Bank : %d Die : %d Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH0-Write-Max Bank : %d Die : %d Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH1-Read-Min Bank : %d Die : %d  Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH1-Read-Max Bank : %d Die : %d Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH1-Write-Min : %d Die : %d Data : 0x%2X%2X!!!",
    "Issue Can Not Find CH1-Write-Max Bank : %d Die : %d Data : 0x%2X%2X!!!",
};

// Low byte first: 0x2C, 0x01 gives 0x012C, which is 300.
std::uint16_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

ScanResultSector ScanResultSector::Decode(const std::uint8_t* sector) {
    ScanResultSector result;
    for (int i = 0; i < kResultValues; ++i) {
        result.low[i] = sector[2 * i];
        result.high[i] = sector[2 * i + 1];
        result.value[i] = Le16(sector + 2 * i);
    }
    // Read and write delays alternate: channel 0 uses offsets 16 and 18, channel 1 uses 20 and 22.
    for (int c = 0; c < kResultChannels; ++c) {
        result.HW_Rd[c] = Le16(sector + 16 + 4 * c);
        result.HW_Wr[c] = Le16(sector + 18 + 4 * c);
    }
    return result;
}

std::string NotFoundText(const ScanResultSector& result, int index, std::uint32_t bank,
                         std::uint32_t die) {
    return platform::Format(kNotFoundTexts[index], static_cast<int>(bank), static_cast<int>(die),
                            result.low[index], result.high[index]);
}

}  // namespace sdll
