// The fields of CSlotDevice that hold its buffers: allocated by the constructors, freed by the
// destructor.
#pragma once

#include <cstdint>
#include <string>

struct SlotBufferFields {
    // Page buffers: 2 MB, 2 MB and 256 KB, kept for the context's life; null when the allocation
    // failed (see CheckPageBuffers). The regions are the bases given back at destruction.
    std::uint8_t* m_PageBuffer1 = nullptr;
    std::uint8_t* m_PageBuffer2 = nullptr;
    std::uint8_t* m_PageBuffer3 = nullptr;
    void* m_PageRegion1 = nullptr;
    void* m_PageRegion2 = nullptr;
    void* m_PageRegion3 = nullptr;

    // Work buffers (heap, freed by the destructor)
    std::uint8_t* m_SectorBuffer = nullptr;  // 512 bytes
    std::uint8_t* m_InfoBlock = nullptr;     // 512 bytes
    std::uint8_t* m_Buffer1K = nullptr;      // 1024 bytes (512 after the light constructor)
    std::uint8_t* m_TesterPage = nullptr;    // 2048 bytes
    std::string* m_TextTable = nullptr;      // 128 texts
};
