/*
 * Answers the love house's questions from constant tables: where to stand up, whether a worn item
 * bars the sofa or bed, what an object is, and how a pair motion is placed and played. The
 * functions keep no state and can be called in any order. Furniture and stand spots are looked up
 * here, while pair motions go to the shared room_pair table with the house's exceptions applied
 * around it. A failed lookup gives null, None, -1, an empty name or false.
 */
#include "state/house/CohabitHouseRules.h"

#include <initializer_list>

#include "state/room/RoomPairMotion.h"
#include "state/room/RoomPopMenu.h"

namespace love_house {

namespace {

// Rows follow scenes 39, 40 and 41, then the place. Places 0 to 2 share one spot in each scene.
constexpr float kStandSpots[3][kPlaces][3] = {
    {{-269, 0, 2}, {-269, 0, 2}, {-269, 0, 2}, {-34, 0, 88}, {-4, 0, 88}, {26, 0, 88}, {35, 0, 88}, {68, 0, 53}},
    {{-264, 0, 2}, {-264, 0, 2}, {-264, 0, 2}, {-43, 0, 90}, {-3, 0, 94}, {29, 0, 94}, {70, 0, 91}, {90, 0, 68}},
    {{-255, 0, -13}, {-255, 0, -13}, {-255, 0, -13}, {-34, 0, 90}, {-4, 0, 90}, {26, 0, 90}, {55, 0, 90}, {95, 0, 59}},
};

// Both ends belong to the range, so a single id is written twice.
struct LoveIdRange {
    int32_t first, last;
};
// The mounts that keep a rider off the sofa; the bed lets four of them on.
constexpr LoveIdRange kLoveMounts[] = {
    {25247, 25250}, {25347, 25348}, {26843, 26844}, {27030, 27031}, {27693, 27693}, {27737, 27738}, {27910, 27911},
    {28196, 28199}, {28349, 28358}, {28463, 28466}, {28473, 28478}, {28480, 28480}, {28497, 28497}, {28932, 28949},
    {29630, 29633}, {29973, 29974}, {30253, 30258}, {30576, 30579}, {30815, 30818}, {31135, 31140}, {31349, 31352},
    {31653, 31654}, {31659, 31660}, {31663, 31664}, {31831, 31836}, {31839, 31840}, {31997, 32000}, {32007, 32008},
    {32011, 32012}, {32185, 32186}, {32195, 32196}, {32201, 32202}, {32211, 32214}, {32400, 32403}, {32414, 32415},
    {32571, 32572}, {32589, 32592}, {32603, 32604}, {32759, 32760}, {32775, 32776}, {32979, 32980}, {32983, 32984},
    {32994, 32995}, {33001, 33002}, {33021, 33022}, {33033, 33034}, {33236, 33241},
};
constexpr int32_t kLoveBedMountsAllowed[] = {29973, 29974, 32591, 32592};

// The bed's exceptions are tested first because each of them also lies inside a range of
// kLoveMounts. 32591 is let onto the bed, while 32589 from the same range is not.
bool LoveMount(int32_t id, bool sofa) {
    if (!sofa)
        for (int32_t allowed : kLoveBedMountsAllowed)
            if (id == allowed) return false;
    for (const LoveIdRange& r : kLoveMounts)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

struct LoveSeatRule {
    std::initializer_list<int32_t> ids;  // empty: the mount list
    const char* sofa;
    const char* bed;
};
// The first rule that matches gives the text, and the rule with no ids stands for the whole mount
// list. No id is in two rules as the tables stand; one added twice would take the earlier text.
const LoveSeatRule kLoveSeatRules[] = {
    {{17379, 17537, 17380, 17538, 21744, 21743}, "请先卸下筋斗云，再坐沙发吧", "请先卸下筋斗云，再躺上床吧"},
    {{17697, 17698, 21141, 21142, 27683, 27684}, "请先卸下飞行扫把，再坐沙发吧", "请先卸下飞行扫把，再躺上床吧"},
    {{23268, 23269}, "请先卸下跷跷板，再坐沙发吧", "请先卸下跷跷板，再躺上床吧"},
    {{}, "请先卸下坐骑，再坐沙发吧", "请先卸下坐骑，再躺上床吧"},
    {{910101, 910100}, "请先卸下尾巴，再坐沙发吧", "请先卸下尾巴，再躺上床吧"},
    {{23314, 23315}, "请先卸下气球，再坐沙发吧", "请先卸下气球，再躺上床吧"},
};

// Objects by house kind: bed, wardrobe, photo booth, sofa, cradle.
constexpr int32_t kLoveFurniture[3][5] = {{4, 5, 6, 8, 7}, {5, 8, 10, 7, 6}, {8, 12, 14, 9, 10}};

}  // namespace

// Scene 40 and place 3 give {-43, 0, 90}. The pointer leads to three floats in a constant table;
// kNoPlace gives null like any other place past the last.
const float* StandSpot(int32_t scene, uint8_t place) {
    return scene >= 39 && scene <= 41 && place < kPlaces ? kStandSpots[scene - 39][place] : nullptr;
}

// Worn item 29973 gets the mount text for the sofa and null for the bed.
const char* SeatRefusal(int32_t worn, bool sofa) {
    for (const LoveSeatRule& rule : kLoveSeatRules) {
        bool hit = false;
        if (rule.ids.size() == 0) hit = LoveMount(worn, sofa);
        for (int32_t id : rule.ids) hit = hit || id == worn;
        if (hit) return sofa ? rule.sofa : rule.bed;
    }
    return nullptr;
}

// The same object number means different things by house kind: object 8 is the sofa in kind 1, the
// wardrobe in kind 2 and the bed in kind 3.
Furniture FurnitureOf(uint8_t houseKind, int32_t object) {
    if (houseKind < 1 || houseKind > 3 || object < 0) return Furniture::None;
    // Must keep the column order of kLoveFurniture, since one index serves both.
    static constexpr Furniture kOrder[5] = {Furniture::Bed, Furniture::Wardrobe, Furniture::PhotoBooth, Furniture::Sofa,
                                            Furniture::Cradle};
    for (int i = 0; i < 5; ++i)
        if (kLoveFurniture[houseKind - 1][i] == object) return kOrder[i];
    return Furniture::None;
}

int32_t TaskBoardObject(int32_t scene) {
    switch (scene) {
    case 39: return 3;
    case 40: return 4;
    case 41: return 6;
    default: return -1;
    }
}

// Kinds above the cat girl are folded into one: 1000125 is looked up as 1000121.
const char* PetEmoteWord(int32_t petKind, uint32_t index) {
    constexpr int32_t kCatGirl = 1000120;
    if (petKind < kCatGirl || index >= 12) return nullptr;
    return room_menu::PetActionWord(petKind == kCatGirl ? kCatGirl : kCatGirl + 1, index);
}

int ReplayStateOfTag(const std::string& tag, uint8_t playKind) {
    static const char* const kArrowTags[] = {"REPLAY000005", "REPLAY000006", "REPLAY000007",
                                             "REPLAY000008", "REPLAY000009", "REPLAY000010"};
    if (playKind != 1) return 18;
    for (const char* known : kArrowTags)
        if (tag == known) return 19;
    return 18;
}

bool PairKindOf(uint32_t card, uint8_t sub, int& kind) {
    const int row = room_pair::RowOf(card, sub);
    if (row == room_pair::NO_ROW) return false;
    kind = row;
    return true;
}

const char* PairKindName(int kind) {
    if (kind < 0 || kind >= kPairKinds) return "";
    // The six dance cards share one name in the house.
    if (kind >= 9 && kind <= 14) return "双人舞动作卡";
    return room_pair::RowAt(kind).name;
}

// The order decides when several flags are set: with 9 and 10 both on, the text for 10 is given.
// Flag 17 has the same text as the first group but is asked last, so flag 9 beside it wins.
const char* InvitedRefusal(PoseTest flag, const void* context) {
    auto any = [&](std::initializer_list<int> flags) {
        for (int f : flags)
            if (flag(context, f)) return true;
        return false;
    };
    if (any({11, 12, 22, 24, 25, 26, 27})) return "请卸下吊篮之后，再做交互动作！";
    if (any({10})) return "请卸下扫把之后，再做交互动作！";
    if (any({9})) return "请卸下筋斗云之后，再做交互动作！";
    if (any({29})) return "请卸下跷跷板之后，再做交互动作！";
    if (any({30})) return "请卸下气球之后，再做交互动作！";
    if (any({17})) return "请卸下吊篮之后，再做交互动作！";
    return nullptr;
}

bool LinksWalk(uint32_t card) { return card != room_pair::SNOWBALL_CARD && room_pair::LinksDancers(card); }

// Card 0 is settled first, whatever the kind. With the lead at 100, card 0 gives 142, kinds 0 to 8
// give 136, and a kind without a place in the room table gives 102. On false, x is left unset.
bool PartnerX(uint32_t card, int kind, bool partnerMale, float leadX, float& x) {
    if (card == 0) {
        x = leadX + 42;
        return true;
    }
    if (kind == 18 || kind == 19) return false;
    if (kind >= 1 && kind <= 8) x = leadX + 36;
    else if (kind == 0) x = leadX + 36;
    else if (!room_pair::PartnerX(kind, partnerMale, leadX, x)) x = leadX + 2;
    return true;
}

// `out` is written only on success, so the caller's values survive a false.
bool PairMotionFor(int kind, int role, uint8_t leadGender, uint8_t partnerGender, PairMotion& out) {
    if (kind == room_pair::SNOWBALL_ROW || kind < 0 || kind >= kPairKinds) return false;
    room_pair::PairMotion motion;
    if (!room_pair::MotionFor(kind, role, leadGender != 0, partnerGender != 0, motion)) return false;
    out.group = motion.group;
    out.index = motion.index;
    // The kind-7 partner takes its gender byte as the index; the stage motions restart too.
    if (kind == 7 && role == 2) out.index = partnerGender;
    out.restart = motion.blend || kind == 18 || kind == 19;
    return true;
}

}  // namespace love_house
