// The demo game's dress catalogues: the demo avatars' parts of both sexes, the parts of a preset
// outfit, shop clothes, follower wings and a tail, a pet with its parts and a head ornament, a
// pet child, an angel and a star. Each model they name is a file of the generated packs
// (AvatarWriter). Later demo content adds the rows it needs here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace demo_dress {

// The default body parts (slots 0 to 5: face, hair, coat, pant, hand, shoes) a player record fills
// in for a male (900001 on) and a female (900007 on) player.
constexpr int32_t MAN_DEFAULT_FIRST = 900001;
constexpr int32_t WOMAN_DEFAULT_FIRST = 900007;
// The demo world's clothes (its shop and its players' worn items): hair, coat, trousers, shoes and
// gloves from 1001 for women and from 1101 for men.
constexpr int32_t WOMAN_CLOTHES_FIRST = 1001, MAN_CLOTHES_FIRST = 1101;
// Shop clothes: "_man_" coat, pant, hair and shoes, and the "_woman_" ones.
constexpr int32_t MAN_COAT = 10001, MAN_PANT = 10002, MAN_HAIR = 10003, MAN_SHOES = 10004;
constexpr int32_t WOMAN_COAT = 10101, WOMAN_PANT = 10102, WOMAN_HAIR = 10103, WOMAN_SHOES = 10104;
// A man's made-up face whose textures are its own (its name carries "_huan"): the dress table
// gives it the expression slot 6 and five textures, the first of them worn.
constexpr int32_t MAN_MADE_UP_FACE = 10006;
inline const char* MadeUpFaceFile() { return "010006_man_face_huan.msh"; }
// The mall's coats, eight a gender in eight colours (AvatarMallCoatFile), in the order of the files.
constexpr int32_t MAN_MALL_COAT_FIRST = 10011, WOMAN_MALL_COAT_FIRST = 10111;
constexpr int MALL_COATS = 8;
// The mall's one-piece dresses (the flash sale's products).
constexpr int32_t MAN_ONE_PIECE = 10051, WOMAN_ONE_PIECE = 10151;
// Follower items: the man's and the woman's animated wings and a tail.
constexpr int32_t MAN_WINGS = 21089, WOMAN_WINGS = 21090, TAIL = 7006;
// The base items of the demo's growth wings (the wings dialog), kinds 1 and 6.
constexpr int32_t GROWTH_WING_FIRST = 7288, GROWTH_WING_SECOND = 7324;
// Items whose effects the wearer carries: glowing wings on the back (the man's and the woman's,
// slot 8) and a bangle that leaves a trail of light behind both hands (slot 19).
constexpr int32_t MAN_EFFECT_WINGS = 15100, WOMAN_EFFECT_WINGS = 15120;
constexpr int32_t MAN_TRAIL_BANGLE = 102050, WOMAN_TRAIL_BANGLE = 102046;
// The effect items a player of the gender (1 a man) wears in the demo.
inline std::vector<int32_t> EffectItemsOf(uint8_t gender) {
    return gender == 1 ? std::vector<int32_t>{MAN_EFFECT_WINGS, MAN_TRAIL_BANGLE}
                       : std::vector<int32_t>{WOMAN_EFFECT_WINGS, WOMAN_TRAIL_BANGLE};
}
// A plain pet (kind 1; its own row names grown pets' levels) with its default body and face, its clothes (a plain and a grown pet's
// coat), a grown pet's head wear and a head ornament, with the ornament's placement key.
constexpr int32_t PET = 1000001;
constexpr int32_t PET_BODY = 1020001, PET_FACE = 1010001;
constexpr int32_t PET_COAT = 1040001;
// A bargain pet (1000006), which haggles in the mall; its default body and face.
constexpr int32_t BARGAIN_PET = 1000006, BARGAIN_PET_BODY = 1020006, BARGAIN_PET_FACE = 1010006;
// The grown pet is the cat girl (kind 1000122): her own head wear, face, coat, hands and shoes,
// a dress of the wardrobe (CAT_GIRL_DRESS) and the expired one renewed from the shop.
constexpr int32_t GROWN_PET_COAT = 1051003;
constexpr int32_t GROWN_PET_HEADWEAR = 1051001;
constexpr int32_t CAT_GIRL_FACE = 1051002, CAT_GIRL_HANDS = 1051004, CAT_GIRL_SHOES = 1051005;
constexpr int32_t CAT_GIRL_DRESS = 1051050, CAT_GIRL_EXPIRED_DRESS = 1052001;
// The monster pet (kind 1000145) and its body.
constexpr int32_t MONSTER_PET = 1000145, MONSTER_PET_BODY = 1051036;
constexpr int32_t PET_ORNAMENT = 1030001;
constexpr int32_t PET_ORNAMENT_KEY = (PET_ORNAMENT - 1030000) * 100 + (PET - 1000000);
// The girl pet child and the coat she wears in slot 2 (her other parts are fixed).
constexpr int32_t BABY = 1100001, BABY_COAT = 1110011;
constexpr int32_t ANGEL = 1051102;
// A male and a female star: face, hair, coat, pant and shoes each, then a second hair, coat
// and pant of the mall's (STAR_PIECES in all).
constexpr int32_t MAN_STAR_FIRST = 1130001;
constexpr int32_t WOMAN_STAR_FIRST = 1130101;
constexpr int STAR_PIECES = 8;

// The star items the demo mall sells: the goods a purchase names, the item and the wardrobe kind
// it comes with (100 + its part: 0 hair, 1 coat, 2 pant, 3 shoes, 4 face; the part alone is what
// the mall, the record dialog and the street read).
struct StarGoods {
    uint32_t goods;
    int32_t itemId;
    int32_t kind;
    const char* name;
    int32_t price;
};
const std::vector<StarGoods>& StarGoodsList();

}  // namespace demo_dress

// (file name in the pack "Datas.bin", contents) of the five tables and the head ornaments.
std::vector<std::pair<std::string, std::string>> DemoDressTables();
// The rows of the demo's "dress.txt" as the file gives them: item id to file name.
std::map<int32_t, std::string> DemoDressRowsById();
