// Loading the MP BIN firmware image and checking its header. The file is read whole, restored,
// its byte sum checked, the image taken out of it (a container's counts, offsets and lengths are
// checked against the file first) and copied to the destination, then the header is checked.
#include <cstring>
#include <limits>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "steps/mp_bin_load.h"
#include "steps/step_code.h"
#include "tester_link/link_globals.h"

namespace {

// The room DeliverMPBinImage assumes behind m_PageBuffer1. It must not exceed what is really
// allocated there, as the copy is checked against this number alone.
constexpr std::uint32_t kImageBufferBytes = 2u * 1024 * 1024;

// Only a backslash separates folders here: "C:\fw\a.bin" gives "a.bin", while a name without a
// backslash comes back whole.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a file for reading only; the OS error of a failure in `osError`.
bool OpenForReading(const std::string& path, platform::ReadOnlyFile& file, std::uint32_t& osError) {
    if (file.Open(path)) {
        return true;
    }
    // Fetched right after the failed open, before another system call can replace it. A successful
    // open leaves `osError` untouched.
    osError = platform::GetLastOsError();
    return false;
}

// Reads up to `bytes.size()` bytes from the start of the file; the count read in `bytesRead`.
bool ReadAll(platform::ReadOnlyFile& file, std::vector<std::uint8_t>& bytes,
             std::uint64_t& bytesRead) {
    bytesRead = 0;
    // One read may deliver less than was asked for, so the loop goes on from where the last one
    // stopped until the buffer is full.
    while (bytesRead < bytes.size()) {
        std::size_t got = 0;
        if (!file.Read(bytes.data() + bytesRead, bytes.size() - bytesRead, got)) {
            return false;
        }
        // No bytes without an error means the end of the file. That still returns true, so the
        // caller has to compare `bytesRead` with the size it expected.
        if (got == 0) {
            break;
        }
        bytesRead += got;
    }
    return true;
}

std::string ConfiguredBinType(const MPBinLoad& request, std::uint32_t ceCount) {
    const std::string param = gParamIniPath.Get();
    const bool rdt = request.firmware == MPBinLoad::Firmware::kRDT;
    // This rule takes the MP key even for RDT firmware and ignores the CE limit.
    if (request.binTypeRule == MPBinLoad::BinTypeRule::kMPOnly) {
        return platform::TrimRight(ReadIniText(param, param_ini::kFlhMPBinType, 259));
    }
    std::string type =
        ReadIniText(param, rdt ? param_ini::kFlhRDTBinType : param_ini::kFlhMPBinType, 259);
    // A limit outside 1 to 16 switches the second bin type off. With a limit of 4, a drive of 4
    // CEs takes the second type and one of 8 keeps the first.
    const int limit = ReadIniNumber(param, param_ini::kFlash2ndBinCELimit);
    if (limit >= 1 && limit <= 16 && ceCount <= static_cast<std::uint32_t>(limit)) {
        // Replaces the first type outright: there is no falling back to it when the second one
        // reads empty.
        type = ReadIniText(
            param, rdt ? param_ini::kFlash2ndRDTBinType : param_ini::kFlash2ndMPBinType, 259);
    }
    return platform::TrimRight(type);
}

// The flash database beside the program, when the station is set to use it.
bool UseFlashDatabase() {
    // Both conditions are needed, and the file is looked for first: without it the setting is not
    // even read.
    return platform::FileExists(platform::ProgramFolderText() +
                                "\\Configuration\\System\\FlashInfo.ini") &&
           ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseFlashDBFile) != 0;
}

}  // namespace

std::uint16_t CSlotDevice::ByteSum16(const std::uint8_t* bytes, std::uint32_t count) {
    return mpbin::ByteSum16(bytes, count);
}

// The step runs its phases (private members, below) in order; the first that fails ends it.
bool CSlotDevice::LoadMPBinImage(const MPBinLoad& request) {
    // The file, its bytes and the span live for this one call, and the span is an offset and
    // length into `bytes`. The order is fixed: locating reads the first bytes without a length
    // check and relies on ReadMPBinFile having refused files shorter than the head. Each phase
    // records its own failure before it returns false.
    platform::ReadOnlyFile file;
    std::vector<std::uint8_t> bytes;
    mpbin::ImageSpan span;
    return OpenMPBinFile(request, file) && ReadMPBinFile(request, file, bytes) &&
           LocateMPBinImage(request, bytes, span) && DeliverMPBinImage(request, bytes, span);
}

