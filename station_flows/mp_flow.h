// RunMP, the main road: one drive from bring-up to a drive that runs its production firmware
// from flash, carries its info block and serial number, has a judged bad-block table and a
// checked capacity and passed the host burn-in. The drive's code state decides the road: boot
// code is loaded and erased, flash code is taken back to boot code first, burner code goes
// straight on to the bad-block read-out.
//
// The working values live for one call (one drive); with [RD Debug] TestInFinity they carry over
// into the next round.
#pragma once

#include <cstdint>
#include <string>

#include "slot_engine/block_info_record.h"
#include "station_flows/flow_frame.h"

class CMPFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    // mp_flow.cpp: the opening, one round of the steps, the fail exit.
    bool Fail(std::int32_t state = 0);
    // The drive's serial number (KeepSN) or a new one, one slot at a time. A failure shows the
    // tile directly before the frame's volume lock, and through the fail exit (which releases a
    // held lock) after it (`afterLock`).
    bool SettleSerialNumber(bool afterLock);
    bool TakeDriveSerialNumber();
    void ReadSwitches();
    bool RunRound();
    bool ResetTesterAndCard();

    // mp_flow_branches.cpp: the boot-code and flash-code roads and their rules.
    bool BootCodeBranch();
    bool EraseAfterRamProgramming();
    bool FlashCodeBranch();
    bool ReadRDTTable();
    bool WindowScanRuns() const;
    bool WindowScan(bool resetThenForceBoot);
    void SetUpCEMap();
    void ChooseEraseType(bool secondForm);
    void ReadUniqueIds();
    void TakeRunInfoCEMap();
    bool Erase(std::int32_t span);

    // mp_flow_finish.cpp: bad blocks, info block, firmware, restart and the end checks.
    bool ProgramAndCheck();
    void ReadBadBlockSummary();
    bool ScanBadBlocks(bool scan, std::int32_t span);
    bool Restart();
    bool HostBurnIn();
    bool CutEFuseIfAsked();
    bool CheckCapacity();
    bool ReadIdentityTexts();
    std::string ResultText() const;
    bool Finish();

    // Switches read at the start.
    bool m_Poll = false;
    bool m_BurnInPreTest = false;
    bool m_KeepDeviceInfo = false;
    bool m_CheckRDTTable = false;
    bool m_Short = false;
    std::uint16_t m_UICEMap = 0;
    // Working values.
    std::uint8_t m_RdtRecord[64] = {};
    std::uint16_t m_RunInfoCEMap = 0;
    bool m_RunInfoValid = false;
    BlockInfoRecord m_BlockInfo{};
    std::uint8_t m_EraseType = 0x11;
    bool m_NoFullErase = true;
    bool m_RamProgrammed = false;
    bool m_RDTFirmwareAtEntry = false;
    bool m_BurnInLogJudged = false;
    std::int32_t m_SlotCount = 8;
    std::string m_Summary;  // the bad-block summary, the fail exits' extra detail
    std::string m_CapacityText;
    std::string m_ModelText;
    std::string m_SerialText;
    std::uint32_t m_CapacityMB = 0;
};
