/*
 * Parses catalogue lines by moving one position through a string view, with each read bounded by
 * the view's size because a view need not end in a zero byte. ScanDressLine builds on
 * ScanDressInt, and the word tests all rest on HasDressText. ReadDressCatalog loads the whole file
 * first and then passes on its lines, so a refused line does not stop the ones after it.
 */
#include "scene/DressLines.h"

#include <charconv>
#include <vector>

#include "data/TableText.h"
#include "system/RuntimeLog.h"

namespace {

// The blanks of the C library's scan patterns.
constexpr std::string_view kDressBlanks = " \t\r\n\v\f";

// Answers the line's size instead of npos, so callers can go on comparing the position with the
// size.
size_t SkipDressBlanks(std::string_view line, size_t pos) {
    const size_t next = line.find_first_not_of(kDressBlanks, pos);
    return next == std::string_view::npos ? line.size() : next;
}

}  // namespace

bool ScanDressInt(std::string_view line, size_t& pos, int32_t& value) {
    pos = SkipDressBlanks(line, pos);
    bool negative = false;
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) negative = line[pos++] == '-';
    const size_t digits = pos;
    int64_t number = 0;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        number = number * 10 + (line[pos] - '0');
        // Tested at each digit, so a long run of digits cannot overflow the 64-bit number.
        // 2147483648 passes here because it is valid after a minus sign; the later test refuses it
        // without one.
        if (number > int64_t{INT32_MAX} + 1) return false;
    }
    if (pos == digits) return false;
    if (negative) number = -number;
    if (number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool ScanDressFloat(std::string_view line, size_t& pos, float& value) {
    pos = SkipDressBlanks(line, pos);
    // from_chars takes a '-' but no '+'.
    if (pos < line.size() && line[pos] == '+') {
        ++pos;
        // Without this, "+-5" would be read as -5.
        if (pos < line.size() && line[pos] == '-') return false;
    }
    const char* first = line.data() + pos;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
    if (error != std::errc()) return false;
    pos += static_cast<size_t>(end - first);
    return true;
}

// The id is written before the name is looked for: the line "12" answers false with `id` already
// 12 and `name` untouched.
bool ScanDressLine(std::string_view line, int32_t& id, std::string& name) {
    size_t pos = 0;
    if (!ScanDressInt(line, pos, id)) return false;
    pos = SkipDressBlanks(line, pos);
    const size_t end = std::min(line.find_first_of(kDressBlanks, pos), line.size());
    if (end == pos) return false;
    name.assign(line.substr(pos, end - pos));
    return true;
}

bool HasDressText(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

bool HasAnyDressText(std::string_view name, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words)
        if (HasDressText(name, word)) return true;
    return false;
}

int32_t FirstDressWord(std::string_view name, const DressWordRow* rows, size_t count) {
    // Row order decides when several words match, so a longer word must stand before a shorter one
    // it contains.
    for (size_t i = 0; i < count; ++i)
        if (HasDressText(name, rows[i].word)) return rows[i].value;
    return -1;
}

std::string InsertBeforeFirstDot(std::string_view name, std::string_view text) {
    std::string result(name);
    const size_t dot = result.find('.');
    if (dot != std::string::npos) result.insert(dot, text);
    return result;
}

// The result points into the caller's text and is valid only as long as that text is.
std::string_view BeforeFirstDot(std::string_view name) { return name.substr(0, name.find('.')); }

bool ReadDressCatalog(const char* file, const char* function, const std::function<bool(const std::string&)>& takeLine) {
    std::vector<std::string> lines;
    if (!ReadTableLines(file, lines)) {
        LOG_ERROR(function, std::string(file) + " not found: the table stays empty");
        return false;
    }
    size_t refused = 0;
    for (const std::string& line : lines)
        if (!takeLine(line)) ++refused;
    if (refused != 0)
        LOG_ERROR(function, std::string(file) + ": " + std::to_string(refused) + " damaged lines skipped");
    // True means the file was read, even if every line was refused.
    return true;
}
