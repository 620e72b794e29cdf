/*
 * Turns one line of fault text into a rule and decides whether a rule hits a command. Parse splits
 * the line into words and hands target, action and count to a helper each, which fill the same
 * rule; the first complaint ends the work and becomes the error text. Matches is const and leaves
 * `remaining` alone, so counting down the hits is up to its caller.
 */
#include "sim/fault_rule.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/text.h"

namespace sim {
namespace {

// One or two digits are accepted, so "5" and "05" give the same byte. On failure `value` keeps
// what it held.
bool ParseHexByte(std::string_view text, std::uint8_t& value) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    value = static_cast<std::uint8_t>(platform::TextToUnsigned(text, 16));
    return true;
}

// The first character must be a digit, which refuses an empty text and a sign, so "-1" cannot turn
// into a huge unsigned value. Base 0 accepts C prefixes: "0x10" is 16.
bool ParseNumber(std::string_view text, std::uint32_t& value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    value = platform::TextToUnsigned(text, 0);
    return true;
}

// "CC" or "CC/FF".
bool ParseCodePair(std::string_view text, FaultRule& rule) {
    // Without a slash the whole text is the code and `sub` stays unset, so "ata:b0" hits that
    // command with any sub-command, while "ata:b0/d0" needs D0 as well. A slash with nothing after
    // it is refused.
    const auto slash = text.find('/');
    if (!ParseHexByte(text.substr(0, slash), rule.code)) {
        return false;
    }
    if (slash != std::string_view::npos) {
        std::uint8_t sub = 0;
        if (!ParseHexByte(text.substr(slash + 1), sub)) {
            return false;
        }
        rule.sub = sub;
    }
    return true;
}

bool ParseTarget(std::string_view text, FaultRule& rule) {
    const std::string lower = platform::ToLowerAscii(text);
    if (lower == "any") {
        rule.target = FaultRule::Target::Any;
        return true;
    }
    if (lower.rfind("ata:", 0) == 0) {
        rule.target = FaultRule::Target::Ata;
        return ParseCodePair(std::string_view(lower).substr(4), rule);
    }
    if (lower.rfind("tester:", 0) == 0) {
        rule.target = FaultRule::Target::Tester;
        return ParseCodePair(std::string_view(lower).substr(7), rule);
    }
    if (lower.rfind("cdb:", 0) == 0) {
        rule.target = FaultRule::Target::Cdb;
        const std::string_view hex = std::string_view(lower).substr(4);
        // Whole bytes only, 16 at most: Matches compares this many bytes with a 16-byte CDB, and a
        // longer prefix would read past its end. "cdb:08f2" becomes the bytes 08 and F2.
        if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 32) {
            return false;
        }
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            std::uint8_t byte = 0;
            if (!ParseHexByte(hex.substr(i, 2), byte)) {
                return false;
            }
            rule.cdbPrefix.push_back(byte);
        }
        return true;
    }
    return false;
}

