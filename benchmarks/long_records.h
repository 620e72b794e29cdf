// Record files as a long work order leaves them, for the benchmarks of record writes: a results
// list, SATA_RecordSN.ini and Error_Init.log of `lines` entries each (the serial-number records
// spread over the 24 slots' sections), in a station log folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text.h"

inline void WriteLongRecords(const std::filesystem::path& folder, const std::string& listName,
                             int lines) {
    constexpr int kSlots = 24;
    const auto time = [](int n) {
        return platform::Format("%02d %02d:%02d:%02d", n / 86400 % 28 + 1, n / 3600 % 24,
                                n / 60 % 60, n % 60);
    };
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / listName, std::ios::binary);
    list << "WO0001\\MP\\0001\\\r\n[Base Info]\r\nWorkOrder=WO0001\r\nChecksum=0000\r\n"
            "[Results List]\r\n";
    for (int n = 0; n < lines; ++n) {
        const std::string t = time(n);
        list << platform::Format(
            "[2030/03/%.2s_%s~10:09:12,%02d]=0,Tester_%02d,,V2.04(Normal),SATA_MP.bin,"
            "OXB%017d,0,NoRecord,NoRecord,Pass\r\n",
            t.c_str(), t.c_str() + 3, n % kSlots + 1, n % kSlots + 1, n);
    }
    std::ofstream record(folder / "SATA_RecordSN.ini", std::ios::binary);
    record << "[Serial Number]\r\nStart Serial Number=00000000000000000001\r\n"
              "Last Serial Number=\r\n";
    for (int slot = 1; slot <= kSlots; ++slot) {
        record << platform::Format("[Tester-%d PASS]\r\n", slot);
        for (int n = slot - 1; n < lines; n += kSlots) {
            record << platform::Format("[2030-03-%s]=OXB%017d\r\n", time(n).c_str(), n);
        }
    }
    std::ofstream error(folder / "Error_Init.log", std::ios::binary);
    error << "[Error List]\r\n";
    for (int n = 0; n < lines; ++n) {
        error << platform::Format(
            "[2030-03-%s]   SlotNo:%02d   SN:OXB%017d= 0x31E:[end]RDT Testing failed!!!\r\n",
            time(n).c_str(), n % kSlots + 1, n);
    }
}
