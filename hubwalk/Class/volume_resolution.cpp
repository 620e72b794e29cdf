/*
 * Finds the drive letter of a connected device and stores it as a device path in the record's
 * DriverLetter. QueryDeviceVolumes first looks for a volume whose instance id contains the
 * record's DeviceID and compares its physical device object name with the targets of the DOS drive
 * names. If that gives no letter, device numbers are compared instead, through the disk interfaces
 * and then the CD-ROM interfaces. The pass over the volumes also keeps a count that decides at
 * which letter the CD-ROM search begins.
 */
#include <string>
#include <vector>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"

namespace hubwalk {
namespace {

constexpr int kLastLetterIndex = 25;  // Z

bool Contains(const std::string& text, const std::string& part) {
    // An empty id names no device, so it is found in nothing.
    return !part.empty() && text.find(part) != std::string::npos;
}

// Index 0 is drive A, so 2 gives \\.\C: as the path. Without a backslash at the end it names the
// volume itself and not its root folder.
std::string DrivePath(int letterIndex) {
    return std::string("\\\\.\\") + static_cast<char>('A' + letterIndex) + ":";
}

// The disk-extents form for a CD-ROM on systems after Windows XP, else the storage device number.
int DeviceNumberOf(USBDevice& context, const PORT_STATUS& record, const std::string& path) {
    // Used for the device's interface path and for the drive paths alike, so that the two numbers
    // compared are of the same kind.
    const bool extents = Contains(FieldText(record.DeviceID), "CDROM") && context.OSType != 0;
    return extents ? context.Topology->GetDiskExtentsNumber(path)
                   : context.Topology->GetStorageDeviceNumber(path);
}

// Needs PhysicalDeviceObjectName filled in by the caller. The first matching letter from C on
// wins, and letters without a DOS device are passed over.
bool DriveLetterByDosDeviceName(USBDevice& context, PORT_STATUS& record) {
    const std::string physicalName = FieldText(record.PhysicalDeviceObjectName);
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string drive = std::string(1, letter) + ":";
        std::string target;
        if (!context.Topology->QueryDosDevice(drive, target)) {
            continue;
        }
        WriteDetailLog(context, drive + " PHYSICAL DEVICE OBJECT NAME : " + target);
        WriteDetailLog(context, "Port PHYSICAL DEVICE OBJECT NAME : " + physicalName);
        if (Contains(target, physicalName)) {
            CopyText(record.DriverLetter, "\\\\.\\" + drive);
            WriteDetailLog(context, "DriverLetter : " + FieldText(record.DriverLetter));
            return true;
        }
    }
    return false;
}

bool DriveLetterByDeviceNumber(USBDevice& context, PORT_STATUS& record, int number,
                               int firstIndex) {
    // A device whose number could not be had matches no drive (every missing drive gives -1 too).
    if (number < 0) {
        return false;
    }
    // A firstIndex of 0 means the default start at C, index 2. Other values are used as they are:
    // 3 starts at D, and a value above 25 tries no drive.
    for (int index = firstIndex == 0 ? 2 : firstIndex; index <= kLastLetterIndex; ++index) {
        const std::string path = DrivePath(index);
        if (DeviceNumberOf(context, record, path) == number) {
            CopyText(record.DriverLetter, path);
            return true;
        }
    }
    return false;
}

bool DriveLetterByInterfaces(USBDevice& context, PORT_STATUS& record, const char* classGuid,
                             int firstIndex) {
    std::vector<platform::DeviceInterfaceEntry> interfaces;
    // A list that cannot be had counts as no match, so the caller can go on to its next way of
    // searching.
    if (!context.Topology->ListDeviceInterfaces(classGuid, interfaces)) {
        return false;
    }
    for (const platform::DeviceInterfaceEntry& entry : interfaces) {
        if (entry.InstanceId.empty() || !Contains(entry.InstanceId, FieldText(record.DeviceID))) {
            continue;
        }
        // Only the first matching interface is tried.
        return DriveLetterByDeviceNumber(context, record,
                                         DeviceNumberOf(context, record, entry.Path), firstIndex);
    }
    return false;
}

}  // namespace

// The record's DeviceID must be filled in first. When no way leads to a letter, DriverLetter keeps
// what it held before; when the volumes cannot be listed, the interfaces are not tried either.
void QueryDeviceVolumes(USBDevice& context, PORT_STATUS& record) {
    WriteDetailLog(context, "QueryDeviceVolumes in : " + FieldText(record.DeviceID));
    std::vector<platform::VolumeEntry> volumes;
    if (!context.Topology->ListVolumes(volumes)) {
        WriteDetailLog(context, "cannot get class device");
        return;
    }
    int volumeNumber = 1;
    bool found = false;
    for (const platform::VolumeEntry& volume : volumes) {
        // Written for every volume, also one whose id could not be read (an empty id).
        WriteDetailLog(context, "szCompInstanceId : " + volume.InstanceId);
        if (!volume.InstanceId.empty() && Contains(volume.InstanceId, FieldText(record.DeviceID))) {
            WriteDetailLog(context, "szCompInstanceId : " + volume.InstanceId);
            WriteDetailLog(context, "Registry Propert(SPDRP_PHYSICAL_DEVICE_OBJECT_NAME) : " +
                                        volume.PhysicalDeviceObjectName);
            CopyText(record.PhysicalDeviceObjectName, volume.PhysicalDeviceObjectName);
            found = DriveLetterByDosDeviceName(context, record);
            // Only the first matching volume is tried, and the counting stops with it.
            break;
        }
        // The PC's own volumes come first; counting them tells where the CD-ROM letters begin.
        if (context.OSType == 1 && volume.PhysicalDeviceObjectName ==
                                       "\\Device\\HarddiskVolume" + std::to_string(volumeNumber)) {
            // The count moves only when a name carries exactly the number expected next. Volumes
            // 1, 2 and 4 in that order take it from 1 to 3, where it stays, and the CD-ROM search
            // then starts at index 3, drive D.
            ++volumeNumber;
        }
    }
    // The interfaces are asked only when the DOS names gave no letter, and the CD-ROM class only
    // when the disk class gave none either.
    if (!found && !DriveLetterByInterfaces(context, record, platform::kDiskInterfaceGuid, 0)) {
        DriveLetterByInterfaces(context, record, platform::kCdRomInterfaceGuid, volumeNumber);
    }
    WriteDetailLog(context, "QueryDeviceVolumes out : " + FieldText(record.DriverLetter));
}

}  // namespace hubwalk
