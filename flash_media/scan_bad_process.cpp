// ScanBadProcess, step "Scan Bad Process" (letter J): reads the drive's bad-block table, counts the
// bad blocks of every CE, die and plane into the slot report, judges them against the product's
// limits, names the flash packages to replace and, in scan mode, chooses the capacity.
#include <algorithm>
#include <memory>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "flash_media/bbt_walk.h"
#include "flash_media/rdt_log_limits.h"
#include "flash_media/rdt_log_settings.h"
#include "flash_media/scan_bad_run.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/ce_numbering.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/step_stopwatch.h"

namespace scanbad {
namespace {

// A string setting of param.ini that counts only when its trimmed text
// is not empty; then its decimal value.
bool ParamNumber(const IniSetting& setting, std::size_t bufferChars, std::uint32_t& value) {
    // A blank setting returns false and leaves value untouched, so callers keep their default. The
    // text "0" is not blank and counts as a real setting of zero.
    const std::string text =
        platform::Trim(rdt_settings::ParamText(setting, platform::RoomFor(bufferChars)));
    if (text.empty()) {
        return false;
    }
    value = static_cast<std::uint32_t>(platform::TextToInt(text));
    return true;
}

}  // namespace

// With 3 planes this gives 0, so loops bounded by it, such as the limit check in ScanEarlyBad, run
// no rounds and mark no CE.
std::uint32_t Run::HandledPlanes() const {
    const std::uint32_t planes = device.m_PlaneNumber;
    return planes == 1 || planes == 2 || planes == 4 ? planes : 0;
}

std::uint32_t Run::Dies() const {
    return device.m_DiePerFlash < kMaxDies ? device.m_DiePerFlash : kMaxDies;
}

// Callers must test for a negative result before using the position, as ScanEarlyBad does to skip
// the CE.
std::int32_t Run::Position(std::uint32_t ce) const {
    if (!bbt::SlotSelectsCe(device, ce)) {
        return -1;
    }
    return CeNumbering::Of(device).Position(static_cast<int>(ce));
}

// Keeps overLimit equal to "some entry of overLimitCe is set". Marking a CE again, once per plane
// over the limit, changes nothing. The index must stay below kMaxCes, which the cap on ceLoopCount
// ensures.
void Run::MarkOverLimit(std::uint32_t ce) {
    overLimitCe[ce] = true;
    overLimit = true;
}

void Run::AdvanceProgress() {
    progressTotal += progressStep;
    // The total grows even without a bar. The move that would reach span is left out: span 100
    // with step 25 moves the bar three times, to 75 if it began at 0.
    if (progress != nullptr && progressTotal < span) {
        progress->SetPos(progress->GetPos() + progressStep);
    }
}

std::uint32_t Run::PercentLimit(std::uint32_t percent) const {
    return rdtlog::PerPlaneBadLimit(device.m_MaxBlockPerCE, percent, device.m_DiePerFlash,
                                    device.m_PlaneNumber);
}

std::uint32_t Run::ListSectors() const {
    // Two bytes per block of one die: 4096 blocks per CE over 2 dies make 4096 bytes, or 8
    // sectors, while 2100 blocks on one die make 4200 bytes and round up to 9. The die count must
    // not be zero, which ScanBadProcess checks before any scan.
    const std::uint64_t bytes = 2 * std::uint64_t{device.m_MaxBlockPerCE / device.m_DiePerFlash};
    const std::uint64_t sectors = bytes / 512 + (bytes % 512 != 0 ? 1 : 0);
    // Ten lists side by side must stay inside the 2 MB page buffer, whatever blocks per CE the
    // drive reports; 65536 blocks of one die need 256 sectors.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, kMaxListSectors));
}

std::string Run::CountShare(const char* label, std::uint32_t count) const {
    // The share is taken of the whole CE even when count covers a single die: 1024 bad blocks of
    // 4096 print as 25.000000%.
    const float share =
        static_cast<float>(count) / static_cast<float>(device.m_MaxBlockPerCE) * 100.0f;
    return platform::Format("               All %s Count= %d (%f%s)", label, count,
                            static_cast<double>(share), "%");
}

void Run::WriteRecord(std::uint32_t ce, std::uint32_t die) {
    // A null record is allowed and means the caller wants no counts. CEs and dies beyond the
    // record's room are skipped here, though they are still judged and reported.
    if (record == nullptr || ce >= kRecordCes || die >= kRecordDies) {
        return;
    }
    record->Kind[0] = 'S';
    record->Kind[1] = 'C';
    record->Kind[2] = 'A';
    record->Kind[3] = scan ? '1' : '2';
    record->MaxBadPerPlane = limitPerPlane;
    // Copies all four plane slots, whatever plane count the drive has. The RDTBad counts come from
    // list 0 and are written in check mode only; a scan leaves the caller's earlier values there.
    for (std::uint32_t plane = 0; plane < kMaxPlanes; ++plane) {
        record->FactoryBad[ce][die][plane] = early[ce][die][plane];
        if (!scan) {
            record->RDTBad[ce][die][plane][0] = later[0][ce][die][plane];
        }
    }
}

}  // namespace scanbad

