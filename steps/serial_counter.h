// The serial-number counter file as a counter: whether the next serial number can be drawn from
// it without handing out one that was handed out before. A file that was overwritten (garbage,
// another settings file) no longer knows the last number drawn; starting again from the first
// number would give drives serial numbers that others already carry.
#pragma once

#include <string>

// Why the counter file `snFile` cannot be drawn from ("it cannot be read", "it holds lines that
// are no settings", "its counter ... does not end in a number", "it holds no [Global_Setting]
// Last SN"); empty when it can. A missing file, or one without a counter that holds nothing but
// serial-number settings, is a fresh station's: the draw starts from the configured number.
std::string SerialCounterProblem(const std::string& snFile);

// SerialCounterProblem of `snFile` when a draw under the product configuration `param` counts
// (AutoIncreseSerialNum not 0, no bar-code entries); empty otherwise.
std::string SerialDrawProblem(const std::string& param, const std::string& snFile);

// What the operator is told when the counter cannot be drawn from: the file, why, and what to do.
std::string SerialCounterRefusalText(const std::string& snFile, const std::string& problem);
