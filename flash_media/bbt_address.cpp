// Block-address lists of one CE and die of the drive's bad-block table (for the scan report and
// BBT.txt), the reverse that marks a BBT.txt list in a table, and the table's byte size.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "flash_media/bbt_walk.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kListBytes = 64 * 1024;
// Two bytes per address give room for 32768 addresses.
constexpr std::size_t kListCapacity = kListBytes / 2;

// Appends little-endian addresses to a list prefilled with 0xFF, as far as it holds them.
class AddressList {
public:
    // The constructor fills the full 64 KiB at once, so the caller's buffer must be at least that
    // large. Slots that get no address keep reading 0xFFFF.
    explicit AddressList(std::uint8_t* list) : m_List(list) { std::memset(list, 0xFF, kListBytes); }
    void Add(std::uint16_t address) {
        // Once the list is full, further addresses are dropped silently and Count() stays at
        // 32768.
        if (m_Count < kListCapacity) {
            // Low byte first: 0x1234 is stored as 34 12, whatever the host's byte order.
            m_List[2 * m_Count] = static_cast<std::uint8_t>(address);
            m_List[2 * m_Count + 1] = static_cast<std::uint8_t>(address >> 8);
            ++m_Count;
        }
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_Count); }

private:
    std::uint8_t* m_List;
    std::size_t m_Count = 0;
};

// 1 to 4 hexadecimal digits; anything else is no address.
bool ParseAddress(const std::string& part, std::uint16_t& address) {
    // The limit of four digits keeps the value at 0xFFFF or below, so the narrowing cast that
    // follows loses nothing.
    if (part.empty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return false;
    }
    address = static_cast<std::uint16_t>(platform::TextToUnsigned(part, 16));
    return true;
}

// The addresses between the first '=' and the first ';' of a BBT.txt entry; none when the ';'
// is missing or less than 4 characters after the '='.
std::vector<std::uint16_t> ParseAddressList(const std::string& line) {
    std::vector<std::uint16_t> addresses;
    const std::size_t equals = line.find('=');
    const std::size_t semicolon = line.find(';');
    // Both searches start at the beginning of the line, so a ';' standing before the '=' also
    // gives an empty list. With "K=1A2;" the positions are 1 and 5, which is just far enough;
    // "K=1A;" yields nothing.
    if (equals == std::string::npos || semicolon == std::string::npos || semicolon < equals + 4) {
        return addresses;
    }
    const std::string list = platform::Trim(line.substr(equals + 1, semicolon - equals - 1));
    std::string part;
    // The index runs one past the end so that the last part is closed without a separator behind
    // it. Two separators in a row produce an empty part, which ParseAddress rejects, and a
    // malformed part is skipped without losing its neighbours: "12, XYZ 0A3" gives 0x12 and 0xA3.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ' ' || list[i] == ',') {
            std::uint16_t address = 0;
            if (ParseAddress(part, address)) {
                addresses.push_back(address);
            }
            part.clear();
        } else {
            part += list[i];
        }
    }
    return addresses;
}

}  // namespace

void CSlotDevice::ListBadBlockAddresses(std::uint8_t* list, std::uint32_t ce, std::uint32_t die,
                                        const std::uint8_t* parameterRecord, std::uint8_t badKind,
                                        std::uint8_t failKind) {
    // This return comes before AddressList is built, so for an absent CE the caller's buffer is
    // left as it was and not filled with 0xFF.
    if (bbt::IsAbsentCe(parameterRecord, ce)) {
        return;
    }
    const bool onlyCurrentLater =
        ReadIniNumber(kMPToolSettingPath, mptool_setting::kOnlyShowCurLBBAddr) != 0;
    const bool byFailKind = (badKind & 2) != 0;
    const bbt::Selection selection = bbt::SelectByKind(badKind, failKind, true);
    AddressList addresses(list);
    bbt::ForEachDieEntry(*this, m_BBTBuffer, parameterRecord, ce, die,
                         [&](std::uint8_t entry, std::uint16_t address, std::uint32_t) {
                             // The last two conditions apply only when bit 1 of badKind is set.
                             // With the setting on, entries carrying 0x80 are left out; with
                             // failKind 0xFF, entries with one of the low four bits are left out,
                             // so 0x84 fails either test.
                             if (!selection.Has(entry) ||
                                 (byFailKind && onlyCurrentLater && (entry & 0x80) != 0) ||
                                 (byFailKind && failKind == 0xFF && (entry & 0x0F) != 0)) {
                                 return;
                             }
                             addresses.Add(address);
                         });
}