// Every failure of the loader: the id takes the request's step letter, and the failure goes to
// the report or, when the request says so, to a message box.
bool CSlotDevice::FailImageLoad(const MPBinLoad& request, const char* code, std::string message) {
    m_ErrorCode = WithStepLetter(code, request.stepLetter);
    // The message comes in by value, so DeliverMPBinImage can hand in m_ErrorMessage itself and
    // still get its own copy here.
    m_ErrorMessage = std::move(message);
    if (request.failuresInBox) {
        platform::ShowMessageBox(m_ErrorMessage);
    } else {
        WriteErrorReport();
    }
    // The constant false lets a phase fail with a single return statement.
    return false;
}

// A path given in the request is used alone. Only a path from the parameter file gets the second
// candidate, in the working folder.
bool CSlotDevice::OpenMPBinFile(const MPBinLoad& request, platform::ReadOnlyFile& file) {
    // The two path candidates: the configured one and its file name in the working folder.
    std::string path1 = request.filePath;
    std::string path2;
    const bool configuredPath = path1.empty();
    if (configuredPath) {
        const IniSetting& key = request.firmware == MPBinLoad::Firmware::kRDT
                                    ? param_ini::kISPRDTBinCode
                                    : param_ini::kISPMPBinCode;
        path1 = platform::Trim(ReadIniText(gParamIniPath.Get(), key, 254));
        // Folder and name are joined as they are, with no separator added between them.
        path2 = gWorkFolder.Get() + FileNamePart(path1);
        if (request.writePathLine) {
            WriteReport(path1, true);
        }
    }

    std::uint32_t osError = 0;
    bool opened = false;
    // Each pass tries both candidates again before it counts as failed. The retry line follows
    // every failed pass, the last one included.
    for (int pass = 0; pass < request.openPasses && !opened; ++pass) {
        opened = OpenForReading(path1, file, osError) ||
                 (configuredPath && OpenForReading(path2, file, osError));
        if (!opened && request.retryLine != nullptr) {
            WriteReport(request.retryLine, true);
        }
    }
    if (!opened) {
        // Holds the error of the last attempt, so for a configured path it belongs to the
        // working-folder candidate and not to the configured one.
        m_LastOSError = osError;
        // The long text lists both candidates; the second line is blank when the request gave the
        // path.
        if (request.longOpenMessage) {
            return FailImageLoad(
                request, "S_x01",
                platform::Format("Create MP BIN File handle Failed: "
                                 "INVALID_HANDLE_VALUE. ErrorCode : %d \r\n"
                                 "     %s\r\n     %s",
                                 static_cast<int>(osError), path1.c_str(), path2.c_str()));
        }
        return FailImageLoad(request, "S_x01",
                             "Create MP BIN File handle Failed: INVALID_HANDLE_VALUE.");
    }
    return true;
}

// The file's bytes, restored, with their byte sum checked.
bool CSlotDevice::ReadMPBinFile(const MPBinLoad& request, platform::ReadOnlyFile& file,
                                std::vector<std::uint8_t>& bytes) {
    // The whole file in one zero-filled buffer of its size.
    std::uint64_t fileSize = 0;
    if (!file.Size(fileSize)) {
        return FailImageLoad(request, "S_x01",
                             "Set MP BIN File Pointer Failed: INVALID_SET_FILE_POINTER");
    }
    // Checked before the buffer is allocated, so that the size of a wrong file does not decide how
    // much memory is taken.
    if (fileSize > mpbin::kLargestFile) {
        return FailImageLoad(request, "S_x04",
                             platform::Format("Read MP BIN File fail: file of %llu bytes is too "
                                              "large for an MP BIN.",
                                              static_cast<unsigned long long>(fileSize)));
    }
    bytes.assign(static_cast<std::size_t>(fileSize), 0);
    std::uint64_t bytesRead = 0;
    if (!ReadAll(file, bytes, bytesRead)) {
        return FailImageLoad(request, "S_x04", "Read MP BIN File Error!!!");
    }
    file.Close();
    // Must come before the sum check and everything after it, as these work on restored bytes.
    // Only the bytes really read are changed; the rest of the buffer stays zero.
    mpbin::RestoreBytes(bytes.data(), static_cast<std::size_t>(bytesRead),
                        mpbin::LoadRestoreConstant());

    if (bytesRead == 0) {
        return FailImageLoad(request, "S_x04", "Read MP BIN File fail: Byte=0.");
    }
    // The stored sum lies inside the head, so a shorter file would have it read from beyond the
    // buffer.
    if (fileSize < mpbin::kSumEnd) {
        return FailImageLoad(request, "S_x04",
                             platform::Format("Read MP BIN File fail: %llu bytes, shorter than "
                                              "the 48-byte head.",
                                              static_cast<unsigned long long>(fileSize)));
    }
    // The sum is taken over the full file size, with bytes that were not read counted as zero. A
    // short read therefore normally ends here, as a wrong sum.
    if (mpbin::ReadByteSumField(bytes.data()) !=
        mpbin::ComputeByteSum(bytes.data(), bytes.size())) {
        bytes.clear();
        // This box comes on top of the failure handling below: a request that also sends failures
        // to a box shows two in a row.
        if (request.sumFailureBox) {
            platform::ShowMessageBox("MP Bin Code Fail");
        }
        return FailImageLoad(request, "S_x05", request.sumFailureMessage);
    }
    // Catches a short read whose sum still agreed, for example when the missing bytes were zero
    // anyway.
    if (bytesRead != fileSize) {
        return FailImageLoad(request, "S_x04",
                             platform::Format("Read MP BIN File fail: Read Byte(%ld) != filesize",
                                              static_cast<long>(bytesRead)));
    }
    return true;
}