using namespace scanbad;

namespace {

// Steps 2 to 7 of the call: the report-only limits, the later limit per CE, the percent
// and the limit per plane.
void TakeLimits(Run& run) {
    namespace rdt = rdt_settings;
    CSlotDevice& device = run.device;
    if (rdt::ParamInt(param_ini::kIndustrialSpecification) == 1) {
        device.WriteReport(
            platform::Format("Set Industrial Specification, ScanBad Spec. 2 Percent. (%d)",
                             device.m_MaxBlockPerCE / 50),
            true);
    }
    std::uint32_t value = 0;
    // This limit is only printed; value is scratch space that the later reads reuse.
    if (ParamNumber(param_ini::kEarlyBadLimit, 10, value)) {
        device.WriteReport(platform::Format("Set EarlyBad_Spec= %d per CE", value), true);
    }
    // The base limit is 1 per CE, or 0 on a rerun. Only check mode lets the setting replace it.
    run.laterLimitPerCe = gLaterBadRerun ? 0 : 1;
    if (!run.scan && ParamNumber(param_ini::kLaterBadLimit, 10, value)) {
        run.laterLimitPerCe = value;
        device.WriteReport(platform::Format("Set LaterBad_Spec= %d per CE", value), true);
    }

    auto percent = static_cast<std::uint32_t>(rdt::ParamInt(param_ini::kScanMaxBadPercent));
    // A percent of 0 asks for the one that belongs to the drive's nominal capacity. If that lookup
    // also gives 0, percent stays 0 and the limit is computed from it.
    if (percent == 0) {
        const std::uint32_t capacity = device.GetNominalCapacity();
        const std::uint32_t allowed = device.GetAutoCapacityMaxBadPercent(capacity);
        if (allowed != 0) {
            percent = allowed;
            device.WriteReport(platform::Format("Get %dCE %d GB, Max Bad block number Percent= %d ",
                                                device.m_CECount, capacity, allowed),
                               true);
        }
    }
    device.WriteReport(platform::Format("Die Per Flash= %d;", device.m_DiePerFlash), true);
    device.WriteReport(platform::Format("Plane Number = %d;", device.m_PlaneNumber), true);
    device.WriteReport(
        platform::Format(run.scan ? "Max Block Per CE= %d;" : "Max Block Per CE= %d; ",
                         device.m_MaxBlockPerCE),
        true);
    device.WriteReport(platform::Format("Get Max Bad block number Percent= %d ", percent), true);
    // The percent limit is the fallback and must be set before the explicit per-plane settings
    // below, which overwrite it. Scan and check mode each read their own key. A setting of "0" is
    // accepted, and then a single early bad block puts a plane over the limit in a scan.
    run.limitPerPlane = run.PercentLimit(percent);
    device.WriteReport(
        platform::Format("Get Max Bad block number per Plane= %d", run.limitPerPlane), true);

    if (run.scan && ParamNumber(param_ini::kScanMaxBadPerPlane, 10, value)) {
        run.limitPerPlane = value;
        device.WriteReport(platform::Format("Set MaxBad Spec. per plane= %d", value), true);
    } else if (!run.scan && ParamNumber(param_ini::kCheckMaxBadPerPlane, 10, value)) {
        run.limitPerPlane = value;
        device.WriteReport(platform::Format("Set Max Bad Block Perplane= %d", value), true);
    }
}

}  // namespace

