// A lossless, fast packing of picture bytes: runs of one repeated unit (a pixel, or a block of a
// compressed format) and stretches of units as they are. Flat fills and the transparent padding
// of pictures shrink to a few bytes; packing costs about one pass over the bytes, so a picture
// can be packed whenever it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The unit the packing repeats: 4, 8 or 16 bytes.
enum class PixelRunUnit : uint8_t { Word = 4, Block8 = 8, Block16 = 16 };

// The packed form of `count` bytes (any count; bytes past the last whole unit are kept as they
// are), or nothing once it would take more than `atMost` bytes (packing stops there).
std::vector<uint8_t> PackPixelRuns(const uint8_t* bytes, size_t count, PixelRunUnit unit, size_t atMost = SIZE_MAX);

// Unpacks into `out`, which holds the original count of bytes; false (and `out` unspecified) when
// `packed` does not unpack to exactly that many bytes of that unit.
bool UnpackPixelRuns(const std::vector<uint8_t>& packed, PixelRunUnit unit, uint8_t* out, size_t count);

}  // namespace plat
