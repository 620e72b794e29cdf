// The amount of the host write/read burn-in as the product configuration gives it: a percent of
// the disk or a size in GB, as text.
#pragma once

#include <string>

// The leading number of the text (blanks trimmed) as "%f" reads it; false when there is none,
// so the test never runs with an undefined amount.
bool ReadBurnInAmount(const std::string& text, float& amount);
