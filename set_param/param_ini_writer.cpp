// The Set Param page's writer: the page's configuration into the file the Path field names, the
// station and the serial-number settings into their own files.
#include "dialogs/sn_setting_rules.h"
#include "file_formats/flash_id_text.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/param_ini_values.h"
#include "set_param/param_ini_write.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_utils.h"

using namespace set_param_ids;

namespace {

constexpr int kSerialNumDigits = 20;
// The copy the writer fills beside the target.
constexpr char kWorkSuffix[] = ".~new";
constexpr char kWriteFailed[] = "Create config. ini file Failed: %s cannot be written !!";

// The record of a list position; the "Unknown" record for position 0, for a position the list
// does not have, and while no list was built.
const mpbin::FlashRecord& SelectedRecord(int position) {
    static const mpbin::FlashRecord kUnknown;
    return position > 0 && position < static_cast<int>(gFlashList.size()) ? gFlashList[position]
                                                                          : kUnknown;
}

}  // namespace

int SetParamLogic::ListPosOrFirst(int id) const {
    const int position = m_Controls.ListPos(id);
    return position < 0 ? 0 : position;
}

int SetParamLogic::SelectListByText(int id) {
    const std::vector<std::string> items = m_Controls.ListItems(id);
    std::string text = m_Controls.Text(id);
    const int position = m_Controls.ListPos(id);
    if (text.empty() && position >= 0 && position < static_cast<int>(items.size())) {
        text = items[position];
    }
    const int item = items.empty() ? 0 : ItemOfText(items, text);
    m_Controls.SetListPos(id, item);
    return item;
}

bool SetParamLogic::WriteParamIni(IniSeed seed) {
    const std::string target = platform::Trim(m_Controls.Text(kPath));
    // The keys go into a copy beside the target, put in its place only when every write took: a
    // disk that fills up half-way leaves the old configuration whole.
    const std::string work = target + kWorkSuffix;
    const std::string seedFile = seed == IniSeed::kActive ? kDefaultParamIniPath : target;
    std::string seedBytes;
    m_WriteFailed = seed != IniSeed::kEmpty && platform::FileExists(seedFile) &&
                    !platform::ReadWholeFile(seedFile, seedBytes);
    m_WriteFailed = m_WriteFailed || !platform::WriteWholeFile(work, seedBytes);
    bool complete = false;
    if (!m_WriteFailed) {
        WriteStationAndSerialSettings(work, target);
        complete = WriteFlashInfo(work);
        if (complete) {
            const std::string stationSection = GetStationFolderName(m_Station);
            WriteDeviceInfo(work);
            WriteOptions(work, stationSection);
            WriteRdtAndOthers(work, stationSection);
        }
    }
    // An unknown flash still keeps what was written before it.
    m_WriteFailed = m_WriteFailed || !platform::MoveFileTo(work, target, true);
    if (m_WriteFailed) {
        platform::DeleteFileAt(work);
        ReportWriteFailed(target);
        return false;
    }
    return complete;
}

void SetParamLogic::ReportWriteFailed(const std::string& file) {
    const std::string message = platform::Format(kWriteFailed, file.c_str());
    AppendMessage(message);
    platform::ShowMessageBox(message);
}

