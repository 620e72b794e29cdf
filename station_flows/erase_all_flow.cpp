// RunEraseAll: the drive's controller taken down to boot code, the MP firmware loaded into its
// RAM, every flash block erased with the station's erase type, and the drive reset so that it
// leaves the station on boot code again. No critical section: nothing shared is drawn.
#include <algorithm>

#include "file_formats/param_ini_keys.h"
#include "slot_engine/slot_device.h"
#include "station_flows/flow_frame.h"

namespace {

constexpr std::uint8_t kDefaultEraseType = 0x0B;
constexpr std::uint8_t kFullErase = 9;

class CEraseAllFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    bool DownToBootCode();
    bool LoadAndCheckFlash();
    bool EraseAndReset();
};

bool CEraseAllFlow::DownToBootCode() {
    if (!d.CheckRunningCode(4, 0, 1, "", nullptr)) {
        return FailReported();
    }
    if (d.m_OnFlashCode) {
        d.WriteReport("ROM mode", true);
        if (!d.ForceToBootCode()) {
            return FailReported();
        }
    } else if (d.m_OnBootCode) {
        d.WriteReport("Boot mode", true);
    } else if (d.m_OnBurnerCode && !d.DoJumpToBoot()) {
        // The jump leaves its failure to the caller.
        d.WriteErrorReport();
        return FailReported();
    }
    return d.CheckRunningCode(0, 0, 1, "", nullptr) || FailReported();
}

bool CEraseAllFlow::LoadAndCheckFlash() {
    if (!d.DoISPProgramPRAM(false)) {
        return FailReported();
    }
    Progress(20);
    if (!d.CheckFlashID(false, true)) {
        // The flash-ID check writes no failure block of its own.
        d.WriteErrorReport();
        return FailReported();
    }
    return true;
}

bool CEraseAllFlow::EraseAndReset() {
    std::uint8_t eraseType = StationEraseType(kDefaultEraseType);
    if (StationNumber(param_ini::kForceToEraseKey) != 0) {
        eraseType = kFullErase;
    }
    SendCEMapBeforeErase();
    if (!d.DoEraseAllBlock(eraseType, true, Bar(), 70, ParamNumber(param_ini::kUsePolling) == 1)) {
        return FailReported();
    }
    if (!d.IsU2AMode() && !d.DoResetCard(1)) {
        // The failure block keeps the generic code; the job's texts carry this step's letter.
        std::replace(d.m_ErrorCode.begin(), d.m_ErrorCode.end(), 'x', 'I');
        return FailReported();
    }
    return d.CheckRunningCode(0, 0, 1, "", nullptr) || FailReported();
}

bool CEraseAllFlow::Run() {
    StartReport();
    LockVolume();
    Progress(5);
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return FailReported(IsNoCardCode() ? 4 : 0);
    }
    Progress(15);
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return FailReported();
    }
    if (!DownToBootCode() || !LoadAndCheckFlash() || !EraseAndReset()) {
        return false;
    }
    Progress(90);
    return PassEnd("Erase Progress OK, Total take(sec): %.3f sec.", "Pass", 1);
}

}  // namespace

bool CSlotJob::RunEraseAll() {
    return CEraseAllFlow(*this).Run();
}
