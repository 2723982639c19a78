// Monster hunting: the codex and its new-monster notice, ball stepping, titles, motion names,
// the answers shown, the item markers, and the room's monster made from the monster table.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SongDataFixture.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "store/MonsterHuntMgr.h"
#include "system/ServerConfig.h"

namespace {

// Tests monster hunting through its manager and, at the end, the counter that gives a monster its
// strength for a song. The fixture starts the interface, adds an own player of gender 1 and then
// initializes the manager; the outfit and title tests read that player. Replies go through Feed to
// OnMessage, and a frame is run before the message box or the manager's state is checked. CodexAck
// builds a codex answer of the full fixed length, filling values left out with -1.
plat::CMsg CodexAck(std::vector<int16_t> values) {
    values.resize(CMonsterCodex::kMonsters, -1);
    plat::CMsg msg(CMonsterCodex::MSG_CODEX_ACK);
    for (int16_t v : values) msg << v;
    msg.Clear();
    return msg;
}

class MonsterHuntTest : public ::testing::Test {
protected:
    MonsterHuntTest() {
        ui.StartState();
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "Me");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        hunt.Initialize();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    void Feed(plat::CMsg msg) {
        msg.Clear();
        hunt.OnMessage(msg);
        ui.Frame();
    }

    UiSession ui;
    CPlayerMgr players;
    CRoomInfo room;
    CMonsterHuntMgr hunt;
};

TEST_F(MonsterHuntTest, CodexStatesAndTheNewMonsterNotice) {
    CMonsterCodex& codex = hunt.GetCodex();
    ASSERT_EQ(codex.Size(), 23);
    EXPECT_EQ(codex.GetInfo(1)->GetName(), "矮脚驼");
    EXPECT_EQ(codex.GetInfo(23)->GetId(), 1000167);
    EXPECT_EQ(codex.GetInfo(18)->GetRank(), 2);
    EXPECT_EQ(codex.GetInfo(24), nullptr);
    // The first codex after start-up never announces.
    Feed(CodexAck({0, 3, -1}));
    EXPECT_FALSE(codex.HasNewMonster());
    // A count of 0 gives state 1, the count 3 gives state 2 and -1 gives state 0.
    EXPECT_EQ(codex.Find(1)->GetState(), 1);
    EXPECT_EQ(codex.Find(2)->GetState(), 2);
    EXPECT_EQ(codex.Find(3)->GetState(), 0);
    EXPECT_EQ(codex.Find(2)->GetCount(), 3);
    // 2 -> 3 is nothing new; -1 -> 0 is.
    Feed(CodexAck({0, 4, -1}));
    EXPECT_FALSE(codex.HasNewMonster());
    Feed(CodexAck({0, 4, 0}));
    EXPECT_TRUE(codex.HasNewMonster());
    codex.NotifyNew();
    EXPECT_EQ(BoxText(), "您的怪兽大图鉴中有新的怪兽显示了，请赶快去查看一下吧！");
    EXPECT_FALSE(codex.HasNewMonster());
    // A short answer changes nothing.
    plat::CMsg shortAck(CMonsterCodex::MSG_CODEX_ACK);
    // This is one value of 23. If it were applied, the first monster would go from state 1 to 2.
    shortAck << int16_t{2};
    Feed(shortAck);
    EXPECT_EQ(codex.Find(1)->GetState(), 1);
    std::vector<CMonsterCodexEntry*> page;
    // Skips 20 entries and asks for 10; of 23 that leaves 3, numbers 21 to 23.
    codex.List(page, 20, 10);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0]->GetNumber(), 21);
}

TEST_F(MonsterHuntTest, BallsStepThroughTheHeldKinds) {
    hunt.MarkBall(101033);  // kind 1
    EXPECT_TRUE(hunt.HasAnyBall());
    // Stepping skips kinds not held and treats -1, no ball, as one stop of the round, so a single
    // held kind alternates with -1.
    EXPECT_EQ(hunt.NextBall(), 1);
    EXPECT_EQ(hunt.NextBall(), -1);
    EXPECT_EQ(hunt.NextBall(), 1);
    hunt.ClearOwnedMarkers();
    EXPECT_FALSE(hunt.HasAnyBall());
    hunt.MarkBall(101034);  // kind 0
    EXPECT_EQ(hunt.PrevBall(), 0);
    EXPECT_EQ(hunt.PrevBall(), -1);
    EXPECT_EQ(hunt.PrevBall(), 0);
    EXPECT_EQ(hunt.FirstBall(), 0);
    // Item ids outside the tables are dropped.
    for (int32_t id : {101031, 101035, 101027, 101023, -5, 2147483647}) {
        // Cleared for each id, so that one wrongly accepted id does not fail the ids after it too.
        // 101031 and 101035 sit directly beside the ball ids 101032 to 101034.
        hunt.ClearOwnedMarkers();
        hunt.MarkBall(id);
        hunt.MarkHuntItem(id);
        EXPECT_FALSE(hunt.HasAnyBall()) << id;
    }
    // 101029 fills slot 4. Counting on, 101031 would be slot 6, which has to stay empty.
    hunt.SetWornHuntItem(101029);
    hunt.SetWornHuntItem(101031);
    EXPECT_TRUE(hunt.IsBallSlotSet(4));
    EXPECT_FALSE(hunt.IsBallSlotSet(3));
    EXPECT_FALSE(hunt.IsBallSlotSet(6));
}

