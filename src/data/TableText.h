// Helpers shared by the text tables of the pack "Datas.bin": each table is read whole, split
// into its non-empty lines and each line into runs of non-blank characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads `name` from the pack "Datas.bin" and splits it into its non-empty lines (at most 259
// characters each, CR and LF removed). False, with no lines, when the file does not open.
bool ReadTableLines(const std::string& name, std::vector<std::string>& lines);
// The same on text already in memory.
std::vector<std::string> SplitTableLines(std::string_view text);

// The runs of non-blank characters of a line, in order.
std::vector<std::string_view> SplitBlankFields(std::string_view line);

// A whole field as a signed 32-bit decimal number (an optional sign, then digits only); false for
// anything else, a number out of range included.
bool ParseTableInt(std::string_view field, int32_t& value);
