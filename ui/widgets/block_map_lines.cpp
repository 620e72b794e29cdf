/*
 * Turns the text of a report or log into calls on a sink, one line at a time. ReadBlockMapFile
 * splits the file and hands each line to one of two readers, which share that file's
 * BlockMapSizes. Sizes found on earlier lines decide the rows and CE marks of later ones, so lines
 * must be fed in file order. A line that matches nothing is passed over without an error.
 */
#include "ui/widgets/block_map_lines.h"

#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"
#include "ui/widgets/block_map_layout.h"

namespace {

bool Has(const std::string& line, std::string_view key) {
    return line.find(key) != std::string::npos;
}

// Fields as a scan of "%[^a]a%[^b]b..." reads them: each a non-empty run up to its stop
// character, which must follow for the next field to be read.
std::vector<std::string> ScanFields(std::string_view text, std::string_view stops,
                                    std::size_t* consumed = nullptr) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (char stop : stops) {
        // A missing stop gives npos, which min turns into the text's end, so the last field is
        // kept without its stop. "a=5;x" with stops "=;" gives "a" and "5" and consumes 4
        // characters; "a=5" gives the same fields and consumes 3.
        const std::size_t end = std::min(text.find(stop, at), text.size());
        // An empty field ends the scan: "0,,3" yields just "0". Callers must check the field count
        // before they index.
        if (end == at) {
            break;
        }
        fields.emplace_back(text.substr(at, end - at));
        if (end == text.size()) {
            at = end;
            break;
        }
        at = end + 1;
    }
    if (consumed != nullptr) {
        *consumed = at;
    }
    return fields;
}

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out.push_back(c);
        }
    }
    return out;
}

void Erase(std::string& text, std::string_view what) {
    // The search resumes where the text was cut, so adjacent copies go too. An empty `what` would
    // match forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

// The number between "=" and ";" of a size line; 0 when the line does not hold one.
int SizeValue(const std::string& line) {
    const std::vector<std::string> fields = ScanFields(line, "=;");
    return fields.size() >= 2 ? platform::TextToInt(fields[1]) : 0;
}

// The plane number, die count and blocks; a "Max Block Per CE=" line lays out the rows.
void ReadSizes(const std::string& line, BlockMapSizes& sizes, BlockMapSink& sink) {
    if (Has(line, "Plane Number =")) {
        sizes.planes = SizeValue(line);
    }
    if (Has(line, "Die Per Flash=")) {
        sizes.dies = SizeValue(line);
    }
    if (Has(line, "Max Block Per CE=")) {
        // The die count must have been read by now, as 0 dies give 0 blocks. The product is formed
        // in 64 bits so that it cannot overflow before the range test: 1024 blocks and 2 dies give
        // 2048, while 70000 and 1 give -1.
        const long long blocks = static_cast<long long>(SizeValue(line)) * sizes.dies;
        sizes.blocks = blocks >= 0 && blocks <= kBlockMapMaxBlocks ? static_cast<int>(blocks) : -1;
        sink.FillGridRows(sizes.planes, sizes.blocks);
    }
}

// "0" is channel 0, "1" channel 1; anything else no channel.
int ChannelOf(const std::string& field) {
    return field == "0" ? 0 : field == "1" ? 1 : -1;
}

// A block line of the scan, its blanks and labels removed: channel, CE, die, plane, block.
std::string StripBlockLine(const std::string& line, std::string_view kindLabel) {
    // Blanks go first, so the kind label must be passed without them.
    std::string text = WithoutBlanks(line);
    for (std::string_view label :
         {std::string_view("Channel:"), std::string_view("CE:"), std::string_view("Die:"),
          std::string_view("Plane:"), kindLabel}) {
        Erase(text, label);
    }
    return text;
}

struct KindPaint {
    const char* kind;
    platform::ColorRef color;
    const char* text;
};

void ReadLaterBad(const std::string& line, BlockMapSink& sink) {
    const std::string text = StripBlockLine(line, "LaterBadBlock_");
    std::size_t consumed = 0;
    // The plane ends at a semicolon here. "0,1,0,1;37(0x25)EraseBad" gives six fields, with block
    // 37 in the fifth, and leaves "EraseBad" after the bracket.
    const std::vector<std::string> fields = ScanFields(text, ",,,;()", &consumed);
    if (fields.size() < 5) {
        return;
    }
    const int channel = ChannelOf(fields[0]);
    if (channel < 0) {
        return;
    }
    std::string kind;
    // Six fields alone do not prove that the bracket was closed, since the last may have run to
    // the end of the line. The kind is taken only after a real ")".
    if (fields.size() == 6 && consumed > 0 && text[consumed - 1] == ')') {
        kind = text.substr(consumed);
    }
    static const KindPaint kinds[] = {
        {"EraseBad", kEraseFailColor, "2_Erase Bad"},
        {"ProgramBad", kProgramFailColor, "3_Program Bad"},
        {"ReadBad", kReadFailColor, "4_Read Bad"},
    };
    // Default for a line with no kind or one that is not in the table.
    platform::ColorRef color = kLaterBadColor;
    const char* label = "1_Later Bad";
    for (const KindPaint& paint : kinds) {
        if (kind == paint.kind) {
            color = paint.color;
            label = paint.text;
        }
    }
    sink.PaintBlock(channel, platform::TextToInt(fields[1]), platform::TextToInt(fields[4]), color,
                    label);
}

}  // namespace

