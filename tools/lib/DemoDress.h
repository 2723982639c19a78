// The demo game's dress catalogues: the demo avatars' parts of both sexes, shop clothes, a pet
// with clothes and a head ornament, a baby, an angel and a star. Later demo content adds the rows
// it needs here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo_dress {

// The default body parts (slots 0 to 5: face, hair, coat, pant, hand, shoes) a player record fills
// in for a male (900001 on) and a female (900007 on) player.
constexpr int32_t MAN_DEFAULT_FIRST = 900001;
constexpr int32_t WOMAN_DEFAULT_FIRST = 900007;
// Shop clothes: "_man_" coat, pant, hair and shoes, and the "_woman_" ones.
constexpr int32_t MAN_COAT = 10001, MAN_PANT = 10002, MAN_HAIR = 10003, MAN_SHOES = 10004;
constexpr int32_t WOMAN_COAT = 10101, WOMAN_PANT = 10102, WOMAN_HAIR = 10103, WOMAN_SHOES = 10104;
// A pet of kind 1 in three growth levels, its clothes (a plain and a grown pet's coat), a grown
// pet's head wear and a head ornament, with the ornament's placement key.
constexpr int32_t PET = 1000001;
constexpr int32_t PET_COAT = 1040001;
constexpr int32_t GROWN_PET_COAT = 1051001;
constexpr int32_t GROWN_PET_HEADWEAR = 1051002;
constexpr int32_t PET_ORNAMENT = 1030001;
constexpr int32_t PET_ORNAMENT_KEY = (PET_ORNAMENT - 1030000) * 100 + (PET - 1000000);
constexpr int32_t BABY = 1100001, BABY_COAT = 1120001;
constexpr int32_t ANGEL = 1150001, ANGEL_WINGS = 1150002;
// A male and a female star: face, hair, coat, pant and shoes each.
constexpr int32_t MAN_STAR_FIRST = 1130001;
constexpr int32_t WOMAN_STAR_FIRST = 1130101;

}  // namespace demo_dress

// (file name in the pack "Datas.bin", contents) of the five tables and the head ornaments.
std::vector<std::pair<std::string, std::string>> DemoDressTables();
