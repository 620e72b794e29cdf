// The block map's readers of the station's text files: a slot report written by the bad-block
// scan, and a slot report of the RDT read-out (the "RDT log"). Each line is tested for the
// flash's sizes, a CE that is present and a bad block; what a line finds goes to a sink, which
// the dialog implements on its grids. Lines and fields of any length are read whole.
#pragma once

#include <filesystem>
#include <string>

#include "platform/window_ui.h"

class BlockMapSink {
public:
    virtual ~BlockMapSink() = default;
    // The rows of both grids for the flash's plane number and blocks (per CE, all dies; -1 for a
    // size beyond what a map draws).
    virtual void FillGridRows(int planes, int blocks) = 0;
    // The label column of CE `ce` (0-15) marked present on rows 0 to blocks / 16.
    virtual void MarkCEPresent(int ce, int blocks) = 0;
    // A bad block of CE `ce` on channel 0 or 1, painted in its kind's colour and text.
    virtual void PaintBlock(int channel, int ce, int block, platform::ColorRef color,
                            const char* text) = 0;
};

// The sizes read so far from one file.
struct BlockMapSizes {
    int planes = 0;
    int dies = 0;
    int blocks = 0;
};

// One line (its trailing white space already removed) of a slot report / an RDT log.
void ReadReportMapLine(const std::string& line, BlockMapSizes& sizes, BlockMapSink& sink);
void ReadRDTLogMapLine(const std::string& line, BlockMapSizes& sizes, BlockMapSink& sink);

// Every line of a file through one of the readers; false when the file cannot be opened.
bool ReadBlockMapFile(const std::filesystem::path& file, bool rdtLog, BlockMapSink& sink);
