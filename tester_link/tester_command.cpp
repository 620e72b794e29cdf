// CTesterCommand: construction, the send path with its retries, device open and close.
#include "tester_link/tester_command.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "tester_link/link_globals.h"

namespace {

// Only a general failure uses up these tries, each followed by a 50 ms wait, so a device that
// keeps failing that way holds the caller for about 10 x 50 = 500 ms or more.
constexpr int kSendTries = 10;
constexpr std::uint32_t kGenFailureWaitMs = 50;
constexpr int kOpenTries = 10;
constexpr std::uint32_t kOpenWaitMs = 5;

constexpr std::uint16_t kHeaderLength = 44;
constexpr std::uint8_t kSenseRequested = 24;
constexpr std::uint32_t kSenseOffset = 48;

}  // namespace

namespace {

// The entry's path, or "" when it names no disk.
std::string DiskPathOfMapEntry(std::uint32_t driveNo) {
    // Drive numbers start at 1 and Map entries at 0, so drive 3 reads entry 2. In U2A mode driveNo
    // must be at least 1, since 0 - 1 wraps to the largest unsigned value.
    std::string path = CopyDevicePath(driveNo - 1);
    return path == "NULL" ? std::string() : path;
}

}  // namespace

CTesterCommand::CTesterCommand(std::uint32_t driveNo, LinkMode mode)
    : m_APCommand{}, m_OSLastError(0), m_DriveNo(driveNo), m_U2AMode(mode == LinkMode::kU2A) {
    if (m_U2AMode) {
        m_PinnedDevicePath = DiskPathOfMapEntry(driveNo);
    }
}

int CTesterCommand::FillPassThroughDirect(platform::PassThroughRecord& record,
                                          std::uint8_t cdbLength, const std::uint8_t* cdb,
                                          std::uint8_t direction, std::uint32_t length,
                                          std::uint32_t timeOut) {
    if (cdbLength > sizeof(record.Cdb)) {
        return -1;
    }
    // This also zeroes ScsiStatus and DataBuffer, so callers set DataBuffer, and any field of
    // their own, after the fill.
    std::memset(&record, 0, sizeof(record));
    record.Length = kHeaderLength;
    record.CdbLength = cdbLength;
    record.SenseInfoLength = kSenseRequested;
    record.DataIn = direction;
    record.DataTransferLength = length;
    record.TimeOutValue = timeOut;
    record.SenseInfoOffset = kSenseOffset;
    std::memcpy(record.Cdb, cdb, cdbLength);
    return 0;
}

platform::DeviceHandle CTesterCommand::OpenDriveHandle(std::uint32_t driveNo) {
    // The U2A path is copied under the refill lock once, so a refill between tries cannot tear it.
    std::string path;
    if (!m_U2AMode) {
        path = platform::Format("\\\\.\\PhysicalDrive%d", static_cast<int>(driveNo));
    } else if (driveNo == m_DriveNo && !m_PinnedDevicePath.empty()) {
        // The pinned path serves only the object's own drive number. Another number, or a slot
        // whose entry held no disk at construction, takes the entry as the Map lists it now.
        path = m_PinnedDevicePath;
    } else {
        path = CopyDevicePath(driveNo - 1);
    }
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        const platform::DeviceHandle handle = platform::OpenDevice(path);
        if (handle != platform::kInvalidDeviceHandle) {
            return handle;
        }
        // Each failed try overwrites the error and path, and a later successful open leaves them
        // as they are, so they describe the last send only while m_LastSendNotOpened is true.
        m_OpenError = platform::GetLastOsError();
        m_OpenPath = path;
        platform::SleepMs(kOpenWaitMs);
    }
    return platform::kInvalidDeviceHandle;
}

void CTesterCommand::CloseDriveHandle(platform::DeviceHandle handle) {
    // The dismount works through the open handle, so it comes before the close.
    platform::DeviceDismountVolume(handle);
    platform::CloseDevice(handle);
}

