/*
 * Builds and tears down the context a slot works with: its settings, log paths, buffers, text
 * writer and tester link. Both constructors fill in the identity fields first and then share
 * AllocateBuffers, which needs the drive number to create the tester link. A page buffer that
 * cannot be allocated stays null instead of stopping construction, and CheckPageBuffers later
 * turns that into a failed step. FailStep records the error for the steps and gives them their
 * false result.
 */
#include "slot_engine/slot_device.h"

#include <atomic>
#include <new>

#include "file_formats/param_ini_keys.h"
#include "file_formats/text_file_writer.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/slot_report_path.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::size_t kPageBuffer1Bytes = 2 * 1024 * 1024;
constexpr std::size_t kPageBuffer2Bytes = 2 * 1024 * 1024;
constexpr std::size_t kPageBuffer3Bytes = 256 * 1024;
constexpr std::size_t kTextTableEntries = 128;

// Optional hook that can make a page allocation fail on demand. It is atomic, so it can be set
// while another thread is building a context.
std::atomic<PageRegionRefusal> gPageRegionRefusal{nullptr};

// Reserves one page region, zeroed as committed pages are; on failure tells the operator and
// leaves the buffer absent.
void AllocatePageRegion(std::size_t bytes, std::uint8_t*& buffer, void*& region) {
    PageRegionRefusal refuse = gPageRegionRefusal.load();
    // The hook is asked first, and a true answer counts as a failed allocation. The nothrow form
    // gives null instead of an exception, and the trailing parentheses zero the memory.
    void* base = refuse && refuse(bytes) ? nullptr : new (std::nothrow) std::uint8_t[bytes]();
    if (!base) {
        platform::ShowMessageBox("Cannot allocate page memory !");
        return;
    }
    region = base;
    buffer = static_cast<std::uint8_t*>(base);
}

void FreePageRegion(std::uint8_t*& buffer, void*& region) {
    // The cast restores the type the array was allocated with, which delete[] needs. A region that
    // was never allocated is null, and deleting null does nothing.
    delete[] static_cast<std::uint8_t*>(region);
    region = nullptr;
    buffer = nullptr;
}

std::string ParamIniPath() {
    return gParamIniPath.Get();
}

}  // namespace

// Affects later allocations only; buffers already held stay as they are. Passing null restores
// normal allocation.
void SetPageRegionRefusal(PageRegionRefusal refuse) {
    gPageRegionRefusal = refuse;
}

CSlotDevice::CSlotDevice(std::uint32_t driveNo, LinkMode linkMode, std::int32_t stationKind,
                         std::int32_t slotNo, std::string logRoot, platform::SlotTile* statusBox,
                         void* /*ownerPage*/) {
    m_DriveNo = driveNo;
    m_StationKind = stationKind;
    m_SlotNo = slotNo;
    m_StatusBox = statusBox;
    m_StationNumber = GetTestStation();

    const std::string workFolder = gWorkFolder.Get();
    if (!workFolder.empty()) {
        // Only the drive letter of the work folder is used: D:\Work gives D:\SATA_Setting.ini.
        m_SNSettingPath = platform::Format("%c:\\%s", workFolder[0], "SATA_Setting.ini");
    }

    // The parameter is empty or unspecified after the move, so the paths below must be built from
    // m_LogRoot.
    m_LogRoot = std::move(logRoot);
    m_ReportFolder = SlotReportFolder(m_LogRoot);
    m_RecordSNPath = platform::Format("%s\\%s", m_LogRoot.c_str(), "SATA_RecordSN.ini");
    m_BinInfoFolder = platform::Format("%s\\BINInfo\\", m_LogRoot.c_str());

    m_PCId = ReadReportPCId();

    // Station kind 4, for example, writes Error_QC.log and Total_QC.log; kinds other than 1 and 4
    // share the Debug names.
    const char* logName = m_StationKind == 1 ? "Init" : m_StationKind == 4 ? "QC" : "Debug";
    m_ErrorLogPath = platform::Format("%s\\Error_%s.log", m_LogRoot.c_str(), logName);
    m_TotalLogPath = platform::Format("%s\\Total_%s.log", m_LogRoot.c_str(), logName);

    const std::string param = ParamIniPath();
    m_DevSlpControl = ReadIniNumber(param, param_ini::kDEVSLPControl) == 1;
    const std::string controller =
        platform::Trim(ReadIniText(param, param_ini::kControllerType, 19));
    // A prefix match without regard to case, so a trimmed "br6120x" counts too.
    m_IsBR6120 = controller.size() >= 6 && platform::StartsWithNoCase(controller, "BR6120");

    m_SerialNumber.clear();
    m_SwitchBoard = true;

    AllocateBuffers(1024, linkMode);

    m_CodeVersion2 = "0.0";
    m_ThermalSensor = true;
    m_StateText = "NA";
    m_CodeVersion = "0.0";

    m_StandbyStatistics = ReadIniNumber(param, param_ini::kStatisticsStandBy) != 0;
    m_StandbyCurrentText = m_StandbyStatistics ? "0000" : "NoRecord";
    m_WRStatistics = ReadIniNumber(param, param_ini::kStatisticsWR) != 0;
    m_WRCurrentText = m_WRStatistics ? "0000" : "NoRecord";

    const int powerOnDelay = ReadIniNumber(param, param_ini::kPowerOnDelayTime);
    // Whole-number division by ten: 536 becomes 53, while 1 to 9 become 0. Zero and negative
    // settings also give 0, which PowerOnDelayFor takes as no override.
    m_PowerOnDelay = powerOnDelay > 0 ? static_cast<std::uint32_t>(powerOnDelay / 10) : 0;
}

