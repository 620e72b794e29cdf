// A simulator fault from its text form, for tests. A text the parser refuses fails the test with
// the parser's reason and gives a rule that hits no command, so nothing reads an absent rule.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sim/fault_rule.h"

namespace oxbend_test {

inline sim::FaultRule ParsedFault(std::string_view text) {
    std::string error;
    const auto rule = sim::FaultRule::Parse(text, &error);
    if (!rule) {
        ADD_FAILURE() << "fault \"" << text << "\": " << error;
        sim::FaultRule none;
        none.remaining = 0;
        return none;
    }
    return *rule;
}

}  // namespace oxbend_test
