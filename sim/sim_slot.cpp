/*
 * Runs a pass-through request against a simulated slot: it checks the record, classifies the CDB,
 * applies the first matching fault, lets the tester or bridge front end answer and writes the
 * reply back. Faults, drive and tester state are used under m_Mutex, which is released before a
 * sleep so that inspections need not wait for it. RunAta takes no lock itself and relies on its
 * caller holding it.
 */
#include "sim/sim_slot.h"

#include <chrono>
#include <cstring>

#include "platform/clock.h"

namespace sim {

SimSlot::SimSlot(const SlotConfig& slotConfig, BenchMode benchMode, const UnlockConfig& handshake,
                 std::uint32_t seed)
    : config(slotConfig),
      mode(benchMode),
      drive(slotConfig.drive, handshake, seed),
      faults(slotConfig.faults) {
    drive.stuckCardState = slotConfig.stuckCardState;
    // A configured peak of zero counts as not given, and the peak then starts at the card current.
    tester.peakCurrentRaw = config.tester.peakCurrentRaw != 0 ? config.tester.peakCurrentRaw
                                                              : config.tester.cardCurrentRaw;
}

std::uint32_t SimSlot::Open() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return config.openError;
}

void SimSlot::InjectFault(const FaultRule& rule) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    faults.push_back(rule);
}

void SimSlot::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    faults.clear();
}

ScsiReply SimSlot::RunAta(const AtaRequest& request) {
    // Without a powered drive the command is not executed, so the drive's state stays as it was.
    if (!drive.config.present || !drive.Powered()) {
        return ScsiReply::NoMedium();
    }
    AtaOutcome outcome;
    drive.Execute(request, outcome);
    return outcome.Failed() ? ScsiReply::AtaFailed(outcome) : ScsiReply::Good();
}

std::uint32_t SimSlot::PassThrough(platform::PassThroughRecord& record, void* data) {
    Transfer transfer;
    transfer.length = record.DataTransferLength;
    transfer.data = static_cast<std::uint8_t*>(data);
    // The CDB copy below holds 16 bytes, and a null buffer is accepted only with length zero. A
    // request refused here has not reached the fault rules, so it uses up none of their counts.
    if (record.CdbLength > 16 || (transfer.length != 0 && transfer.data == nullptr)) {
        return platform::kErrorInvalidParameter;
    }
    if (transfer.length != 0) {
        transfer.phase = record.DataIn == platform::kDataIn    ? DataPhase::In
                         : record.DataIn == platform::kDataOut ? DataPhase::Out
                                                               : DataPhase::None;
        // A direction that is neither in nor out becomes a command without data; dropping the
        // pointer and length keeps the handlers off the buffer.
        if (transfer.phase == DataPhase::None) {
            transfer.length = 0;
            transfer.data = nullptr;
        }
    }
    std::uint8_t cdb[16];
    // All 16 bytes are copied whatever CdbLength says, since ClassifyCdb looks as far as byte 14.
    std::memcpy(cdb, record.Cdb, sizeof cdb);

    std::unique_lock<std::mutex> lock(m_Mutex);
    const CommandKey key = ClassifyCdb(cdb);
    FaultRule hit;
    bool faulted = false;
    for (FaultRule& rule : faults) {
        // When several rules match, the earliest in the list wins and the others keep their
        // counts. A count that is not above zero is left as it is.
        if (rule.Matches(key)) {
            hit = rule;
            faulted = true;
            if (rule.remaining > 0) {
                --rule.remaining;
            }
            break;
        }
    }
    if (faulted) {
        switch (hit.action) {
            case FaultRule::Action::OsError:
                return hit.value;
            case FaultRule::Action::ScsiStatus: {
                // Check supplies the sense data and the injected status then replaces its status.
                // WriteTo therefore leaves the sense zero unless the injected value is CHECK
                // CONDITION. The device call itself still succeeds.
                ScsiReply reply = ScsiReply::Check(kSenseAbortedCommand, 0, 0);
                reply.status = static_cast<std::uint8_t>(hit.value);
                reply.WriteTo(record);
                return platform::kErrorSuccess;
            }
            case FaultRule::Action::Timeout:
                lock.unlock();
                // The record's timeout is in seconds: 5 sleeps for 5000 ms.
                platform::SleepMs(record.TimeOutValue * 1000u);
                return platform::kErrorSemTimeout;
            // This and the next action only prepare the drive. The command then runs as usual and
            // may itself be the one that meets the change.
            case FaultRule::Action::BadLba:
                drive.badLbas.insert(hit.value);
                break;
            case FaultRule::Action::Misdirect:
                drive.misdirectNextWrite = hit.value;
                break;
            case FaultRule::Action::AnswerByte:
                break;
        }
    }
    // Times the front end alone: waiting for the lock and the simulated latency below stay out of
    // the sum.
    const auto answerStart = std::chrono::steady_clock::now();
    const ScsiReply reply = mode == BenchMode::Tester ? ExecuteTesterCdb(*this, cdb, transfer)
                                                      : ExecuteBridgeCdb(*this, cdb, transfer);
    answerNanoseconds +=
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now() - answerStart)
                                       .count());
    // The byte is changed after the front end has filled the buffer, which would otherwise
    // overwrite it. The offset is held against the transfer length, so a 16-byte transfer takes
    // offsets 0 to 15.
    if (faulted && hit.action == FaultRule::Action::AnswerByte && transfer.phase == DataPhase::In &&
        hit.offset < transfer.length) {
        transfer.data[hit.offset] = static_cast<std::uint8_t>(hit.value);
    }
    reply.WriteTo(record);
    // Copied while locked, because the sleep comes after the unlock.
    const std::uint32_t latency = commandLatencyMs;
    lock.unlock();
    if (latency != 0) {
        platform::SleepMs(latency);
    }
    return platform::kErrorSuccess;
}

// The key borrows the CDB pointer, so the buffer must outlive it. Tunnelled commands and the SAT
// pass-through CDBs all become kind Ata, which lets a rule name an ATA command however it is
// carried. In SAT the command and features registers are bytes 9 and 3 of A1, and bytes 14 and 4
// of 85. Other CDBs keep the default kind.
CommandKey ClassifyCdb(const std::uint8_t* cdb) {
    CommandKey key;
    key.cdb = cdb;
    if (cdb[0] == 0x08 && cdb[1] == 0xF2) {
        if (cdb[2] == 0x71) {
            key.kind = CommandKey::Kind::Ata;
            key.code = cdb[4];
            key.sub = cdb[5];
        } else if (cdb[2] == 0x48) {
            key.kind = CommandKey::Kind::Ata;
            key.code = cdb[3];
        } else {
            key.kind = CommandKey::Kind::Tester;
            key.code = cdb[2];
            key.sub = cdb[3];
        }
    } else if (cdb[0] == 0xA1) {
        key.kind = CommandKey::Kind::Ata;
        key.code = cdb[9];
        key.sub = cdb[3];
    } else if (cdb[0] == 0x85) {
        key.kind = CommandKey::Kind::Ata;
        key.code = cdb[14];
        key.sub = cdb[4];
    }
    return key;
}

}  // namespace sim
