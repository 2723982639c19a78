/*
 * Pins the colour chosen from the sum of three ratings, including sums below zero and past the
 * last coloured band.
 */
#include <gtest/gtest.h>

#include "chat/StarRatingColour.h"

namespace {

TEST(StarRatingColour, BandsChangeJustPastEachWholePoint) {
    constexpr uint32_t white = 0xFFFFFFFF, green = 0xFF3CFF65, blue = 0xFF30C2FF, pink = 0xFFF94FFF,
                       yellow = 0xFFFFFC00, lightRed = 0xFFFF8B8B;
    struct Case {
        float first, second, third;
        uint32_t colour;
    };
    // The sum picks the colour: up to 3.0 is white, then green, blue, pink, yellow and light red
    // follow, each one point wide and including its upper whole point. So 2 + 2 + 3 = 7.0 is still
    // yellow, 7.1 is light red, and 8.1 is white again.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, white},  {1.0f, 1.0f, 0.9f, white},    {1.0f, 1.0f, 1.0f, white},
        {1.0f, 1.0f, 1.1f, green},  {1.0f, 1.5f, 1.5f, green},    {1.5f, 1.5f, 1.1f, blue},
        {2.0f, 2.0f, 1.0f, blue},   {2.0f, 2.0f, 1.1f, pink},     {2.0f, 2.0f, 2.0f, pink},
        {2.0f, 2.0f, 2.1f, yellow}, {2.0f, 2.0f, 3.0f, yellow},   {2.0f, 2.0f, 3.1f, lightRed},
        {2.0f, 3.0f, 3.0f, lightRed},
        {1.0f, 1.0f, 1.04f, white},  // rounds to 3.0
        {1.0f, 1.0f, 1.06f, green},  // rounds to 3.1
        // Past the last colour, and below zero.
        {3.0f, 3.0f, 2.1f, white},  {3.0f, 3.0f, 4.0f, white},    {5.0f, 5.0f, 5.0f, white},
        {-1.0f, -1.0f, -3.0f, white}, {1e30f, 1e30f, 1e30f, white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarRatingColour(c.first, c.second, c.third), c.colour)
            << c.first << " + " << c.second << " + " << c.third;
}

}  // namespace
