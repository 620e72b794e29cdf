// The cost of one record write against the size of the records already there, through the
// writers the station uses, in a copy of the sample station whose MP log folder holds a results
// list, SATA_RecordSN.ini and Error_Init.log of 0, 1,000, 20,000 and 100,000 lines each:
// - "results list": a slot's results-list entry with the list's checksum;
// - "PASS record": a slot's serial number in SATA_RecordSN.ini;
// - "Error_ entry": a slot's failure in Error_Init.log;
// - "serial record": a run's start rewriting [Serial Number] of SATA_RecordSN.ini.
// Beside each write its floor: one plain read of the file, one write of as many bytes to a
// temporary file, its sync and its rename over the file. Each size runs in a process of its own,
// so the peaks of memory do not mix. Per write: CPU and wall milliseconds, minor page faults and,
// run under callgrind, the instructions (each kind's writes are dumped as a part of their own
// named "<lines> <kind>"; benchmarks/compare_figures reads them). Per size: the process's
// resident memory before the writes and its peak.
//
//   build/benchmarks/record_write_benchmark [--writes N] [lines ...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/long_records.h"
#include "benchmarks/own_process.h"
#include "benchmarks/station_folder_scope.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "slot_engine/error_list_entry.h"
#include "slot_engine/shared_record_key.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_log_files.h"
#include "tester_link/link_globals.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

#ifndef OXBEND_SOURCE_DIR
#error "OXBEND_SOURCE_DIR names the source tree (the sample station)"
#endif

namespace {

constexpr int kSlots = 24;

// A slot job's records half with no device: the entry names no card.
class BenchRecords : public CSlotJobRecords {
public:
    void ShowSlotState(std::int32_t, std::string, std::string) override {}
    bool Write(int n) {
        m_SlotNo = n % kSlots + 1;
        m_NameBuffer = "SATA_MP.bin";
        m_StartTimeText = platform::Format("2031/01/%02d_%02d:%02d:%02d", n / 86400 % 28 + 1,
                                           n / 3600 % 24, n / 60 % 60, n % 60);
        return WriteResultsList(1);
    }
};

struct Usage {
    double cpuSeconds = 0;
    long minorFaults = 0;
};

Usage ProcessUsage() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            usage.ru_minflt};
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 when it cannot be read.
double StatusMB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kilobytes
        }
    }
    return 0;
}

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
    double faults = 0;
};

// Runs `write`(0 .. count-1) and gives the cost of one; false from a write stops the program.
// Under callgrind the writes' instructions are dumped as a part named `part`.
template <class Write>
Cost Measure(const std::string& part, int count, Write write) {
    CALLGRIND_ZERO_STATS;
    const Usage before = ProcessUsage();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        if (!write(n)) {
            std::fprintf(stderr, "%s: write %d failed (OS error %u)\n", part.c_str(), n,
                         static_cast<unsigned>(platform::GetLastOsError()));
            std::exit(2);
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = ProcessUsage();
    CALLGRIND_DUMP_STATS_AT(part.c_str());
    return {(after.cpuSeconds - before.cpuSeconds) * 1000 / count, wall * 1000 / count,
            static_cast<double>(after.minorFaults - before.minorFaults) / count};
}

// The least any rewrite of the host file costs: one plain read, one write of its bytes to a
// temporary file, its sync and its rename over the file.
bool PlainRewrite(const std::filesystem::path& file) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        return false;
    }
    // One buffer for every floor: the least a read costs is into memory already there.
    static std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    const bool read = ::read(in, bytes.data(), bytes.size()) == st.st_size;
    ::close(in);
    const std::string temp = file.string() + ".floor.tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!read || out < 0) {
        return false;
    }
    const bool written = ::write(out, bytes.data(), bytes.size()) == st.st_size &&
                         ::fdatasync(out) == 0;
    return ::close(out) == 0 && written && ::rename(temp.c_str(), file.c_str()) == 0;
}

void Print(int lines, const char* kind, int writes, const Cost& write, const Cost& floor) {
    std::printf("%7d  %-13s %4d  %9.2f %9.2f %8.1f  %9.2f %9.2f %8.1f  %6.1f %6.1f\n", lines, kind,
                writes, write.cpuMs, write.wallMs, write.faults, floor.cpuMs, floor.wallMs,
                floor.faults, write.cpuMs / floor.cpuMs, write.wallMs / floor.wallMs);
}

