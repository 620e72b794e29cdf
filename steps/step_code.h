// Error ids with a generic step letter: "I_x24" becomes "I_B24" in the step whose letter is B.
#pragma once

#include <string>

// `code` with its x in the step-letter place (third character) replaced by `letter`; any other
// code is returned as it is.
inline std::string WithStepLetter(std::string code, char letter) {
    if (code.size() > 2 && code[1] == '_' && code[2] == 'x') {
        code[2] = letter;
    }
    return code;
}
