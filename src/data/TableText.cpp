/*
 * Turns a packed text table into lines, fields and numbers. ReadTableLines loads the bytes and
 * lets SplitTableLines cut them; a line can then go through SplitBlankFields and its fields
 * through ParseTableInt. The fields are views into the line, so its text must outlive them.
 */
#include "data/TableText.h"

#include "system/MemReader.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

bool ReadTableLines(const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    // The read below names no pack, so the selection has to come first.
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(name, bytes)) return false;
    lines = SplitTableLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

std::vector<std::string> SplitTableLines(std::string_view text) {
    std::vector<std::string> lines;
    CMemReader reader;
    reader.Attach(text.data(), static_cast<uint32_t>(text.size()));
    char line[CMemReader::LINE_SIZE];
    while (reader.ReadLine(line)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string_view> SplitBlankFields(std::string_view line) {
    // The blanks of the C library's scan patterns.
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    std::vector<std::string_view> fields;
    size_t pos = line.find_first_not_of(kBlanks);
    while (pos != std::string_view::npos) {
        const size_t end = line.find_first_of(kBlanks, pos);
        fields.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

bool ParseTableInt(std::string_view field, int32_t& value) {
    size_t pos = 0;
    bool negative = false;
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) negative = field[pos++] == '-';
    // Refuses an empty field and a lone sign.
    if (pos == field.size()) return false;
    int64_t number = 0;
    for (; pos < field.size(); ++pos) {
        if (field[pos] < '0' || field[pos] > '9') return false;
        number = number * 10 + (field[pos] - '0');
        // Stopping here keeps the 64-bit sum from overflowing on long fields. The limit is one
        // above INT32_MAX so that -2147483648 gets through; without the minus sign the range test
        // below refuses that number.
        if (number > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) number = -number;
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}
