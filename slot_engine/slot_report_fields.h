// The fields of CSlotDevice the slot report and the station logs read: the last failure, the
// report and log paths, and what the report's header and records name.
#pragma once

#include <cstdint>
#include <string>

#include "slot_engine/shared_record_key.h"

struct SlotReportFields {
    // Error state of the last failure
    std::string m_ErrorCode;
    std::string m_ErrorMessage;
    std::uint32_t m_LastOSError = 0;
    std::uint8_t m_LastCDB[16] = {};

    // Failure detail for the slot tile
    bool m_HasFailDetail = false;
    std::string m_FailDetail;

    // The first record of the card (its report, its serial-number record) that could not be
    // written since the report was started, and the OS error; empty while every write reached
    // the disk. A card whose records are lost does not pass.
    std::string m_LostRecordPath;
    std::uint32_t m_LostRecordError = 0;

    // The keys the card's records went under in the station's shared logs, so that a second
    // record of the card replaces its first and never another card's.
    CRecordKeyBook m_RecordKeys;

    // Paths (full constructor only)
    std::string m_ReportPath;
    std::string m_SNSettingPath;  // "%c:\SATA_Setting.ini" on the working folder's drive
    std::string m_LogRoot;
    std::string m_ReportFolder;      // "%s\D_Reports\"
    std::string m_CurrentLogFolder;  // prefix of the current logs; nothing sets it
    std::string m_ErrorLogPath;
    std::string m_TotalLogPath;
    std::string m_RecordSNPath;   // "%s\SATA_RecordSN.ini"
    std::string m_BinInfoFolder;  // "%s\BINInfo\"

    // Identity the report names
    std::string m_SerialNumber;
    std::string m_PCId;
    std::string m_TesterFWVersion;  // "%d.%02x"
    std::string m_CodeVersion;
    std::string m_CodeVersion2;
    std::string m_StateText;
};
