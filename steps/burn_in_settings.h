// The param.ini sections and keys the host burn-in tests, the DRAM test and the end checks read,
// each named once.
#pragma once

namespace burn_in_settings {

inline constexpr char kRDDebug[] = "RD Debug";
inline constexpr char kDisableBegin[] = "WR_DisBegin";
inline constexpr char kDisableEnd[] = "WR_DisEnd";
inline constexpr char kPatternFile[] = "WR Pattern File";

inline constexpr char kOptions[] = "Options";
inline constexpr char kDisable48Bit[] = "Disable48BitCommand";
inline constexpr char kAdjustVoltage[] = "AdjustRWtestVoltage";
inline constexpr char kDDRSize[] = "DDRSize";
inline constexpr char kPutThermalSensor[] = "Put_Thermal_Sensor";

inline constexpr char kBurnIn[] = "Write_Read BurnIn";
inline constexpr char kWriteReadDDR[] = "Write_Read DDR";
inline constexpr char kSectorsPerCommand[] = "SC";

inline constexpr char kDeviceInfo[] = "Device Info";
inline constexpr char kSSDSize[] = "SSD Size";
inline constexpr char kBgaNandSize[] = "BGA_NAND_uSSD";

}  // namespace burn_in_settings
