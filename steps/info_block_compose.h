// The parts of the info block composition that the builder, the check and the RDT parameter
// block share: the capacity rules, the groups of settings bytes, the timing-window results and
// the [InfoBlock] / [Smart_Array] byte overrides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CSlotDevice;

namespace infoblock {

// The drive's sector count for a configured size of `gb` GB: the IDEMA count, replaced by
// [Options] SetSSDSizeLBA when above 0, then by the percentage count when MPToolSetting.ini
// [General Info] SSDSizePercent is neither empty nor "0". Nothing when the count does not fit the
// block's 32 bits.
std::optional<std::uint32_t> ConfiguredSectors(float gb);
// The [Options] SetSSDSize text, "0" standing for the nominal capacity in decimal.
std::string SetSSDSizeText(CSlotDevice& device);

// Bytes 100-103 (and 475 with a SetSSDSize capacity) of m_NewInfoBlock.
void PutCapacity(CSlotDevice& device);
// The feature switches of the product configuration.
void PutFeatureSwitches(CSlotDevice& device);
// The fields the station sets in the 64-byte RDT information record, with their report lines.
void PutRecordFields(CSlotDevice& device, std::uint8_t* record);
// The flash tuning bytes (ODT, pad drive, interface and clock) of [Options].
void PutFlashTuning(CSlotDevice& device);
// The timing-window results and system-information bytes 244-245 at 308-317 and 386-387 of
// `block`: channels 0 and 1 only, each below m_ChannelCount.
void PutWindowScan(const CSlotDevice& device, std::uint8_t* block);

// The byte keys "Byte_<n>" (n below 512) of a section, each read as up to two hexadecimal
// digits; a key that is absent, empty or not hexadecimal gives no byte.
std::array<std::optional<std::uint8_t>, 512> ByteOverrides(const std::string& file,
                                                           const std::string& section);

}  // namespace infoblock
