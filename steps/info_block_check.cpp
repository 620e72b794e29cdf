// CheckInfoBlock: after the firmware is in flash and the drive restarted, the drive must run with
// the block the station composed: the flash IDs and CE map, the flash size and user capacity the
// configuration asks for, and its info block equal to m_NewInfoBlock byte for byte outside the
// bytes the drive or the station legitimately changes (serial number, dates, marks, the drive's
// timing-window results and RDT record fields).
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/capacity_lists.h"
#include "steps/info_block_compose.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::int32_t kStationQC = 6;

struct ByteRange {
    std::size_t first, last;
};

// Zeroes the range, both ends included, in both blocks, so the comparison finds no difference
// there. It must be given working copies, and a range that lies within the 512 bytes.
void Clear(std::uint8_t* a, std::uint8_t* b, ByteRange range) {
    const std::size_t count = range.last - range.first + 1;
    std::memset(a + range.first, 0, count);
    std::memset(b + range.first, 0, count);
}

bool In(std::size_t position, ByteRange range) {
    return position >= range.first && position <= range.last;
}

// The configured flash size in MB, halved for a half-capacity (Ultra) firmware.
std::uint32_t ExpectedFlashMB(const CSlotDevice& device, bool halveForUltraMLC) {
    const std::string param = gParamIniPath.Get();
    std::uint32_t size = static_cast<std::uint32_t>(
        platform::TextToInt(platform::Trim(ReadIniText(param, param_ini::kFlhCapacity))));
    if (device.m_IsBR6120) {
        const std::string icfw = ReadIniText(param, param_ini::kICFWVersion);
        // Here the size is halved in Ultra mode unless the third character of the firmware version
        // is 'U', and halveForUltraMLC plays no part. The length is tested first so that a short
        // version text is not indexed past its end; it counts as having no 'U'.
        if ((icfw.size() < 3 || icfw[2] != 'U') && device.m_UltraMode) {
            size /= 2;
        }
    } else if (halveForUltraMLC && ReadIniNumber(param, param_ini::kUltraMLC) == 1) {
        size /= 2;
    }
    // A configured 131072 MB comes back as 65536 when halved.
    return size;
}

// The message of the first differing byte, by where it lies.
std::string DifferenceMessage(const CSlotDevice& device, const std::uint8_t* expected,
                              const std::uint8_t* drive, std::size_t pos) {
    // The blocks passed in are the masked copies, so a masked byte prints as 0 in these messages.
    // With bytes 504-505 skipped, for example, both version texts end in "0.00".
    if (device.m_IsBR6120) {
        if (In(pos, {501, 505})) {
            return platform::Format("AP Version NOT matched !!! (%s-%s)",
                                    infoblock::ToolVersionText(expected + 501).c_str(),
                                    infoblock::ToolVersionText(drive + 501).c_str());
        }
        if (In(pos, {38, 77})) {
            // This message puts the drive's name first and the expected one second, the reverse of
            // the others.
            return platform::Format(
                "Model Name NOT matched !!! (%s-%s)",
                infoblock::SwappedText(drive + infoblock::kModelOffset, infoblock::kModelChars)
                    .c_str(),
                infoblock::SwappedText(expected + infoblock::kModelOffset, infoblock::kModelChars)
                    .c_str());
        }
        if (In(pos, {100, 103})) {
            // The bytes are printed from 103 down because the field is little-endian: 234441648
            // sectors is stored as b0 4b f9 0d and reads 0df94bb0.
            return platform::Format(
                "Set SSD Size(byte-100~103) NOT matched !!! (%02x%02x%02x%02x-%02x%02x%02x%02x)",
                expected[103], expected[102], expected[101], expected[100], drive[103], drive[102],
                drive[101], drive[100]);
        }
        if (pos == 98) {
            return platform::Format("Device Type setting(byte-98) NOT matched !!! (%02x-%02x)",
                                    expected[98], drive[98]);
        }
        if (In(pos, {476, 491})) {
            return platform::Format("Working Order Info(byte_476~491) NOT matched (pos=%d)!!!",
                                    static_cast<int>(pos));
        }
    }
    // Takes the positions without a message of their own, and every difference when m_IsBR6120 is
    // false.
    return platform::Format("Info Block NOT correctly! pos=%d(%02x-%02x)", static_cast<int>(pos),
                            expected[pos], drive[pos]);
}

