// Message 4113: the gem rows of an opponent in the gem battle, four counts with their colours.
#include <string>

#include "FuzzTarget.h"
#include "note/NoteGemRows.h"

namespace {

// Gives the raw input to a fresh row store and stops if it is refused. Once accepted, each colour
// must lie in 1 to 4; another value traps, which the fuzzer sees as a crash.
void FuzzGemRowsRun(const uint8_t* data, size_t size) {
    CNoteGemRows rows;
    if (!rows.StoreReceivedRows(data, size)) return;
    for (int r = 0; r < CNoteGemRows::ROWS; ++r)
        for (uint8_t colour : rows.Received(r))
            if (colour < 1 || colour > 4) __builtin_trap();
}

// A row is its count in four bytes, low byte first, then the colour bytes as given.
std::string FuzzGemRowsRow(uint32_t n, const std::string& colours) {
    std::string row(4, '\0');
    for (int k = 0; k < 4; ++k) row[size_t(k)] = char(n >> (8 * k) & 0xFF);
    return row + colours;
}

FuzzSeeds FuzzGemRowsSeeds() {
    // Count 5 comes with two colour bytes, 10 with three and 1 with one.
    return {FuzzGemRowsRow(0, "") + FuzzGemRowsRow(5, "\xE4\x01") + FuzzGemRowsRow(10, "\xFF\x1B\x02") +
                FuzzGemRowsRow(1, "\x03"),
            FuzzGemRowsRow(11, "\x00\x00\x00"), FuzzGemRowsRow(4, "")};
}

LUMEN_FUZZ_TARGET(FuzzGemRowsRun, FuzzGemRowsSeeds);

}  // namespace
