// The MP flow's capacity arithmetic and its pass text, apart from the drive.
#pragma once

#include <cstdint>
#include <string>

// The disk whose size the capacity check reads: "\\.\PhysicalDrive<n>" with tester boards, the
// DevicePath of mapping entry n - 1 with bridges, "" when n lies outside the mapping list.
std::string CapacityDiskPath(std::uint32_t driveNo, bool u2a);

// The IDEMA size of a capacity in GB, in MB: ((GB - 50) x 1953504 + 97696368) / 2048, in 64 bits
// so drives of 2.2 TB and more keep their size.
std::uint64_t IdemaMB(std::int64_t gigabytes);

// MPToolSetting.ini SSDSizePercent as a factor; 0 (none) for an empty text or "0".
double SizePercentFactor(const std::string& text);
// `megabytes` times the factor, truncated; unchanged for factor 0.
std::uint64_t ScaleMB(std::uint64_t megabytes, double factor);

struct PassTextParts {
    bool autoCapacity = false;
    std::uint32_t selectedGB = 0;
    std::uint32_t nominalGB = 0;
    std::uint32_t capacityMB = 0;
    std::int32_t slotCount = 8;
    std::string modelText;
    std::string serialText;
    std::string summary;
};

// "Pass" (with the Big5 down arrow 0xA1 0xF5 on a reduced capacity), the capacity, model and
// serial parts and the bad-block summary, "*"-separated, without any "*NoRBBLBB" marker.
std::string ComposePassText(const PassTextParts& parts);
