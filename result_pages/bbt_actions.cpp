#include "result_pages/bbt_actions.h"

#include <array>
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "flash_media/bbt_geometry.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "result_pages/report_text_scan.h"
#include "result_pages/result_action.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"

namespace {

using Record = std::array<std::uint8_t, 64>;

constexpr std::uint16_t kNoChecksum = 0xFFFF;
constexpr char kRePlugPass[] = "Pass, please re-plug in!!";

// Byte 12 bit 1 of the RDT information record: it carries a CE map (bytes 19-20).
bool CarriesCEMap(const Record& rdt) {
    return (rdt[12] & 0x02) != 0;
}

std::uint16_t CEMapOf(const Record& rdt) {
    return static_cast<std::uint16_t>(rdt[19] | rdt[20] << 8);
}

bool HasRDTMark(const Record& rdt) {
    return std::memcmp(rdt.data(), "VLRT", 4) == 0;
}

// One action of the page: the common start, the CE map of an RDT record and the success end.
class BbtAction : public ResultAction {
public:
    BbtAction(const BbtActionInput& input, std::int32_t stationKind)
        : ResultAction(input.driveNumber, stationKind, input.slotNumber, input.logRoot,
                       input.status, input.progress),
          m_Input(input) {}

    bool Poll() const { return m_Poll; }

    // Report, IC version, running code, boot code and the RAM firmware: the drive then runs the
    // burner code with its geometry read.
    bool CommonStart() {
        CSlotDevice& device = Device();
        device.SetTestStation(0);
        if (!StartReport()) {
            return false;
        }
        Progress(5);
        m_Poll = ReadIniNumber(gParamIniPath.Get(), param_ini::kUsePolling) == 1;
        if (!device.CheckICVersion()) {
            return FailShowing("I_V01", "IC ver Error");
        }
        Progress(10);
        device.m_IsBR6120 = true;
        if (!device.CheckRunningCode(4, 0, 1, "", nullptr)) {
            return Fail();
        }
        Progress(20);
        if (device.m_OnFlashCode ? !device.ForceToBootCode()
                                 : device.m_OnBurnerCode && !device.DoJumpToBoot()) {
            return Fail();
        }
        if (!device.CheckRunningCode(0, 0, 1, "", nullptr) || !device.DoISPProgramPRAM(false)) {
            return Fail();
        }
        Progress(40);
        return true;
    }

    // Sends the CE map an RDT information record carries; the result is not checked.
    void SendCEMapOf(const Record& rdt) {
        if (CarriesCEMap(rdt)) {
            Device().m_CEMap = CEMapOf(rdt);
            Device().DoSetCEMap(0, true);
        }
    }

    // Progress 100, the END line and BBT.txt shown again.
    void Succeed(bool reloadFile) {
        Progress(100);
        Device().WriteReport("END");
        if (reloadFile && m_Input.loadBBTFile) {
            m_Input.loadBBTFile();
        }
    }

    const BbtActionInput& Input() const { return m_Input; }

private:
    const BbtActionInput& m_Input;
    bool m_Poll = false;
};

// The table the file describes, laid out as its parameter record says; false (nothing sent) when
// the file cannot be read or its table is smaller than the drive's.
bool BuildTableFromFile(BbtAction& action, Record& rdt, Record& parameter) {
    CSlotDevice& device = action.Device();
    const std::string& path = action.Input().bbtPath;
    // A missing or unreadable file would give an all-good table: the drive's bad blocks are kept.
    std::string contents;
    if (!platform::FileExists(path) || !platform::ReadWholeFile(path, contents) ||
        !device.ReadBBTTextRDTInfo(path, rdt.data()) ||
        !device.ReadBBTTextParameter(path, parameter.data())) {
        return action.FailReporting("F_D01", "Read BBT.txt Failed !!!");
    }
    const std::uint64_t tableBytes = bbt::Geometry::FromRecord(parameter.data()).TableBytes();
    device.ReleaseBBTBuffer();
    device.m_BBTBuffer = new std::uint8_t[tableBytes];
    std::memset(device.m_BBTBuffer, 0xFF, tableBytes);
    const std::uint64_t needed = bbt::ChecksumBytes(
        device.m_BlockCount, static_cast<std::uint32_t>(device.m_CECount), device.m_PlaneNumber);
    if (needed > tableBytes) {
        return action.FailReporting("F_D01", "BBT Info BBTSize error!!!");
    }
    std::memset(device.m_BBTBuffer, 0, needed);
    if (!device.ReadBBTTextBadBlocks(path, device.m_BBTBuffer, parameter.data())) {
        return action.FailReporting("F_D01", "Read BBT.txt Failed !!!");
    }
    return true;
}

// Reads the table back after a write: the RDT record's checksum and the table's must match the
// one written.
bool CheckWrittenTable(BbtAction& action, const Record& written, std::uint16_t writtenChecksum) {
    CSlotDevice& device = action.Device();
    Record rdt = written;
    std::uint16_t checksum = kNoChecksum;
    if (device.DoReadRDTInfo(rdt.data(), &checksum)) {
        if (checksum != writtenChecksum) {
            return action.FailReporting("F_D01", "BBT Info check sum is not match!!!");
        }
        action.SendCEMapOf(rdt);
    } else if (HasRDTMark(written)) {
        // The record was written with its mark: not reading it back is a failed check.
        return action.FailReporting("F_D01", "BBT Info read back Failed !!!");
    }
    device.ReleaseBBTBuffer();
    Record parameter{};
    checksum = kNoChecksum;
    if (!device.DoReadBBT(parameter.data(), &checksum)) {
        return action.Fail();
    }
    if (checksum != writtenChecksum) {
        return action.FailReporting("F_D01", "BBT check sum is not match!!!");
    }
    return true;
}

}  // namespace

