// The controller's vendor-mode unlock handshake (SetAPKey): five key bytes that ride in the
// task-file registers of the unlock command, and the acknowledgement the tester's 16-byte answer
// shows when the vendor mode is on. These are secrets of the controller family, so they live in
// the station settings, not in the program, and nothing writes them to a report, log or screen.
//
// Settings (mptool_setting::kUnlockKey and kUnlockAck, file_formats/mp_tool_setting_keys.h):
//   UnlockKey = five hexadecimal bytes separated by blanks: the count, LBA low, LBA mid, LBA high
//               and device registers of the unlock command.        Default "A5 5A C3 3C A0".
//   UnlockAck = three hexadecimal bytes separated by blanks: answer bytes 1 and 2, then the
//               device status expected in answer byte 6.              Default "A5 5A 50".
// A missing key gives its default. A key that is present but not exactly that many bytes of one
// or two hexadecimal digits is refused (LoadUnlockHandshake gives nothing and SetAPKey fails
// without sending), so a mistyped key never goes to a drive.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "file_formats/mp_tool_setting_keys.h"

struct UnlockHandshake {
    std::array<std::uint8_t, 5> key;  // count, LBA low, LBA mid, LBA high, device
    std::array<std::uint8_t, 3> ack;  // answer byte 1, answer byte 2, device status (byte 6)
};

inline constexpr UnlockHandshake kDefaultUnlockHandshake{{0xA5, 0x5A, 0xC3, 0x3C, 0xA0},
                                                         {0xA5, 0x5A, 0x50}};

// Reads the handshake from a settings file (the station settings file by default).
std::optional<UnlockHandshake> LoadUnlockHandshake();
std::optional<UnlockHandshake> LoadUnlockHandshake(const std::string& settingsFile);

// Sets the key bytes of an unlock CDB to 00, in either form (the tester's 08 F2 71 00 E0 form,
// key in bytes 6-10, or the ATA PASS-THROUGH(12) form A1 06 00 00, key in bytes 4-8 and E0 in
// byte 9) when they hold `handshake`'s key; any other CDB is left alone. For texts that show a
// command, such as the failure block of the slot report.
void MaskUnlockKey(std::uint8_t* cdb, const UnlockHandshake& handshake);
