// What a station run leaves in its shared records, read as a person checking them would: the
// results list's lines by slot and their fields, and the pass entries of the serial-number
// record.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/text.h"

namespace flow_test {

// Splits "a,b,c" at the commas into at most 12 fields (the last, a failure's message, may hold
// commas of its own).
inline std::vector<std::string> ResultsListFields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = fields.size() == 11 ? std::string::npos : value.find(',', start);
        fields.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// The [Results List] values of a results list by slot number.
inline std::map<int, std::string> ResultsListLines(const std::string& resultsListPath) {
    std::map<int, std::string> lines;
    for (const auto& [key, value] : platform::GetProfileSection(resultsListPath, "Results List")) {
        lines[platform::TextToInt(key.substr(key.rfind(',') + 1))] = value;
    }
    return lines;
}

// Whether the serial-number record's "Tester-<slot> PASS" section holds `serial`.
inline bool HasPassRecord(const std::string& recordSNPath, int slotNo, const std::string& serial) {
    for (const auto& [time, value] :
         platform::GetProfileSection(recordSNPath, platform::Format("Tester-%d PASS", slotNo))) {
        if (value == serial) {
            return true;
        }
    }
    return false;
}

}  // namespace flow_test
