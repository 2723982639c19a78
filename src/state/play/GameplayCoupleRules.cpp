// The rules of the couple modes that need no stage: who pairs with whom and where they stand,
// the love value and love test, the love motion, the heart rows, the leader and the poses.
#include <algorithm>

#include "state/play/GameplayCouple.h"

using plat::D3DXVECTOR3;

namespace {

// Columns 0 and 1 are where the two partners stand, column 2 is where the couple's hearts hang.
// Place 0 is the front one that the leader gets. Casting and the swap during the song read the
// same rows, so a changed row moves both.
const D3DXVECTOR3 kCouplePlaces[couple::COUPLES][3] = {
    {{-20, 0, -20}, {20, 0, -20}, {0, 60, 10}},
    {{-105, 0, 75}, {-65, 0, 75}, {-90, 60, 105}},
    {{65, 0, 75}, {105, 0, 75}, {90, 60, 105}},
};
constexpr float kCoupleYaw[2] = {-90.0f, 90.0f};

// Slots 1 to 20 form the first partner's row and 21 to 40 mirror them in x for the second: slot 5
// is (-53, -44), slot 25 is (53, -44). Slots 0 and 41 lie on the middle line. The order must match
// the bases 1 and 21 used when the rows are lit.
constexpr float kCoupleSlotOffsets[couple::HEART_SLOTS][2] = {
    {0, -87},   {-11, -77}, {-24, -70}, {-34, -62}, {-44, -53}, {-53, -44}, {-62, -35}, {-72, -24}, {-80, -13},
    {-85, -1},  {-89, 11},  {-91, 24},  {-91, 37},  {-87, 49},  {-81, 60},  {-72, 69},  {-62, 76},  {-49, 80},
    {-34, 78},  {-21, 72},  {-12, 63},  {11, -77},  {24, -70},  {34, -62},  {44, -53},  {53, -44},  {62, -35},
    {72, -24},  {80, -13},  {85, -1},   {89, 11},   {91, 24},   {91, 37},   {87, 49},   {81, 60},   {72, 69},
    {62, 76},   {49, 80},   {34, 78},   {21, 72},   {12, 63},   {0, 47}};

void CoupleSetPlace(CouplePlan& plan, int seat, int place, int partner) {
    const size_t s = static_cast<size_t>(seat);
    plan.partner[s] = partner;
    plan.place[s] = kCouplePlaces[place][partner];
    plan.start[s] = {plan.place[s].x, plan.place[s].y, plan.place[s].z - 10};
    plan.yaw[s] = kCoupleYaw[partner];
}

}  // namespace

