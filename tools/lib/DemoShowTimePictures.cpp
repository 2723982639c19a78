/*
 * Draws the leaning meter in memory for each fill level and returns the PNG files under their
 * paths in the pack.
 */
#include "DemoShowTimePictures.h"

#include <cmath>
#include <cstdint>

#include "PictureWriter.h"

namespace {

constexpr double kLeanTurn = 0.5235987755982988;  // the meter leans 30 degrees to the right
constexpr double kLeanHalfLength = 26.0, kLeanHalfWidth = 8.0, kLeanRim = 2.0;
constexpr uint32_t kLeanRimColour = 0xFFD8E0F8u, kLeanEmptyColour = 0x90182038u;

// Blends the three low bytes one by one, a at t = 0 and b at t = 1, and makes the result opaque
// whatever alpha came in. t has to stay within 0 to 1, or a sum could leave its byte and spill
// into the next.
uint32_t LeanMix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const double ca = double((a >> shift) & 0xFF), cb = double((b >> shift) & 0xFF);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

}  // namespace

std::vector<uint32_t> DemoEnergyLeanPixels(int level) {
    const uint32_t side = DEMO_ENERGY_LEAN_SIDE;
    std::vector<uint32_t> pixels(size_t{side} * side, 0x00000000u);
    const double centre = double(side) / 2.0, c = std::cos(kLeanTurn), s = std::sin(kLeanTurn);
    // Level 6 gives 0.4, so the fill ends at u = 0.4 * 52 - 26 = -5.2, a little below the middle.
    const double filled = double(level) / double(DEMO_ENERGY_LEAN_PICTURES);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            // Along the bar (u, upwards) and across it (v), the bar turned about the centre.
            const double dx = double(x) + 0.5 - centre, dy = centre - (double(y) + 0.5);
            // The bar's axis is (s, c) in right and up, so its head leans right for a positive
            // angle.
            const double u = dx * s + dy * c, v = dx * c - dy * s;
            if (std::fabs(u) > kLeanHalfLength || std::fabs(v) > kLeanHalfWidth) continue;
            uint32_t& pixel = pixels[size_t(y) * side + x];
            if (std::fabs(u) > kLeanHalfLength - kLeanRim || std::fabs(v) > kLeanHalfWidth - kLeanRim) {
                pixel = kLeanRimColour;
                continue;
            }
            // Filled from the foot up, cool at the foot and hot at the head.
            const double t = (u + kLeanHalfLength) / (2.0 * kLeanHalfLength);
            pixel = t <= filled ? (t < 0.5 ? LeanMix(0xFF30C0FFu, 0xFFFFD040u, t * 2.0)
                                           : LeanMix(0xFFFFD040u, 0xFFFF4030u, t * 2.0 - 1.0))
                                : kLeanEmptyColour;
        }
    return pixels;
}

std::vector<std::pair<std::string, std::string>> DemoEnergyLeanPictures() {
    const std::string folder = "gameplay\\PlayShowTime\\energy_lean\\";
    std::vector<std::pair<std::string, std::string>> files;
    // The bound is included: level 0 is the empty picture and level 15 the full one, 16 files in
    // all.
    for (int level = 0; level <= DEMO_ENERGY_LEAN_PICTURES; ++level)
        files.push_back({folder + (level == 0 ? std::string("empty") : std::to_string(level)) + ".png",
                         EncodePng(DemoEnergyLeanPixels(level), DEMO_ENERGY_LEAN_SIDE, DEMO_ENERGY_LEAN_SIDE)});
    return files;
}
