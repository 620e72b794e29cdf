/*
 * Decides whether a serial-number file can still be counted from, and returns the reason as text,
 * where an empty text means yes. The raw bytes are first checked line by line, then the same bytes
 * are parsed as settings and searched for a counter; without one, the section names decide.
 * SerialDrawProblem runs that check just for draws that count, and SerialCounterRefusalText puts
 * the reason into the operator's message. Nothing here writes to the file.
 */
#include "steps/serial_counter.h"

#include <algorithm>
#include <string_view>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/name_case.h"
#include "platform/text.h"

namespace {

// A settings line: blank, a comment, a [section] or key=value, in printable text.
bool IsSettingsLine(std::string_view line) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
    // comparison, so accented text in a comment would spoil the file. Control bytes other than tab
    // do fail.
    const bool printable = std::all_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 || c == '\t';
    });
    // Trimming first lets indented comments and sections pass. The empty test must stay ahead of
    // the others, since they read the first and last character.
    const std::string text = platform::Trim(std::string(line));
    return printable &&
           (text.empty() || text[0] == ';' || text.rfind("//", 0) == 0 ||
            (text.front() == '[' && text.back() == ']') || text.find('=') != std::string::npos);
}

// A missing key and an empty value both come back as an empty text, so callers treat them alike.
std::string Value(const platform::CIniDocument& file, const IniSetting& setting) {
    return file.Find(setting.section, setting.key).value_or("");
}

}  // namespace

std::string SerialCounterProblem(const std::string& snFile) {
    if (!platform::FileExists(snFile)) {
        return "";
    }
    platform::FileBytes bytes;
    if (!platform::ReadWholeFile(snFile, bytes)) {
        return platform::Format("it cannot be read (OS error %u)",
                                static_cast<unsigned>(platform::GetLastOsError()));
    }
    const std::string_view text = bytes.View();
    for (std::size_t start = 0; start < text.size();) {
        // With no further newline, find gives npos and min turns it into the text size, so an
        // unterminated last line is checked too; `start` then lies past the end and the loop
        // stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // Files with CR LF line ends keep the CR here, and as a control character it would fail
        // the printable test.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!IsSettingsLine(line)) {
            return "it holds lines that are no settings";
        }
        start = end + 1;
    }
    // `text` is a view into `bytes`, so the line check has to be finished before the bytes are
    // moved into the document.
    const platform::CIniDocument file(std::move(bytes));
    const std::string lastSN = Value(file, mptool_setting::kLastSN);
    // Last SN wins unless it is empty or "0", the same choice GenerateSerialNumber makes. With
    // Last SN "0" and SerialNum "AB0012", the text judged is "AB0012".
    const std::string counter =
        !lastSN.empty() && lastSN != "0" ? lastSN : Value(file, mptool_setting::kSerialNum);
    if (!counter.empty()) {
        // The counter counts up its last digits: a value that does not end in one counts nothing.
        const char last = counter.back();
        return last >= '0' && last <= '9'
                   ? ""
                   : platform::Format("its counter \"%s\" does not end in a number",
                                      counter.c_str());
    }
    // A fresh station's file holds no counter yet, only the serial-number settings; the station
    // settings file (UseLocalSN) holds others too.
    if (platform::EqualsNoCase(snFile, kMPToolSettingPath)) {
        return "";
    }
    // One section outside the three allowed, compared without case, marks the file as some other
    // settings file. A file with no sections passes as a fresh one.
    for (const std::string& section : file.SectionNames()) {
        if (!platform::EqualsNoCase(section, mptool_setting::kGlobalSetting) &&
            !platform::EqualsNoCase(section, mptool_setting::kGeneralInfo) &&
            !platform::EqualsNoCase(section, mptool_setting::kOptions)) {
            return "it holds no [Global_Setting] Last SN";
        }
    }
    return "";
}

std::string SerialDrawProblem(const std::string& param, const std::string& snFile) {
    // The two switches live in different files: counting is set in the product configuration,
    // bar-code entry in the counter file itself. Unless both conditions hold, the counter file's
    // content is not checked.
    const bool counting = ReadIniNumber(param, param_ini::kAutoIncreseSerialNum) != 0 &&
                          ReadIniNumber(snFile, mptool_setting::kUseBarCode) == 0;
    return counting ? SerialCounterProblem(snFile) : std::string();
}

std::string SerialCounterRefusalText(const std::string& snFile, const std::string& problem) {
    return platform::Format(
        "The serial-number counter %s cannot be used: %s. No serial number was drawn. Write the "
        "next free serial number into [Global_Setting] Last SN and [General Info] SerialNum of "
        "that file (the last one drawn is [Serial Number] Last Serial Number of the station's "
        "SATA_RecordSN.ini), then start again.",
        snFile.c_str(), problem.c_str());
}
