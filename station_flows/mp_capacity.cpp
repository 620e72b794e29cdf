/*
 * Works out the disk path, the sizes and the pass text for the MP flow. Apart from
 * CapacityDiskPath, which reads the shared mapping count under its lock, the functions depend only
 * on their arguments. Sizes are whole MB, and fractions are cut off, not rounded.
 */
#include "station_flows/mp_capacity.h"

#include <mutex>

#include "platform/text.h"
#include "tester_link/link_globals.h"

std::string CapacityDiskPath(std::uint32_t driveNo, bool u2a) {
    if (!u2a) {
        return platform::Format("\\\\.\\PhysicalDrive%u", driveNo);
    }
    std::uint32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(gRootDeviceLock);
        count = gRootDevice.MapCount;
    }
    return driveNo >= 1 && driveNo <= count ? CopyDevicePath(driveNo - 1) : std::string();
}

std::uint64_t IdemaMB(std::int64_t gigabytes) {
    // 128 GB gives 78 x 1953504 + 97696368 = 250069680 sectors; at 2048 sectors of 512 bytes to
    // the MB that is 122104. A negative sector count returns 0 instead of wrapping to a huge
    // unsigned size.
    const std::int64_t sectors = (gigabytes - 50) * 1953504 + 97696368;
    return sectors > 0 ? static_cast<std::uint64_t>(sectors) / 2048 : 0;
}

double SizePercentFactor(const std::string& text) {
    const std::string trimmed = platform::Trim(text);
    return trimmed.empty() || trimmed == "0" ? 0.0 : platform::TextToDouble(trimmed);
}

std::uint64_t ScaleMB(std::uint64_t megabytes, double factor) {
    return factor == 0.0 ? megabytes : static_cast<std::uint64_t>(megabytes * factor);
}

std::string ComposePassText(const PassTextParts& parts) {
    const bool selected = parts.autoCapacity && parts.selectedGB != 0;
    const std::uint32_t shownGB = selected ? parts.selectedGB : parts.nominalGB;
    const int mb = static_cast<int>(parts.capacityMB);
    const int gb = static_cast<int>(shownGB);
    std::string capacity;
    // 122104 MB with 128 GB shown reads "122104 MB*119(128) GB", or "119(128) GB" from 24 slots
    // up. Exactly 1024 MB still takes the MB form.
    if (parts.capacityMB > 1024) {
        capacity = parts.slotCount < 24 ? platform::Format("%d MB*%d(%d) GB", mb, mb / 1024, gb)
                                        : platform::Format("%d(%d) GB", mb / 1024, gb);
    } else {
        capacity = platform::Format("%d(%d) MB", mb, gb);
    }
    const bool reduced = selected && parts.selectedGB < parts.nominalGB;
    std::string text = reduced ? "Pass\xA1\xF5" : "Pass";
    const bool modelEndsWithStar = !parts.modelText.empty() && parts.modelText.back() == '*';
    text +=
        "*" + capacity + "*" + parts.modelText + (modelEndsWithStar ? "" : "*") + parts.serialText;
    text += "*" + parts.summary;
    const std::string marker = "*NoRBBLBB";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.erase(at, marker.size());
    }
    return text;
}
