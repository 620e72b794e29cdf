// Forwards to the settings-path constants, which live with the tester link (the lowest layer
// that reads them).
#pragma once

#include "tester_link/settings_paths.h"
