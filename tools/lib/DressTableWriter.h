// Writes the dress catalogues' text tables ("dress.txt", "petdress.txt", "Baby\babydress.txt",
// "Baby\ZodiacAngel\angeldress.txt", "DodozStar.txt" and "petheadear.txt") as the client reads
// them: GBK text, one entry a line, CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DressTableRow {
    int32_t id = 0;
    std::string name;
};

struct HeadOrnamentRow {
    int32_t key = 0;
    int32_t modelItemId = 0;
    int32_t reserved = 0;
    // As the file orders them: position y, z, x; rotation x, z, y in degrees; scale x, z, y.
    float values[9] = {};
};

// "id name" lines.
std::string WriteDressTable(const std::vector<DressTableRow>& rows);
// Twelve values a line.
std::string WriteHeadOrnamentTable(const std::vector<HeadOrnamentRow>& rows);