bool CSlotDevice::LocateMPBinImage(const MPBinLoad& request, const std::vector<std::uint8_t>& bytes,
                                   mpbin::ImageSpan& span) {
    // The image: the whole single-image file, or a container's entry of the bin type.
    span = {0, bytes.size()};
    // The letters "PS" mark a single image, which keeps the span over the whole file. Anything
    // else is treated as a container and needs a bin type to pick its entry.
    if (!(bytes[0] == 'P' && bytes[1] == 'S')) {
        std::string binType;
        switch (request.binTypeRule) {
            case MPBinLoad::BinTypeRule::kGiven:
                binType = request.binType;
                break;
            case MPBinLoad::BinTypeRule::kFlashTable:
                // A drive whose flash ID cannot be read leaves the bin type empty.
                if (CheckFlashID(false, false)) {
                    // The flash ID text is used only after CheckFlashID has succeeded. The lookup
                    // goes to the station's database when that is in use, otherwise to the table
                    // inside this same file.
                    binType = UseFlashDatabase() ? GetMPBinTypeByFlashID(m_FlashIdText)
                                                 : mpbin::FindBinTypeByFlashId(
                                                       bytes.data(), bytes.size(), m_FlashIdText);
                }
                break;
            default:
                // Covers the MP-only rule as well; ConfiguredBinType tells it apart from the
                // others.
                binType = ConfiguredBinType(request, m_CECount);
                break;
        }
        // Applied last, so it wins over every rule above. The rule has still run by then,
        // including its flash ID check.
        if (!request.binTypeOverride.empty()) {
            binType = request.binTypeOverride;
        }
        if (request.writeBinTypeLine) {
            WriteReport("New Bin Type = " + binType, true);
        }
        std::string why;
        switch (mpbin::LocateContainerImage(bytes.data(), bytes.size(), binType, span, why)) {
            case mpbin::LocateResult::kFound:
                break;
            case mpbin::LocateResult::kNoEntry:
                // A missing entry is not reported here. The empty span leads to an image size of
                // 0, which BINHeaderCheck then refuses for lack of the 55 AA mark.
                span = {0, 0};
                break;
            case mpbin::LocateResult::kDamaged:
                // Damage in the container stops the load at once, since its offsets and lengths
                // cannot be used.
                return FailImageLoad(request, "S_x04", "Read MP BIN File fail: " + why + ".");
        }
    }
    return true;
}

// The image into its destination, and its header checked.
bool CSlotDevice::DeliverMPBinImage(const MPBinLoad& request,
                                    const std::vector<std::uint8_t>& bytes,
                                    const mpbin::ImageSpan& span) {
    std::uint8_t* destination = m_PageBuffer1;
    // Without a buffer the capacity is 0, so an image of any length is refused by the check below
    // and nothing is copied to a null pointer.
    std::uint64_t capacity = m_PageBuffer1 != nullptr ? kImageBufferBytes : 0;
    // A destination of the request's own is sized to the image and always fits; m_PageBuffer1 is
    // then left as it was.
    if (request.ownDestination != nullptr) {
        request.ownDestination->assign(span.length, 0);
        destination = request.ownDestination->data();
        capacity = span.length;
    }
    if (span.length > capacity) {
        return FailImageLoad(request, "S_x04",
                             platform::Format("Read MP BIN File fail: image of %llu bytes is "
                                              "larger than the %u-byte image buffer.",
                                              static_cast<unsigned long long>(span.length),
                                              static_cast<unsigned>(capacity)));
    }
    // An empty image skips the copy, as an empty vector may have no storage to point to. Old
    // content of m_PageBuffer1 stays, but the size of 0 keeps the header check from taking it for
    // an image.
    if (span.length != 0) {
        std::memcpy(destination, bytes.data() + span.offset, span.length);
    }
    // Later steps rely on this size: DoDownloadMicrocode derives its block count from it.
    m_MPBinImageSize = static_cast<std::uint32_t>(span.length);

    if (!BINHeaderCheck(destination, m_MPBinImageSize, request.checksumMode, request.rdtRequired)) {
        // The check has already set id and message. Passing them through here adds the step letter
        // and shows the failure the way the request asks for.
        return FailImageLoad(request, m_ErrorCode.c_str(), m_ErrorMessage);
    }
    return true;
}

