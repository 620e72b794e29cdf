// Which code the controller runs and the firmware names read with it (running-code check and
// identity).
#pragma once

#include <string>

struct RunningCodeFields {
    bool m_OnBootCode = false;
    bool m_OnBurnerCode = false;
    bool m_OnFlashCode = false;
    bool m_OnSelfBurnInCode = false;
    bool m_UltraMode = false;
    std::string m_BootCodeVersion;
    std::string m_BurnerCodeVersion;
    std::string m_FWRevision;
};
