// The eFuse die identity and the IC version found.
#pragma once

#include <cstdint>

struct EFuseFields {
    std::int32_t m_EFuseTrimGoodDie = 0, m_EFuseYCoordination = 0, m_EFuseXCoordination = 0,
                 m_EFuseWaferId = 0, m_EFuseLotId4 = 0, m_EFuseLotId3 = 0, m_EFuseLotId2 = 0,
                 m_EFuseLotId1 = 0;
    bool m_ICIsVL7040 = false, m_ICIsQN3318 = false, m_ICIsBR6120 = false;
};
