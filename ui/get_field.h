// GetField: the n-th field (from 0) of a text line between one-character separators, with white
// space removed at both ends; empty when the separator does not occur in the text at all.
#pragma once

#include <string>
#include <string_view>

std::string GetField(std::string_view text, std::string_view separator, int index);
