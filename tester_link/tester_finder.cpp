/*
 * Finds the tester boards among the physical disks and records in devicenum which disk carries
 * which tester number. DetectSATATesters first looks for a disk whose INQUIRY answer names a
 * tester, then scans again from disk 0, reads the tester page of the disks that do, checks its
 * signature and ids and takes the number from it. Each probe opens the disk, sends one request and
 * closes it. The answers share the one buffer behind m_Answer, so each must be checked before the
 * next probe replaces it.
 */
#include "tester_link/tester_finder.h"

#include <cstring>

#include "platform/profile.h"
#include "platform/text.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kTargetId = 1;
constexpr std::uint8_t kCdbLength = 16;  // whatever length the caller gives

constexpr char kTesterProduct[] = "SATA TESTER-S";
constexpr char kSata3TesterProduct[] = "SATA3-TESTER";
constexpr std::size_t kProductOffset = 16;

constexpr std::size_t kVendorIdOffset = 8;
constexpr std::size_t kProductIdOffset = 10;
constexpr std::size_t kTesterNumberHigh = 118;
constexpr std::size_t kTesterNumberLow = 120;
constexpr std::size_t kSignatureOffset = 196;
// Both are 6 bytes long, the length PageShowsExpectedTester compares; a signature of another
// length needs that comparison changed too.
constexpr const char* kSignatures[] = {"VELMOR", "KoRaNt"};

constexpr int kHighestTesterNumber = 48;

// The id is stored low byte first: 0x1234 matches 0x34 at offset and 0x12 at offset + 1.
bool IdAt(const std::uint8_t* page, std::size_t offset, std::uint16_t expected) {
    // Both bytes count: an id is a number, and a zero low byte must not end the comparison.
    return page[offset] == static_cast<std::uint8_t>(expected) &&
           page[offset + 1] == static_cast<std::uint8_t>(expected >> 8);
}

}  // namespace

CTesterFinder::CTesterFinder()
    : devicenum{},
      m_PassThrough{},
      m_Handle(platform::kInvalidDeviceHandle),
      m_ExpectedVendorId(0),
      m_ExpectedProductId(0),
      m_Answer(m_PassThrough.Data) {}

int CTesterFinder::FillPassThrough(std::uint8_t cdbLength, const std::uint8_t* cdb,
                                   std::uint8_t dataIn, std::uint32_t length,
                                   std::uint32_t timeOut) {
    platform::PassThroughRecord& header = m_PassThrough.Header;
    // The transport's record fill, then what the buffered form differs in.
    if (CTesterCommand::FillPassThroughDirect(header, cdbLength, cdb, dataIn, length, timeOut) !=
        0) {
        return -1;
    }
    // Without this, bytes a disk does not send would still hold the previous disk's answer.
    std::memset(m_PassThrough.Data, 0, sizeof(m_PassThrough.Data));
    header.TargetId = kTargetId;
    // Set after the shared fill, which writes the caller's length here. A 6-byte INQUIRY goes out
    // as 16 bytes, the last ten zero.
    header.CdbLength = kCdbLength;
    header.DataBuffer = kDataOffset;  // the data area's offset in the record
    return 0;
}

platform::DeviceHandle CTesterFinder::OpenPhysicalDrive(std::uint32_t diskNumber) {
    return platform::OpenDevice(platform::Format("\\\\.\\PhysicalDrive%u", diskNumber));
}

void CTesterFinder::ClosePhysicalDrive(platform::DeviceHandle handle) {
    platform::CloseDevice(handle);
}

// Gives 0 for a request that was sent and ended with SCSI status 0, otherwise an OS error or that
// status. It tries once, without the transport's retries.
std::uint32_t CTesterFinder::Probe(std::uint32_t diskNumber, std::uint8_t cdbLength,
                                   const std::uint8_t* cdb, std::uint32_t length) {
    m_Handle = OpenPhysicalDrive(diskNumber);
    if (m_Handle == platform::kInvalidDeviceHandle) {
        return platform::GetLastOsError();
    }
    FillPassThrough(cdbLength, cdb, platform::kDataIn, length, kProbeTimeOut);
    const bool sent =
        platform::DevicePassThroughDirect(m_Handle, m_PassThrough.Header, m_PassThrough.Data);
    const std::uint32_t osError = platform::GetLastOsError();
    ClosePhysicalDrive(m_Handle);
    m_Handle = platform::kInvalidDeviceHandle;
    if (!sent) {
        // A refused request always reports why; never let it pass as good.
        return osError != platform::kErrorSuccess ? osError : platform::kErrorGenFailure;
    }
    return m_PassThrough.Header.ScsiStatus;
}