// Opens and closes the device for each try, so no handle outlives the call. cdb must point to 16
// readable bytes. Results share one number range: 2 may be an OS error or a SCSI status, and
// m_OSLastError tells which, being 0 for the status.
std::int32_t CTesterCommand::SendPassThroughDirect(std::uint32_t driveNo, const std::uint8_t* cdb,
                                                   std::uint8_t dataIn, void* buffer,
                                                   std::uint32_t length, std::uint32_t timeOut) {
    const std::uint8_t direction =
        length == 0 ? platform::kDataNone : (dataIn != 0 ? platform::kDataIn : platform::kDataOut);
    for (int attempt = 0; attempt < kSendTries; ++attempt) {
        const platform::DeviceHandle handle = OpenDriveHandle(driveNo);
        m_LastSendNotOpened = handle == platform::kInvalidDeviceHandle;
        if (m_LastSendNotOpened) {
            // The open's own error, so the report says why the device did not open.
            m_OSLastError = m_OpenError;
            return kResultOpenFailed;
        }
        bool sent = false;
        platform::PassThroughRecord record;
        try {
            FillPassThroughDirect(record, 16, cdb, direction, length, timeOut);
            // Only marks that there is a data phase; the buffer's address travels as the separate
            // argument below.
            record.DataBuffer = length != 0 ? 1 : 0;
            sent =
                platform::DevicePassThroughDirect(handle, record, length != 0 ? buffer : nullptr);
            // Read before CloseDriveHandle, whose own system calls could replace the error.
            m_OSLastError = platform::GetLastOsError();
        } catch (...) {
            CloseDriveHandle(handle);
            return kResultGaveUp;
        }
        CloseDriveHandle(handle);
        if (m_OSLastError == platform::kErrorSuccess) {
            // A failed I/O control without an error number is still a failure.
            return sent ? record.ScsiStatus : kResultGaveUp;
        }
        if (m_OSLastError != platform::kErrorGenFailure) {
            return static_cast<std::int32_t>(m_OSLastError);
        }
        platform::SleepMs(kGenFailureWaitMs);
    }
    return kResultGaveUp;
}

void CTesterCommand::GetLastAPCommand(std::uint8_t* cdb, std::uint32_t& osError) const {
    // The caller's array must have room for all 16 bytes.
    std::memcpy(cdb, m_APCommand, sizeof(m_APCommand));
    osError = m_OSLastError;
}

bool CTesterCommand::TestUnitReady() {
    // TEST UNIT READY is an all-zero CDB, so the array is cleared directly; SetTunnelCDB would put
    // 08 F2 in front.
    std::memset(m_APCommand, 0, sizeof(m_APCommand));
    return SendPassThroughDirect(m_DriveNo, m_APCommand, 1, nullptr, 0, kDefaultTimeOut) == 0;
}

void CTesterCommand::SetTunnelCDB(std::initializer_list<std::uint8_t> bytes) {
    std::memset(m_APCommand, 0, sizeof(m_APCommand));
    m_APCommand[0] = 0x08;
    m_APCommand[1] = 0xF2;
    // At most 14 bytes fit after the two prefix bytes, and further ones are dropped. A ten-byte
    // list fills bytes 2 to 11 and leaves 12 to 15 zero.
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 14), m_APCommand + 2);
}

void CTesterCommand::SetTaskFileCDB(std::uint8_t protocol, std::uint8_t command,
                                    std::uint8_t features, std::uint8_t count, std::uint8_t lbaLow,
                                    std::uint8_t lbaMid, std::uint8_t lbaHigh, std::uint8_t device,
                                    std::uint8_t sectors) {
    SetTunnelCDB(
        {0x71, protocol, command, features, count, lbaLow, lbaMid, lbaHigh, device, sectors});
}

bool CTesterCommand::Send(InU2A u2a, bool dataIn, void* buffer, std::uint32_t length,
                          std::uint32_t timeOut) {
    if (u2a == InU2A::kTranslate && m_U2AMode) {
        // Rewrites m_APCommand itself, so GetLastAPCommand later returns the SAT form.
        TranslateToSAT(m_APCommand);
    }
    return SendPassThroughDirect(m_DriveNo, m_APCommand, dataIn ? 1 : 0, buffer, length, timeOut) ==
           0;
}
