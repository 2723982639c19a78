// The text colour of a star of the star agency, from the three rating values of its record.
#pragma once

#include <cstdint>

// White up to a sum of 3.0, then one colour per whole point started (3.1 to 4.0 green, ... 7.1 to
// 8.0 light red). Sums past the last colour are drawn white.
uint32_t StarRatingColour(float firstRating, float secondRating, float thirdRating);
