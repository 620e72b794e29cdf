/*
 * Collects the product settings of the default param.ini into display lines for the station page.
 * ReadProductInfo fetches each setting through Value or as an integer, shapes the capacity and the
 * firmware name with small helpers, and returns the finished lines with the model name beside
 * them. Nothing is cached, so each call reads the settings again.
 */
#include "legacy_page/product_info.h"

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr const char* kParamIni = kDefaultParamIniPath;

// A missing setting reads as empty text, so its line still appears with only its label.
std::string Value(const IniSetting& setting) {
    return platform::GetProfileString(kParamIni, setting.section, setting.key, "",
                                      platform::RoomFor(255));
}

// The file name of a firmware path: the text after its last backslash, blanks trimmed.
std::string FileNameOf(const std::string& path) {
    // Without a backslash the whole text is the name; "C:\FW\isp.bin" gives "isp.bin".
    const auto slash = path.rfind('\\');
    return platform::Trim(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string ProductCapacityText(int megabytes) {
    // The division drops the remainder: 1023 gives "1023 MB", 1536 gives "1 GB".
    return megabytes < 1024 ? platform::Format("%d MB", megabytes)
                            : platform::Format("%d GB", megabytes / 1024);
}

ProductInfo ReadProductInfo(const std::string& sourceName) {
    using platform::Format;
    ProductInfo info;
    info.modelName = Value(param_ini::kModelName);
    const std::string controller = platform::Trim(Value(param_ini::kControllerType));
    // Just the first six characters decide, in either case; for other controllers the firmware
    // line stays empty.
    const std::string firmware = platform::StartsWithNoCase(controller.substr(0, 6), "BR6120")
                                     ? FileNameOf(Value(param_ini::kISPMPBinCode))
                                     : "";
    const int capacity = platform::GetProfileInt(kParamIni, param_ini::kFlhCapacity.section,
                                                 param_ini::kFlhCapacity.key, 0);
    // The DDR line carries no number of its own, so nine numbered entries make eleven lines with
    // the source line.
    info.lines = {
        Format("Info Source : %s ", sourceName.c_str()),
        Format("(1) Working Order : %s", Value(param_ini::kWorkingNo).c_str()),
        Format("(2) Controller Type : %s", controller.c_str()),
        Format("(3) Model Name : %s", info.modelName.c_str()),
        Format("(4) ISP_FW Code : %s", firmware.c_str()),
        Format("(5) SSD Total Capacity : %s", ProductCapacityText(capacity).c_str()),
        Format("      DDR Size : %s MB", Value(param_ini::kDDRSize).c_str()),
        Format("(6) Flash MakeCode : %s", Value(param_ini::kFlhMakeCode).c_str()),
        Format("(7) Flash Type : %s", Value(param_ini::kFlhType).c_str()),
        Format("(8) Flash Number : %s", Value(param_ini::kFlhNumber).c_str()),
        Format("(9) Flash ID : %s", Value(param_ini::kFlhID).c_str()),
    };
    return info;
}