// The light constructor takes the controller kind from its caller instead of param.ini, with 11
// meaning BR6120. It sets no log paths, and its m_Buffer1K is half the size, so code reached
// through it must stay within 512 bytes there.
CSlotDevice::CSlotDevice(std::uint32_t driveNo, LinkMode linkMode, std::uint32_t controllerKind,
                         std::string slotName, std::uint8_t /*spare*/, std::uint8_t switchBoard) {
    m_DriveNo = driveNo;
    m_SlotName = std::move(slotName);
    m_ControllerKind = controllerKind;
    m_SwitchBoard = switchBoard != 0;
    m_IsBR6120 = controllerKind == 11;
    m_StationNumber = GetTestStation();
    m_SerialNumber.clear();
    AllocateBuffers(512, linkMode);
}

// These work buffers use plain new, which throws when memory runs out, unlike the page regions,
// which are left null.
void CSlotDevice::AllocateBuffers(std::size_t buffer1KBytes, LinkMode linkMode) {
    m_Buffer1K = new std::uint8_t[buffer1KBytes]();
    m_TesterPage = new std::uint8_t[2048]();
    m_SectorBuffer = new std::uint8_t[512]();
    m_InfoBlock = new std::uint8_t[512]();
    m_TextTable = new std::string[kTextTableEntries];

    AllocatePageRegion(kPageBuffer1Bytes, m_PageBuffer1, m_PageRegion1);
    AllocatePageRegion(kPageBuffer2Bytes, m_PageBuffer2, m_PageRegion2);
    AllocatePageRegion(kPageBuffer3Bytes, m_PageBuffer3, m_PageRegion3);

    m_TextWriter = new CTextFileWriter();
    m_Tester = new CTesterCommand(m_DriveNo, linkMode);
}

bool CSlotDevice::IsU2AMode() const {
    return m_Tester->IsU2AMode();
}

// The context owns the table a bad-block table read leaves, so it is released with the context.
void CSlotDevice::ReleaseBBTBuffer() {
    delete[] m_BBTBuffer;
    // Cleared so that a second release, such as the destructor's, does nothing.
    m_BBTBuffer = nullptr;
}

// The status box is left alone because the context only links to it.
CSlotDevice::~CSlotDevice() {
    ReleaseBBTBuffer();
    delete[] m_Buffer1K;
    delete[] m_TesterPage;
    delete[] m_SectorBuffer;
    delete[] m_InfoBlock;
    delete[] m_TextTable;
    FreePageRegion(m_PageBuffer1, m_PageRegion1);
    FreePageRegion(m_PageBuffer2, m_PageRegion2);
    FreePageRegion(m_PageBuffer3, m_PageRegion3);
    delete m_TextWriter;
    delete m_Tester;
}

// All three buffers must be present; one missing buffer fails the step with S_x01.
bool CSlotDevice::CheckPageBuffers() {
    if (m_PageBuffer1 && m_PageBuffer2 && m_PageBuffer3)
        return true;
    return FailStep("S_x01", "Cannot allocate page memory !");
}

// The result is always false, so a step can record its error and leave in one return statement.
// The code and message are stored before WriteErrorReport runs, so the report can draw on them.
bool CSlotDevice::FailStep(std::string code, std::string message, bool writeReport) {
    m_ErrorCode = std::move(code);
    m_ErrorMessage = std::move(message);
    if (writeReport)
        WriteErrorReport();
    return false;
}

std::string CSlotDevice::GetErrorCodeNumber(std::string code) {
    return LookupErrorCodeNumber(std::move(code));
}
