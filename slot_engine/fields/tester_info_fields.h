// The tester's generation as the IO-state check reads it from the tester page.
#pragma once

#include <cstdint>

struct TesterInfoFields {
    bool m_NewTester = false;  // a firmware that reports the generations below
    std::uint32_t m_TesterUSBGen = 0;
    std::uint32_t m_TesterSATAGen = 0;
    std::uint32_t m_TesterSATAPower = 0;
};