void SetParamLogic::WriteStationAndSerialSettings(const std::string& file,
                                                  const std::string& target) {
    const ParamIniWrite station(kMPToolSettingPath, m_WriteFailed);
    if (m_Station >= kEraseAll && m_Station <= kUpdateFW) {
        station.Always(mptool_setting::kTestStation, CSlotJobRecords::StationWord(m_Station));
    }
    const ParamIniWrite config(file, m_WriteFailed);
    config.Always(param_ini::kWorkingNo, m_WorkingNo);
    config.Always(param_ini::kModelName, m_ModelName);
    config.IfAbsent(param_ini::kMaxCurrent, "500");

    if (m_SerialNum.empty()) {
        m_SerialNum = std::string(kSerialNumDigits - 1, '0') + "1";
        m_SerialNumEnd = std::string(kSerialNumDigits, '9');
        m_SerialNumMask = std::string(kSerialNumDigits, '#');
        m_SerialNumLength = kSerialNumDigits;
        m_SerialNumAddDate = false;
    }
    m_SNSettingFile = ActiveSerialNumberSettingsFile();
    // Without a working folder there is no serial-number file to keep the settings in.
    if (!m_SNSettingFile.empty()) {
        const ParamIniWrite serial(m_SNSettingFile, m_WriteFailed);
        serial.Always(mptool_setting::kSerialNum, m_SerialNum);
        serial.Always(mptool_setting::kSerialNumEnd, m_SerialNumEnd);
        serial.Always(mptool_setting::kSerialNumMask, m_SerialNumMask);
        serial.Number(mptool_setting::kSerialNumLength, m_SerialNumLength);
        serial.Flag(mptool_setting::kSerialNumAddDate, m_SerialNumAddDate);
        serial.Number(mptool_setting::kSerialNumDateType, m_SerialNumDateType);
        serial.Number(mptool_setting::kSerialNumDatePos, m_SerialNumDatePos);
    }
    station.Always(mptool_setting::kIniFilePath, target);
}

bool SetParamLogic::WriteFlashInfo(const std::string& target) {
    // No selection writes from the first item, "Unknown", which stops below.
    const mpbin::FlashRecord& record = SelectedRecord(ListPosOrFirst(kFlashList));
    if (&record == &SelectedRecord(0)) {
        m_FlashType.clear();
        m_FlashMaker.clear();
        m_FlashCapacityMB = 0;
        m_FlashCount = 0;
        m_FlashID.clear();
    } else {
        m_FlashType = GetFlashTypeName(record.type);
        m_FlashMaker = GetMakerName(record.makerCode);
        m_FlashCapacityMB = MapCapacity(false, record.capacityCode);
        m_FlashCount = record.flashNumber;
        m_FlashID = FlashIdText(record.flashId.data());
    }
    const int totalMB = TotalCapacityMB(m_Controls.Text(kCapacity)).value_or(0);
    if (m_FlashCapacityMB == 0) {
        platform::ShowMessageBox("Flash Unknown !!");
        return false;
    }
    const float ratio = static_cast<float>(totalMB) / static_cast<float>(m_FlashCapacityMB);
    m_FlashCount = static_cast<int>(static_cast<float>(m_FlashCount) * ratio);
    m_FlashCapacityMB = totalMB;

    const ParamIniWrite file(target, m_WriteFailed);
    file.Always(param_ini::kFlhType, m_FlashType);
    file.Always(param_ini::kFlhMakeCode, m_FlashMaker);
    file.Number(param_ini::kFlhCapacity, m_FlashCapacityMB);
    file.Number(param_ini::kFlhNumber, m_FlashCount);
    file.Always(param_ini::kFlhID, m_FlashID);
    file.Always(param_ini::kFlhMPBinType, record.mpBinType.substr(0, 4));
    file.Always(param_ini::kFlhRDTBinType, record.rdtBinType.substr(0, 4));
    const std::string singleCE =
        platform::Trim(ReadIniText(target, param_ini::kFlhSingleCECapacity));
    // A count that scaled to 0 has no capacity per CE: the key is left out.
    if ((singleCE.empty() || singleCE == "0") && m_FlashCount != 0) {
        file.Number(param_ini::kFlhSingleCECapacity, m_FlashCapacityMB / m_FlashCount);
    }
    return true;
}

void SetParamLogic::WriteDeviceInfo(const std::string& target) {
    const ParamIniWrite file(target, m_WriteFailed);
    file.Number(param_ini::kSATASpeed, m_SataSpeed);
    file.Always(param_ini::kControllerType, "BR6120");
    file.Always(param_ini::kISPMPBinCode, m_MPBinCode);
    file.Always(param_ini::kISPRDTBinCode, m_RDTBinCode);
    file.Always(param_ini::kSSDSize, m_SSDSize);
    file.IfAbsent(param_ini::kIndustrialSpecification,
                  m_Controls.IsChecked(kIndustrialCheck) ? "1" : "0");
    file.Number(param_ini::kMPBoardType, ListPosOrFirst(kBoardTypeList));
}
