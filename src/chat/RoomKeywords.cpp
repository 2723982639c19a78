/*
 * Matches chat lines against word tables, checks the own record for the items a word needs, and
 * builds the request to send. For a transformation, FindTransformWord gives the code,
 * MeetsTransformRequirement checks the worn item, and PlanTransform builds the request without
 * repeating that check, so its code must already have passed. PlanTransform may swap the code
 * because of worn items and, for the mirror item, draw targets other than the own seat. Nothing is
 * remembered between calls: the tables are constant, and seat occupancy and random numbers come
 * from the caller's functions.
 */
#include "chat/RoomKeywords.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "data/PlayerInfo.h"
#include "platform/core/Gbk.h"

namespace RoomKeywords {

namespace {

struct KeywordRow {
    const char* word;
    int32_t code;
};

// The index is the result, and these twelve words use 0 to 11. A thirteenth would get 12, which is
// kNoPetWord, so that constant has to grow with the list.
const char* const kPetWords[] = {"高兴", "悲伤", "再见", "加油", "求爱", "抱", "胜利", "怒", "失败", "倒", "OTL", "欢庆"};

// Row 2 is the only one the genders do not share.
constexpr KeywordRow kActionRows[] = {
    {"跪", 0},       {"跪下", 0},       {"嫁给我", 0},   {"抱", 1},        {"抱抱", 1},     {"mua", 2},
    {"meme", 2},     {"yo", 3},         {"ya", 3},       {"哟", 3},        {"呀", 3},       {"扭扭", 4},
    {"niuniu", 4},   {"舞蹈", 5},       {"挑逗", 5},     {"拍拍", 6},      {"papa", 6},     {"寒", 7},
    {"冷", 7},       {"请", 8},         {"please", 8},   {"飘", 9},        {"piaopiao", 9}, {"波", 10},
    {"动感光波", 10}, {"HA", 10},       {"谢谢", 11},    {"thanks", 11},   {"3Q", 11},      {"转", 12},
    {"zhuan", 12},   {"fly", 13},       {"我飞", 13},    {"新年好", 14},   {"恭喜", 14},    {"拜年", 15},
    {"红包拿来", 15}, {"恭贺新春", 16}, {"恭贺", 16},
};
// An index into kActionRows: a row inserted above 嫁给我 would move the gender swap to another word.
constexpr size_t kGenderRow = 2;
constexpr const char* kFemaleRow2 = "害羞";

// Later rows repeating an earlier word never match: the first row wins.
constexpr KeywordRow kTransformRows[] = {
    {"打", 0},        {"扁人", 0},       {"我打", 0},    {"打pp", 0},      {"帅", 1},       {"照照", 1},
    {"热", 2},        {"扇", 2},         {"HOT", 2},     {"吹", 3},        {"吹奏", 3},     {"吹笛子", 3},
    {"新春快乐", 4},  {"拜年了", 4},     {"放烟火", 4},  {"擦灯", 5},      {"我爱你", 7},   {"我喜欢你", 7},
    {"I love you", 7}, {"魔法", 8},      {"法杖", 10},   {"糖果", 13},     {"甩葱", 14},    {"鲜花", 16},
    {"花瓣", 16},     {"走", 17},        {"go", 17},     {"僵尸", 18},     {"照妖", 19},    {"臭美", 20},
    {"打", 21},       {"打人", 21},      {"打PP", 21},   {"扁人", 21},     {"星座", 21},    {"12星座", 21},
    {"星座守护", 21}, {"吹", 3},         {"吹喇叭", 3},  {"哈哈", 25},     {"挖哈哈", 25},  {"呵呵", 25},
    {"挖卡卡", 25},   {"活活", 25},      {"圣诞", 27},   {"圣诞树", 27},   {"冰激凌", 46},  {"泡泡", 34},
    {"作揖", 48},     {"有礼了", 48},
};

// One item of the gender's list in the given worn slot is enough; the lists are alternatives, not
// sets to be worn together.
struct Requirement {
    int32_t code;
    int slot;
    std::vector<int32_t> male;
    std::vector<int32_t> female;
};

const std::vector<Requirement>& RoomRequirements() {
    static const std::vector<Requirement> rows = {
        {0, 4, {4226, 11104, 15318, 20239, 20992, 21257, 21259, 21990, 21986},
         {4299, 11105, 15324, 20240, 20991, 21260, 21262, 21990, 21986}},
        {1, 4, {4296}, {4220}},
        {2, 4, {5132}, {5130}},
        {3, 4, {11102, 20243, 20245}, {11103, 20244, 20246}},
        {4, 4, {12844}, {12826}},
        {5, 4, {15311}, {15310}},
        {7, 4, {12839, 12837}, {12843, 12841}},
        {8, 4, {15317, 15319}, {15323, 15325}},
        {10, 4, {15320, 15321}, {15326, 15327}},
        {13, 4, {16568, 22955, 28489}, {16565, 22958}},
        {14, 4, {17377}, {17378}},
        {16, 4, {18057}, {18061}},
        {17, 5, {18058}, {18062}},
        {18, 7, {18059}, {18063}},
        {19, 4, {18060}, {18064}},
        {20, 4, {18060}, {18064}},
        {21, 4, {20241}, {20242}},
        {25, 1, {20641}, {20643}},
        {27, 4, {21041}, {21043}},
        {34, 4, {28489}, {28490}},
        {46, 4, {22148, 22150}, {22148, 22150}},
        {48, 12, {7511}, {7510}},
    };
    return rows;
}

// The house knows fewer codes and items than the room: 20239 serves a man for code 0 in the room
// but not here, and code 16 has no row.
const std::vector<Requirement>& HouseRequirements() {
    static const std::vector<Requirement> rows = {
        {0, 4, {4226, 11104, 15318}, {4299, 11105, 15324}},
        {1, 4, {4296}, {4220}},
        {2, 4, {5132}, {5130}},
        {3, 4, {11102}, {11103}},
        {4, 4, {12844}, {12826}},
        {5, 4, {15311}, {15310}},
        {7, 4, {12839, 12837}, {12843, 12841}},
        {8, 4, {15317, 15319}, {15323, 15325}},
        {10, 4, {15320, 15321}, {15326, 15327}},
        {13, 4, {16568}, {16565}},
        {14, 4, {17377}, {17378}},
        {34, 4, {28489}, {28490}},
        {48, 12, {7511}, {7510}},
    };
    return rows;
}

// The match looks at the worn item, not at the code of the spoken word. Rows with inHouse false
// count in the room alone.
struct Variant {
    std::vector<int32_t> male;
    std::vector<int32_t> female;
    uint8_t code;
    bool inHouse;
};

// The worn slot-4 item that turns a transformation into its variant.
const std::vector<Variant>& Variants() {
    static const std::vector<Variant> rows = {
        {{11104}, {11105}, 100, true},
        {{12837}, {12841}, 12, true},
        {{15318}, {15324}, 6, true},
        {{15319}, {15325}, 9, true},
        {{15321}, {15327}, 11, true},
        {{20239}, {20240}, 22, false},
        {{20243}, {20244}, 23, false},
        {{20245}, {20246}, 24, false},
        {{20992}, {20991}, 28, false},
        {{21257}, {21260}, 29, false},
        {{21259}, {21262}, 30, false},
        {{21986, 21990}, {21986, 21990}, 32, false},
        {{22148, 22150}, {22148, 22150}, 31, false},
        {{22955, 22958}, {22955, 22958}, 33, false},
    };
    return rows;
}

bool Contains(const std::vector<int32_t>& items, int32_t item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A gender value other than 1 is treated as female throughout.
bool IsMale(const CPlayerInfo& own) { return own.gender == 1; }

// The slot is not range-checked; the tables and callers here use numbers up to 12.
int32_t Worn(const CPlayerInfo& own, int slot) { return own.wornItems[slot]; }

// Letter case of single-byte letters does not count; double-byte characters compare exactly.
bool SameWordIgnoringCase(const std::string& a, const char* b) { return plat::GbkUpper(a) == plat::GbkUpper(b); }

}  // namespace

// The mirror item's target: sometimes oneself, sometimes one random occupied seat, otherwise
// everybody else in the room.
uint32_t DrawMirrorTargets(int32_t ownSeat, const std::function<bool(int32_t)>& occupied,
                           const std::function<int()>& random) {
    // The shift needs a seat from 0 to 31; PlanTransform calls this for seats 0 to 5.
    const uint32_t own = 1u << ownSeat;
    const int r = random() % 100;
    if (r < 30) return own;
    bool anyOccupied = false;
    for (int32_t seat = 0; seat < kSeats; ++seat) anyOccupied = anyOccupied || occupied(seat);
    if (r < 60) {
        if (!anyOccupied) return own;  // nobody to draw: the draw would never end
        // Redraws until the seat is taken, and the own seat may come up too. `occupied` must give
        // steady answers during the call, or the loop might not end.
        for (;;) {
            const int32_t seat = random() % kSeats;
            if (occupied(seat)) return 1u << seat;
        }
    }
    // With own seat 1 and players on 0, 1 and 4, the mask is 1 + 16 = 17.
    uint32_t others = 0;
    for (int32_t seat = 0; seat < kSeats; ++seat)
        if (seat != ownSeat && occupied(seat)) others |= 1u << seat;
    return others != 0 ? others : own;
}

int32_t FindPetWord(const std::string& line) {
    // Bytes compare exactly here, unlike in the other two lookups, so "otl" is not a pet word.
    for (size_t i = 0; i < std::size(kPetWords); ++i)
        if (line == kPetWords[i]) return static_cast<int32_t>(i);
    return kNoPetWord;
}

int32_t FindActionWord(const std::string& line, bool male) {
    for (size_t i = 0; i < std::size(kActionRows); ++i) {
        // Women match 害羞 where men match 嫁给我; the code is 0 for both.
        const char* word = (i == kGenderRow && !male) ? kFemaleRow2 : kActionRows[i].word;
        if (SameWordIgnoringCase(line, word)) return kActionRows[i].code;
    }
    return kNoWord;
}

int32_t FindTransformWord(const std::string& line) {
    for (const KeywordRow& row : kTransformRows)
        if (SameWordIgnoringCase(line, row.word)) return row.code;
    return kNoWord;
}

bool HasActionItem(const CPlayerInfo& own, int32_t code) {
    // Codes 0 to 6 are the item slots of seven pairs, codes 7 to 16 the ten values after them.
    int32_t item = CPlayerInfo::EMPTY_ID;
    // Code 8 reads kindItems29[1] and code 12 reads kindItems39[2]. A code outside 0 to 16,
    // kNoWord included, leaves the item empty and gives false.
    if (code >= 0 && code < 7) item = own.useSlots2[code].itemId;
    else if (code >= 7 && code < 10) item = own.kindItems29[code - 7];
    else if (code >= 10 && code < 17) item = own.kindItems39[code - 10];
    return item != CPlayerInfo::EMPTY_ID;
}

bool IsPlainOutfit(const CPlayerInfo& own) {
    // The special outfits are the worn-item flags 10 to 14 and 18 to 30.
    for (int flag = 10; flag <= 30; ++flag) {
        if (flag >= 15 && flag <= 17) continue;
        // The value 1 counts as on; other nonzero values do not make the outfit special.
        if (own.itemFlags[flag] == 1) return false;
    }
    return true;
}

bool MeetsTransformRequirement(const CPlayerInfo& own, int32_t code, Place place) {
    const std::vector<Requirement>& rows = place == Place::Room ? RoomRequirements() : HouseRequirements();
    for (const Requirement& row : rows) {
        if (row.code != code) continue;
        // The first row with the code decides, so a second row for the same code would have no
        // effect; further items belong in the existing row's lists.
        return Contains(IsMale(own) ? row.male : row.female, Worn(own, row.slot));
    }
    return false;
}

TransformRequest PlanTransform(const CPlayerInfo& own, int32_t code, Place place, int32_t ownSeat,
                               const std::function<bool(int32_t)>& occupied, const std::function<int()>& random) {
    TransformRequest request;
    // A seat outside 0 to 31 gives an empty mask instead of an undefined shift.
    request.targets = ownSeat >= 0 && ownSeat < 32 ? 1u << ownSeat : 0;
    const bool male = IsMale(own);
    const int32_t slot4 = Worn(own, 4);
    auto send = [&](int32_t sent) {
        request.code = static_cast<uint8_t>(sent);
        return request;
    };
    if (place == Place::Room) {
        // For a man, 28489 in slot 4 meets both code 13 and code 34; in the room it is sent as 34.
        if (male && code == 13 && slot4 == 28489) code = 34;
        if (!male && code == 25) return send(26);
        // These returns come before the variant loop, so the item in slot 4 cannot replace the
        // code.
        if ((code == 17 && Worn(own, 5) == 18062) || code == 18) return send(code);
        if (Worn(own, 7) == 18063) return send(code);
    }
    for (const Variant& variant : Variants()) {
        if (place == Place::House && !variant.inHouse) continue;
        // A man with 15318 in slot 4 who says a word of code 0 sends 6. With 4226 no row matches
        // and 0 is sent.
        if (Contains(male ? variant.male : variant.female, slot4)) {
            code = variant.code;
            break;
        }
    }
    // Codes 19 and 20 need the same item, but 19 alone draws targets. The seat must be one of the
    // six, as the draw covers no others.
    if (place == Place::Room && code == 19 && slot4 == (male ? 18060 : 18064) && ownSeat >= 0 && ownSeat < kSeats)
        request.targets = DrawMirrorTargets(ownSeat, occupied, random);
    return send(code);
}

}  // namespace RoomKeywords
