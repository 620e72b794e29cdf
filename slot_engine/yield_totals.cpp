/*
 * Adds results to the two yield files, each through one EditProfile call whose callback reads the
 * old counts and sets the new ones. AddToTotalLog also returns the counts its file is left with,
 * while AddToSummaryLog returns only success.
 */
#include "slot_engine/yield_totals.h"

#include "file_formats/safe_text.h"
#include "platform/device_io.h"
#include "platform/profile_edit.h"
#include "platform/text.h"

namespace {

// Adds `amount` to an integer key and returns the new count.
int AddTo(platform::ProfileEdit& edit, const char* section, const std::string& key, int amount) {
    const int count = edit.GetInt(section, key, 0) + amount;
    edit.Set(section, key, platform::Format("%d", count));
    return count;
}

}  // namespace

TotalLogWrite AddToTotalLog(const std::string& totalLogPath, const YieldAddition& addition) {
    TotalLogWrite result;
    YieldTotals before;
    YieldTotals after;
    bool read = false;
    result.written = platform::EditProfile(totalLogPath, [&](platform::ProfileEdit& edit) {
        read = true;
        // Taken before the AddTo calls set new values under these keys. Counts of 10, 8 and 2 with
        // 3 good and 1 bad become 14, 11 and 3; if the write then fails, `held` gives 10, 8 and 2.
        before = {edit.GetInt("Total Results", "Total", 0), edit.GetInt("Total Results", "Good", 0),
                  edit.GetInt("Total Results", "Bad", 0)};
        after.total = AddTo(edit, "Total Results", "Total", addition.good + addition.bad);
        after.good = AddTo(edit, "Total Results", "Good", addition.good);
        after.bad = AddTo(edit, "Total Results", "Bad", addition.bad);
        // Without a value the number already in the file stays.
        if (addition.lastSerialNumber) {
            edit.Set("Serial Number", "Last Serial Number", *addition.lastSerialNumber);
        }
        edit.Set("Time", "End Time", addition.endTime);
    });
    if (result.written) {
        result.held = after;
    } else {
        // Fetched first, before another system call can replace the error.
        result.osError = platform::GetLastOsError();
        if (read) {
            result.held = before;
        }
    }
    return result;
}

bool AddToSummaryLog(const std::string& summaryPath, const YieldAddition& addition) {
    return platform::EditProfile(summaryPath, [&](platform::ProfileEdit& edit) {
        edit.Set("Time", "End Time", addition.endTime);
        AddTo(edit, "Results", "Pass", addition.good);
        AddTo(edit, "Results", "TotalErrorCount", addition.bad);
        // A code that cannot be a key (an empty one) is counted in TotalErrorCount only.
        for (const std::string& code : addition.errorCodes) {
            AddTo(edit, "ErrorList", SafeIniText(code), 1);
        }
    });
}
