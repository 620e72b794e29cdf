// How a slot's link reaches its drive: through a SATA tester board, or through a plain
// USB-to-SATA bridge that takes the ATA commands in SAT form (U2A). Chosen when the slot opens
// and fixed for the life of its CTesterCommand; the station's setting (gVL_U2A) is what the
// pages open their slots with.
#pragma once

enum class LinkMode { kSataTester, kU2A };