std::uint32_t CTesterFinder::ProbeTestUnitReady(std::uint32_t diskNumber) {
    const std::uint8_t cdb[16] = {};
    return Probe(diskNumber, sizeof cdb, cdb, 0);
}

std::uint32_t CTesterFinder::ProbeTesterPage(std::uint32_t diskNumber) {
    const std::uint8_t cdb[16] = {0x08, 0xF2, 0xA0};
    return Probe(diskNumber, sizeof cdb, cdb, kUsbPageBytes);
}

std::uint32_t CTesterFinder::ProbeInquiry(std::uint32_t diskNumber) {
    // Byte 4 is the allocation length, 0x24 = 36 bytes, enough to cover the product name that
    // starts at byte 16.
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    return Probe(diskNumber, sizeof cdb, cdb, kInquiryBytes);
}

// Reads at most two characters, and one that is no hex digit counts as 0: "1F" gives 1 x 16 + 15 =
// 31, "G1" gives 1.
int CTesterFinder::HexTextToValue(const char* text) {
    int value = 0;
    for (int i = 0; i < 2 && text[i] != '\0'; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        value = value * 16 + digit;
    }
    return value;
}

bool CTesterFinder::AnswerNamesTester() const {
    const auto* product = reinterpret_cast<const char*>(m_Answer + kProductOffset);
    return std::strncmp(product, kTesterProduct, sizeof kTesterProduct - 1) == 0 ||
           std::strncmp(product, kSata3TesterProduct, sizeof kSata3TesterProduct - 1) == 0;
}

bool CTesterFinder::PageShowsExpectedTester() const {
    bool signedPage = false;
    for (const char* signature : kSignatures) {
        signedPage = signedPage || std::memcmp(m_Answer + kSignatureOffset, signature, 6) == 0;
    }
    return signedPage && IdAt(m_Answer, kVendorIdOffset, m_ExpectedVendorId) &&
           IdAt(m_Answer, kProductIdOffset, m_ExpectedProductId);
}

bool CTesterFinder::DetectSATATesters() {
    const std::string assigned = platform::Trim(
        platform::GetProfileString(kTesterSettingFile, "Options", "Assign_Tester", "", 2));
    const bool hasAssigned = !assigned.empty();
    const int assignedNumber = hasAssigned ? platform::TextToInt(assigned) : 0;

    for (std::uint32_t t = 0; t <= kLastDisk; ++t) {
        devicenum[t] = 0;
    }

    bool anyTester = false;
    // Stops at the first tester found; with none, the longer scan below is skipped.
    for (std::uint32_t disk = 0; disk <= kLastDisk && !anyTester; ++disk) {
        anyTester = ProbeInquiry(disk) == 0 && AnswerNamesTester();
    }
    if (!anyTester) {
        return false;
    }

    m_ExpectedVendorId = kTesterBridgeVendorId;
    m_ExpectedProductId = kTesterBridgeProductId;

    for (std::uint32_t disk = 0; disk <= kLastDisk; ++disk) {
        if (ProbeInquiry(disk) != 0 || !AnswerNamesTester()) {
            continue;
        }
        // This probe overwrites the INQUIRY answer, so the name has to be checked before it.
        if (ProbeTesterPage(disk) != 0 || !PageShowsExpectedTester()) {
            continue;
        }
        const char high[2] = {static_cast<char>(m_Answer[kTesterNumberHigh]), '\0'};
        const char low[2] = {static_cast<char>(m_Answer[kTesterNumberLow]), '\0'};
        // Each character is one hex digit: '2' and 'A' give 2 x 16 + 10 = 42, while '3' and '1'
        // give 49, above the limit.
        const auto number =
            static_cast<std::uint8_t>(HexTextToValue(high) * 16 + HexTextToValue(low));
        if (number == 0 || number > kHighestTesterNumber) {
            // One number out of range ends the whole scan, and entries stored before it stay, so
            // devicenum counts only after a true result.
            return false;
        }
        // When two disks show the same number, the later disk replaces the earlier.
        devicenum[number] = disk;
    }

    if (hasAssigned) {
        for (std::uint32_t t = 0; t <= kLastDisk; ++t) {
            if (static_cast<int>(t) != assignedNumber) {
                devicenum[t] = 0;
            }
        }
    }
    // True means that a disk named itself a tester and no number was out of range. devicenum may
    // still be all zero, for example when the assigned number was not found.
    return true;
}
