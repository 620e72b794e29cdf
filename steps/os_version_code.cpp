/*
 * Holds the one definition of the shared code, atomic so threads can use it without a lock.
 */
#include "steps/os_version_code.h"

std::atomic<std::uint32_t> gOsVersionCode{5};