TEST_F(MonsterHuntTest, EquippingABallWearsItsOutfit) {
    EXPECT_EQ(hunt.GetBallOutfitId(), 0);
    hunt.SetSelectedBall(2);
    EXPECT_EQ(hunt.GetBallOutfitId(), 16149);
    // The outfit is worked out at each call from the selected ball and the own player's current
    // gender, so a change shows at once.
    players.GetOwnPlayer()->gender = 0;
    EXPECT_EQ(hunt.GetBallOutfitId(), 16146);
    hunt.SetSelectedBall(3);  // out of range: kept
    EXPECT_EQ(hunt.GetSelectedBall(), 2);
    Feed(plat::CMsg(CMonsterHuntMgr::MSG_BALL_ACK) << int32_t{0} << uint32_t{7});
    EXPECT_EQ(hunt.GetBallCount(), 7);
    // The answer carries just a result and a count, so the item put on comes from the selected
    // ball: kind 2 is 101032, as kind 1 is 101033 and kind 0 is 101034.
    EXPECT_EQ(players.GetOwnPlayer()->huntBallItemId, 101032);
}

TEST_F(MonsterHuntTest, RefusalsAreShown) {
    struct Case {
        uint16_t id;
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {3058, -3, "您没有狩猎球！"},         {3058, -2, "您必须在房间中才能装备狩猎球！"},
        {3058, -1, "狩猎球Itemcode不正确！"}, {12308, 1, "驯服失败"},
        {12308, -4, "昵称不合法！"},          {12308, -7, "您的宠物亲密度不足，无法驯服！"},
        {12308, 5, ""},
    };
    // The box is not closed between cases, so each text must replace the one before. Result 5 has
    // no text of its own and still gives a box, an empty one, since a missing box would read "<no
    // box>".
    for (const Case& c : cases) {
        Feed(plat::CMsg(c.id) << c.result);
        EXPECT_EQ(hunt.GetLastResult(), c.result);
        EXPECT_EQ(BoxText(), c.text) << c.id << " " << c.result;
    }
    Feed(plat::CMsg(CMonsterHuntMgr::MSG_TIME_CARD));
    EXPECT_EQ(BoxText(), "恭喜获得怪兽延时卡快去伙伴道具栏查看！");
}

TEST_F(MonsterHuntTest, TitlesAndMotionNames) {
    struct Case {
        int32_t points;
        const char* title;
        int32_t low, high;
    };
    // A threshold belongs to the title it opens: 239 points are still in 0 to 240, 240 points
    // already in 240 to 960. The top title has no upper end, so GetTitleRange leaves both
    // arguments alone and the -7 set below remains.
    const Case cases[] = {{0, "", 0, 240},           {239, "", 0, 240},
                          {240, "见习火枪手", 240, 960}, {3599, "初级狩猎者", 960, 3600},
                          {11400, "职业赏金猎人", 11400, 32400}, {32400, "王牌赏金猎人", -7, -7}};
    for (const Case& c : cases) {
        players.GetOwnPlayer()->huntPoints = c.points;
        EXPECT_EQ(hunt.GetOwnHunterTitle(), c.title) << c.points;
        int32_t low = -7, high = -7;
        hunt.GetTitleRange(low, high);
        EXPECT_EQ(low, c.low) << c.points;
        EXPECT_EQ(high, c.high) << c.points;
    }
    EXPECT_EQ(CMonsterHuntMgr::GetMotionFile(1, 1000145), "1000145_");
    EXPECT_EQ(CMonsterHuntMgr::GetMotionFile(22, 1000145), "1000145_wait.mot");
    EXPECT_EQ(CMonsterHuntMgr::GetMotionFile(25, 7), "7_beatk.mot");
    EXPECT_EQ(CMonsterHuntMgr::GetMotionFile(28, 7), "7_dance.mot");
}

TEST_F(MonsterHuntTest, TheRoomMakesItsMonsterFromTheTable) {
    room.monster.Create(3, 50);
    ASSERT_NE(room.monster.GetInstance(), nullptr);
    // The id runs in step with the kind: 1000144 + 3 = 1000147.
    EXPECT_EQ(room.monster.GetExtra(), 1000147);
    EXPECT_EQ(room.monster.QueryA(), 50);
    EXPECT_EQ(room.monster.QueryB(), 50);
    room.monster.Forward2(20);
    EXPECT_EQ(room.monster.QueryA(), 30);
    room.monster.Forward1(60);  // above the start: kept
    EXPECT_EQ(room.monster.QueryA(), 30);
    // Forward1 sets the value while Forward2 subtracts: 50 - 20 = 30 above, but here 30 becomes 10
    // and not 20.
    room.monster.Forward1(10);
    EXPECT_EQ(room.monster.QueryA(), 10);
    // An unknown kind makes nothing new.
    room.monster.Create(99, 50);
    EXPECT_EQ(room.monster.GetExtra(), 1000147);
    hunt.Release();
    room.monster.Create(3, 50);
    // A new monster would start at 50 again, so 10 shows that after Release() nothing is created
    // and the old one stays.
    EXPECT_EQ(room.monster.QueryA(), 10);
}