namespace couple {

// The first pass numbers the occupied seats as slots and fills the couples, the second orders the
// partners by gender. Couples and leaderSlot hold slot numbers, not seats, and slots skip the
// empty seats: with seats 0 and 3 taken, seat 3 is slot 1. Two dancers pair whatever their teams;
// head counts other than 2, 4 and 6 leave the couples unfilled.
CouplePlan PlanCast(const CoupleCastInput& in) {
    CouplePlan plan;
    const int n = in.seatedCount;
    const int teams = n == 4 ? 2 : n == 6 ? 3 : 0;
    std::array<int, 4> teamCouple{-1, -1, -1, -1};  // by team byte
    int nextCouple = 0;
    int slot = 0;
    for (int seat = 0; seat < 6; ++seat) {
        const size_t s = static_cast<size_t>(seat);
        const int team = in.team[s];
        if (team < 0) continue;
        plan.seatSlot[s] = static_cast<uint8_t>(slot);
        int c = -1;
        if (n == 2) {
            c = 0;
        } else if (teams && team >= 1 && team <= teams) {
            // A team gets its couple number when its first member is met, so teams 2, 1, 2, 1 in
            // seat order give team 2 couple 0, the front place.
            if (teamCouple[static_cast<size_t>(team)] < 0) teamCouple[static_cast<size_t>(team)] = nextCouple++;
            c = teamCouple[static_cast<size_t>(team)];
        }
        if (c >= 0) {
            const size_t first = static_cast<size_t>(2 * c);
            // A third member of one team finds both places taken and stays out of the couples.
            const int partner = plan.couples[first] == 255 ? 0 : plan.couples[first + 1] == 255 ? 1 : -1;
            if (partner >= 0) {
                plan.couple[s] = c;
                plan.couples[first + static_cast<size_t>(partner)] = static_cast<uint8_t>(slot);
                CoupleSetPlace(plan, seat, c, partner);
                if (plan.leaderSlot[static_cast<size_t>(c)] < 0) plan.leaderSlot[static_cast<size_t>(c)] = slot;
            }
        }
        ++slot;
    }
    // The count follows the heads and not the pairs found, so a counted couple may still hold 255
    // on a side.
    plan.coupleCount = std::min(n / 2, COUPLES);
    // Partner order by gender: the man on the right. Two partners of one gender keep their
    // places; a lone partner takes the side of its gender.
    for (int c = 0; c < plan.coupleCount; ++c) {
        const size_t first = static_cast<size_t>(2 * c);
        const uint8_t a = plan.couples[first];
        const uint8_t b = plan.couples[first + 1];
        auto seatOf = [&](uint8_t slotIndex) {
            for (int seat = 0; seat < 6; ++seat)
                if (plan.seatSlot[static_cast<size_t>(seat)] == slotIndex) return seat;
            return -1;
        };
        const int seatA = a == 255 ? -1 : seatOf(a);
        const int seatB = b == 255 ? -1 : seatOf(b);
        const bool aMale = seatA >= 0 && in.male[static_cast<size_t>(seatA)] == 1;
        const bool bMale = seatB >= 0 && in.male[static_cast<size_t>(seatB)] == 1;
        bool swap = false;
        if (seatA >= 0 && seatB >= 0) swap = aMale && !bMale;
        else if (seatA >= 0) swap = aMale;
        else if (seatB >= 0) swap = !bMale;
        if (!swap) continue;
        std::swap(plan.couples[first], plan.couples[first + 1]);
        // seatA and seatB were read before the swap, so the former first partner now takes side 1.
        if (seatA >= 0) CoupleSetPlace(plan, seatA, c, 1);
        if (seatB >= 0) CoupleSetPlace(plan, seatB, c, 0);
    }
    return plan;
}

// Takes a dancer out when the last slot moves into the freed one: {0, 1, 2, 3, 255, 255} with
// freed 1 and last 3 becomes {0, 255, 2, 1, 255, 255}. The freed test comes first, so if both
// numbers are equal the entry is cleared and not renamed. Returns the couple that has lost both
// partners, or -1.
int LeaveSlot(std::array<uint8_t, 6>& couples, uint8_t freed, uint8_t last) {
    int emptied = -1;
    for (size_t e = 0; e < couples.size(); ++e) {
        if (couples[e] == freed) {
            couples[e] = 255;
            if (couples[e ^ 1] == 255) emptied = static_cast<int>(e / 2);
        } else if (couples[e] == last) {
            couples[e] = freed;
        }
    }
    return emptied;
}

int SongClass(uint32_t noteTotal) { return noteTotal < 300 ? 0 : noteTotal < 500 ? 1 : 2; }

float PartnerValue(const CouplePartner& p, uint32_t noteTotal) {
    if (!p.present || noteTotal == 0 || p.life <= -150) return 0.0f;
    return static_cast<float>(p.counts[0]) / static_cast<float>(noteTotal);
}

// The same share as in PartnerValue, but a walking partner drops to 0 here, where the love value
// looks at life and ignores walking.
float HeartValue(const CouplePartner& p, uint32_t noteTotal) {
    if (!p.present || p.walking != 0 || noteTotal == 0) return 0.0f;
    return static_cast<float>(p.counts[0]) / static_cast<float>(noteTotal);
}

// An absent partner still counts as 0 in the mean, so 0.9 beside an empty side gives 0.45.
float LoveValue(const CouplePartner& a, const CouplePartner& b, uint32_t noteTotal) {
    return (PartnerValue(a, noteTotal) + PartnerValue(b, noteTotal)) * 0.5f;
}

// Both partners have to pass alone. The share of counts[3] may not exceed 10 percent, and the
// share of counts[0] and counts[1] is cut to a whole percent, so 919 of 1000 gives 91 and fails.
// An empty sum fails before it can divide.
bool LoveTestPassed(const CouplePartner& a, const CouplePartner& b) {
    for (const CouplePartner* p : {&a, &b}) {
        if (!p->present) return false;
        const uint32_t sum = p->counts[0] + p->counts[1] + p->counts[2] + p->counts[3];
        if (sum == 0 || p->score < 150) return false;
        if (static_cast<double>(p->counts[3]) / sum > 0.1) return false;
        const int good = static_cast<int>(static_cast<double>(p->counts[0] + p->counts[1]) / sum * 100.0);
        if (good < 92) return false;
    }
    return true;
}

// Wedding and record items are settled first and ignore v; the wedding wins over an item.
// Otherwise v and the song class pick the group: 0.85 gives 13 in class 1 but 14 in class 2, and
// 0.99 gives 14, 15 or 16 by class.
CoupleLoveChoice ChooseLove(float v, int songClass, int32_t recordItem, bool wedding) {
    CoupleLoveChoice c;
    if (recordItem != 0 || wedding) {
        c.shown = true;
        c.needsRest = true;
        if (wedding) c.group = 149;
        else if (recordItem == 100892) c.group = 38;
        else if (recordItem == 100893) {
            c.group = 39;
            c.lovePath = true;
        } else if (recordItem == 100894) c.group = 40;
        else c.group = 0;
        return c;
    }
    if (v <= 0.7f) return c;
    c.shown = true;
    const int cls = songClass < 0 || songClass > 2 ? 0 : songClass;
    if (v < 0.8f || (v < 0.9f && cls < 2)) {
        c.group = 13;
        c.fixedMotion = true;
    } else if (v < 0.9f) {
        c.group = 14;
    } else if (v < 0.98f) {
        c.group = cls == 2 ? 15 : 14;
    } else {
        c.group = 14 + cls;
        c.effect = cls == 2;
    }
    return c;
}

int HeartRow(float value) {
    const int lit = static_cast<int>(value * 100.0f * 0.21052632f);
    return std::clamp(lit, 0, ROW);
}

// The strict comparison leaves a tie with the lower place, so an equal sum does not displace the
// front couple. No couples give -1.
int Leader(const std::array<float, COUPLES>& sums, int count) {
    int best = -1;
    for (int c = 0; c < count && c < COUPLES; ++c)
        if (best < 0 || sums[static_cast<size_t>(c)] > sums[static_cast<size_t>(best)]) best = c;
    return best;
}

D3DXVECTOR3 PartnerPlace(int place, int partner) {
    if (place < 0 || place >= COUPLES || partner < 0 || partner > 1) return {0, 0, 0};
    return kCouplePlaces[place][partner];
}

D3DXVECTOR3 HeartPlace(int place) { return place < 0 || place >= COUPLES ? D3DXVECTOR3{0, 0, 0} : kCouplePlaces[place][2]; }

plat::D3DXVECTOR2 HeartSlotOffset(int slot) {
    if (slot < 0 || slot >= HEART_SLOTS) return {0, 0};
    return {kCoupleSlotOffsets[slot][0], kCoupleSlotOffsets[slot][1]};
}

// The first row that matches group and motion wins; without one, pos and yaw stay as they are.
// Relative rows add to pos, so the partner has to stand at its base place first: a second partner
// at x 20 with group 14, motion 1 ends at -20, and another call would shift it again.
void PoseOffset(int group, int motion, bool first, D3DXVECTOR3& pos, float& yaw) {
    struct Row {
        int group;
        int motion;  // -1 any
        bool absolute;
        float x, z, yaw;  // relative rows shift x only; a yaw of 0 with a relative row keeps the yaw
    };
    // {first partner}, {second partner}; a row of group 0 leaves the partner where it stands.
    static constexpr Row kFirst[] = {
        {14, 0, false, -15, 0, 0},       {15, 0, true, 13.551f, -1.137f, 0},   {15, 2, false, 3.5f, 0, 0},
        {16, 0, true, 11.786f, -4.643f, 0}, {16, 1, true, -12.651f, 1.307f, -90}, {16, 2, false, 5, 0, 0},
        {16, 3, false, 5, 0, 0},         {38, -1, true, -29.958f, -20, -90},    {149, -1, true, -29.958f, -20, -90},
        {39, -1, true, -28.406f, 30, -90}, {40, -1, true, -23.87f, -10, -90}};
    static constexpr Row kSecond[] = {
        {14, 0, false, -15, 0, 0},        {14, 1, false, -40, 0, 0},         {15, 0, true, -11.868f, -0.972f, 0},
        {15, 1, false, -40, 0, 0},        {15, 2, false, -3.5f, 0, 0},       {16, 0, true, -13.227f, 6.738f, 0},
        {16, 1, true, 13.604f, -1.298f, 90}, {16, 3, false, -35, 0, 0},     {38, -1, true, 4.5f, -20, 90},
        {149, -1, true, 4.5f, -20, 90},   {39, -1, true, 12.196f, 30, 90},   {40, -1, true, 10.663f, -10, 90}};
    const Row* begin = first ? std::begin(kFirst) : std::begin(kSecond);
    const Row* end = first ? std::end(kFirst) : std::end(kSecond);
    for (const Row* r = begin; r != end; ++r) {
        if (r->group != group || (r->motion >= 0 && r->motion != motion)) continue;
        if (r->absolute) {
            pos.x = r->x;
            pos.z = r->z;
            if (r->yaw != 0) yaw = r->yaw;
        } else {
            pos.x += r->x;
        }
        return;
    }
}

}  // namespace couple