// Runs the step in a fixed order: fill the Run, refuse empty geometry, take the limits, scan or
// check, release the table buffer, then decide the result. The phases share only the Run and the
// device, so a new option has to be stored in the Run before they start.
bool CSlotDevice::ScanBadProcess(bool scan, std::int32_t kinds, platform::ProgressBar* progress,
                                 std::int32_t span, bool forceAddressList, BlockInfoRecord* record,
                                 bool withDetails) {
    namespace rdt = rdt_settings;
    // The Run carries eleven count tables, so it lives on the heap instead of the stack. It starts
    // zeroed and is freed on every return path.
    const auto run = std::make_unique<Run>(*this);
    run->scan = scan;
    run->kinds = kinds;
    run->progress = progress;
    run->span = span;
    run->forceAddressList = forceAddressList;
    run->withDetails = withDetails;
    run->record = record;
    run->autoCapacity = gLaterBadRerun ? 0 : rdt::ParamInt(param_ini::kAutoCapacityEnable);
    run->dynamicCePercents = rdt::ParamInt(param_ini::kAutoCapacityDynamicCE) != 0;
    // A forced listing overrides the setting, and in scan mode it also skips the check that the
    // table matches the RDT run.
    run->addressList = forceAddressList ||
                       ReadIniNumber(kMPToolSettingPath, mptool_setting::kShowScanBadBlkAddr) != 0;
    WriteReport("Start Scan Bad Block Progress ...", true);
    // Every limit and the progress step divide by these: a drive that reports none of them has no
    // table to judge.
    if (m_DiePerFlash == 0 || m_PlaneNumber == 0 || m_CECount * m_DiePerFlash == 0) {
        return FailStep("F_T34", platform::Format("Flash geometry is empty (CE %d, Die %d, Plane "
                                                  "%d), can't judge Bad Block !!!",
                                                  m_CECount, m_DiePerFlash, m_PlaneNumber));
    }
    const auto cellsPerSpan = static_cast<std::int32_t>(m_CECount * m_DiePerFlash);
    // One step per CE and die: 8 CEs with 2 dies and span 100 give 100 / 16 = 6. A span smaller
    // than the cell count would give 0, so the step is raised to 1.
    run->progressStep = span / cellsPerSpan > 0 ? span / cellsPerSpan : 1;
    const std::uint32_t start = platform::ProcessClockMs();

    TakeLimits(*run);
    // With dynamic CE the selected indices need not be the first m_CECount ones, so all 64 are
    // walked and Position drops the unselected. Otherwise 8 CEs give 8 rounds.
    run->ceLoopCount = m_IsDynamicCE != 0 ? kMaxCes : std::min(m_CECount, kMaxCes);
    if (!(scan ? ScanEarlyBad(*run) : CheckBadBlocks(*run))) {
        ReleaseBBTBuffer();
        return false;
    }
    // Released on the success path as well as after a failed phase. DecideResult runs after this,
    // so it must work from the counts kept in the Run and not from that buffer.
    ReleaseBBTBuffer();
    if (!DecideResult(*run)) {
        return false;
    }
    // Has to come before the last line, which prints m_ElapsedSec. Failed runs return earlier and
    // write no time.
    ReadStepClock(*this, start);
    WriteReport(platform::Format("Scan Bad Process OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
