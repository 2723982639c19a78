// What the dress catalogues share: the "%d %s" line of their text files, the name tests and edits
// of their records, and reading a catalogue from the pack "Datas.bin" with its refused lines
// counted in the log.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Scans a line as "%d %s" does: a decimal id (blanks before it allowed) and the file name up to
// the next blank; what follows the name is ignored. False when either is missing, and for an id
// outside the signed 32-bit range.
bool ScanDressLine(std::string_view line, int32_t& id, std::string& name);

// The blanks a scan skips, then one value; `pos` moves past it. False (pos unspecified) when no
// value starts there.
bool ScanDressInt(std::string_view line, size_t& pos, int32_t& value);
bool ScanDressFloat(std::string_view line, size_t& pos, float& value);

// Plain byte substrings, case-sensitive.
bool HasDressText(std::string_view name, std::string_view word);
bool HasAnyDressText(std::string_view name, std::initializer_list<std::string_view> words);

// A word of a name and what it stands for; tables of them are tried in order.
struct DressWordRow {
    const char* word;
    int32_t value;
};

// The value of the first row whose word the name contains; -1 when none does.
int32_t FirstDressWord(std::string_view name, const DressWordRow* rows, size_t count);
template <size_t N>
int32_t FirstDressWord(std::string_view name, const DressWordRow (&rows)[N]) {
    return FirstDressWord(name, rows, N);
}

// `text` inserted just before the first '.'; a name without '.' stays as it is.
std::string InsertBeforeFirstDot(std::string_view name, std::string_view text);
// The part of the name before its first '.' (the whole name without one).
std::string_view BeforeFirstDot(std::string_view name);

// Reads `file` from the pack "Datas.bin" (left selected) and hands each non-empty line to
// `takeLine`, which answers false for a line it refuses; the refused lines of the file make one
// log entry. False, with a log entry, when the file does not open.
bool ReadDressCatalog(const char* file, const char* function, const std::function<bool(const std::string&)>& takeLine);
