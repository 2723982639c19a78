// The song result (4018) in its four forms: golden messages to records, the display orders of
// teams, free mode and PK sides, what a record shows in a row, and messages dropped whole.
#include <gtest/gtest.h>

#include "MsgHelpers.h"
#include "ResultMsgWriter.h"
#include "data/PlayerInfo.h"
#include "dialog/result/ResultRow.h"
#include "state/play/GameplaySongResult.h"

namespace {

// Checks the song result on its way from message bytes to the row a player sees. Blocks built by
// SrBlock are written in one of the forms, rewound and read back with a layout that has to
// describe the same form. The later tests build records by hand and pass them through the display
// orders, the merging of the own player's pet, hunt and angel totals, and the conversion to a row.
// Those merging steps change the record, and the hunt and badge ones the player as well.
SongResultBlock SrBlock(uint8_t seat, int32_t score, uint8_t rank) {
    SongResultBlock b;
    b.seat = seat;
    b.perfect = 100u + seat;
    b.cool = 10;
    b.bad = 2;
    b.miss = 1;
    b.bestCombo = 90;
    b.score = score;
    b.rank = rank;
    b.experience = 700;
    b.coins = 30;
    b.levelsGained = seat == 0 ? 1 : 0;
    b.good = 5;
    b.checkpoints[3] = 9;
    b.monsterValue = 44;
    b.monsterByte = 1;
    b.angelGain = 3;
    b.partnerWord = 0x1234;
    b.challengeByte = 7;
    b.petValue1 = 11;
    b.petByte2 = 2;
    return b;
}

// Clear moves the reading position back to the start and keeps the payload, which is why
// GetRemaining counts the whole body afterwards.
plat::CMsg SrRewound(plat::CMsg msg) {
    msg.Clear();
    return msg;
}

// Joins the seats into one string, so an order can be compared at a glance. This stays unambiguous
// only while seats have one digit.
std::string SrSeats(const std::vector<SongResultRecord>& records) {
    std::string text;
    for (const SongResultRecord& r : records) text += std::to_string(r.seat);
    return text;
}

}  // namespace

