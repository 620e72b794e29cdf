#include "result_pages/result_action.h"

#include "platform/file_system.h"
#include "platform/text.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/slot_report_path.h"
#include "tester_link/link_globals.h"

ResultAction::ResultAction(std::uint32_t driveNumber, std::int32_t stationKind,
                           std::int32_t slotNumber, const std::string& logRoot,
                           platform::SlotTile* status, platform::ProgressBar* progress)
    : m_Device(driveNumber, StationLinkMode(), stationKind, slotNumber, logRoot, status, nullptr),
      m_DriveNumber(driveNumber),
      m_SlotNumber(slotNumber),
      m_LogRoot(logRoot),
      m_Status(status),
      m_Progress(progress) {}

ResultAction::~ResultAction() {
    m_Device.ReleaseBBTBuffer();
}

void ResultAction::StartReport() {
    const std::string station = SlotReportPath(m_LogRoot, m_SlotNumber);
    if (platform::FileExists(station)) {
        BackupSlotReportCopy(station, static_cast<std::int32_t>(m_DriveNumber),
                             m_Device.m_StationNumber);
    }
    m_Device.WriteReport("START");
}

void ResultAction::Progress(int position) {
    if (m_Progress != nullptr) {
        m_Progress->SetPos(position);
    }
}

void ResultAction::Status(const std::string& text) {
    if (m_Status != nullptr) {
        m_Status->SetText(text);
    }
}

bool ResultAction::Fail() {
    Status(platform::Format("Fail, %s, %s",
                            m_Device.GetErrorCodeNumber(m_Device.m_ErrorCode).c_str(),
                            m_Device.m_ErrorMessage.c_str()));
    return false;
}

bool ResultAction::FailShowing(const char* code, const char* message) {
    m_Device.m_ErrorCode = code;
    m_Device.m_ErrorMessage = message;
    return Fail();
}

bool ResultAction::FailReporting(const char* code, const char* message) {
    m_Device.m_ErrorCode = code;
    m_Device.m_ErrorMessage = message;
    m_Device.WriteErrorReport();
    return Fail();
}
