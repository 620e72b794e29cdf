// CTesterFinder: finds the SATA tester boards among the disks PhysicalDrive0 to PhysicalDrive24
// and fills `devicenum`, which maps a tester number (the slot number) to the disk number that
// reaches it. In U2A mode the port mapping fills the same table instead.
//
// Every probe opens its disk, sends one buffered pass-through request (the answer lands in the
// record's data area), reads the OS error and closes the disk again; no handle stays open.
// The finder belongs to one page and runs on that page's thread: no locks of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/device_io.h"

// The USB ids that a tester's bridge reports on its USB page. The simulated tester boards take
// the same values as their defaults.
inline constexpr std::uint16_t kTesterBridgeVendorId = 0x13FE;
inline constexpr std::uint16_t kTesterBridgeProductId = 0x5200;

// The tester settings file and its tester filter.
inline constexpr char kTesterSettingFile[] = ".\\TesterSetting.ini";

class CTesterFinder {
public:
    static constexpr std::uint32_t kDataBytes = 66048;
    static constexpr std::uint32_t kDataOffset = 80;
    static constexpr std::uint32_t kProbeTimeOut = 10;  // seconds
    static constexpr std::uint32_t kLastDisk = 24;
    static constexpr int kTesterNumbers = 49;  // 0-48; 1-24 serve as slots
    static constexpr std::uint32_t kUsbPageBytes = 528;
    static constexpr std::uint32_t kInquiryBytes = 36;

    // The buffered pass-through record: header and sense area (the platform record), then the
    // data area the answer is read into.
#pragma pack(push, 1)
    struct PassThroughWithBuffers {
        platform::PassThroughRecord Header;
        std::uint8_t Data[kDataBytes];
    };
#pragma pack(pop)
    static_assert(sizeof(PassThroughWithBuffers) == 66128);

    CTesterFinder();
    CTesterFinder(const CTesterFinder&) = delete;
    CTesterFinder& operator=(const CTesterFinder&) = delete;

    // Zeroes the record and fills it for one probe; -1 (record untouched) when cdbLength > 16.
    int FillPassThrough(std::uint8_t cdbLength, const std::uint8_t* cdb, std::uint8_t dataIn,
                        std::uint32_t length, std::uint32_t timeOut);
    // One try to open "\\.\PhysicalDrive<diskNumber>".
    platform::DeviceHandle OpenPhysicalDrive(std::uint32_t diskNumber);
    void ClosePhysicalDrive(platform::DeviceHandle handle);

    // Probes: 0 good; else the device's SCSI status, or the OS error of a failed open or
    // request. The answer stays in the record's data area (Answer()).
    std::uint32_t ProbeTestUnitReady(std::uint32_t diskNumber);
    std::uint32_t ProbeTesterPage(std::uint32_t diskNumber);
    std::uint32_t ProbeInquiry(std::uint32_t diskNumber);

    // The discovery: true when testers were found and every tester number lay in 1..48.
    bool DetectSATATesters();

    // The value of one or two hexadecimal digits; a character that is no digit counts as 0.
    static int HexTextToValue(const char* text);

    const PassThroughWithBuffers& Record() const {
        return m_PassThrough;
    }
    const std::uint8_t* Answer() const {
        return m_Answer;
    }

    // Disk number by tester number; 0 where no tester was found.
    std::uint32_t devicenum[kTesterNumbers];

private:
    std::uint32_t Probe(std::uint32_t diskNumber, std::uint8_t cdbLength, const std::uint8_t* cdb,
                        std::uint32_t length);
    bool AnswerNamesTester() const;
    bool PageShowsExpectedTester() const;

    PassThroughWithBuffers m_PassThrough;
    platform::DeviceHandle m_Handle;
    std::uint16_t m_ExpectedVendorId;
    std::uint16_t m_ExpectedProductId;
    std::uint8_t* m_Answer;
};
