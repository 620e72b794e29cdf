/*
 * Calls the unlock key in a bounded loop and sleeps after each failure, the last one included.
 */
#include "steps/ap_key_tries.h"

#include "platform/clock.h"
#include "slot_engine/slot_device.h"

bool SetAPKeyTries(CSlotDevice& device, int tries, std::uint32_t pauseMs) {
    for (int tryNo = 0; tryNo < tries; ++tryNo) {
        if (device.DoSetAPKey(1, 300)) {
            return true;
        }
        platform::SleepMs(pauseMs);
    }
    return false;
}
