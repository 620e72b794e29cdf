/*
 * Loads the key and acknowledgement bytes from settings text, and blanks the key in command bytes
 * meant for display. Loading is all or nothing: one bad word in either setting refuses the pair,
 * so a caller holds a complete handshake or none.
 */
#include "tester_link/unlock_key.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "file_formats/mp_tool_setting_keys.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Parses exactly N blank-separated bytes of one or two hexadecimal digits.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> ParseHexBytes(const std::string& text) {
    std::array<std::uint8_t, N> bytes{};
    std::istringstream words(text);
    std::string word;
    std::size_t count = 0;
    while (words >> word) {
        // Testing the count before the store keeps the index inside the array; a word too many is
        // refused, not dropped.
        if (count == N || word.size() > 2) {
            return std::nullopt;
        }
        int value = 0;
        for (char c : word) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            // Two digits stay within a byte: "1F" gives 1 * 16 + 15 = 31.
            value = value * 16 + digit;
        }
        bytes[count++] = static_cast<std::uint8_t>(value);
    }
    if (count != N) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<UnlockHandshake> LoadUnlockHandshake() {
    return LoadUnlockHandshake(kMPToolSettingPath);
}

std::optional<UnlockHandshake> LoadUnlockHandshake(const std::string& settingsFile) {
    const auto key = ParseHexBytes<5>(ReadIniText(settingsFile, mptool_setting::kUnlockKey));
    const auto ack = ParseHexBytes<3>(ReadIniText(settingsFile, mptool_setting::kUnlockAck));
    if (!key || !ack) {
        return std::nullopt;
    }
    return UnlockHandshake{*key, *ack};
}

void MaskUnlockKey(std::uint8_t* cdb, const UnlockHandshake& handshake) {
    static const std::uint8_t kTesterForm[] = {0x08, 0xF2, 0x71, 0x00, 0xE0};
    static const std::uint8_t kSatForm[] = {0xA1, 0x06, 0x00, 0x00};
    const auto& key = handshake.key;
    std::uint8_t* keyBytes = nullptr;
    // The caller's buffer must reach byte 10, the last key byte of this form.
    if (std::memcmp(cdb, kTesterForm, sizeof(kTesterForm)) == 0) {
        keyBytes = cdb + 6;
    } else if (std::memcmp(cdb, kSatForm, sizeof(kSatForm)) == 0 && cdb[9] == 0xE0) {
        keyBytes = cdb + 4;
    }
    // The fixed bytes alone are not enough: a command carrying other register values stays
    // readable as it was sent.
    if (keyBytes != nullptr && std::equal(key.begin(), key.end(), keyBytes)) {
        std::fill(keyBytes, keyBytes + key.size(), 0);
    }
}