void RunSize(int lines, int writes) {
    const StationFolderScope folder("oxbend_record_write_bench",
                                    std::filesystem::path(OXBEND_SOURCE_DIR) / "station");
    platform::WriteProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address",
                                 "00E04C680001");
    gParamIniPath.Set(".\\param.ini");
    gWorkFolder.Set("C:\\");
    // The first start makes every log folder; the records then go into the MP folder's files.
    PrepareStationLogFiles("C:\\");
    const StationLogNames names = ReadStationLogNames();
    const std::string logFolder = StationLogFolderPath(names, "MP");
    const std::string list = ResultsListFilePath(logFolder, names, "MP");
    const std::string recordSN = logFolder + "\\SATA_RecordSN.ini";
    const std::string errorLog = logFolder + "\\Error_Init.log";
    WriteLongRecords(platform::ToHostPath(logFolder),
                     platform::ToHostPath(list).filename().string(), lines);
    gResultsListPath.Set(list);
    if (writes <= 0) {
        writes = lines >= 20000 ? 20 : 100;
    }
    const double before = StatusMB("VmRSS");
    const auto part = [&](const char* kind) { return platform::Format("%d %s", lines, kind); };
    const auto floorOf = [&](const std::string& file, const char* kind) {
        const std::filesystem::path host = platform::ToHostPath(file);
        PlainRewrite(host);  // its buffer made
        return Measure(part(kind), writes, [&](int) { return PlainRewrite(host); });
    };

    const Cost listFloor = floorOf(list, "results list floor");
    BenchRecords records;
    const Cost listWrite =
        Measure(part("results list"), writes, [&](int n) { return records.Write(n); });

    const Cost recordFloor = floorOf(recordSN, "PASS record floor");
    CRecordKeyBook book;
    const Cost recordWrite = Measure(part("PASS record"), writes, [&](int n) {
        const platform::FileLock lock(recordSN);
        const RecordKey key{platform::Format("[2031-01-01 00:%02d:%02d", n / 60 % 60, n % 60), "]"};
        return book.Write(recordSN, platform::Format("Tester-%d PASS", n % kSlots + 1), key,
                          platform::Format("OXC%017d", n),
                          [](std::string_view, std::string_view) { return false; });
    });

    const Cost errorFloor = floorOf(errorLog, "Error_ entry floor");
    const Cost errorWrite = Measure(part("Error_ entry"), writes, [&](int n) {
        platform::CalendarTime t;
        t.year = 2031;
        t.month = t.day = 1;
        t.minute = n / 60 % 60;
        t.second = n % 60;
        return WriteErrorListEntry(book, errorLog, t, n % kSlots + 1,
                                   platform::Format("OXC%017d", n), " 0x31E:failed");
    });

    const Cost serialFloor = floorOf(recordSN, "serial record floor");
    const std::string driveSnFile = DriveSerialNumberFilePath("C:\\");
    const std::string settingsFile = SerialNumberSettingsFile(driveSnFile);
    const Cost serialWrite = Measure(part("serial record"), writes, [&](int) {
        return WriteStartSerialNumberRecord(logFolder, driveSnFile, settingsFile);
    });

    Print(lines, "results list", writes, listWrite, listFloor);
    Print(lines, "PASS record", writes, recordWrite, recordFloor);
    Print(lines, "Error_ entry", writes, errorWrite, errorFloor);
    Print(lines, "serial record", writes, serialWrite, serialFloor);
    std::printf("%7d  memory        RSS before %.1f MB, peak %.1f MB\n", lines, before,
                StatusMB("VmHWM"));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int writes = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--writes") == 0 && i + 1 < argc) {
            writes = std::atoi(argv[++i]);
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) {
        sizes = {0, 1000, 20000, 100000};
    }
    std::printf("  lines  write         n     CPU ms/w  wall ms/w  faults/w  "
                "floor: CPU ms  wall ms   faults   x floor CPU, wall\n");
    std::fflush(stdout);
    int failed = 0;
    for (const int lines : sizes) {
        failed += RunInOwnProcess([&] { RunSize(lines, writes); }) ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