void CSlotDevice::ListBBTTextAddresses(std::uint8_t* list, std::uint32_t& count, std::uint32_t ce,
                                       std::uint32_t die, const std::uint8_t* parameterRecord,
                                       std::uint8_t flagMask, std::uint8_t failBits) {
    // Cleared first, so an absent CE reports zero addresses even though its list is not touched.
    count = 0;
    if (bbt::IsAbsentCe(parameterRecord, ce)) {
        return;
    }
    AddressList addresses(list);
    bbt::ForEachDieEntry(
        *this, m_BBTBuffer, parameterRecord, ce, die,
        [&](std::uint8_t entry, std::uint16_t address, std::uint32_t) {
            // The entry must share a bit with flagMask and, unless failBits is 0, one with
            // failBits as well. With flagMask 0x40 and failBits 0x04, 0x44 is listed and 0x40 is
            // not.
            if ((entry & flagMask) != 0 && (failBits == 0 || (entry & failBits) != 0)) {
                addresses.Add(address);
            }
        });
    count = addresses.Count();
}

void CSlotDevice::MarkBBTTextAddresses(std::uint8_t* table, const std::string& line,
                                       std::uint32_t ce, std::uint32_t die,
                                       const std::uint8_t* parameterRecord, std::uint8_t flagMask,
                                       std::uint8_t failBits) {
    const std::vector<std::uint16_t> addresses = ParseAddressList(line);
    if (addresses.empty() || bbt::IsAbsentCe(parameterRecord, ce)) {
        return;
    }
    bbt::DieLocation at;
    if (table == nullptr || !bbt::LocateDie(parameterRecord, m_ChannelCount, ce, die, at)) {
        return;
    }
    const bbt::Geometry g = bbt::Geometry::FromRecord(parameterRecord);
    // Unlike the listing functions, this walks the caller's table and not m_BBTBuffer. The
    // function receives no size for that table, so the length comes from the record's geometry.
    bbt::ForEachEntry(
        g, at, g.TableBytes(), [&](std::size_t index, std::uint16_t address, std::uint32_t) {
            if (std::find(addresses.begin(), addresses.end(), address) != addresses.end()) {
                // OR keeps the bits an entry already has, so several lists can be marked into one
                // table and marking the same list twice changes nothing.
                table[index] |= static_cast<std::uint8_t>(flagMask | failBits);
            }
        });
}

std::uint32_t CSlotDevice::GetBBTByteSize(const std::uint8_t* parameterRecord) {
    if (parameterRecord != nullptr) {
        return static_cast<std::uint32_t>(bbt::Geometry::FromRecord(parameterRecord).TableBytes());
    }
    // Without a record the size comes from the device's own block, CE and plane numbers, which
    // must be set by then.
    const std::uint64_t bytes = bbt::ChecksumBytes(m_BlockCount, m_CECount, m_PlaneNumber);
    const std::uint64_t chunk = bbt::WriteChunkBytes(m_Page16K, m_Page8K, m_Page4K);
    // Rounds up to whole write chunks: 10000 bytes with a chunk of 4096 give 14095 / 4096 = 3
    // chunks, or 12288 bytes. An exact multiple stays unchanged. The chunk must not be 0.
    return static_cast<std::uint32_t>((bytes + chunk - 1) / chunk * chunk);
}
