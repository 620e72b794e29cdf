// error_code_list: writes the error-code list the Error List dialog reads, made from the
// error-code map, to the file named (the sample station's
// station/Configuration/System/ErrorCodeList.txt).
#include <cstdio>
#include <fstream>
#include <string>

#include "slot_engine/error_code_map.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: error_code_list OUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    const std::string text = ErrorCodeListText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? 0 : 1;
}
