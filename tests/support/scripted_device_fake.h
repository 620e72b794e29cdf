// An in-process device for tests: records every pass-through request and plays back scripted
// replies (OS errors, SCSI statuses, answer bytes), failed opens, a device number and a size.
// Replies queue up in order; when the queue is empty the default reply answers (success with
// status 0 and zero answer bytes unless changed).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/device_io.h"

namespace oxbend_test {

class ScriptedDevice : public platform::Device {
public:
    struct Reply {
        std::uint32_t osError = platform::kErrorSuccess;
        std::uint8_t scsiStatus = 0;
        std::vector<std::uint8_t> answer = {};  // copied into a data-in buffer
        bool raise = false;                     // throw from the request (a fault during a try)
    };

    // One request as the device saw it.
    struct Request {
        platform::PassThroughRecord record;  // as it arrived
        std::vector<std::uint8_t> dataOut;   // the bytes of a data-out phase
        bool hadBuffer = false;
    };

    void QueueReply(Reply reply) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Replies.push_back(std::move(reply));
    }
    void SetDefaultReply(Reply reply) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Default = std::move(reply);
    }
    // The next `count` opens fail with `error` (count < 0: every open).
    void FailOpens(int count, std::uint32_t error) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_FailingOpens = count;
        m_OpenError = error;
    }
    void SetDeviceNumber(std::optional<std::uint32_t> number) { m_Number = number; }
    void SetDiskSize(std::optional<std::uint64_t> bytes) { m_Size = bytes; }

    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Requests;
    }
    int Opens() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Opens;
    }
    int Dismounts() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Dismounts;
    }

    std::uint32_t Open() override {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Opens;
        if (m_FailingOpens != 0) {
            if (m_FailingOpens > 0) {
                --m_FailingOpens;
            }
            return m_OpenError;
        }
        return platform::kErrorSuccess;
    }

    std::uint32_t PassThrough(platform::PassThroughRecord& record, void* data) override {
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            Request request{record, {}, data != nullptr};
            if (data != nullptr && record.DataIn == platform::kDataOut) {
                const auto* bytes = static_cast<const std::uint8_t*>(data);
                request.dataOut.assign(bytes, bytes + record.DataTransferLength);
            }
            m_Requests.push_back(std::move(request));
            if (m_Replies.empty()) {
                reply = m_Default;
            } else {
                reply = std::move(m_Replies.front());
                m_Replies.pop_front();
            }
        }
        if (reply.raise) {
            throw std::runtime_error("device fault");
        }
        if (reply.osError != platform::kErrorSuccess) {
            return reply.osError;
        }
        record.ScsiStatus = reply.scsiStatus;
        if (data != nullptr && record.DataIn == platform::kDataIn) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            std::memset(bytes, 0, record.DataTransferLength);
            std::copy_n(reply.answer.begin(),
                        std::min<std::size_t>(reply.answer.size(), record.DataTransferLength),
                        bytes);
        }
        return platform::kErrorSuccess;
    }

    void Dismount() override {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Dismounts;
    }
    bool GetDeviceNumber(std::uint32_t& number) override {
        if (!m_Number) {
            return false;
        }
        number = *m_Number;
        return true;
    }
    bool GetDiskSize(std::uint64_t& bytes) override {
        if (!m_Size) {
            return false;
        }
        bytes = *m_Size;
        return true;
    }

private:
    mutable std::mutex m_Lock;
    std::deque<Reply> m_Replies;
    Reply m_Default;
    std::vector<Request> m_Requests;
    int m_FailingOpens = 0;
    std::uint32_t m_OpenError = platform::kErrorFileNotFound;
    int m_Opens = 0;
    int m_Dismounts = 0;
    std::optional<std::uint32_t> m_Number;
    std::optional<std::uint64_t> m_Size;
};

}  // namespace oxbend_test
