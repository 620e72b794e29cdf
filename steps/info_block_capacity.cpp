// The user capacity the info block gives the drive (bytes 100-103, in sectors): the partial size
// of the configured flash size, or the configured SSD size (the automatic capacity's choice
// replacing it), with the bad-block percent that capacity allows in byte 475.
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/capacity_lists.h"
#include "steps/info_block_compose.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

namespace infoblock {
namespace {

constexpr std::size_t kMaxBadPercentOffset = 475;

// MPToolSetting.ini's SSDSizePercent as a fraction; nothing when it is empty or "0".
std::optional<float> SizePercent() {
    const std::string text =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kSSDSizePercent));
    if (text.empty() || text == "0") {
        return std::nullopt;
    }
    // The value is a plain factor, not divided by 100: "0.5" gives 0.5.
    return static_cast<float>(platform::TextToDouble(text));
}

}  // namespace

// Later rules replace earlier ones outright. For 120 GB the IDEMA count is 70 x 1953504 + 97696368
// = 234441648; a percentage of 0.5 makes it 120 x 0.5 x 2097152 = 125829120, even with an LBA
// count set. A percentage count that does not fit leaves nothing, whatever came before it.
std::optional<std::uint32_t> ConfiguredSectors(float gb) {
    std::optional<std::uint32_t> sectors = IdemaSectors(gb);
    const int lba = ReadIniNumber(gParamIniPath.Get(), param_ini::kSetSSDSizeLBA);
    if (lba > 0) {
        sectors = static_cast<std::uint32_t>(lba);
    }
    if (const std::optional<float> percent = SizePercent()) {
        sectors = PercentSectors(gb, *percent);
    }
    return sectors;
}

// An empty text is passed through and means that no size is configured.
std::string SetSSDSizeText(CSlotDevice& device) {
    const std::string text =
        platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kSetSSDSize));
    if (text == "0") {
        return platform::Format("%u", device.GetNominalCapacity());
    }
    return text;
}

void PutCapacity(CSlotDevice& device) {
    const std::string param = gParamIniPath.Get();
    std::uint8_t* block = device.m_NewInfoBlock;
    // The returns below leave this 0, or the partial count, as the capacity.
    PutLe32(block + kCapacityOffset, 0);

    if (ReadIniNumber(param, param_ini::kUsePartialSize) == 1) {
        const std::uint32_t flashMB = platform::TextToUnsigned(
            platform::Trim(ReadIniText(param, param_ini::kFlhCapacity)), 10);
        const auto partial = static_cast<float>(capacity::CapGB(flashMB));
        if (partial > 0) {
            device.WriteReport(
                platform::Format("Use Partial Size, %d GB -> %.0f GB.",
                                 static_cast<int>(flashMB / 1024), static_cast<double>(partial)),
                true);
            std::optional<std::uint32_t> sectors = IdemaSectors(partial);
            if (const std::optional<float> percent = SizePercent()) {
                sectors = PercentSectors(partial, *percent);
            }
            // A partial count that does not fit 32 bits is stored as 0.
            PutLe32(block + kCapacityOffset, sectors.value_or(0));
        }
    }

    const std::string sizeText = SetSSDSizeText(device);
    auto gb = static_cast<float>(platform::TextToDouble(sizeText));
    // The negated comparison also stops negative sizes and NaN. A partial count stored above then
    // stands, and byte 475 is not written.
    if (sizeText.empty() || sizeText == "0" || !(gb > 0)) {
        return;
    }
    // The automatic choice replaces a usable configured size only; with SetSSDSize empty the
    // return above comes first.
    if (device.m_SelectedCapacity != 0) {
        gb = static_cast<float>(device.m_SelectedCapacity);
    }
    const std::optional<std::uint32_t> sectors = ConfiguredSectors(gb);
    if (!sectors) {
        return;  // no capacity the block can hold: the capacity check fails the drive
    }
    PutLe32(block + kCapacityOffset, *sectors);
    // Converting a float beyond 32 bits to an integer is undefined in C++, so such a size is
    // passed as the largest value.
    std::uint32_t maxBadPercent = device.GetAutoCapacityMaxBadPercent(
        gb < 4294967296.0f ? static_cast<std::uint32_t>(gb) : 0xFFFFFFFFu);
    const int scanMaxBadPercent = ReadIniNumber(param, param_ini::kScanMaxBadPercent);
    // A nonzero ScanMaxBadPercent overrides the percent looked up for the capacity; 0 keeps the
    // lookup.
    if (scanMaxBadPercent != 0) {
        maxBadPercent = static_cast<std::uint32_t>(scanMaxBadPercent);
    }
    block[kMaxBadPercentOffset] = static_cast<std::uint8_t>(maxBadPercent);
}

}  // namespace infoblock
