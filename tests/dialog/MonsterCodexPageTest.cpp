// The profile's monster codex: its tables (digit step, pips, model placement), the hunt points,
// the pages over the hunt's 23 monsters and taming with and without a name, against a scripted
// server with the demo layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoDialogTest.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/info/MonsterCodexPage.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "store/MonsterHuntMgr.h"

using namespace dialog_controls;

namespace {

using Info = CPlayerInformationDlg;

TEST(MonsterCodexTables, DigitStepsPipsAndPlacements) {
    const struct {
        int32_t points;
        int step;
    } steps[] = {{0, 4}, {10, 4}, {11, 3}, {100, 3}, {110, 2}, {32400, 0}, {2147483647, -1}};
    for (const auto& s : steps) EXPECT_EQ(CMonsterCodexPage::HuntDigitStep(s.points), s.step) << s.points;
    const struct {
        int32_t degree, required;
        int pips;
    } pips[] = {{0, 100, 1},  {16, 100, 1}, {17, 100, 2}, {99, 100, 6}, {300, 100, 6}, {-5, 100, 1},
                {0, 5, 1},    {3, 5, 3},    {5, 5, 6},    {4, 0, 6},    {12, 12, 6},   {5, 12, 3}};
    for (const auto& p : pips)
        EXPECT_EQ(CMonsterCodexPage::TamePips(p.degree, p.required), p.pips) << p.degree << "/" << p.required;
    const struct {
        int32_t kind;
        bool known;
        float scale, y;
    } places[] = {{1000144, false, 0, 0}, {1000145, true, 5.2f, 80}, {1000151, true, 4.6f, 60}, {1000158, true, 2.3f, 0},
                  {1000165, true, 3.6f, 30}, {1000167, true, 2.3f, 0}, {1000168, false, 0, 0}};
    for (const auto& p : places) {
        float scale = 0, y = 0;
        EXPECT_EQ(CMonsterCodexPage::ModelPlacement(p.kind, scale, y), p.known) << p.kind;
        EXPECT_FLOAT_EQ(scale, p.scale) << p.kind;
        EXPECT_FLOAT_EQ(y, p.y) << p.kind;
    }
}

class MonsterCodexPageTest : public PlayerInfoDialogTest {
protected:
    MonsterCodexPageTest() { hunt.Initialize(); }
    ~MonsterCodexPageTest() override {
        delete slot;
        slot = nullptr;
        for (CPetInfo*& pet : players.GetOwnPlayer()->pets) {
            delete pet;
            pet = nullptr;
        }
    }
    CMonsterCodexPage* Page() { return dynamic_cast<CMonsterCodexPage*>(dialog()->CodexPage()); }
    // As the router hands a message: the hunting manager first, then the screen's dialog.
    void Route(plat::CMsg msg) {
        msg.Clear();
        hunt.OnMessage(msg);
        Answer(msg);
    }
    static plat::CMsg Codex(std::vector<int16_t> values) {
        values.resize(CMonsterCodex::kMonsters, 0);
        plat::CMsg msg(CMonsterCodex::MSG_CODEX_ACK);
        for (int16_t v : values) msg << v;
        return msg;
    }
    void OpenCodex(std::vector<int16_t> values) {
        Open("星光", true);
        // The codex button waits for the own record's detail.
        PlayerDetailFields own;
        own.name = "星光";
        peer.Expect(CPlayerInformationDlg::MSG_BADGE_LIST_REQ).Text("星光");
        peer.Expect(CPlayerInformationDlg::MSG_CONSTELLATION_REQ).Text("星光");
        Answer(PlayerDetailMsg(own));
        ASSERT_TRUE(peer.WaitDone());
        peer.Expect(CMonsterHuntMgr::MSG_CODEX_REQ);
        Press("btn_ec");
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(Shown("win_ec"));
        EXPECT_FALSE(Enabled("win_ec"));
        EXPECT_FALSE(Enabled("WinPlayerInfo"));
        Route(Codex(std::move(values)));
        EXPECT_TRUE(Enabled("win_ec"));
    }
    float X(const char* name) { return FindControl(name)->m_fX; }
    void TypeName(const std::string& name) { ASSERT_TRUE(Retype(ui, "Petname", name)); }

    CRoomInfo room;
    CMonsterHuntMgr hunt;
};

TEST_F(MonsterCodexPageTest, HuntPointsPlaceTheirLabelsAndNameTheNextTitle) {
    struct Case {
        int32_t points;
        int step;
        bool topBracket;  // no title above: the tip and the maximum stay hidden
    };
    const Case cases[] = {{10, 4, false}, {11, 3, false}, {110, 2, false}, {32400, 0, true}};
    float curX = 0, maxX = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        players.GetOwnPlayer()->huntPoints = c.points;
        Open("星光", true);
        if (curX == 0) {
            // The first case (k = 4) gives the layout positions back.
            curX = X("lbl_huntpt_cur") + 44;
            maxX = X("lbl_huntpt_max") + 66;
        }
        EXPECT_FLOAT_EQ(X("lbl_huntpt_cur"), curX - 11.0f * c.step);
        EXPECT_FLOAT_EQ(X("lbl_huntpt_max"), maxX - 22.0f * (c.step - 1));
        EXPECT_EQ(Page()->ShownPoints(), c.points);
        EXPECT_EQ(Shown("lbl_huntpt_max"), !c.topBracket);
        EXPECT_EQ(Shown("lbl_huntpt_tips"), !c.topBracket);
        EXPECT_EQ(Text("lbl_huntpt_cur"), std::to_string(c.points));
        // The own record's answer shows the top value.
        Answer(plat::CMsg(2001));
        EXPECT_EQ(Page()->ShownUpper(), CMonsterCodexPage::kTopPoints);
        EXPECT_EQ(Text("lbl_huntpt_max"), "99999");
        EXPECT_TRUE(Shown("lbl_huntpt_max"));
        delete slot;
        slot = nullptr;
    }
}

