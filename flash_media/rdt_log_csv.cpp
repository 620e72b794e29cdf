// The CSV files of the RDT read-out under the slot's log root: RDT\Temperature, RDT\BadBlock,
// RDT\ECCBit and RDT\DDR, each named by the drive's serial number and the slot.
#include "flash_media/rdt_log_readout.h"
#include "platform/text.h"
#include "file_formats/safe_text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"

bool CreateRdtCsv(CSlotDevice& device, const RdtReadout& readout, const char* kind,
                  const char* label, const char* columns, RdtLogFile& file) {
    const std::string folder =
        platform::Format("%s\\%s\\%s", device.m_LogRoot.c_str(), "RDT", kind);
    if (GetFolderSize(folder) == 0) {
        CreateFolderPath(folder);
    }
    // The serial number comes from the drive: it may name nothing outside the folder.
    const std::string path =
        platform::Format("%s\\%s_%s_%d.csv", folder.c_str(), kind,
                         SafeFileNameText(readout.serialNumber).c_str(), device.m_SlotNo);
    if (!file.Create(path)) {
        return device.FailStep(
            "A_T08", platform::Format("Open %s Save File: %s Failed!!!", label, path.c_str()));
    }
    file.Append(platform::Format(
        "Serial Number: %s   F/W Version: %s   SSD Capacity: %d GB   AP Version: %s   Flash "
        "Number: %d   FlashID: %s\r\n",
        readout.serialNumber.c_str(), device.m_FWRevision.c_str(), device.m_PhysicalSize / 1024,
        readout.apVersion.c_str(), device.m_CECount, readout.flashIdText.c_str()));
    file.Append(std::string(columns) + "\r\n");
    return true;
}
