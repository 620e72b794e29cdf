// DoPreFormat: hands the controller what it needs to lay out the flash before the firmware goes
// in: the composed info block with the SMART attribute array (the MP form), or the RDT parameter
// block (the RDT pre-test form); waits until the controller is done, explains an error condition,
// and writes the DPS table of the flash.
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "flash_media/pre_format_run.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/info_block_compose.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::size_t kInfoBytes = 512;
constexpr std::size_t kSmartOffset = 512;
constexpr std::size_t kEntryBytes = 16;
// 30 entries cover 480 of the array's 512 bytes, so the last two entries are never searched.
constexpr int kEntriesLookedAt = 30;
constexpr std::uint8_t kSmartB7 = 0xB7, kSmartC2 = 0xC2;

// The built-in SMART attribute array: id and the bytes 1, 2, 5, 7, 8 and 9 of each entry.
struct SmartEntry {
    std::uint8_t id, b1, b2, b5, b7, b8, b9;
};
// The 18 entries take 288 bytes, which leaves the entries from index 18 on with id 0, free for
// additions.
constexpr SmartEntry kDefaultSmart[] = {
    {0x01, 0x32, 0x0B, 0, 0, 0x00, 0x01},    {0x05, 0x32, 0x13, 0, 0, 0x02, 0x03},
    {0x09, 0, 0x12, 0, 0, 0x00, 0x06},       {0x0C, 0, 0x12, 0, 0, 0x07, 0x06},
    {0xA1, 0, 0x12, 0, 0, 0x05, 0x03},       {0xA3, 0x32, 0x03, 0, 0, 0x01, 0x03},
    {0xA5, 0, 0, 0, 0, 0x01, 0x02},          {0xA6, 0, 0, 0, 0, 0x0B, 0x02},
    {0xA7, 0, 0, 0, 0, 0x02, 0x02},          {0xAC, 0, 0x12, 0, 0, 0x02, 0x05},
    {0xAD, 0, 0x22, 0, 0, 0x02, 0x07},       {0xC0, 0, 0x12, 0, 0, 0x08, 0x06},
    {0xC2, 0, 0x23, 0x03, 0x03, 0x00, 0x08}, {0xC4, 0, 0, 0, 0, 0x02, 0x03},
    {0xC6, 0, 0x12, 0, 0, 0x01, 0x00},       {0xC7, 0x32, 0x0B, 0, 0, 0x04, 0x01},
    {0xF1, 0, 0x12, 0, 0, 0x02, 0x04},       {0xF2, 0, 0x12, 0, 0, 0x22, 0x04},
};
constexpr SmartEntry kEntryB7 = {kSmartB7, 0, 0, 0, 0, 0x0B, 0x02};

void PutEntry(std::uint8_t* at, const SmartEntry& entry) {
    // Clearing first leaves the bytes that have no field here (3, 4, 6 and 10 to 15) at zero.
    std::memset(at, 0, kEntryBytes);
    at[0] = entry.id;
    at[1] = entry.b1;
    at[2] = entry.b2;
    at[5] = entry.b5;
    at[7] = entry.b7;
    at[8] = entry.b8;
    at[9] = entry.b9;
}

// The first of the entries looked at whose id is `id`; null when none is.
std::uint8_t* FindEntry(std::uint8_t* smart, std::uint8_t id) {
    // Searching for id 0 finds the first free entry, which is how an attribute is added. This
    // relies on the caller having cleared the array.
    for (int i = 0; i < kEntriesLookedAt; ++i) {
        if (smart[i * kEntryBytes] == id) {
            return smart + i * kEntryBytes;
        }
    }
    return nullptr;
}

// The SMART attribute array behind the info block: the defaults, the switches, the byte keys and
// an outside file. False (reported) when the outside file is unusable.
bool PutSmartArray(CSlotDevice& device, std::uint8_t* smart) {
    const std::string param = gParamIniPath.Get();
    for (std::size_t i = 0; i < std::size(kDefaultSmart); ++i) {
        PutEntry(smart + i * kEntryBytes, kDefaultSmart[i]);
    }
    if (ReadIniNumber(param, param_ini::kDisableSmartB7) == 1) {
        if (std::uint8_t* entry = FindEntry(smart, kSmartB7)) {
            std::memset(entry, 0, kEntryBytes);
        }
    }
    if (ReadIniNumber(param, param_ini::kEnableSmartB7) == 1) {
        // With the defaults in place the first free entry is index 18, at byte 288. This must run
        // before C2 is removed: that frees index 12, and B7 would then land there instead.
        if (std::uint8_t* entry = FindEntry(smart, 0)) {
            PutEntry(entry, kEntryB7);
        }
    }
    if (ReadIniNumber(param, param_ini::kDisableSmartC2) == 1) {
        if (std::uint8_t* entry = FindEntry(smart, kSmartC2)) {
            std::memset(entry, 0, kEntryBytes);
        }
    }
    const auto overrides = infoblock::ByteOverrides(param, param_ini::kSmartArray);
    // The index is a byte offset into the finished array, not an attribute id: 192 is the id byte
    // of C2's entry. Offsets without a value keep their byte. Coming after the switches, an
    // override wins over them.
    for (std::size_t n = 0; n < overrides.size(); ++n) {
        if (overrides[n]) {
            smart[n] = *overrides[n];
        }
    }
    const std::string file =
        platform::Trim(ReadIniText(param, param_ini::kSmartFileName, platform::RoomFor(250)));
    // Without a file name the array composed so far is the one sent.
    if (file.empty()) {
        return true;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes)) {
        return device.FailStep(
            "S_xMA", platform::Format("Load Outside Smart Array File: %s failed!!!", file.c_str()));
    }
    // The size must be exact, since the copy below replaces the whole array, including the effect
    // of all switches and overrides above.
    if (bytes.size() != kInfoBytes) {
        return device.FailStep("S_xMB", platform::Format("Smart Array File Size != 512 (%d) !!!",
                                                         static_cast<int>(bytes.size())));
    }
    std::memcpy(smart, bytes.data(), kInfoBytes);
    device.WriteReport("Modify Smart Array: from OutSide File " + file, true);
    return true;
}

}  // namespace