TEST_F(MonsterCodexPageTest, TwentyThreeMonstersMakeSixPagesTheLastWithOneEmptyCard) {
    // Monster 1 discovered, 2 in taming, 3 unknown, the rest discovered.
    OpenCodex({0, 40, -1});
    EXPECT_EQ(Page()->FirstIndex(), 0);
    EXPECT_FALSE(Enabled("btn_pg_prev"));
    EXPECT_TRUE(Enabled("btn_pg_next"));
    EXPECT_TRUE(Shown("win_monster_info01"));
    EXPECT_TRUE(Shown("win_monster_info12"));
    EXPECT_TRUE(Shown("win_monster_info20"));
    EXPECT_EQ(Text("lbl_name01"), "矮脚驼");
    EXPECT_EQ(Text("numlbl_num11"), "2");
    EXPECT_EQ(Text("numlbl_num21"), "0");
    // 40 of 100: three pips of six.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Shown("lbl_tamept_seq12" + std::to_string(j)), j < 3) << j;
    EXPECT_FALSE(Enabled("btn_tame0"));
    EXPECT_FALSE(Enabled("btn_tame1"));
    const int firsts[] = {4, 8, 12, 16, 20};
    for (int first : firsts) {
        Press("btn_pg_next");
        EXPECT_EQ(Page()->FirstIndex(), first);
        EXPECT_TRUE(Enabled("btn_pg_prev"));
    }
    EXPECT_FALSE(ui.CanClick("btn_pg_next"));
    EXPECT_EQ(Page()->FirstIndex(), 20);
    EXPECT_EQ(Text("numlbl_num21"), "23");
    EXPECT_TRUE(Shown("win_monster_info30"));
    EXPECT_FALSE(Shown("win_monster_info31"));
    EXPECT_EQ(Text("numlbl_num30"), "0");
    EXPECT_FALSE(Enabled("btn_tame3"));
    Press("btn_pg_prev");
    EXPECT_EQ(Page()->FirstIndex(), 16);
    // Closing gives the pages back and asks for the shown player again.
    Press("btn_ec_close");
    EXPECT_FALSE(Shown("win_ec"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));
}

TEST_F(MonsterCodexPageTest, AnOwnedKindIsTamedAgainWithoutANameAndANewOneAfterItsName) {
    // The own player keeps a pet of monster 1's kind.
    auto* pet = new CPetInfo;
    pet->petValueA = 1000145;
    players.GetOwnPlayer()->pets[0] = pet;
    OpenCodex({5, 100, 99});
    EXPECT_TRUE(Enabled("btn_tame0"));  // owned: a degree of 5 is enough
    EXPECT_FALSE(Page()->NeedsName(0));
    EXPECT_TRUE(Enabled("btn_tame1"));
    EXPECT_TRUE(Page()->NeedsName(1));
    EXPECT_FALSE(Enabled("btn_tame2"));  // 99 of 100
    peer.Expect(CMonsterHuntMgr::MSG_TAME_REQ).U8(1);
    Press("btn_tame0");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("namepet"));
    peer.Expect(CMonsterHuntMgr::MSG_CODEX_REQ);
    Route(plat::CMsg(CMonsterHuntMgr::MSG_TAME_ACK) << int32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "该怪兽可携带时间已增加，请去伙伴栏中查看");
    ui.TakeBoxText();

    // A new kind asks for a name; one the word filter changes is refused before anything is sent.
    CWordFilter::LoadWordList(std::string("坏蛋\r\n"));
    Press("btn_tame1");
    EXPECT_TRUE(Shown("namepet"));
    TypeName("坏蛋");
    Press("nameok");
    EXPECT_EQ(BoxText(), "伙伴名含有非法字符");
    ui.TakeBoxText();
    EXPECT_TRUE(Shown("namepet"));
    TypeName("小驼");
    Press("nameok");
    EXPECT_FALSE(Shown("namepet"));
    EXPECT_EQ(BoxText(), "您是否要驯服该怪兽为您的宠物？");
    peer.Expect(CMonsterHuntMgr::MSG_TAME_REQ).U8(2).Text("小驼");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    CWordFilter::LoadWordList(std::string());
}

// The taming answer speaks of the request sent, not of the card shown at that place when it comes.
TEST_F(MonsterCodexPageTest, ATamingAnswerNamesWhatWasAskedAfterThePageMoved) {
    // Monster 6, on the second page's card 1, is of an owned kind.
    auto* pet = new CPetInfo;
    pet->petValueA = 1000150;
    players.GetOwnPlayer()->pets[0] = pet;
    OpenCodex({0, 100});
    ASSERT_TRUE(Page()->NeedsName(1));
    Press("btn_tame1");
    TypeName("小驼");
    Press("nameok");
    peer.Expect(CMonsterHuntMgr::MSG_TAME_REQ).U8(2).Text("小驼");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    Press("btn_pg_next");
    ASSERT_EQ(Page()->FirstIndex(), 4);
    EXPECT_FALSE(Page()->NeedsName(1));
    peer.Expect(CMonsterHuntMgr::MSG_CODEX_REQ);
    Route(plat::CMsg(CMonsterHuntMgr::MSG_TAME_ACK) << int32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "您已成功驯服该怪兽，请去伙伴信息中查看吧！");
}

}  // namespace
