// The tilted energy meter of the demo folder: an empty meter and fifteen fills that grow from the
// foot to the full bar, under the names the play loads.
#include <gtest/gtest.h>

#include <string>

#include "DemoShowTimePictures.h"

namespace {

// Pixels of the meter's inside that are filled (neither clear, nor rim, nor the empty inside).
size_t ShowTimeFilled(const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& empty) {
    size_t filled = 0;
    for (size_t i = 0; i < pixels.size(); ++i) filled += pixels[i] != empty[i] ? 1 : 0;
    return filled;
}

}  // namespace

TEST(DemoShowTimePictures, TheLeanMeterFillsFromEmptyToFullInFifteenSteps) {
    const std::vector<uint32_t> empty = DemoEnergyLeanPixels(0);
    ASSERT_EQ(empty.size(), size_t{DEMO_ENERGY_LEAN_SIDE} * DEMO_ENERGY_LEAN_SIDE);
    size_t inside = 0, clear = 0;
    for (uint32_t p : empty) (p >> 24) == 0 ? ++clear : ++inside;
    EXPECT_GT(inside, 300u);  // a bar, not a speck
    EXPECT_GT(clear, 1000u);  // leaning in its square: the corners stay clear
    size_t before = 0;
    for (int level = 1; level <= DEMO_ENERGY_LEAN_PICTURES; ++level) {
        const size_t filled = ShowTimeFilled(DemoEnergyLeanPixels(level), empty);
        EXPECT_GT(filled, before) << level;
        before = filled;
    }
    // The full meter fills the whole inside: its filled share is most of the bar.
    EXPECT_GT(before * 10, inside * 6);

    const auto files = DemoEnergyLeanPictures();
    ASSERT_EQ(files.size(), size_t{DEMO_ENERGY_LEAN_PICTURES + 1});
    const std::string folder = "gameplay\\PlayShowTime\\energy_lean\\";
    EXPECT_EQ(files.front().first, folder + "empty.png");
    EXPECT_EQ(files.back().first, folder + "15.png");
    for (const auto& [name, png] : files) EXPECT_EQ(png.substr(1, 3), "PNG") << name;
}
