// The channel's room table: the order of the rooms, the list in parts, counts without a re-sort,
// damaged and out-of-range messages, the quick-enter search and the mode names.
#include "data/RoomList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MsgHelpers.h"
#include "RoomMsgWriter.h"
#include "data/RoomInfo.h"
#include "data/RoomSearch.h"

namespace {

// Flattens a view to its room numbers in view order, so one vector comparison checks both which
// rooms are listed and their order.
std::vector<int> AllNumbers(const CRoomTable& table) {
    std::vector<int> numbers;
    for (const RoomListRecord& r : table.AllView()) numbers.push_back(r.number);
    return numbers;
}

// This view yields pointers where AllView yields records, so each element is followed to reach its
// number.
std::vector<int> WaitingNumbers(const CRoomTable& table) {
    std::vector<int> numbers;
    for (const RoomListRecord* r : table.WaitingView()) numbers.push_back(r->number);
    return numbers;
}

// Runs one message through the table and returns what the table reports as changed. Clear leaves
// the payload in place: the handlers still read everything that was written before it.
CRoomTable::Change Feed(CRoomTable& table, plat::CMsg msg) {
    msg.Clear();
    return table.OnMessage(msg);
}

// Builds rooms that differ in number, kind, order value and state alone. Name and player counts
// are the same for each, so a difference in the resulting order can come only from the sort keys.
RoomListRecord Kinded(uint8_t number, uint8_t kind, uint32_t order, uint8_t state = RoomListRecord::WAITING) {
    RoomListRecord room = MakeRoom(number, "房间", state, 1, 6);
    room.kind = kind;
    room.orderValue = order;
    return room;
}

// The expected order follows from three groups. Kind 2 holds rooms 2, 6 and 3: order value 8 goes
// before 1, and the tie at 8 is settled by number. Kind 100 holds 4 (value 9) before 7 (value 5).
// The rest, 1, 5 and 9, go by number alone: room 5 stays behind room 1 in spite of its order value
// 99, and kind 1 is not set apart from kind 0.
TEST(RoomTable, KindTwoThenKindHundredByOrderValueThenByNumber) {
    CRoomTable table;
    const std::vector<RoomListRecord> rooms = {Kinded(1, 0, 0),    Kinded(7, 100, 5), Kinded(3, 2, 1),
                                               Kinded(4, 100, 9),  Kinded(2, 2, 8),   Kinded(5, 0, 99),
                                               Kinded(6, 2, 8),    Kinded(9, 1, 0, RoomListRecord::PLAYING)};
    EXPECT_EQ(Feed(table, RoomListMsg(rooms, false)), CRoomTable::Change::REDRAW);
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{2, 6, 3, 4, 7, 1, 5, 9}));
    // The playing room is in the all-rooms view only.
    EXPECT_EQ(WaitingNumbers(table), (std::vector<int>{2, 6, 3, 4, 7, 1, 5}));
    EXPECT_TRUE(table.IsListComplete());
    // A room whose order value comes to equal others' stays behind them, whatever its number.
    EXPECT_EQ(Feed(table, RoomRecordMsg(2020, Kinded(3, 2, 8))), CRoomTable::Change::REDRAW);
    // Room 3 now ties with 2 and 6 at order value 8 but keeps its place. A fresh sort with the
    // number as tie-break would give 2, 3, 6, so an update must not be replaced by a full sort of
    // the list.
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{2, 6, 3, 4, 7, 1, 5, 9}));
    // Order value 10 beats room 4's 9, so room 7 moves ahead of it.
    EXPECT_EQ(Feed(table, RoomRecordMsg(2020, Kinded(7, 100, 10))), CRoomTable::Change::REDRAW);
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{2, 6, 3, 7, 4, 1, 5, 9}));
    // Falling from 10 to 9 makes room 7 equal to room 4. It stays in front although its number is
    // higher: a tie reached by an update leaves the places as they are.
    EXPECT_EQ(Feed(table, RoomRecordMsg(2020, Kinded(7, 100, 9))), CRoomTable::Change::REDRAW);
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{2, 6, 3, 7, 4, 1, 5, 9}));
}

