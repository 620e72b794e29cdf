// The cost of one record write against the size of the records already there: a results-list
// entry with its checksum, a serial-number record (SATA_RecordSN.ini) and an Error_ log entry,
// each written into files that already hold 0, 1,000, 20,000 and 100,000 lines, through the
// writers the slot jobs use. Each size runs in a process of its own, so the peaks of memory do
// not mix. For each size it prints the CPU and wall milliseconds per write of each kind, beside
// one whole read of the results list (what a write is to be measured against), the process's
// resident memory before the writes and its peak.
//
//   build/benchmarks/record_write_benchmark [lines ...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/long_records.h"
#include "benchmarks/station_folder_scope.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "slot_engine/error_list_entry.h"
#include "slot_engine/shared_record_key.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"

namespace {

constexpr char kResultsList[] = "C:\\WO_WO0001_MP.txt";
constexpr char kRecordSN[] = "C:\\SATA_RecordSN.ini";
constexpr char kErrorLog[] = "C:\\Error_Init.log";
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

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
};

double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Runs `write`(0 .. count-1) and gives the cost of one; false from a write stops the program.
template <class Write>
Cost Measure(int count, Write write) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        if (!write(n)) {
            std::fprintf(stderr, "write %d failed (OS error %u)\n", n,
                         static_cast<unsigned>(platform::GetLastOsError()));
            std::exit(2);
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {(CpuSeconds() - cpu) * 1000 / count, wall * 1000 / count};
}

void RunSize(int lines) {
    const StationFolderScope folder("oxbend_record_write_bench");
    gParamIniPath.Set(".\\param.ini");
    gResultsListPath.Set(kResultsList);
    WriteLongRecords(folder.Path(), "WO_WO0001_MP.txt", lines);
    const int writes = lines >= 20000 ? 20 : 100;
    const double before = ResidentMB();

    const Cost read = Measure(writes, [](int) {
        std::string bytes;
        return platform::ReadWholeFile(kResultsList, bytes);
    });
    BenchRecords records;
    const Cost list = Measure(writes, [&](int n) { return records.Write(n); });
    CRecordKeyBook book;
    const Cost record = Measure(writes, [&](int n) {
        const platform::FileLock lock(kRecordSN);
        const RecordKey key{platform::Format("[2031-01-01 00:%02d:%02d", n / 60 % 60, n % 60), "]"};
        return book.Write(kRecordSN, platform::Format("Tester-%d PASS", n % kSlots + 1), key,
                          platform::Format("OXC%017d", n),
                          [](std::string_view, std::string_view) { return false; });
    });
    const Cost error = Measure(writes, [&](int n) {
        platform::CalendarTime t;
        t.year = 2031;
        t.month = t.day = 1;
        t.minute = n / 60 % 60;
        t.second = n % 60;
        return WriteErrorListEntry(book, kErrorLog, t, n % kSlots + 1,
                                   platform::Format("OXC%017d", n), " 0x31E:failed");
    });
    std::printf(
        "%7d lines  %3d writes  CPU/wall ms per write: read %.2f/%.2f  results list "
        "%.2f/%.2f  SATA_RecordSN %.2f/%.2f  Error_ log %.2f/%.2f  RSS before %.1f MB, "
        "peak %.1f MB\n",
        lines, writes, read.cpuMs, read.wallMs, list.cpuMs, list.wallMs, record.cpuMs,
        record.wallMs, error.cpuMs, error.wallMs, before, PeakMB());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {0, 1000, 20000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    int failed = 0;
    for (const int lines : sizes) {
        const pid_t child = ::fork();
        if (child == 0) {
            RunSize(lines);
            ::_exit(0);
        }
        int status = -1;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
