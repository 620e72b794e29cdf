// A station folder where slot jobs run: a copy of the sample station (station/) with the
// station's state around it and the PC identity "0011AABBCC" that names the slot reports.
#pragma once

#include "platform/win_path.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"

namespace oxbend_test {

class RunStationTest : public StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        CopySampleStation(Root());
        // Slot jobs keep block-information files under the program's folder, which every test
        // program shares and writes for the same slots; without a drive for that folder they
        // land in this station instead.
        platform::SetDriveFolder('Z', {});
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
    }
};

}  // namespace oxbend_test
