// The waiting room's rules for its characters: the outfit update (3024) with the flags, slots,
// halo and idle group it leaves; the idle chains of the seats and the pet show; the half-size
// drawing; the name tags' visibility and order; the own watcher's stage bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "state/room/RoomAvatarRules.h"

namespace {

// Marks a slot with nothing worn. The cases compare against the record's own constant, so an empty
// slot here is exactly what the update leaves behind.
constexpr int32_t kNone = CPlayerInfo::EMPTY_ID;

// Dress kinds of the items the cases wear (the remainder picks the slot).
int32_t RulesPartType(int32_t id) {
    // Kinds 63 and 163 both end up in slot 16 in the cases below, while kinds 0, 4, 8 and 12 go to
    // the slot of the same number.
    static const std::map<int32_t, int32_t> kinds = {
        {16569, 4},  {17379, 8},  {17592, 8},  {21042, 4},  {16419, 63}, {25085, 63},
        {23085, 63}, {22434, 8},  {28355, 163}, {20752, 12}, {900101, 0}, {31653, 8},
    };
    const auto it = kinds.find(id);
    // An id missing from the table gets kind 99, which belongs to no slot. The 777777 case further
    // down relies on this.
    return it == kinds.end() ? 99 : it->second;
}

// Builds the message in the order the reader takes it: place first, then the fixed values, then
// the item count and the ids. The fixed values all differ, so a mixed-up field shows in the test
// of stored values. A negative count means the real number of ids; any other value is sent as
// given, which lets a case announce more items than it carries.
plat::CMsg RulesUpdate(uint8_t place, const std::vector<int32_t>& ids, int32_t aura = 0, int32_t count = -1) {
    plat::CMsg msg(3024);
    msg << place << uint8_t{2} << uint8_t{7} << int32_t{11} << int32_t{101001} << int32_t{13} << aura
        << (count < 0 ? static_cast<int32_t>(ids.size()) : count);
    for (int32_t id : ids) msg << id;
    return msg;
}

class RoomAvatarRulesTest : public ::testing::Test {
protected:
    // Only place 2 has a record. The room points at the fixture's own record, so a change made
    // through either one is seen by both.
    RoomAvatarRulesTest() {
        record.gender = 1;
        record.level = 10;
        record.baseParts[4] = 900005;
        room.seatPlayers[2] = &record;
    }
    CPlayerInfo& Record() { return *room.seatPlayers[2]; }
    // Works on a copy, because reading needs a message that can be changed and the sent one is
    // const. It is true only if the update is accepted and names place 2, so a refusal and a wrong
    // place both count as false.
    bool Read(const plat::CMsg& sent) {
        plat::CMsg msg = sent;
        msg.Clear();
        uint8_t place = 0;
        return room_avatar::ReadAvatarUpdate(msg, room, RulesPartType, place) && place == 2;
    }
    // Takes the same path as the actor: the record's flags are copied into a zeroed array in the
    // actor's own order, and the idle group is chosen from that array, not from the record.
    int GroupAfterUpdate() {
        uint8_t flags[actor_motion::kRideFlags] = {};
        room_avatar::CopyFlagsToActor(Record(), flags);
        return room_avatar::IdleGroupAfterUpdate(flags);
    }
    CPlayerInfo record;
    CRoomInfo room;
};

// All cases run on one record in turn, so each update must also wipe the flags and slots left by
// the case before it.
TEST_F(RoomAvatarRulesTest, AnUpdateLeavesFlagsSlotsHaloAndIdleGroup) {
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        // 65535 stands for a level that never arrived. It must not count as a high level, so that
        // row expects no halo where level 196 gives halo 16.
        uint16_t level;
        int32_t aura;
        // Must be listed in ascending order, since the loop below gathers the set flags by rising
        // index and compares whole vectors.
        std::vector<int> flags;  // the flags set afterwards
        int slot4, slot8, slot16;
        int halo;
        // True when a halo item is worn, even where the kind matches the level rule: 25085 gives
        // kind 22 at level 10 but 16 at level 200, and both rows expect true.
        bool haloByItem;
        int group;
    };
    // Item order matters in the first row: 16569 takes slot 4, then 17379 takes slot 8, puts
    // 900005 back into slot 4 and leaves flag 9 without flag 7, so the group is 46 instead of 21.
    const Case cases[] = {
        {"held item then cloud: outfit back, held off", {16569, 17379}, 10, 0, {9}, 900005, 17379, kNone, -1, false, 46},
        {"held item alone", {16569}, 10, 0, {7}, 16569, kNone, kNone, -1, false, 21},
        {"feet only", {17592}, 10, 0, {8}, 900005, 17592, kNone, -1, false, 48},
        {"high level, no halo item", {}, 196, 0, {}, 900005, kNone, kNone, 16, false, 21},
        {"level not received", {}, 65535, 0, {}, 900005, kNone, kNone, -1, false, 21},
        {"aura without halo item", {22434}, 200, 101258, {11}, 900005, 22434, kNone, 25, false, 50},
        {"halo item after the level rule", {25085}, 200, 0, {}, 900005, kNone, 25085, 16, true, 21},
        {"halo item below the level", {25085}, 10, 0, {}, 900005, kNone, 25085, 22, true, 21},
        {"wing halo before the aura", {16419}, 10, 101245, {}, 900005, kNone, 16419, 6, true, 21},
        {"aura before a later halo", {23085}, 10, 101249, {}, 900005, kNone, 23085, 18, true, 21},
        {"outfit halo", {21042}, 10, 0, {}, 21042, kNone, kNone, 13, true, 21},
        {"flag 13 item in slot 63-kind 163", {28355, 20752}, 10, 0, {3, 13}, 900005, kNone, 28355, -1, false, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is not part of the update, so it has to be set on the record before the halo
        // is chosen.
        Record().level = c.level;
        Record().itemFlags[6] = 1;  // never cleared by an update
        ASSERT_TRUE(Read(RulesUpdate(2, c.ids, c.aura)));
        std::vector<int> set;
        // Flag 6 is left out here because it is set by hand above and checked by itself below.
        for (int f = 0; f < CPlayerInfo::ITEM_FLAGS; ++f)
            if (f != 6 && Record().itemFlags[f]) set.push_back(f);
        EXPECT_EQ(set, c.flags);
        EXPECT_EQ(Record().itemFlags[6], 1);
        EXPECT_EQ(Record().wornItems[4], c.slot4);
        EXPECT_EQ(Record().wornItems[8], c.slot8);
        EXPECT_EQ(Record().wornItems[16], c.slot16);
        const room_avatar::HaloChoice halo = room_avatar::ChooseHalo(Record());
        EXPECT_EQ(halo.kind, c.halo);
        EXPECT_EQ(halo.byItem, c.haloByItem);
        EXPECT_EQ(GroupAfterUpdate(), c.group);
    }
}

TEST_F(RoomAvatarRulesTest, AnUpdateStoresItsValuesAndFillsTheDefaultBody) {
    // Filled beforehand so that an update with no items has something to clear; slot 12 must be
    // empty afterwards.
    Record().wornItems[12] = 20752;
    ASSERT_TRUE(Read(RulesUpdate(2, {}, 77)));
    EXPECT_EQ(Record().skinTone, 2);
    EXPECT_EQ(Record().avatarByte, 7);
    EXPECT_EQ(Record().avatarValueA, 11);
    EXPECT_EQ(Record().iconItemId, 101001);
    EXPECT_EQ(Record().avatarValueB, 13);
    EXPECT_EQ(Record().auraValue, 77);
    // The first six slots are body parts and never stay empty, while the slots from 6 on are
    // emptied when nothing is worn there.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(Record().wornItems[s], s == 4 ? 900005 : 900001 + s) << s;
    for (int s = 6; s < CPlayerInfo::PART_SLOTS; ++s) EXPECT_EQ(Record().wornItems[s], kNone) << s;
}

TEST_F(RoomAvatarRulesTest, BadUpdatesAreIgnoredOrBounded) {
    // The updates below carry skin tone 2 or 1, so a 5 that survives proves that a refused update
    // wrote nothing, not even its first values.
    Record().skinTone = 5;
    EXPECT_FALSE(Read(RulesUpdate(16, {17379})));
    EXPECT_FALSE(Read(RulesUpdate(3, {17379})));  // no record there
    plat::CMsg cut(3024);
    cut << uint8_t{2} << uint8_t{1};
    EXPECT_FALSE(Read(cut));
    EXPECT_EQ(Record().skinTone, 5);
    // A count beyond the bytes is a damaged update: the record keeps its outfit.
    Record().wornItems[8] = 17379;
    // Three ids are sent, so 4 is one too many and 100000 is far beyond the bytes. Both must be
    // refused before the outfit is touched.
    for (int32_t count : {4, 100000}) {
        EXPECT_FALSE(Read(RulesUpdate(2, {17379, 31653, 17592}, 0, count))) << count;
        EXPECT_EQ(Record().wornItems[8], 17379) << count;
        EXPECT_EQ(Record().skinTone, 5) << count;
    }
    // An item of no slot only sets its flags.
    ASSERT_TRUE(Read(RulesUpdate(2, {17379, 31653, 17592})));
    // All three items are of kind 8, so the last one keeps the slot, yet the flags of the replaced
    // ones remain set.
    EXPECT_EQ(Record().wornItems[8], 17592);
    EXPECT_EQ(Record().itemFlags[9], 1);
    EXPECT_EQ(Record().itemFlags[16], 1);
    ASSERT_TRUE(Read(RulesUpdate(2, {777777})));
    EXPECT_EQ(std::count(std::begin(Record().wornItems) + 6, std::end(Record().wornItems), kNone), 15);
}

TEST(RoomAvatarChains, SeatAndPetShowChainsDifferWhereTheyShould) {
    CPlayerInfo record;
    uint8_t actor[actor_motion::kRideFlags] = {};
    // Clears all flags first, so each call stands alone. Form 255 means no transformation.
    auto seat = [&](std::initializer_list<int> flags, uint8_t form = 255) {
        std::fill(std::begin(record.itemFlags), std::end(record.itemFlags), 0);
        for (int f : flags) record.itemFlags[f] = 1;
        record.transformKind = form;
        return room_avatar::SeatIdleGroup(record);
    };
    EXPECT_EQ(seat({0}), 45);
    // A held item (flag 7) cancels the costume group 45, but flag 9 in the next line still wins
    // over both.
    EXPECT_EQ(seat({0, 7}), 0);
    EXPECT_EQ(seat({0, 7, 9}), 46);
    EXPECT_EQ(seat({8}), 48);
    EXPECT_EQ(seat({2, 3}), 105);
    EXPECT_EQ(seat({30}), 54);
    // A form is looked at before the flags: with flag 0 set, form 1 gives 17 and form 3 gives 0
    // instead of 45.
    EXPECT_EQ(seat({0}, 1), 17);
    EXPECT_EQ(seat({0}, 3), 0);
    // The pet show reads the actor's own flags: costume 45 even beside a held item, feet as wings.
    actor[0] = 1;
    EXPECT_EQ(room_avatar::PetShowGroup(actor), 45);
    actor[0] = 0;
    // The actor keeps its flags in another order than the record, so flag 8 sits at index 25. The
    // seat chain answers 48 for the same flag.
    actor[25] = 1;  // flag 8
    EXPECT_EQ(room_avatar::PetShowGroup(actor), 46);
    actor[25] = 0;
    EXPECT_EQ(room_avatar::PetShowGroup(actor), 0);
    // The restore chain puts flag 8 before flag 11.
    std::fill(std::begin(record.itemFlags), std::end(record.itemFlags), 0);
    record.itemFlags[8] = record.itemFlags[11] = 1;
    EXPECT_EQ(room_avatar::RestoreIdleGroup(record), 48);
    record.itemFlags[8] = 0;
    EXPECT_EQ(room_avatar::RestoreIdleGroup(record), 50);
}

TEST(RoomAvatarSize, HalfSizeOnlyOnFreePlaySeats) {
    struct Case {
        int place;
        int32_t half;
        bool posed, running, special, linked, full;
        bool change;
        float scale, speed;
    };
    // Half size on place 0 halves the scale and doubles the speed, from 0.03 to 0.06. Place 6
    // stays at full size despite the setting. While running, the size is left alone unless the
    // special case applies, and a linked character is not changed either.
    const Case cases[] = {
        {0, 1, false, false, false, false, false, true, 0.5f, 0.06f},
        {6, 1, false, false, false, false, false, true, 1.0f, 0.03f},
        {1, 0, false, false, false, false, false, true, 1.0f, 0.03f},
        {2, 1, true, false, false, false, false, true, 1.0f, 0.03f},
        {3, 1, false, true, true, false, false, true, 1.0f, 0.03f},
        {3, 1, false, true, false, false, false, false, 0, 0},
        {4, 1, false, false, false, true, false, false, 0, 0},
        {5, 1, false, false, false, false, true, true, 1.0f, 0.03f},
    };
    for (const Case& c : cases) {
        const room_avatar::SizeChoice s =
            room_avatar::ChooseSize(c.place, c.half, c.posed, c.running, c.special, c.linked, c.full);
        EXPECT_EQ(s.change, c.change) << c.place;
        // Without a change the scale and speed carry no meaning, so they are not compared.
        if (!c.change) continue;
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.place;
        EXPECT_FLOAT_EQ(s.speed, c.speed) << c.place;
    }
}

TEST(RoomAvatarTags, VisibleFromThirtyFiveUnitsAndSortedFarFirst) {
    // The difference of the two values decides: -205 minus -240 is exactly 35 and still visible,
    // while 34.9 is not.
    EXPECT_TRUE(room_avatar::NameTagVisible(-205.0f, -240.0f));
    EXPECT_FALSE(room_avatar::NameTagVisible(-205.1f, -240.0f));
    EXPECT_TRUE(room_avatar::NameTagVisible(35.0f, 0.0f));
    EXPECT_FALSE(room_avatar::NameTagVisible(34.9f, 0.0f));

    uint8_t order[16];
    // The sort rearranges an existing order in place, so it has to start from one that holds each
    // place once.
    std::iota(std::begin(order), std::end(order), 0);
    bool has[16] = {};
    float depth[16] = {};
    for (int p : {1, 4, 7, 9}) has[p] = true;
    depth[1] = 0.2f;
    depth[4] = 0.9f;
    depth[7] = 0.5f;
    depth[9] = 0.5f;
    room_avatar::SortNameTagOrder(order, has, depth);
    const std::vector<int> got(std::begin(order), std::end(order));
    // Places without a tag come first in their old order, then the tagged ones from the greatest
    // depth down. Places 7 and 9 share 0.5 and keep their order.
    const std::vector<int> expected = {0, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14, 15, 4, 7, 9, 1};
    EXPECT_EQ(got, expected);
    // A sorted order stays as it is; a change of depth moves only that place.
    room_avatar::SortNameTagOrder(order, has, depth);
    EXPECT_EQ(std::vector<int>(std::begin(order), std::end(order)), expected);
    depth[1] = 1.0f;
    room_avatar::SortNameTagOrder(order, has, depth);
    // Twelve places have no tag, so the tagged ones start at index 12. Place 1 now has the
    // greatest depth and moves ahead of 4, 7 and 9.
    EXPECT_EQ(std::vector<int>(std::begin(order) + 12, std::end(order)), (std::vector<int>{1, 4, 7, 9}));
}

TEST(RoomAvatarStage, TheOwnWatcherStaysOnTheStage) {
    struct Case {
        float x, z, ex, ez;
    };
    // The expected points give x from -340 to 150 and z from -50 to 230. Each axis is limited by
    // itself, a point on the edge stays put, and the height is not touched.
    for (const Case& c : {Case{200, 0, 150, 0}, Case{150, 230, 150, 230}, Case{-400, -60, -340, -50},
                          Case{0, 300, 0, 230}, Case{-10, 10, -10, 10}}) {
        plat::D3DXVECTOR3 p(c.x, 7, c.z);
        room_avatar::ClampToStage(p);
        EXPECT_FLOAT_EQ(p.x, c.ex);
        EXPECT_FLOAT_EQ(p.y, 7);
        EXPECT_FLOAT_EQ(p.z, c.ez);
    }
    EXPECT_EQ(room_avatar::WingParticleRate(17379), 10);
    EXPECT_EQ(room_avatar::WingParticleRate(21744), 20);
    // The rate hangs on the exact item: 17381 gives no particles although its id is close to
    // 17379.
    EXPECT_EQ(room_avatar::WingParticleRate(17381), 0);
}

}  // namespace
