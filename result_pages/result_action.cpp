/*
 * Frames an action on one drive: it starts the slot report, shows progress and status, and turns
 * errors into a status line. StartReport first copies away a report that this program's actions
 * did not write last, and refuses to start when that copy fails. The destructor records a hash of
 * the finished report, which the next StartReport compares with the file it finds.
 */
#include "result_pages/result_action.h"

#include <map>
#include <mutex>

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

namespace {

// The slot reports the actions of this program wrote last, by report path: bytes found there at
// the next action's start are an action's own, no station's, and need no copy.
class ActionReports {
public:
    // A report that cannot be read loses its entry, so the next action treats the file as a
    // station's and copies it.
    void Remember(const std::string& path) {
        std::string bytes;
        std::lock_guard<std::mutex> lock(m_Lock);
        if (platform::ReadWholeFile(path, bytes)) {
            m_Written[path] = std::hash<std::string>{}(bytes);
        } else {
            m_Written.erase(path);
        }
    }
    bool Wrote(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_Lock);
        const auto found = m_Written.find(path);
        return found != m_Written.end() && found->second == std::hash<std::string>{}(bytes);
    }

private:
    std::mutex m_Lock;
    std::map<std::string, std::size_t> m_Written;
};

// One instance serves all actions in the process, which may run on different threads; hence the
// lock inside.
ActionReports& WrittenByActions() {
    static ActionReports reports;
    return reports;
}

}  // namespace

ResultAction::~ResultAction() {
    m_Device.ReleaseBBTBuffer();
    // Only an action that got through StartReport may claim the file; after a refusal it still
    // holds the station's report.
    if (m_ReportStarted) {
        WrittenByActions().Remember(SlotReportPath(m_LogRoot, m_SlotNumber));
    }
}

bool ResultAction::StartReport() {
    const std::string station = SlotReportPath(m_LogRoot, m_SlotNumber);
    std::string bytes;
    // No file means no copy. An existing file that cannot be read counts as not the program's own,
    // so a copy is attempted.
    if (platform::FileExists(station) &&
        !(platform::ReadWholeFile(station, bytes) && WrittenByActions().Wrote(station, bytes))) {
        const SlotReportCopy copy = BackupSlotReportCopy(
            station, static_cast<std::int32_t>(m_DriveNumber), m_Device.m_StationNumber);
        if (!copy.kept) {
            Status(platform::Format(
                "Not started: the station's report %s cannot be copied to %s "
                "(OS error %u); it is kept as it is.",
                station.c_str(), copy.path.c_str(), static_cast<unsigned>(copy.osError)));
            return false;
        }
    }
    // Set before the first write, so the destructor remembers the report however the action ends.
    m_ReportStarted = true;
    m_Device.WriteReport("START");
    return true;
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

// Returns false so that callers can leave with the failure in one statement.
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

// Code and message are stored on the device before the error report is written; FailShowing does
// the same but leaves the report alone.
bool ResultAction::FailReporting(const char* code, const char* message) {
    m_Device.m_ErrorCode = code;
    m_Device.m_ErrorMessage = message;
    m_Device.WriteErrorReport();
    return Fail();
}
