// The arithmetic of the RDT bad-block limits: per-plane and early-bad limits, the die size of the
// firmware's table, the limit text of the "RDT Result" page and which CE a line shows. Unsigned
// 32-bit arithmetic, every division dropping the fraction, as the bad-block scan computes them.
#pragma once

#include <cstdint>
#include <string>

namespace rdtlog {

// ((blocksPerCe x percent) / 100) / dies / planes. A die or plane count of 0 (a system
// information that names none) counts as one, so the limit is never divided away.
std::uint32_t PerPlaneBadLimit(std::uint32_t blocksPerCe, std::uint32_t percent, std::uint32_t dies,
                               std::uint32_t planes);

// "EarlyBad_Spec" (a decimal count; empty or negative is 0), replaced by a share of `blocksPerCe`
// when "EarlyBad_Spec_Percent" begins with "2%", "2.5%", "3%", "3.5%" or "4%".
std::uint32_t EarlyBadLimit(const std::string& countText, const std::string& percent,
                            std::uint32_t blocksPerCe);

// The whole part of 2 to the power `capacityCode` divided by `dies` (a die count of 0 counts as
// one; codes beyond 63 as 63; a size beyond 32 bits as the largest 32-bit value).
std::uint32_t DieSizeGB(std::uint32_t capacityCode, std::uint32_t dies);

// The per-plane limit the "RDT Result" page's text gives: a percent ("3%", its digits taken as
// the percent of PerPlaneBadLimit) or a count.
std::uint32_t PageLimitPerPlane(const std::string& text, std::uint32_t blocksPerCe,
                                std::uint32_t dies, std::uint32_t planes);

// Whether the evaluation looks at a CE index: every one, except with a CE position mask and a
// dynamic CE map, where only the indexes whose bit the mask's low 32 bits set.
bool EvaluatesCe(int ceIndex, std::uint64_t positionMask, bool dynamicCe);

}  // namespace rdtlog
