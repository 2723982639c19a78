// Golden pictures of the GL back end, held as text: the frame sampled at the centre of each square
// cell, three hex digits a cell (the top nibbles of red, green and blue), one string a cell row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> SampleGoldenCells(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                           uint32_t cell);
// Cells whose nibbles differ from the golden by more than one step (rasterisers round a little);
// -1 when the shapes differ.
int GoldenMismatches(const std::vector<std::string>& drawn, const char* const* golden, size_t goldenRows);
// The rows as the lines of a golden file, to paste after a checked change.
std::string GoldenDump(const std::vector<std::string>& rows);
// With LUMEN_GOLDEN_DIR set, writes the frame there as "<test name>.png", four times enlarged, so
// a picture can be looked at before it becomes a golden.
void WriteGoldenPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);
