// Control ids of the "Main Function" page (its dialog template), by role.
#pragma once

namespace main_page_ids {

// The three slot ranges are consecutive blocks, so slot n has the id first + n - 1: slot 32 has
// tile 1246, button 1727 and progress bar 1759. The buttons end right before the progress bars
// begin, and kFirmwareInfo (1760) follows directly, so no block can grow in place.
inline constexpr int kFirstSlotTile = 1215;      // tiles of slots 1 to 32
inline constexpr int kFirstSlotButton = 1696;    // number buttons of slots 1 to 32
inline constexpr int kFirstSlotProgress = 1728;  // progress bars of slots 1 to 32
// Length of each block above. LayoutSlotGrid gives rectangles to at most 24 slots.
inline constexpr int kTemplateSlots = 32;

// From here on each id stands for a single control. The values follow no order, so a new one has
// to be compared with the whole list and with the three slot blocks.
inline constexpr int kStart = 1307;
inline constexpr int kScan = 1272;
inline constexpr int kRunClock = 1528;
inline constexpr int kYieldGroup = 1682;
inline constexpr int kSetupGroup = 1681;
inline constexpr int kRightGroup = 1695;
inline constexpr int kGridGroup = 1686;
inline constexpr int kStationLabel = 1688;
inline constexpr int kIniLabel = 1687;
inline constexpr int kPassLabel = 1683;
inline constexpr int kFailLabel = 1684;
inline constexpr int kTotalLabel = 1685;
inline constexpr int kPassCount = 1689;
inline constexpr int kFailCount = 1690;
inline constexpr int kTotalCount = 1691;
inline constexpr int kResetCounters = 1504;
inline constexpr int kParamIniList = 1692;
inline constexpr int kLockIni = 1693;
inline constexpr int kSetupDetailList = 1694;
inline constexpr int kFirmwareInfo = 1760;
inline constexpr int kFlashInfo = 1761;
inline constexpr int kFlashCeInfo = 1762;
inline constexpr int kDeviceSizeInfo = 1763;
inline constexpr int kControllerInfo = 1764;
// At start at most one of the two mapping boxes is ticked: stored type 1 ticks this one, type 2
// the one by drive number.
inline constexpr int kMappingByHub = 1680;
inline constexpr int kMappingByDriveNo = 1765;
inline constexpr int kMappingLock = 1766;
inline constexpr int kSlotCountLabel = 1767;
inline constexpr int kSlotCountList = 1519;
inline constexpr int kScanAllId = 1769;
inline constexpr int kAutoScan = 1679;
inline constexpr int kOtherSettingGroup = 1768;
inline constexpr int kSerialNumberLabel = 1559;
inline constexpr int kSerialNumberBox = 1806;
inline constexpr int kSnSettingButton = 1807;
inline constexpr int kModelNameLabel = 1560;
inline constexpr int kModelNameBox = 1808;
inline constexpr int kCustomModeLabel = 1809;
inline constexpr int kErrorList = 1529;
inline constexpr int kCopyButton = 1824;
inline constexpr int kKeepSn = 1770;
inline constexpr int kFlashTypeFileLabel = 1561;
inline constexpr int kFlashTypeFileList = 1520;
inline constexpr int kFlashCeTypeLabel = 1562;
inline constexpr int kFlashCeTypeList = 1521;
inline constexpr int kFlashIdMaskLabel = 1892;
inline constexpr int kFlashIdMask = 1888;
// Ticked at every initialisation, unlike kKeepSn and kShort, whose state comes from the station
// settings.
inline constexpr int kDontCareCeNumber = 1889;
inline constexpr int kStationList = 1522;
inline constexpr int kCapacityLabel = 1771;
inline constexpr int kCapacityList = 1523;
inline constexpr int kShort = 1772;

}  // namespace main_page_ids
