// Where the Linux back end finds the USB tree: sysfs under a configurable root, so tests and the
// simulated bench lay out a tree of their own (platform/linux/fixtures/usb_fixture_tree.h) and
// the back end reads it as it reads /sys. Only Linux has such a root; portable code never calls
// these.
//
// ---- The sysfs subset read (everything else is ignored) -------------------------------------
//
// Root: SetSysfsRoot(), else the environment variable OXBEND_SYSFS_ROOT, else /sys. Block device
// nodes live in the folder "dev" beside the root (/dev for /sys; <fixture>/dev for <fixture>/sys).
//
// <root>/bus/usb/devices/<name>   one entry per USB device and interface; the kernel makes them
//                                 symbolic links into <root>/devices/..., a fixture makes plain
//                                 folders: both are read alike. Entries are told apart by name:
//   usb<B>                        root hub of bus B (decimal)
//   <B>-<P>[.<P>...]              device on port P of the root hub of bus B, then on port P of the
//                                 hub before it ("1-2.3": bus 1, root port 2, hub port 3)
//   <device>:<C>.<I>              interface I of configuration C of a device ("1-2.3:1.0");
//                                 interfaces of root hubs ("1-0:1.0") are not read
// Files of a root hub (one line of text each):
//   maxchild                      number of ports (decimal)
//   version                       USB version, " 2.00", " 3.00", " 3.10", " 1.10"
//   serial                        the host controller's bus id (e.g. 0000:00:14.0); root hubs with
//                                 the same serial belong to one controller; missing: one controller
//                                 of its own
// Files of a device:
//   idVendor, idProduct           four hexadecimal digits
//   bDeviceClass                  two hexadecimal digits (09: a hub)
//   maxchild                      number of ports of a hub (decimal; 0 or missing for others)
//   product                       product string (optional)
//   oxbend_device_desc            optional, not a kernel file: the description the platform gives
//                                 the device node, for a tree that stands for a localised system
// Files of an interface:
//   bInterfaceClass, bInterfaceSubClass, bInterfaceProtocol   two hexadecimal digits
//   driver                        symbolic link to the driver; its last name is the driver's name
//                                 (usb-storage, uas); optional
// A SCSI device behind a mass-storage interface (one per logical unit):
//   <interface>/host<H>/target<H>:<C>:<T>/<H>:<C>:<T>:<L>/
//     vendor, model, rev          the INQUIRY texts (blanks trimmed)
//     type                        SCSI peripheral type (0 disk, 5 CD-ROM; missing: 0)
//     block/<name>/               the block device /dev/<name>; every sub-folder <name>/<part>/
//                                 holding a file "partition" is a partition (a volume)
// <root>/block/<name>             one entry per block device of the machine: the disks sd* give
//                                 the drive letters (platform/linux/host_drive_letters.h)
//
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The sysfs root. An empty path goes back to the default.
void SetSysfsRoot(const std::filesystem::path& root);
std::filesystem::path SysfsRoot();
// The root shared with the libraries the program loads at run time: each of them (Hubwalk) has
// its own copy of this stand-in and finds the root through OXBEND_SYSFS_ROOT. Sets that variable
// and this program's root (an empty path removes the variable and goes back to the default).
// Returns the variable's previous value, "" when it was not set.
std::string ShareSysfsRoot(const std::filesystem::path& root);
// The folder of block device nodes that goes with the root.
std::filesystem::path BlockDeviceFolder();

// The block device behind a disk's device-interface path (letter case ignored), e.g. /dev/sdb;
// empty when no present disk has that path.
std::filesystem::path DiskPathToBlockDevice(const std::string& devicePath);

}  // namespace platform
