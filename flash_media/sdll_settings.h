// The param.ini sections and keys the timing-window scan reads, named once.
#pragma once

#include <cstddef>

namespace sdll {

inline constexpr char kOptionsSection[] = "Options";
inline constexpr char kScanSdllParaSection[] = "Scan_SDLL_Para";

// Pad and drive record bytes 0-17: a key that reads non-zero replaces its byte.
inline constexpr char kFlashInterfaceKey[] = "FlashInterface";
inline constexpr char kFlashClockKey[] = "FlashClock";
inline constexpr char kFlashOdtKey[] = "FlashODT";
inline constexpr char kFlashDriveKey[] = "FlashDrive";
inline constexpr char kPadOdtEnableKey[] = "PadODTEnable";
inline constexpr char kPadOdtKey[] = "PadODT";
inline constexpr char kPadDriveEnableKey[] = "PadDriveEnable";
inline constexpr char kPadDriveAleKey[] = "PadDrive-ALE";
inline constexpr char kPadDriveCleKey[] = "PadDrive-CLE";
inline constexpr char kPadDriveWeKey[] = "PadDrive-WE";
inline constexpr char kPadDriveReKey[] = "PadDrive-RE";
inline constexpr char kPadDriveFrdyKey[] = "PadDrive-FRDY";
inline constexpr char kPadDriveWpKey[] = "PadDrive-WP";
inline constexpr char kPadDriveDqsKey[] = "PadDrive-DQS";
inline constexpr char kPadDriveDataKey[] = "PadDrive-DATA";
inline constexpr char kPadDriveCeKey[] = "PadDrive-CE";
inline constexpr char kRoundKey[] = "Round";
inline constexpr char kScanIntervalKey[] = "Scan_Interval";
// Hexadecimal text, at most 9 characters; empty gives 0x03FF.
inline constexpr char kScanLdpcErrorBitKey[] = "Scan_LDPC_Error_Bit";
inline constexpr std::size_t kScanLdpcErrorBitChars = 9;
// [Scan_SDLL_Para] Byte_0 to Byte_511: at most two hexadecimal digits, text of at most 4.
inline constexpr char kByteKeyFormat[] = "Byte_%d";
inline constexpr std::size_t kByteKeyChars = 4;

inline constexpr char kScanWindowCriteriaKey[] = "Scan_Window_Criteria";  // 0 means 50
inline constexpr char kStartRebDutyKey[] = "Start_REB_Duty";              // first scan index
inline constexpr char kEndRebDutyKey[] = "End_REB_Duty";  // index to stop before; 0 means 1

}  // namespace sdll