std::string BBTFolderPath() {
    return GetModuleDirectory() + "\\Configuration\\BBT\\";
}

std::string BBTFilePath() {
    return BBTFolderPath() + "BBT.txt";
}

bool GetBBTThread(const BbtActionInput& input) {
    BbtAction action(input, 4);
    if (!action.CommonStart()) {
        return false;
    }
    CSlotDevice& device = action.Device();
    Record rdt{};
    Record parameter{};
    std::uint16_t tableChecksum = kNoChecksum;
    std::uint16_t recordChecksum = kNoChecksum;
    if (device.DoReadRDTInfo(rdt.data(), &recordChecksum)) {
        action.SendCEMapOf(rdt);
    }
    if (!device.DoReadBBT(parameter.data(), &tableChecksum)) {
        return action.FailShowing("F_D01", "Get Bad Table fail!!");
    }
    const std::uint32_t ceCount =
        device.m_IsDynamicCE != 0 ? 64 : static_cast<std::uint32_t>(device.m_CECount);
    // The table read is only worth a pass when it reached the file.
    if (!device.WriteBBTTextFile(input.bbtPath, ceCount, parameter.data(), rdt.data())) {
        return action.Fail();
    }
    device.ReleaseBBTBuffer();
    action.Succeed(true);
    const char* source = (rdt[17] & 0x10) != 0 ? "from RDT" : "Not from RDT";
    action.Status(platform::Format(tableChecksum != recordChecksum
                                       ? "Pass(CheckSum Fail, %s), please re-plug in!!"
                                       : "Pass(CheckSum OK, %s), please re-plug in!!",
                                   source));
    return true;
}

bool WriteBBTThread(const BbtActionInput& input) {
    BbtAction action(input, 4);
    if (!action.CommonStart()) {
        return false;
    }
    CSlotDevice& device = action.Device();
    Record rdt{};
    Record parameter{};
    if (!BuildTableFromFile(action, rdt, parameter)) {
        return false;
    }
    action.SendCEMapOf(rdt);
    std::uint16_t writtenChecksum = kNoChecksum;
    if (!device.DoWriteBBT(device.m_BBTBuffer, rdt.data(), parameter.data(), &writtenChecksum)) {
        return action.Fail();
    }
    if (!CheckWrittenTable(action, rdt, writtenChecksum)) {
        return false;
    }
    action.Succeed(true);
    action.Status(kRePlugPass);
    return true;
}

bool EraseAllThread(const BbtActionInput& input) {
    BbtAction action(input, 1);
    if (!action.CommonStart()) {
        return false;
    }
    CSlotDevice& device = action.Device();
    if (!device.DoEraseAllBlock(0x09, true, input.progress, 70, action.Poll())) {
        return action.Fail();
    }
    action.Progress(90);
    // A tester keeps the burner code in the controller's RAM through the erase: only a power
    // reset brings the drive back to its boot code, as the EraseAll station does. A bridge has
    // no reset and its code check does not demand boot code.
    if (!device.IsU2AMode() && !device.DoResetCard(1)) {
        return action.Fail();
    }
    if (!device.CheckRunningCode(0, 0, 1, "", nullptr)) {
        return action.Fail();
    }
    action.Succeed(false);
    action.Status(kRePlugPass);
    return true;
}

bool ReadBBTFileLines(const std::string& path, std::vector<std::string>& lines) {
    std::string contents;
    if (!platform::FileExists(path) || !platform::ReadWholeFile(path, contents)) {
        return false;
    }
    lines = SplitReportLines(contents, 511);
    return true;
}