bool CSlotDevice::DoPreFormat(bool writeInfoBlock, platform::ProgressBar* progress,
                              std::int32_t progressSpan, bool noFullErase, bool poll) {
    using preformat::Form;
    const Form form = writeInfoBlock ? Form::WriteInfo : Form::RDT;
    WriteReport("Do PreFormat:", true);
    const std::uint32_t stepStart = platform::ProcessClockMs();
    const double timeout = preformat::TimeoutSeconds(*this);
    // The end is fixed from the bar's position on entry, before a wait moves it. Without a bar the
    // value is never used, as the wait tests the pointer first.
    const int progressEnd = (progress != nullptr ? progress->GetPos() : 0) + progressSpan;

    // A refused key gets one second chance after 200 ms, with a tester reset before it unless the
    // slot is in U2A mode.
    if (!DoSetAPKey(1, 300)) {
        if (!IsU2AMode()) {
            DoResetTester(0, m_DevSlpControl);
        }
        platform::SleepMs(200);
        if (!DoSetAPKey(1, 300)) {
            return FailCalledStep('H', "Issue AP_Key Failed before PreFormat !!!");
        }
    }

    std::uint8_t* block = m_TesterPage;
    bool passed = false;
    if (form == Form::WriteInfo) {
        // Both halves are cleared: the info block goes into the first 512 bytes and the SMART
        // array into the next 512. The zeros in the second half are what the search for a free
        // entry depends on.
        std::memset(block, 0, 2 * kInfoBytes);
        std::memcpy(block, m_NewInfoBlock, kInfoBytes);
        if (!PutSmartArray(*this, block + kSmartOffset)) {
            return false;
        }
        passed = m_Tester->PreFormat(block, 1, poll);
        // `passed` first means that the command was accepted; Poll then overwrites it with the
        // controller's verdict. A false return from Poll has been reported already, so the step
        // just ends. A refused command and a nonzero result thus share the failure branch below.
        if (passed && poll && !preformat::Poll(*this, form, timeout, passed)) {
            return false;
        }
        if (!passed) {
            m_ElapsedSec = (platform::ProcessClockMs() - stepStart) / 1000.0;
            WriteReport(platform::Format("     - Total take %.3f sec.", m_ElapsedSec), true);
            FailStep("F_H07", "Issue PreFormat-WriteInfoBlock Command Failed !!!");
            preformat::ReportCommandFailure(*this, form);
            return false;
        }
    } else {
        // A failure while building the block ends the step before any command goes out. Afterwards
        // the block is sent straight from m_TesterPage.
        if (!BuildRDTParameterBlock(noFullErase)) {
            return false;
        }
        passed = m_Tester->PreFormat(block, 2, poll);
        if (passed && poll && !preformat::Poll(*this, form, timeout, passed)) {
            return false;
        }
        if (!passed) {
            preformat::ReportCommandFailure(*this, form);
            return FailStep("F_H07", "Issue PreFormat RDT Command Failed !!!");
        }
    }

    bool endedOnError = false;
    // Only the unpolled form waits here, since Poll has already seen the controller ready. In the
    // polled form endedOnError therefore stays false and the result byte alone decides the check
    // below.
    if (!poll && !preformat::WaitByCardState(*this, timeout, progress, progressEnd, endedOnError)) {
        return false;
    }
    if (!preformat::CheckErrorCondition(*this, endedOnError)) {
        return false;
    }
    // The waits have moved m_ClockStart, so the total is taken from the start kept on entry.
    ReadStepClock(*this, stepStart);
    WriteReport(platform::Format(form == Form::WriteInfo
                                     ? "PreFormat-WriteInfo process OK.- Total take %.3f sec."
                                     : "PreFormat process OK.- Total take %.3f sec.",
                                 m_ElapsedSec));
    // The table comes last because WriteDPSTable clears and reuses m_TesterPage, which held the
    // block just sent. Its outcome is the outcome of the step, so the step can still fail after
    // the OK line.
    return WriteDPSTable();
}
