// BuildCommDCB: the definition texts of a serial port, read the same way on every system.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace platform {
namespace {

// Refuses signs, blanks, an empty text and more than nine digits, leaving `value` as it was. The
// largest number let through, 999999999, fits 32 bits, so std::stoul cannot throw for range here.
bool ParseNumber(const std::string& text, std::uint32_t& value) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    value = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

// Strips spaces and tabs at both ends only; a text of nothing else gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The "mode" command's two-digit short forms of the rates.
std::uint32_t ModeBaud(std::uint32_t value) {
    switch (value) {
        case 11:
            return 110;
        case 15:
            return 150;
        case 30:
            return 300;
        case 60:
            return 600;
        case 12:
            return 1200;
        case 24:
            return 2400;
        case 48:
            return 4800;
        case 96:
            return 9600;
        case 19:
            return 19200;
        default:
            return value;
    }
}

// The letter is taken in either case and stored in upper case, so "e" gives 'E'. An empty text or
// a whole word such as "even" fails on the length test.
bool SetParity(const std::string& text, SerialSettings& settings) {
    if (text.size() != 1) {
        return false;
    }
    const char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (std::string("NEOMS").find(parity) == std::string::npos) {
        return false;
    }
    settings.Parity = parity;
    return true;
}

bool SetDataBits(const std::string& text, SerialSettings& settings) {
    std::uint32_t bits = 0;
    if (!ParseNumber(text, bits) || bits < 5 || bits > 8) {
        return false;
    }
    settings.DataBits = static_cast<std::uint8_t>(bits);
    return true;
}

bool SetStopBits(const std::string& text, SerialSettings& settings) {
    if (text == "1") {
        settings.StopBits = 1;
    } else if (text == "2" || text == "1.5") {
        // SerialSettings has no value for one and a half stop bits, so "1.5" is stored as 2.
        settings.StopBits = 2;
    } else {
        return false;
    }
    return true;
}

// Reads blank-separated key=value words, so no blank may stand around the "=". Keys match in any
// letter case, and a repeated key overwrites the earlier value. An unknown key or bad value stops
// at once, with the earlier words already stored in `settings`; the caller therefore passes a
// copy.
bool BuildFromKeywords(const std::string& text, SerialSettings& settings) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) {
            return false;
        }
        std::string key = word.substr(0, equals);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string value = word.substr(equals + 1);
        bool ok = true;
        if (key == "baud") {
            std::uint32_t baud = 0;
            ok = ParseNumber(value, baud) && baud != 0;
            if (ok) {
                // The short forms count here too: "baud=96" gives 9600, while "baud=9600" passes
                // through unchanged.
                settings.BaudRate = ModeBaud(baud);
            }
        } else if (key == "parity") {
            ok = SetParity(value, settings);
        } else if (key == "data") {
            ok = SetDataBits(value, settings);
        } else if (key == "stop") {
            // These flow-control and time-out keys are accepted with whatever value they carry,
            // but change nothing, because SerialSettings has no field for them.
            ok = SetStopBits(value, settings);
        } else if (key != "xon" && key != "odsr" && key != "octs" && key != "dtr" && key != "rts" &&
                   key != "idsr" && key != "to") {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Reads the fields by position: rate, parity, data bits, stop bits. Fields missing at the end keep
// their values, so "96,e" sets 9600 and 'E' only. An empty field in the middle, as in "9600,,8",
// fails in SetParity.
bool BuildFromMode(const std::string& text, SerialSettings& settings) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream parts(text);
    while (std::getline(parts, field, ',')) {
        fields.push_back(Trim(field));
    }
    // A fifth field is allowed but not read.
    if (fields.empty() || fields.size() > 5) {
        return false;
    }
    std::uint32_t baud = 0;
    if (!ParseNumber(fields[0], baud) || baud == 0) {
        return false;
    }
    settings.BaudRate = ModeBaud(baud);
    return (fields.size() < 2 || SetParity(fields[1], settings)) &&
           (fields.size() < 3 || SetDataBits(fields[2], settings)) &&
           (fields.size() < 4 || SetStopBits(fields[3], settings));
}

}  // namespace

bool BuildSerialSettings(const std::string& definition, SerialSettings& settings) {
    std::string text = Trim(definition);
    // A leading device name ("COM1: 9600,N,8,1") names nothing the settings need.
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        text = Trim(text.substr(colon + 1));
    }
    // The parsers store field by field, so they work on a copy: "baud=1200 parity=X" has already
    // set the rate when the parity fails, and the caller's settings must stay unchanged.
    SerialSettings built = settings;
    // A single "=" anywhere selects the keyword form; without one the text is read by position.
    const bool ok = text.find('=') != std::string::npos ? BuildFromKeywords(text, built)
                                                        : BuildFromMode(text, built);
    if (ok) {
        settings = built;
    }
    return ok;
}

}  // namespace platform