// Besides judging the header this fills m_PramSize and m_NormalSize, and the PRAM programming
// depends on the first of them. Mode 0 sums the PRAM code, mode 1 the normal code, and any other
// mode skips both sums.
bool CSlotDevice::BINHeaderCheck(const std::uint8_t* image, std::uint32_t imageSize,
                                 std::int32_t checksumMode, bool rdtRequired) {
    const auto fail = [&](std::string message) { return FailStep("S_x06", message, false); };
    // Header numbers have their high byte first: 00 01 02 00 is 0x00010200 = 66048. The section
    // table inside the PRAM code is the other way round, so its reader cannot be used here.
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(image[at]) << 24 |
               static_cast<std::uint32_t>(image[at + 1]) << 16 |
               static_cast<std::uint32_t>(image[at + 2]) << 8 | image[at + 3];
    };
    const auto be16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(image[at] << 8 | image[at + 1]);
    };
    // An image shorter than its header has no 55 AA mark: nothing past it is read.
    if (image == nullptr || imageSize < mpbin::kHeaderSize || image[510] != 0x55 ||
        image[511] != 0xAA) {
        return fail("BINHeaderCheck: Invalid Header(Don't have 55AA) !!!");
    }
    if (rdtRequired && std::memcmp(image + 97, "RDT", 3) != 0) {
        return fail("BINHeaderCheck: NOT RDT FW.(Byte-97~99) !!!");
    }
    const std::uint16_t icType = be16(2);
    if (icType != mpbin::kIcType) {
        return fail(platform::Format("BINHeaderCheck: IC Type on Header NOT correct -(%d) !!!",
                                     static_cast<int>(icType)));
    }
    // The two characters have no terminating zero behind them, hence the explicit length. Case
    // does not matter: "sb" passes too.
    const std::string dash(reinterpret_cast<const char*>(image + 21), 2);
    if (platform::CompareNoCase(dash, "SB") != 0) {
        return fail(platform::Format("BINHeaderCheck: IC dash ver. on Header NOT %s -(%s) !!!",
                                     "SB", dash.c_str()));
    }
    // Stored before they are checked, so after a failed check the members hold the numbers of the
    // refused header.
    m_PramSize = be32(7);
    m_NormalSize = be32(14);
    // In 64 bits: two sizes whose 32-bit sum wraps to the image size would pass and send the
    // checksums far past the image.
    if (static_cast<std::uint64_t>(m_PramSize) + m_NormalSize != imageSize - mpbin::kHeaderSize) {
        return fail(platform::Format("Check File Size NOT matched: %ld != %ld+%ld !!!\n",
                                     static_cast<long>(imageSize - mpbin::kHeaderSize),
                                     static_cast<long>(m_PramSize),
                                     static_cast<long>(m_NormalSize)));
    }
    const std::uint8_t* pram = image + mpbin::kHeaderSize;
    if (checksumMode == 0) {
        const std::uint16_t sum = mpbin::ByteSum16(pram, m_PramSize);
        if (sum != be16(11)) {
            return fail(platform::Format(
                "BINHeaderCheck: PRAM Code CHKSUM NOT matched (%04x-%04x) !!!", be16(11), sum));
        }
    } else if (checksumMode == 1) {
        // The normal code follows the PRAM code directly, so its start is the PRAM size and no
        // offset is stored for it.
        const std::uint16_t sum = mpbin::ByteSum16(pram + m_PramSize, m_NormalSize);
        if (sum != be16(18)) {
            return fail(platform::Format(
                "BINHeaderCheck: Normal Code CHKSUM NOT matched (%04x-%04x) !!!", be16(18), sum));
        }
    }
    return true;
}