TEST_F(MonsterHuntTest, MonsterLooksAndTextsIntoBuffers) {
    const CMonsterInfo* elephant = hunt.GetCodex().GetInfo(6);
    ASSERT_NE(elephant, nullptr);
    ASSERT_EQ(elephant->GetId(), 1000150);
    std::unique_ptr<CPetInfo> look = elephant->NewAvatarLook();
    EXPECT_EQ(look->petId, 1000150);
    EXPECT_EQ(look->petState, 1);
    EXPECT_EQ(look->petByteB, 1);
    // Put in so that the check for empty slots fails if PrepareMonsterLook leaves old values
    // standing.
    look->petStatsB[3] = 42;
    CMonsterHuntMgr::PrepareMonsterLook(*look);
    EXPECT_EQ(look->petStatsB[0], 1000150 + 50891);
    for (int i = 1; i < 13; ++i) EXPECT_EQ(look->petStatsB[i], CPlayerInfo::EMPTY_ID) << i;
    // Not a monster: every slot empty.
    CPetInfo pet;
    // One past the last codex id, 1000167.
    pet.petId = 1000168;
    pet.petStatsB[0] = 7;
    CMonsterHuntMgr::PrepareMonsterLook(pet);
    EXPECT_EQ(pet.petStatsB[0], CPlayerInfo::EMPTY_ID);

    // Buffers get whole characters only, always terminated.
    char small[4];
    // Four bytes hold one double-byte character and the terminator; a second character would need
    // a fifth byte.
    elephant->CopyName(small, sizeof small);
    EXPECT_EQ(std::string(small), "矮");
    char wide[32];
    elephant->CopyName(wide, sizeof wide);
    EXPECT_EQ(std::string(wide), elephant->GetName());
    players.GetOwnPlayer()->huntPoints = 240;
    hunt.CopyOwnHunterTitle(wide, sizeof wide);
    EXPECT_EQ(std::string(wide), "见习火枪手");
    hunt.CopyOwnHunterTitle(small, sizeof small);
    EXPECT_EQ(std::string(small), "见");
    EXPECT_EQ(CMonsterHuntMgr::MakeString(nullptr), "");
    EXPECT_EQ(CMonsterHuntMgr::MakeString("猎人"), "猎人");
}

// A monster's strength for a song: the song's note count of the monster's rank (one attack every 30
// notes of combo), times its scale and the factor over 30, truncated; the per-difficulty numbers at
// 508 and the lengths at 728 play no part.
TEST(MonsterCounterTest, TheConfigCounterCountsTheSongsNotesOfTheMonstersRank) {
    SongDataFolder folder;
    CServerConfig config;
    CSongEntry song = MakeSong(105, 2, "hunt");
    for (int d = 0; d < 3; ++d) {
        song.SetNoteCount(d, 600 + 300 * static_cast<uint32_t>(d));
        // These numbers and the lengths differ from the note counts, so a counter built from the
        // wrong field misses the expected values.
        song.SetResultNumber(d, 7000 + static_cast<uint32_t>(d));
        song.SetLength(d, 9000 + static_cast<uint32_t>(d));
    }
    folder.WriteSongList("music/Songlist.dat", {song});
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(105)};
    folder.WriteConfig(body);
    config.Load();
    struct Case {
        float scale;
        // Picks the difficulty whose notes are counted: 0, 1 and 2 mean 600, 900 and 1200.
        int32_t rank;
        int32_t factor;
        int32_t expected;
    };
    const Case cases[] = {
        {1.0f, 0, 1, 20},    // 600 / 30
        {1.5f, 1, 2, 90},    // 900 x 1.5 x 2 / 30
        {1.0f, 2, 3, 120},   // 1200 x 3 / 30
        {0.5f, 2, 1, 20},    // 1200 x 0.5 / 30
        {1.0f, 0, 0, 0},     // no players: nothing to beat
    };
    for (const Case& c : cases) {
        const CMonsterInfo monster("m", 1000145, c.scale, c.rank);
        const std::unique_ptr<CMonsterCounter> counter = monster.NewConfigCounter(105, c.factor);
        ASSERT_NE(counter, nullptr) << c.rank;
        EXPECT_EQ(counter->GetInitial(), c.expected) << c.rank << " " << c.factor;
        EXPECT_EQ(counter->GetRemaining(), c.expected);
    }
    // A song the lists do not hold, or a rank outside the table: no counter.
    EXPECT_EQ(CMonsterInfo("m", 1000145, 1.0f, 0).NewConfigCounter(106, 1), nullptr);
    EXPECT_EQ(CMonsterInfo("m", 1000145, 1.0f, 3).NewConfigCounter(105, 1), nullptr);
}

}  // namespace