// The user capacity the drive reports against the configuration.
bool CheckCapacity(CSlotDevice& device) {
    const std::string param = gParamIniPath.Get();
    const bool qc = device.m_StationNumber == kStationQC;
    if (qc) {
        // At QC a nonzero maximum address decides the result alone. It is the number of the last
        // sector, one less than the count: 234441648 sectors must be configured as 234441647.
        const int maxAddress = ReadIniNumber(param, param_ini::kHPASetMaxAddress);
        if (maxAddress != 0) {
            const auto driveMax = static_cast<int>(device.m_LogicalSize_Sectors - 1);
            if (driveMax != maxAddress) {
                return device.FailStep(
                    "M_G08",
                    platform::Format("Set Device Capacity Is Not Matched param.ini Setting(%d-%d)",
                                     driveMax, maxAddress));
            }
            return true;
        }
    } else if (platform::Trim(ReadIniText(param, param_ini::kSetSSDSize)) == "0") {
        // Outside QC a SetSSDSize of "0" passes without a comparison, so the nominal capacity that
        // SetSSDSizeText puts in its place matters below only at QC.
        return true;
    }

    const std::string sizeText = infoblock::SetSSDSizeText(device);
    if (!sizeText.empty() && sizeText != "0") {
        auto gb = static_cast<float>(platform::TextToDouble(sizeText));
        // PutCapacity used the automatic choice when there was one, so the same size must be
        // expected here. QC leaves it out and holds the drive to the configured text.
        if (!qc && device.m_SelectedCapacity != 0) {
            gb = static_cast<float>(device.m_SelectedCapacity);
        }
        // Using the builder's own rule keeps both sides equal to the sector; the test below allows
        // no tolerance.
        const std::optional<std::uint32_t> configured = infoblock::ConfiguredSectors(gb);
        // PutCapacity stores no SSD size capacity in this case, and the drive is failed here.
        // There is no expected count to print, so the message carries the size text.
        if (!configured) {
            return device.FailStep(
                "M_G08",
                platform::Format("Set Device Capacity Is Not Matched param.ini Setting(%s GB-%ld)",
                                 sizeText.c_str(), static_cast<long>(device.m_LogicalSectors2)));
        }
        const std::uint32_t expected = *configured;
        if (expected != device.m_LogicalSectors2) {
            return device.FailStep(
                "M_G08",
                platform::Format("Set Device Capacity Is Not Matched param.ini Setting(%ld-%ld)",
                                 static_cast<long>(expected),
                                 static_cast<long>(device.m_LogicalSectors2)));
        }
        device.WriteReport(platform::Format("Capacity Setting: %d - Actually: %d sectors",
                                            static_cast<int>(expected),
                                            static_cast<int>(device.m_LogicalSectors2)),
                           true);
        return true;
    }
    // Reached when no SSD size is configured. Without a partial size the drive may report from 80
    // to 100 percent of the flash size: for 131072 MB, 104857 (truncated) to 131072, both
    // included.
    if (ReadIniNumber(param, param_ini::kUsePartialSize) == 0) {
        const std::uint32_t maximum = ExpectedFlashMB(device, true);
        const auto minimum = static_cast<std::uint32_t>(maximum * 0.8);
        if (device.m_LogicalSizeMB < minimum || device.m_LogicalSizeMB > maximum) {
            return device.FailStep(
                "M_G17", platform::Format("Device Capacity(%d) Not Match param.ini Setting(%d)",
                                          static_cast<int>(device.m_LogicalSizeMB),
                                          static_cast<int>(maximum)));
        }
    }
    return true;
}

}  // namespace

