// The run firmware's seed: the vendor seed command starts a program-RAM load while the boot code
// runs, and a run-firmware transfer (programming into flash or its verification) under any other
// code (controller_firmware.cpp).
#pragma once

#include "sim/controller/ata_request.h"

namespace sim {

class Controller;

void ReceiveRunFirmwareSeed(Controller& drive, const AtaRequest& request, AtaOutcome& outcome);

}  // namespace sim
