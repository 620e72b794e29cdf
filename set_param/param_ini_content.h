// What the Set Param page's writer puts into the files: the page's fields and the states of its
// controls, taken on the window's thread before anything is written, so the files can be written
// on a worker while the window goes on.
#pragma once

#include <string>

// What the written file starts from: the file the Path field names (Save), the active
// configuration (Save as), or a new configuration (Create Ini): the page's every value, the ones
// written only into a file that holds none included, over what the file the Path field names
// holds of the keys the page does not show.
enum class IniSeed { kTarget, kActive, kNew };

struct ParamIniContent {
    std::string target;  // the Path field's text, trimmed
    IniSeed seed = IniSeed::kTarget;
    int station = 0;

    // The work order and model, the serial-number settings and the channel/CE map.
    std::string workingNo;
    std::string modelName;
    std::string serialNum;
    std::string serialNumEnd;
    std::string serialNumMask;
    int serialNumLength = 0;
    bool serialNumAddDate = false;
    int serialNumDateType = 0;
    int serialNumDatePos = 0;
    std::string serialSettingsFile;  // empty: no working folder, so no file to keep them in
    bool ceMapEnabled = false;
    unsigned ceMap = 0;  // bit n: "CH0 CE Map" CEn, bit 8 + n: "CH1 CE Map" CEn

    // The flash: nothing below is written while it is unknown (its capacity is 0).
    bool flashKnown = false;
    std::string flashType;
    std::string flashMaker;
    std::string flashId;
    int flashCapacityMB = 0;  // the total capacity entered
    int flashCount = 0;       // scaled to it
    std::string mpBinType;    // the selected record's four characters
    std::string rdtBinType;

    // The device.
    int sataSpeed = 0;
    std::string mpBinCode;
    std::string rdtBinCode;
    std::string ssdSize;
    bool industrial = false;
    int boardType = 0;  // the "Board Type" item

    // The options.
    bool forceToErase = false;
    bool devslpControl = false;
    bool putThermalSensor = false;
    int ddrSizeMB = 0;
    bool onlyUpgradeIc = false;
    bool useSameSerialNum = false;
    int setSsdSizeGB = 0;
    bool checkBurnInMark = false;
    bool burnInPreTest = false;
    bool checkSelfBurnInTable = false;
    bool usePartialSize = false;
    bool liteDevice = false;  // the Device Type item is "2.5 Lite"
    bool disableSmartC4 = false;
    bool disableSmartC7 = false;
    bool disableSmartC2 = false;
    bool resetSmart = false;
    int maxBadItem = 0;
    bool fixedTemperature = false;  // checked with a temperature of 1-100
    int temperature = 0;
    int flashInterface = 0;  // the "Flash Interface" item
    bool keepRdtResult = false;
    int maxCapacityGB = 0;
    int minCapacityGB = 0;
    std::string fwName;

    // The RDT set-up and the SATA clocking.
    int rdtMaxBadItem = 0;
    bool skipSdr = false;
    bool testingCycle = false;
    int testingLoops = 0;
    bool slcTestingCycle = false;
    int slcTestingLoops = 0;
    int eccThreshold = 0;  // the list items, taken at the RDT station only; 0 writes none
    int slcEccThreshold = 0;
    bool enableSsc = false;
};
