// The writer's frame (work copy, seed, replacement, the active copy) and its station,
// serial-number, flash and device keys.
#include "set_param/param_ini_writer.h"

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_utils.h"

namespace {

// The copy the writer fills beside the target.
constexpr char kWorkSuffix[] = ".~new";

}  // namespace

// The writer keeps only a reference to `content`, which is fine here because it lives no longer
// than this call.
ParamIniWriteResult WriteParamIniFiles(const ParamIniContent& content, bool makeActive) {
    return ParamIniWriter(content).Write(makeActive);
}

// Seeds the work copy, fills it, moves it over the target and, on request, copies the target to
// the active file. m_FailedFiles is the gate between these steps: any entry stops the replacement.
// Each outcome returns early, so the active copy is reached only with a known flash and no failed
// write.
ParamIniWriteResult ParamIniWriter::Write(bool makeActive) {
    using Outcome = ParamIniWriteResult::Outcome;
    const std::string& target = m_Content.target;
    const std::string work = target + kWorkSuffix;
    // The seed supplies the keys that are not written here. Any seed other than kActive starts
    // from the target's own present content.
    const std::string seedFile = m_Content.seed == IniSeed::kActive ? kDefaultParamIniPath : target;
    std::string seedBytes;
    // A seed file that does not exist counts as read and gives an empty work copy; one that exists
    // but cannot be read is a failure.
    const bool seedRead =
        !platform::FileExists(seedFile) || platform::ReadWholeFile(seedFile, seedBytes);
    NoteFailure(seedRead && platform::WriteWholeFile(work, seedBytes), target, m_FailedFiles);
    if (m_FailedFiles.empty()) {
        WriteStationAndSerialSettings(work);
        if (m_Content.flashKnown) {
            const std::string stationSection = GetStationFolderName(m_Content.station);
            WriteFlashInfo(work);
            WriteDeviceInfo(work);
            WriteOptions(work, stationSection);
            WriteRdtAndOthers(work, stationSection);
        }
    }
    // An unknown flash still keeps what was written before it.
    if (m_FailedFiles.empty()) {
        // The list is shared with the tool-setting and serial-number files, so a failed write to
        // either of them also keeps the old target in place.
        NoteFailure(platform::MoveFileTo(work, target, true), target, m_FailedFiles);
    }
    if (!m_FailedFiles.empty()) {
        platform::DeleteFileAt(work);
        return {Outcome::kFailed, m_FailedFiles};
    }
    // Checked after the move, so the target already holds the station, work order and model keys,
    // but the active file is left alone.
    if (!m_Content.flashKnown) {
        return {Outcome::kFlashUnknown, {}};
    }
    if (makeActive && !MakeActive()) {
        return {Outcome::kNotActive, {kDefaultParamIniPath}};
    }
    return {Outcome::kWritten, {}};
}

bool ParamIniWriter::MakeActive() const {
    // Whole or not at all: the active file is replaced atomically.
    std::string bytes;
    return platform::ReadWholeFile(m_Content.target, bytes) &&
           platform::WriteWholeFile(kDefaultParamIniPath, bytes);
}

// Only a kNew seed lets the page's flag overwrite a value already in the file; with other seeds a
// non-empty value wins over the page.
void ParamIniWriter::WriteShown(const ParamIniWrite& file, const IniSetting& key, bool on) const {
    if (m_Content.seed == IniSeed::kNew) {
        file.Flag(key, on);
    } else {
        file.IfAbsent(key, on ? "1" : "0");
    }
}

void ParamIniWriter::WriteStationAndSerialSettings(const std::string& work) {
    const ParamIniWrite station(kMPToolSettingPath, m_FailedFiles);
    // A station outside this range leaves the test station already stored in the tool settings as
    // it is.
    if (m_Content.station >= SetParamLogic::kEraseAll &&
        m_Content.station <= SetParamLogic::kUpdateFW) {
        station.Always(mptool_setting::kTestStation,
                       CSlotJobRecords::StationWord(m_Content.station));
    }
    const ParamIniWrite config = Into(work);
    config.Always(param_ini::kWorkingNo, m_Content.workingNo);
    config.Always(param_ini::kModelName, m_Content.modelName);
    config.IfAbsent(param_ini::kMaxCurrent, "500");

    // Without a serial settings file the page's serial-number values are not stored at all.
    if (!m_Content.serialSettingsFile.empty()) {
        const ParamIniWrite serial(m_Content.serialSettingsFile, m_FailedFiles);
        serial.Always(mptool_setting::kSerialNum, m_Content.serialNum);
        serial.Always(mptool_setting::kSerialNumEnd, m_Content.serialNumEnd);
        serial.Always(mptool_setting::kSerialNumMask, m_Content.serialNumMask);
        serial.Number(mptool_setting::kSerialNumLength, m_Content.serialNumLength);
        serial.Flag(mptool_setting::kSerialNumAddDate, m_Content.serialNumAddDate);
        serial.Number(mptool_setting::kSerialNumDateType, m_Content.serialNumDateType);
        serial.Number(mptool_setting::kSerialNumDatePos, m_Content.serialNumDatePos);
    }
    // Names the target and not `work`, since the work copy is gone once Write has moved or deleted
    // it.
    station.Always(mptool_setting::kIniFilePath, m_Content.target);
}

void ParamIniWriter::WriteFlashInfo(const std::string& work) {
    const ParamIniWrite file = Into(work);
    file.Always(param_ini::kFlhType, m_Content.flashType);
    file.Always(param_ini::kFlhMakeCode, m_Content.flashMaker);
    file.Number(param_ini::kFlhCapacity, m_Content.flashCapacityMB);
    file.Number(param_ini::kFlhNumber, m_Content.flashCount);
    file.Always(param_ini::kFlhID, m_Content.flashId);
    file.Always(param_ini::kFlhMPBinType, m_Content.mpBinType);
    file.Always(param_ini::kFlhRDTBinType, m_Content.rdtBinType);
    // Read back from the work copy, so a non-zero value from the seed is kept. Otherwise the
    // capacity is divided evenly, dropping any fraction: 262144 MB over 8 gives 32768.
    const std::string singleCE = platform::Trim(ReadIniText(work, param_ini::kFlhSingleCECapacity));
    // A count that scaled to 0 has no capacity per CE: the key is left out.
    if ((singleCE.empty() || singleCE == "0") && m_Content.flashCount != 0) {
        file.Number(param_ini::kFlhSingleCECapacity,
                    m_Content.flashCapacityMB / m_Content.flashCount);
    }
}

void ParamIniWriter::WriteDeviceInfo(const std::string& work) {
    const ParamIniWrite file = Into(work);
    file.Number(param_ini::kSATASpeed, m_Content.sataSpeed);
    file.Always(param_ini::kControllerType, "BR6120");
    file.Always(param_ini::kISPMPBinCode, m_Content.mpBinCode);
    file.Always(param_ini::kISPRDTBinCode, m_Content.rdtBinCode);
    file.Always(param_ini::kSSDSize, m_Content.ssdSize);
    WriteShown(file, param_ini::kIndustrialSpecification, m_Content.industrial);
    file.Number(param_ini::kMPBoardType, m_Content.boardType);
}