TEST(RoomTable, AListInPartsIsDrawnOnlyWithItsLastPart) {
    CRoomTable table;
    EXPECT_EQ(Feed(table, RoomListMsg({MakeRoom(10, "甲", 1, 2, 6), MakeRoom(3, "乙", 1, 1, 6)}, true)),
              CRoomTable::Change::STORED);
    EXPECT_FALSE(table.IsListComplete());
    // The views stay empty between parts, so nothing half loaded can be shown.
    EXPECT_EQ(table.ViewSize(true), 0);
    // The slots, however, are filled at once: a lookup by number already finds a room that no view
    // lists yet.
    EXPECT_STREQ(table.FindSlot(10)->name, "甲");
    EXPECT_EQ(Feed(table, RoomListMsg({MakeRoom(5, "丙", 2, 6, 6)}, false)), CRoomTable::Change::REDRAW);
    EXPECT_TRUE(table.IsListComplete());
    // The last part sorts the rooms of both parts together: 10 and 3 came first, 5 later, and the
    // result is 3, 5, 10.
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{3, 5, 10}));
    EXPECT_EQ(WaitingNumbers(table), (std::vector<int>{3, 10}));
}

TEST(RoomTable, CountsChangeWithoutASortAndRemovalsLeaveBothViews) {
    CRoomTable table;
    Feed(table, RoomListMsg({Kinded(1, 0, 0), Kinded(2, 0, 0), Kinded(3, 0, 0)}, false));
    // A kind change sorts again; 2009 only counts.
    plat::CMsg kind(2079);
    // The payload is the room number and then its new kind. Room 3 becomes kind 2 and so passes
    // rooms 1 and 2, which are kind 0.
    CMsgWriteU8(kind, 3);
    CMsgWriteU8(kind, 2);
    EXPECT_EQ(Feed(table, kind), CRoomTable::Change::REDRAW);
    EXPECT_EQ(WaitingNumbers(table), (std::vector<int>{3, 1, 2}));
    // FindSlot gives write access to the stored record, and the table does not notice the change.
    // If the next message sorted, room 1 would tie with room 3 on kind and order value, win by
    // number, and the order would be 1, 3, 2.
    table.FindSlot(1)->kind = 2;  // a change the table has not sorted in
    EXPECT_EQ(Feed(table, RoomStateMsg(2, 5, 3, 6)), CRoomTable::Change::REDRAW);
    EXPECT_EQ(WaitingNumbers(table), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(table.FindSlot(2)->players, 5);
    EXPECT_EQ(table.FindSlot(2)->malePlayers, 3);
    // A removal has its own result, and the caller fetches the number with RemovedNumber
    // afterwards.
    EXPECT_EQ(Feed(table, RoomRemoveMsg(1)), CRoomTable::Change::REMOVED);
    EXPECT_EQ(table.RemovedNumber(), 1);
    EXPECT_EQ(WaitingNumbers(table), (std::vector<int>{3, 2}));
    EXPECT_EQ(AllNumbers(table), (std::vector<int>{3, 2}));
    // The slot of a removed room can still be looked up. Callers have to test its state for
    // NO_ROOM, since the pointer alone does not tell whether a room exists.
    EXPECT_EQ(table.FindSlot(1)->state, RoomListRecord::NO_ROOM);
}

TEST(RoomTable, DamagedOrOutOfRangeMessagesChangeNothing) {
    CRoomTable table;
    Feed(table, RoomListMsg({MakeRoom(4, "原名", 1, 1, 6)}, false));
    // A count that runs past the bytes drops the whole part, also the records before the cut.
    plat::CMsg longCount(2003);
    // Announces three records, but only one follows.
    CMsgWriteU32(longCount, 3);
    CMsgWriteU8(longCount, 0);
    WriteRoomRecord(longCount, MakeRoom(4, "新名", 1, 2, 6));
    EXPECT_EQ(Feed(table, longCount), CRoomTable::Change::NONE);
    // The one record was complete and named a known room, yet the old name stands. A part
    // therefore has to be read to its end before any slot is written.
    EXPECT_STREQ(table.FindSlot(4)->name, "原名");
    // Room numbers past the 200 slots.
    EXPECT_EQ(Feed(table, RoomRecordMsg(2006, MakeRoom(200, "外", 1, 1, 6))), CRoomTable::Change::NONE);
    // Room numbers travel as one byte, so 200 to 255 can arrive although the last slot is 199.
    // Each handler needs its own range check.
    EXPECT_EQ(Feed(table, RoomStateMsg(250, 1, 1, 1)), CRoomTable::Change::NONE);
    EXPECT_EQ(Feed(table, RoomRemoveMsg(255)), CRoomTable::Change::NONE);
    plat::CMsg shortState(2009);
    // The message ends after two bytes. The 9 must not reach the record, whose player count is
    // still 1 below.
    CMsgWriteU8(shortState, 4);
    CMsgWriteU8(shortState, 9);
    EXPECT_EQ(Feed(table, shortState), CRoomTable::Change::NONE);
    EXPECT_EQ(table.FindSlot(4)->players, 1);
    EXPECT_EQ(table.ViewSize(true), 1);
    // A name longer than its field is cut on a character boundary: 13 letters and six
    // two-byte characters leave room for 13 + 5 * 2 = 23 bytes of the 24.
    plat::CMsg named(2006);
    CMsgWriteU8(named, 6);
    CMsgWriteU8(named, 1);
    // The text is 13 + 6 * 2 = 25 bytes. The expected cut relies on literals with two bytes per
    // character; with three bytes each, only 13 + 3 * 3 = 22 would fit and the test would fail.
    named << (std::string(13, 'a') + "舞舞舞舞舞舞");
    for (int i = 0; i < 5; ++i) CMsgWriteU8(named, 0);  // kind, order value
    for (int i = 0; i < 5; ++i) CMsgWriteU8(named, 0);  // password, device, special, mode, sub-mode
    CMsgWriteU8(named, 1);
    CMsgWriteU8(named, 0);
    CMsgWriteU8(named, 6);
    CMsgWriteU32(named, 0);
    CMsgWriteU8(named, 0);
    CMsgWriteU8(named, 0);
    // An overlong name is shortened and the record accepted, unlike a message that is too short,
    // which is dropped.
    EXPECT_EQ(Feed(table, named), CRoomTable::Change::REDRAW);
    EXPECT_EQ(std::string(table.FindSlot(6)->name), std::string(13, 'a') + "舞舞舞舞舞");
}

TEST(RoomTable, NamesPassTheFilterInEveryRecordMessage) {
    // The filter replaces a text only when it equals the bad word as a whole and returns anything
    // else unchanged.
    CRoomTable table([](const std::string& text) { return text == "坏词" ? std::string("**") : text; });
    Feed(table, RoomListMsg({MakeRoom(1, "坏词", 1, 1, 6)}, false));
    EXPECT_STREQ(table.FindSlot(1)->name, "**");
    // Room 2 is not in the table yet, so message 2020 also adds rooms, besides updating them as in
    // the sort test.
    Feed(table, RoomRecordMsg(2020, MakeRoom(2, "坏词", 1, 1, 6)));
    EXPECT_STREQ(table.FindSlot(2)->name, "**");
    plat::CMsg settings(2077);
    CMsgWriteU8(settings, 1);
    settings << std::string("坏词");
    // These zeros fill the fields between the two names. Their sizes must match the reader, or the
    // second name would be read from the wrong place.
    for (int i = 0; i < 4; ++i) CMsgWriteU8(settings, 0);
    CMsgWriteU32(settings, 0);
    CMsgWriteU8(settings, 0);
    settings << std::string("坏词");
    EXPECT_EQ(Feed(table, settings), CRoomTable::Change::REDRAW);
    EXPECT_STREQ(table.FindSlot(1)->name, "**");
    EXPECT_STREQ(table.FindSlot(1)->secondName, "**");
}

struct QuickCase {
    const char* what;
    // Filled by position in the cases below: mode or a special code such as 250, sub-mode, room
    // category, and a further value.
    QuickEnterChoice choice;
    int ownLevel;
    int expected;  // room number, -1 none
};

TEST(RoomSearch, CategoriesTakeTheFirstFittingWaitingRoom) {
    CRoomTable table;
    RoomListRecord full = MakeRoom(1, "满", 1, 6, 6);
    RoomListRecord locked = MakeRoom(2, "锁", 1, 1, 6);
    locked.password = 1;
    RoomListRecord plain = MakeRoom(3, "普通", 1, 1, 6);
    // Full on purpose, like the colour room below: these two show when a category accepts a room
    // without free places.
    RoomListRecord sky = MakeRoom(4, "天舞", 1, 6, 6);
    sky.specialMode = 1;
    RoomListRecord hunt = MakeRoom(5, "狩猎", 1, 2, 6);
    hunt.specialMode = 2;
    hunt.mode = 3;
    RoomListRecord colour = MakeRoom(6, "炫彩", 1, 6, 6);
    colour.specialMode = 3;
    // The rooms have equal sort keys, so the search meets them in number order, 1 to 6.
    Feed(table, RoomListMsg({full, locked, plain, sky, hunt, colour}, false));
    // The cases depend on the order of the rooms: a lower number wins whenever two rooms fit. Code
    // 255 passes room 1 (6 of 6) and room 2 (password) and lands on 3, while 254 stops at room 1.
    // Levels 10 and 9 check both sides of the sky-dance limit.
    const QuickCase cases[] = {
        {"any room skips full and locked rooms", {255, 0, 0, 0}, 1, 3},
        {"254 takes the first plain room at once, full or not", {254, 0, 0, 0}, 1, 1},
        {"same mode, plain special mode", {0, 0, 0, 0}, 1, 3},
        {"251 with level 10 takes the full sky-dance room at once", {251, 0, 1, 1}, 10, 4},
        {"a sky-dance room wants level 10", {251, 0, 1, 1}, 9, -1},
        {"250 in the hunt category takes any open room, the hunt room not first", {250, 0, 2, 2}, 1, 3},
        {"same mode and sub-mode in the hunt category", {3, 0, 2, 0}, 1, 5},
        {"a full colour room is taken at once with value 4", {7, 0, 3, 4}, 1, 6},
        {"a full colour room is no candidate", {0, 0, 3, 0}, 1, -1},
        {"an unknown category takes the first waiting room", {9, 9, 9, 9}, 1, 1},
    };
    for (const QuickCase& c : cases) {
        const QuickEnterResult result = FindQuickEnterRoom(table, c.choice, c.ownLevel, {});
        // A search without a match returns a null room, which is mapped to -1 so that it can stand
        // in the table of cases.
        EXPECT_EQ(result.room ? result.room->number : -1, c.expected) << c.what;
    }
    // Past the plain rooms, the hunt room is taken.
    const QuickEnterResult pastPlain = FindQuickEnterRoom(table, {250, 0, 2, 2}, 1, {1, 2, 3});
    // ASSERT ends the test here on null; EXPECT would go on and dereference it.
    ASSERT_NE(pastPlain.room, nullptr);
    EXPECT_EQ(pastPlain.room->number, 5);
    // Rooms that refused are not tried again.
    const QuickEnterResult next = FindQuickEnterRoom(table, {254, 0, 0, 0}, 1, {1, 2});
    ASSERT_NE(next.room, nullptr);
    EXPECT_EQ(next.room->number, 3);
}

TEST(RoomModeName, EveryRowOfTheTable) {
    struct Case {
        uint8_t special, mode, subMode, level;
        // Matters for mode 2, where it separates the two names.
        bool tilt;
        const char* name;
    };
    // Special modes 1 to 4 decide the name before the mode does: {2, 5} gives the hunt name, not
    // that of mode 5. Special mode 5 falls through to the mode. In mode 0 an unknown sub-mode such
    // as 9 gets the normal name, while the modes 10 and 200 give an empty string.
    const Case cases[] = {
        {1, 0, 0, 0, false, "天舞模式"},     {2, 5, 0, 0, false, "怪物狩猎"},    {3, 0, 0, 0, false, "炫彩模式"},
        {4, 0, 0, 0, false, "浪漫婚礼"},     {0, 0, 1, 0, false, "倾斜模式"},    {0, 0, 2, 0, false, "反键模式"},
        {0, 0, 3, 2, false, "灿舞模式(高级)"}, {0, 0, 3, 0, false, "灿舞模式(普通)"}, {0, 0, 4, 0, false, "激鼓模式普通版"},
        {0, 0, 5, 0, false, "六键模式"},     {0, 0, 0, 0, false, "普通模式"},    {0, 0, 9, 0, false, "普通模式"},
        {5, 1, 0, 0, false, "男女PK模式"},   {0, 2, 0, 0, true, "倾斜情侣模式"}, {0, 2, 0, 0, false, "搭档模式"},
        {0, 3, 0, 0, false, "倾斜模式"},     {0, 4, 0, 0, false, "ShowTime"},    {0, 4, 1, 0, false, "倾斜ShowTime"},
        {0, 4, 2, 0, false, "反键模式"},     {0, 5, 0, 0, false, "激战模式"},    {0, 6, 0, 0, false, "宠舞模式"},
        {0, 7, 0, 0, false, "家族徽章战"},   {0, 8, 0, 0, false, "宝石对战模式"}, {0, 9, 0, 0, false, "天使认证"},
        {0, 11, 0, 0, false, "自由模式"},    {0, 10, 0, 0, false, ""},           {0, 200, 0, 0, false, ""},
    };
    // The numbers are printed through int because a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(CRoomInfo::GetModeName(c.special, c.mode, c.subMode, c.level, c.tilt), c.name)
            << int(c.special) << "/" << int(c.mode) << "/" << int(c.subMode);
}

}  // namespace