// Runs the device checks first, each ending the step on failure, then compares the blocks. With
// compareOnly the comparison uses m_NewInfoBlock and m_InfoBlock as they stand, so both must
// already be filled.
bool CSlotDevice::CheckInfoBlock(bool compareOnly) {
    const std::string param = gParamIniPath.Get();
    if (!compareOnly) {
        // Flash IDs and CE map (which reads the drive's block), flash size, identity.
        if (m_IsBR6120 && !CheckFlashIDAndCEMap(1, 0, 1, 0)) {
            return FailCalledStep('G');
        }
        // The rounded size replaces the member, so code that runs later sees it too. It must come
        // before the exact comparison below.
        m_PhysicalSize = capacity::RoundPhysicalSize(m_PhysicalSize);
        // Passing false leaves UltraMLC out: that switch halves the expected user capacity in
        // CheckCapacity, not the physical size.
        const std::uint32_t expectedSize = ExpectedFlashMB(*this, false);
        // With automatic capacity and dynamic CE on, the configured flash size is not enforced.
        if (ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE) == 0 &&
            expectedSize != m_PhysicalSize) {
            return FailStep(
                "M_G11",
                platform::Format("Physical Size Is Not Matched param.ini Setting (%d-%d)",
                                 static_cast<int>(expectedSize), static_cast<int>(m_PhysicalSize)));
        }
        if (!ReadDeviceSerialNumber(1, 0)) {
            return FailCalledStep('G');
        }
        // CheckCapacity has already recorded its error through FailStep, so false is returned as
        // it is.
        if (!CheckCapacity(*this)) {
            return false;
        }
    }

    // The comparison: A expected, B the drive's, without the bytes allowed to differ.
    std::uint8_t expected[infoblock::kBytes];
    std::uint8_t drive[infoblock::kBytes];
    // Masking works on local copies because the members must keep their real bytes.
    std::memcpy(expected, m_NewInfoBlock, sizeof expected);
    std::memcpy(drive, m_InfoBlock, sizeof drive);
    if (m_IsBR6120) {
        // In order: the serial number (18 + 20 bytes ends at 37), the build date, the flags and
        // mark bytes, and the two timing-window areas.
        for (const ByteRange range : {ByteRange{18, 37}, ByteRange{506, 508}, ByteRange{510, 511},
                                      ByteRange{308, 317}, ByteRange{386, 387}}) {
            Clear(expected, drive, range);
        }
        // Bytes 501-503 of the version are still compared when this skip is on.
        if (ReadIniNumber(param, param_ini::kSkipAPVersionCheck) == 1) {
            for (const ByteRange range : {ByteRange{500, 500}, ByteRange{504, 505}}) {
                Clear(expected, drive, range);
            }
        }
        if (ReadIniNumber(param, param_ini::kSkipWOCheck) == 1) {
            Clear(expected, drive, {476, 491});
        }
    }
    // No range cleared above touches bytes 0-5, so this still sees the drive's own maker name.
    // Testing it before the loop gives a drive without a block its own error code instead of a
    // mismatch at position 0.
    if (!infoblock::HasMaker(drive)) {
        return FailStep(
            "I_G03", platform::Format("Can't Find Info Block on Device -%c-%c-%c-%c-%c-%c",
                                      drive[0], drive[1], drive[2], drive[3], drive[4], drive[5]));
    }
    // The RDT version field, then bytes 21-23 and 60-63 of the record that starts at 401.
    if (m_IsBR6120) {
        for (const ByteRange range :
             {ByteRange{492, 499}, ByteRange{422, 424}, ByteRange{461, 464}}) {
            Clear(expected, drive, range);
        }
    }
    // Stops at the first difference. When m_IsBR6120 is false nothing has been masked, so all 512
    // bytes must match.
    for (std::size_t pos = 0; pos < infoblock::kBytes; ++pos) {
        if (expected[pos] != drive[pos]) {
            const std::string message = DifferenceMessage(*this, expected, drive, pos);
            // Both dumps hold the masked copies, so ignored bytes show as 0. They are written
            // before FailStep so that its error is set last; the builder saves and restores the
            // error members around the same call.
            SaveBufferToFile(".\\CheckInfo_ModifyBuf.txt", expected, infoblock::kBytes);
            SaveBufferToFile(".\\CheckInfo_InfoBInfo.txt", drive, infoblock::kBytes);
            return FailStep("I_G15", message);
        }
    }
    WriteReport("Check InfoBlock progress OK.");
    return true;
}