void ReadReportMapLine(const std::string& line, BlockMapSizes& sizes, BlockMapSink& sink) {
    if (Has(line, "CENo_") && Has(line, "/Die_")) {
        // "CENo_3/Die_0-" splits into "CENo", "3", "Die" and "0", so the CE is the second field.
        // The mark covers the blocks known so far, which are 0 until a size line has been read.
        const std::vector<std::string> fields = ScanFields(line, "_/_-");
        if (fields.size() >= 2) {
            sink.MarkCEPresent(platform::TextToInt(fields[1]), sizes.blocks);
        }
    }
    ReadSizes(line, sizes, sink);
    if (Has(line, "Early Bad Block_")) {
        const std::string text = StripBlockLine(line, "EarlyBadBlock_");
        // Early bad lines have a comma before the block where later bad ones have a semicolon, so
        // the two stop lists are not interchangeable.
        const std::vector<std::string> fields = ScanFields(text, ",,,,()");
        const int channel = fields.size() >= 5 ? ChannelOf(fields[0]) : -1;
        if (channel >= 0) {
            sink.PaintBlock(channel, platform::TextToInt(fields[1]), platform::TextToInt(fields[4]),
                            kEarlyBadColor, "0_Early Bad");
        }
    } else if (Has(line, "Later Bad Block_")) {
        ReadLaterBad(line, sink);
    }
}

void ReadRDTLogMapLine(const std::string& line, BlockMapSizes& sizes, BlockMapSink& sink) {
    ReadSizes(line, sizes, sink);
    // Kind, CE, channel, plane and block address (hexadecimal).
    const std::vector<std::string> fields = ScanFields(line, ",,,,,");
    // Size lines and other text with fewer than five fields end here, after ReadSizes has seen
    // them.
    const int channel = fields.size() >= 5 ? ChannelOf(fields[2]) : -1;
    if (channel < 0) {
        return;
    }
    const int ce = platform::TextToInt(fields[1]);
    // Clearing the top bit keeps the int from going negative: "80000010" becomes 16.
    const int block = static_cast<int>(platform::TextToUnsigned(fields[4], 16) & 0x7FFFFFFF);
    if (Has(line, "Factory bad block")) {
        sink.PaintBlock(channel, ce, block, kEarlyBadColor, "0_Early Bad");
    }
    // Tested apart from the factory kind, so a line that names both is painted twice and the
    // failure comes last.
    if (Has(line, "Erase fail")) {
        sink.PaintBlock(channel, ce, block, kEraseFailColor, "1_Erase Fail");
    } else if (Has(line, "Program fail")) {
        sink.PaintBlock(channel, ce, block, kProgramFailColor, "2_Program Fail");
    } else if (Has(line, "Read uncorrectable fail") ||
               Has(line, "Read correctable bit over threshold") ||
               Has(line, "Read data compare fail")) {
        sink.PaintBlock(channel, ce, block, kReadFailColor, "3_Read Fail");
    }
}

bool ReadBlockMapFile(const std::filesystem::path& file, bool rdtLog, BlockMapSink& sink) {
    std::string bytes;
    // The whole file is in memory before the first line is handled. An empty file still counts as
    // read and calls nothing on the sink.
    if (!platform::ReadHostFile(file, bytes)) {
        return false;
    }
    BlockMapSizes sizes;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a newline, `end` is npos and substr takes all that is left, so an unterminated
        // last line is read too. TrimRight also drops the carriage return of Windows line ends.
        const std::string line = platform::TrimRight(std::string(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (rdtLog) {
            ReadRDTLogMapLine(line, sizes, sink);
        } else {
            ReadReportMapLine(line, sizes, sink);
        }
    }
    return true;
}
