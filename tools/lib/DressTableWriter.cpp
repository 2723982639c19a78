/*
 * Formats catalogue rows as lines of space-separated text, keeping the rows in the order given.
 */
#include "DressTableWriter.h"

#include <cstdio>

std::string WriteDressTable(const std::vector<DressTableRow>& rows) {
    std::string text;
    for (const DressTableRow& row : rows) text += std::to_string(row.id) + " " + row.name + "\r\n";
    return text;
}

std::string WriteHeadOrnamentTable(const std::vector<HeadOrnamentRow>& rows) {
    std::string text;
    for (const HeadOrnamentRow& row : rows) {
        text += std::to_string(row.key) + " " + std::to_string(row.modelItemId) + " " + std::to_string(row.reserved);
        for (float value : row.values) {
            char number[32];
            // %g keeps six significant digits and drops trailing zeros, so 1.0 adds " 1" and 0.25
            // adds " 0.25", separator included.
            std::snprintf(number, sizeof number, " %g", static_cast<double>(value));
            text += number;
        }
        text += "\r\n";
    }
    return text;
}