TEST(GameplaySongResult, EachFormReadsItsBlocksWhole) {
    struct Case {
        const char* what;
        SongResultForm form;
        size_t bytesPerBlock;
    };
    SongResultForm plain, freeMode, pet, item, showTime, moveUp, monster, angelRoom, pk, couple;
    freeMode.playMode = 11;
    pet.playMode = 6;
    item.playMode = 5;
    showTime.subMode = 1;
    moveUp.keyType = 3;
    monster.roomType = 2;
    angelRoom.roomType = 1;
    angelRoom.partnerGame = true;
    pk.playMode = 1;
    pk.partnerGame = true;  // the PK form has no partner word
    couple.playMode = 2;
    couple.partnerGame = true;
    // The block's bytes pin the optional fields each form carries.
    const Case cases[] = {
        {"plain", plain, 59},       {"free mode", freeMode, 67}, {"pet", pet, 59},      {"item", item, 61},
        {"show-time", showTime, 68}, {"move-up", moveUp, 79},     {"monster", monster, 64}, {"angel room", angelRoom, 65},
        {"pk", pk, 60},             {"couple", couple, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SongResultBlock> blocks = {SrBlock(0, 900, 1), SrBlock(3, 500, 2)};
        plat::CMsg msg = SrRewound(WriteSongResult(c.form, blocks, 0xAABBCCDDu, 4));
        const bool normal = c.form.playMode != 1 && c.form.playMode != 2;
        // Four bytes of count, the two blocks, then five bytes for the tail and the result code,
        // and one spare byte outside modes 1 and 2. Plain: 4 + 2 * 59 + 5 + 1 = 128; PK: 4 + 2 *
        // 60 + 5 = 129.
        EXPECT_EQ(msg.GetRemaining(), 4 + 2 * c.bytesPerBlock + 5 + (normal ? 1 : 0));
        // The reader learns the form from the layout, so these five fields must equal those the
        // message was written with. With another block length the second block would be read from
        // the wrong place.
        SongResultLayout layout;
        layout.playMode = c.form.playMode;
        layout.keyType = c.form.keyType;
        layout.subMode = c.form.subMode;
        layout.roomType = c.form.roomType;
        layout.partnerGame = c.form.partnerGame;
        SongResultMessage out;
        ASSERT_TRUE(ReadSongResult(msg, layout, out));
        EXPECT_EQ(msg.GetRemaining(), normal ? 1u : 0u);  // the spare byte
        EXPECT_EQ(out.count, 2u);
        ASSERT_EQ(out.records.size(), 2u);
        EXPECT_EQ(out.tail, 0xAABBCCDDu);
        EXPECT_EQ(out.resultCode, 4);
        // The second record is the one checked, because it comes out right only if the first block
        // was read to its exact length.
        const SongResultRecord& r = out.records[1];
        EXPECT_EQ(r.seat, 3);
        EXPECT_EQ(r.perfect, 103u);
        EXPECT_EQ(r.score, 500);
        EXPECT_EQ(r.rank, 2);
        // The pet block is as long as the plain one, 59 bytes, so the size check cannot tell them
        // apart; the pet's own byte does.
        if (c.form.playMode == 6) {
            EXPECT_EQ(r.petByte2, 2);
        } else {
            EXPECT_EQ(r.experience, 700u);
        }
        // SrBlock fills the optional fields whatever the form, so a zero here means that the form
        // did not carry the field, not that the input was zero.
        EXPECT_EQ(r.good, c.form.keyType == 3 ? 5u : 0u);
        EXPECT_EQ(r.checkpoints[3], c.form.keyType == 3 ? 9u : 0u);
        EXPECT_EQ(r.monsterFlag, c.form.roomType == 2 ? 1 : 0);
        EXPECT_EQ(r.partnerWord, c.form.partnerGame && c.form.playMode != 1 ? 0x1234 : 0);
        EXPECT_EQ(r.challengeByte, normal ? 0 : 7);
    }
}

TEST(GameplaySongResult, ThePlayModeNineFormIsOneBlockOfItsOwn) {
    plat::CMsg msg(4018);
    // The leading number is kept as the count but does not size the records: 6 goes in and one
    // record comes out.
    CMsgWriteU32(msg, 6);
    CMsgWriteU8(msg, 2);
    CMsgWriteU8(msg, 1);
    // The last two of these six values arrive as the best combo, 44, and the score, 12345.
    for (uint32_t v : {50u, 4u, 3u, 2u, 44u, 12345u}) CMsgWriteU32(msg, v);
    CMsgWriteU8(msg, 1);
    CMsgWriteU16(msg, 7);
    CMsgWriteU16(msg, 8);
    CMsgWriteU32(msg, 300);
    CMsgWriteU32(msg, 20);
    CMsgWriteU8(msg, 1);
    CMsgWriteU32(msg, 9);
    CMsgWriteU8(msg, 3);
    msg.Clear();
    SongResultLayout layout;
    layout.playMode = 9;
    SongResultMessage out;
    ASSERT_TRUE(ReadSongResult(msg, layout, out));
    ASSERT_EQ(out.records.size(), 1u);
    const SongResultRecord& r = out.records[0];
    EXPECT_EQ(out.count, 6u);
    EXPECT_EQ(r.seat, 2);
    EXPECT_EQ(r.angelBadgeFlag, 1);
    EXPECT_EQ(r.bestCombo, 44u);
    EXPECT_EQ(r.score, 12345);
    EXPECT_EQ(r.wordB, 8);
    EXPECT_EQ(r.experience, 300u);
    EXPECT_EQ(r.levelsGained, 1);
    EXPECT_EQ(r.byteC, 3);
    // Unlike the other forms, this one has no tail, result code or spare byte after its block.
    EXPECT_EQ(msg.GetRemaining(), 0u);
}

TEST(GameplaySongResult, BadMessagesAreDroppedWhole) {
    SongResultForm form;
    SongResultLayout layout;
    SongResultMessage out;
    // Seven blocks, a seat outside the dancers' seats, a short message, an unknown play mode.
    std::vector<SongResultBlock> seven(7, SrBlock(1, 1, 1));
    plat::CMsg tooMany = SrRewound(WriteSongResult(form, seven, 0, 0));
    EXPECT_FALSE(ReadSongResult(tooMany, layout, out));
    // Seat 6 is the first one past the dancers' seats 0 to 5. The block before it is valid, so the
    // empty records below show that nothing read before the refusal is handed out.
    plat::CMsg watcher = SrRewound(WriteSongResult(form, {SrBlock(0, 1, 1), SrBlock(6, 1, 1)}, 0, 0));
    EXPECT_FALSE(ReadSongResult(watcher, layout, out));
    EXPECT_TRUE(out.records.empty());
    plat::CMsg whole = WriteSongResult(form, {SrBlock(0, 1, 1)}, 0, 0);
    plat::CMsg cut(4018);
    // The whole message has 4 + 59 + 5 + 1 = 69 bytes. Cutting three leaves the block complete but
    // only three of the five bytes that tail and result code need. Cutting one would remove just
    // the spare byte, which the reader leaves unread.
    const std::vector<uint8_t> bytes(whole.GetPayload(), whole.GetPayload() + whole.GetPayloadSize() - 3);
    cut.WriteData(bytes.data(), bytes.size());
    cut.Clear();
    EXPECT_FALSE(ReadSongResult(cut, layout, out));
    plat::CMsg fine = SrRewound(WriteSongResult(form, {SrBlock(0, 1, 1)}, 0, 0));
    // The message itself is well formed for the default layout; only the play mode handed to the
    // reader makes it refuse.
    layout.playMode = 3;
    EXPECT_FALSE(ReadSongResult(fine, layout, out));
}

TEST(GameplaySongResult, DisplayOrdersOfTeamsFreeModeAndPkSides) {
    auto record = [](uint8_t seat, uint8_t team, uint8_t rank, int32_t score) {
        SongResultRecord r;
        r.seat = seat;
        r.team = team;
        r.rank = rank;
        r.score = score;
        return r;
    };
    // Team 0 first; then the team whose best ranked 1, then 2; equal ranks the higher score first.
    const std::vector<SongResultRecord> teams = {record(0, 2, 4, 10), record(1, 3, 1, 90), record(2, 0, 3, 40),
                                                 record(3, 1, 2, 80), record(4, 0, 3, 50), record(5, 255, 5, 1)};
    // Team 0 gives seats 4 and 2 (50 over 40), then come team 3 with best rank 1, team 1 with 2
    // and team 2 with 4. Seat 5, with team 255, is left out.
    EXPECT_EQ(SrSeats(SongResultTeamOrder(teams)), "42130");
    // Free mode: equal ranks the lower score first; the seat outside the room is not shown.
    const std::vector<SongResultRecord> free = {record(0, 0, 2, 10), record(1, 0, 1, 90), record(2, 0, 2, 5),
                                                record(3, 255, 1, 1)};
    EXPECT_EQ(SrSeats(SongResultFreeOrder(free)), "120");
    // PK: the side whose best ranks lower first; equal best ranks are a draw.
    bool draw = true;
    const std::vector<SongResultRecord> pk = {record(0, 0, 3, 1), record(1, 0, 4, 1), record(2, 1, 2, 1), record(3, 1, 1, 1)};
    // Side 1's best rank is 1 against 3, so its seats lead, and within a side the lower rank comes
    // first: 3, 2, then 0, 1.
    EXPECT_EQ(SrSeats(SongResultPkOrder(pk, draw)), "3201");
    // The flag went in as true, so this shows that the call also clears it.
    EXPECT_FALSE(draw);
    const std::vector<SongResultRecord> tie = {record(0, 0, 1, 5), record(1, 1, 1, 9)};
    // In a draw side 0 stays first, although side 1 has the higher score.
    EXPECT_EQ(SrSeats(SongResultPkOrder(tie, draw)), "01");
    EXPECT_TRUE(draw);
}

TEST(GameplaySongResult, ARecordShowsItsCountsGainsAndCoins) {
    SongResultRecord r;
    r.name = "甲";
    r.seat = 2;
    r.team = 1;
    r.rank = 1;
    r.perfect = 9;
    r.good = 4;
    r.score = 777;
    r.experience = 1200;
    r.expBefore = 1000;
    r.coins = 40;
    r.coinsBonus = 15;
    r.levelsGained = 2;
    r.energyBytes = {1, 2, 3, 4, 5};
    r.monsterValue = 66;
    r.monsterFlag = 1;
    r.valueC = 999;  // no row field
    r.byteC = 1;
    r.byteD = 1;
    r.valueD = 125;
    r.valueE = 168;
    ResultRow row = SongResultToRow(r, 11);
    EXPECT_EQ(row.name, "甲");
    EXPECT_EQ(row.seat, 2);
    EXPECT_EQ(row.team, 1);
    EXPECT_EQ(row.score, 777u);
    EXPECT_EQ(row.experience, 200u);  // the free mode's gain over the total before
    // Two levels gained still give 1: the row holds a flag, not the number of levels.
    EXPECT_EQ(row.levelUp, 1);
    EXPECT_EQ(row.g1, 40u);
    EXPECT_EQ(row.g2, 15u);
    EXPECT_EQ(row.explodePoints[4], 5);
    EXPECT_EQ(row.monsterExp, 66u);
    EXPECT_EQ(row.monsterKill, 1);
    // The notices beside the table: task, play-time exemption and minutes, prize.
    EXPECT_EQ(row.taskPending, 1);
    EXPECT_EQ(row.playTimeExempt, 1);
    EXPECT_EQ(row.onlineMinutes, 125u);
    EXPECT_EQ(row.prizeValue, 168u);
    r.expBefore = 0;
    EXPECT_EQ(SongResultToRow(r, 0).experience, 1200u);
    // The pet play: the pet's growth.
    r.petValue1 = 30;
    r.petByte1 = 1;
    r.petValue2 = 500;
    r.petByte2 = 7;
    row = SongResultToRow(r, 6);
    EXPECT_EQ(row.petExpAdded, 30u);
    EXPECT_EQ(row.petLevelUp, 1);
    EXPECT_EQ(row.petExp, 500u);
    EXPECT_EQ(row.petLevel, 7);
    // The record still has two levels gained and its task byte set from above; the pet play leaves
    // both out of the row.
    EXPECT_EQ(row.levelUp, 0);
    // The pet form has no task byte; the play-time and prize fields it does carry.
    EXPECT_EQ(row.taskPending, 0);
    EXPECT_EQ(row.onlineMinutes, 125u);
    EXPECT_EQ(row.prizeValue, 168u);
}

// The fields only some modes give a meaning: emblems in the family battle, luck in the item
// battle, degree points from the angel gain, the certificate of the certification song.
TEST(GameplaySongResult, ModeFieldsReachTheirPanels) {
    SongResultRecord r;
    r.wordA = 12;
    r.wordB = 3;
    // As a signed 16-bit number 0xFFFE is -2, so luck can lower as well as raise.
    r.itemWord = 0xFFFE;
    r.angelGain = 40;
    r.angelBadgeFlag = 1;
    r.angelLevel = 4;
    // The same record goes through several modes, so the zeros below come from the mode and not
    // from missing input.
    const ResultRow family = SongResultToRow(r, 7);
    EXPECT_EQ(family.emblemId, 12);
    EXPECT_EQ(family.emblemCount, 3);
    EXPECT_EQ(family.lucky, 0);
    const ResultRow items = SongResultToRow(r, 5);
    EXPECT_EQ(items.lucky, -2);
    EXPECT_EQ(items.emblemId, 0);
    EXPECT_EQ(SongResultToRow(r, 0).degreePoints, 40);
    const ResultRow angel = SongResultToRow(r, 9);
    EXPECT_EQ(angel.certified, 1);
    EXPECT_EQ(angel.badgeLevel, 4);
    EXPECT_EQ(SongResultToRow(r, 0).certified, 0);
}

TEST(GameplaySongResult, ThePetPlayShowsTheLevelOfThePetNow) {
    CPetInfo pet;
    pet.petLevel = 7;
    struct Case {
        const char* what;
        uint8_t playMode;
        bool hasPet;
        uint8_t shown;
    };
    const Case cases[] = {{"pet play", 6, true, 7}, {"pet play without a pet", 6, false, 3}, {"other modes", 0, true, 3}};
    for (const Case& c : cases) {
        CPlayerInfo player;
        player.Clear();
        player.currentPet = c.hasPet ? &pet : nullptr;
        SongResultRecord r;
        r.petByte2 = 3;
        SongResultTakeCurrentPet(player, c.playMode, r);
        EXPECT_EQ(r.petByte2, c.shown) << c.what;
        player.currentPet = nullptr;
    }
}

TEST(GameplaySongResult, TheOwnBlockKeepsTheHuntAndAngelTotals) {
    struct Case {
        const char* what;
        uint8_t roomType;
        int32_t hunt, points;
        uint8_t level;
        uint32_t received, gain;
        int32_t huntAfter, pointsAfter;
        uint32_t rowMonster;
    };
    // In the hunt the received value is the new total: 130 is stored and the row gets 130 - 100 =
    // 30, which needs the old total before it is overwritten. In the angel room the gain is added
    // as a signed number and the sum held at the level's floor: 10 + 5 = 15 becomes 320 at level
    // 3, and 0xFFFFFF00 is -256, so 100 - 256 becomes 80 at level 2.
    const Case cases[] = {
        {"hunt: the row shows the growth", 2, 100, 0, 0, 130, 0, 130, 0, 30},
        {"angel gain added", 1, 0, 100, 2, 0, 25, 0, 125, 0},
        {"raised to the level's floor", 1, 0, 10, 3, 0, 5, 0, 320, 0},
        {"a negative gain stops at the floor", 1, 0, 100, 2, 0, 0xFFFFFF00u, 0, 80, 0},
        {"other rooms change nothing", 0, 100, 100, 2, 55, 25, 100, 100, 55},
    };
    for (const Case& c : cases) {
        CPlayerInfo own;
        own.Clear();
        own.huntPoints = c.hunt;
        own.angelPoints = c.points;
        own.angelLevel = c.level;
        SongResultRecord r;
        r.monsterValue = c.received;
        r.angelGain = c.gain;
        SongResultTakeOwnTotals(own, c.roomType, r);
        EXPECT_EQ(own.huntPoints, c.huntAfter) << c.what;
        EXPECT_EQ(own.angelPoints, c.pointsAfter) << c.what;
        EXPECT_EQ(r.monsterValue, c.rowMonster) << c.what;
    }
    // A passed certificate raises the angel level up to the top; a failed one keeps it.
    CPlayerInfo own;
    own.Clear();
    own.angelLevel = 9;
    SongResultRecord passed;
    passed.angelBadgeFlag = 1;
    SongResultTakeAngelBadge(own, passed);
    EXPECT_EQ(passed.angelLevel, 10);
    // A second pass at level 10 leaves it there.
    SongResultTakeAngelBadge(own, passed);
    EXPECT_EQ(own.angelLevel, 10);
    SongResultRecord failed;
    SongResultTakeAngelBadge(own, failed);
    // A failed record still receives the player's current level, so its row has a badge level to
    // show.
    EXPECT_EQ(failed.angelLevel, 10);
}
