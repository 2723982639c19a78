// The twelve signs of the profile's zodiac page: their stars, the spirits a star costs, the
// trial texts, and how a record's progress byte lights a sign's stars.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class CMsg;
}

constexpr int kZodiacSigns = 12;
constexpr int kZodiacStarSlots = 10;
constexpr uint8_t kZodiacNoStar = 255;

// Stars of a sign (0 outside the twelve) and the spirits each costs (220 / stars).
int ZodiacStars(int sign);
int ZodiacSpiritsPerStar(int sign);
const char* ZodiacSignName(int sign);
const char* ZodiacTrialText(int sign);

enum class StarLook : uint8_t { Hidden, Lit, Next };
// How star `star` of a sign with `stars` stars looks for the progress byte (255: none lit).
StarLook ZodiacStarLook(uint8_t progress, int star, int stars);

// XGConstellationTrialAck read whole. The progress is four bytes for signs 7 and 8 and one u32
// for every other sign; false when the message is damaged or the result is not 0.
struct ZodiacTrial {
    uint8_t sign = 0;
    uint8_t state = 0;
    uint32_t value = 0;
    uint8_t bytes[4] = {};
};
bool ReadZodiacTrial(plat::CMsg& msg, ZodiacTrial& trial);
// The progress text of a trial ("taskTotalState").
std::string ZodiacTrialProgress(const ZodiacTrial& trial);
// The state word of a trial ("taskcurstate"); empty for an unknown state.
const char* ZodiacTrialState(uint8_t state);