// Empty when the action reads; otherwise why not. A status or OS error of 0 is success, which
// would be no fault at all.
std::string ParseAction(std::string_view text, FaultRule& rule) {
    const std::string lower = platform::ToLowerAscii(text);
    // The view points into `lower`, which must outlive it; the messages quote the text as the user
    // typed it.
    std::string_view view(lower);
    const std::string quoted = "\"" + std::string(text) + "\"";
    const std::string unknown = "unknown fault action " + quoted;
    const auto refused = [&](const char* rule) {
        return "fault " + std::string(rule) + ", not " + quoted;
    };
    if (view == "timeout") {
        rule.action = FaultRule::Action::Timeout;
        return "";
    }
    if (view.rfind("status=", 0) == 0) {
        rule.action = FaultRule::Action::ScsiStatus;
        if (!ParseNumber(view.substr(7), rule.value)) {
            return unknown;
        }
        return rule.value == 0 || rule.value > 0xFF
                   ? refused("status must be 1 to 255 (0 is success)")
                   : "";
    }
    if (view.rfind("oserror=", 0) == 0) {
        rule.action = FaultRule::Action::OsError;
        if (!ParseNumber(view.substr(8), rule.value)) {
            return unknown;
        }
        return rule.value == 0 ? refused("oserror must not be 0 (0 is success)") : "";
    }
    if (view.rfind("badlba=", 0) == 0 || view.rfind("misdirect=", 0) == 0) {
        const bool bad = view[0] == 'b';
        rule.action = bad ? FaultRule::Action::BadLba : FaultRule::Action::Misdirect;
        if (!ParseNumber(view.substr(bad ? 7 : 10), rule.value)) {
            return unknown;
        }
        // Sector 0 is a real sector to corrupt, so badlba takes 0; a shift of 0 would leave the
        // write where it belongs.
        return !bad && rule.value == 0 ? refused("misdirect must not be 0 (0 is the right LBA)")
                                       : "";
    }
    if (view.rfind("answer[", 0) == 0) {
        rule.action = FaultRule::Action::AnswerByte;
        // For "answer[3]=0x5a" the bracket is found at 8, so the offset is the one character at 7
        // and the value starts at 10.
        const auto close = view.find("]=");
        if (close == std::string_view::npos ||
            !ParseNumber(view.substr(7, close - 7), rule.offset) ||
            !ParseNumber(view.substr(close + 2), rule.value)) {
            return unknown;
        }
        return rule.value > 0xFF ? refused("answer byte must be 0 to 255") : "";
    }
    return unknown;
}

bool ParseCount(std::string_view text, FaultRule& rule) {
    const std::string lower = platform::ToLowerAscii(text);
    if (lower == "once") {
        rule.remaining = 1;
        return true;
    }
    if (lower == "always") {
        rule.remaining = -1;
        return true;
    }
    std::uint32_t times = 0;
    // A count of 0 would make a rule that never hits, and the upper limit keeps the cast positive,
    // since negative counts mean no limit.
    if (lower.rfind("times=", 0) == 0 && ParseNumber(std::string_view(lower).substr(6), times) &&
        times > 0 && times < 0x7FFFFFFF) {
        rule.remaining = static_cast<int>(times);
        return true;
    }
    return false;
}

}  // namespace

bool FaultRule::Matches(const CommandKey& key) const {
    // Zero means used up; -1 passes this test and so keeps hitting.
    if (remaining == 0) {
        return false;
    }
    switch (target) {
        case Target::Any:
            return true;
        case Target::Ata:
        case Target::Tester: {
            const auto kind =
                target == Target::Ata ? CommandKey::Kind::Ata : CommandKey::Kind::Tester;
            return key.kind == kind && key.code == code && (!sub || key.sub == *sub);
        }
        case Target::Cdb:
            // A command without CDB bytes cannot match a CDB target, whatever the prefix.
            return key.cdb != nullptr &&
                   std::memcmp(key.cdb, cdbPrefix.data(), cdbPrefix.size()) == 0;
    }
    return false;
}

std::optional<FaultRule> FaultRule::Parse(std::string_view text, std::string* error) {
    std::istringstream words{std::string(text)};
    std::string target, action, count, extra;
    // Words that are not there leave their strings empty, which is how the tests below tell an
    // absent count from a wrong one.
    words >> target >> action >> count >> extra;
    FaultRule rule;
    std::string why;
    if (target.empty() || action.empty()) {
        why = "a fault needs a target and an action";
    } else if (!ParseTarget(target, rule)) {
        why = "unknown fault target \"" + target + "\"";
    } else {
        why = ParseAction(action, rule);
    }
    // Without a count the rule keeps its default of one hit.
    if (why.empty() && !count.empty() && !ParseCount(count, rule)) {
        why = "unknown fault count \"" + count + "\"";
    }
    if (why.empty() && !extra.empty()) {
        why = "unexpected \"" + extra + "\" after the fault";
    }
    if (!why.empty()) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    }
    return rule;
}

}  // namespace sim
