#include "chat/StarRatingColour.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kStarColours[] = {
    0xFFFFFFFF,  // white
    0xFF3CFF65,  // green
    0xFF30C2FF,  // blue
    0xFFF94FFF,  // pink
    0xFFFFFC00,  // yellow
    0xFFFF8B8B,  // light red
};

}  // namespace

uint32_t StarRatingColour(float firstRating, float secondRating, float thirdRating) {
    // The sum is rounded to tenths as text: a whole number stays in the band below it, and from
    // 10 on the third character is the decimal point, which counts as a started point.
    const float sum = thirdRating + secondRating + firstRating;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(sum));
    const long whole = std::strtol(text, nullptr, 10);
    if (whole <= 2) return kStarColours[0];
    const long index = whole - 3 + (text[2] != '0' ? 1 : 0);
    if (index >= static_cast<long>(std::size(kStarColours))) {
        LOG_WARNING("StarRatingColour", std::string("rating sum ") + text + " has no colour");
        return kStarColours[0];
    }
    return kStarColours[index];
}
