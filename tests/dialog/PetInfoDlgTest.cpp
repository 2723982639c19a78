/*
 * Exercises the pet details dialog by handing it built server messages, then checking the player
 * record, the controls on screen and the requests sent out. PetList() encodes PetRow entries as a
 * pet list, and Deliver() passes that straight to OnMessage(), so incoming data skips the
 * connection while outgoing requests still reach the scripted peer. The fixture's player manager
 * holds the record that the dialog fills and the tests read through Own(). A test calls Open()
 * before it delivers anything, because the dialog pointer is null until then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PetInfoDlg.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// Rows are filled by position, so reordering these fields changes the meaning of every list below.
// The order differs from the message, where the expiry text follows the kind. A row that sets the
// stage must spell out all the fields before it.
struct PetRow {
    uint32_t id;
    const char* name;
    uint32_t kind = 1000000;
    // 0 is shown as resting, 1 marks the carried pet, 3 is on an adventure.
    uint8_t state = 0;
    uint8_t level = 5;
    uint16_t satiety = 50;
    uint16_t mood = 50;
    const char* expiry = "2027年1月1日";
    uint8_t stage = 0;
};

// The field widths decide how many bytes are written, so the types here and in PetRow must match
// what the dialog reads.
plat::CMsg PetList(const std::vector<PetRow>& pets, std::vector<uint32_t> tail = {}) {
    plat::CMsg msg(CPetInfoDlg::MSG_PET_INFO_NTF);
    msg << static_cast<uint8_t>(pets.size());
    for (const PetRow& p : pets) {
        msg << p.id << std::string(p.name) << p.kind << std::string(p.expiry) << p.state << p.level << uint32_t{15}
            << p.satiety << p.mood << uint16_t{40} << p.stage;
        // These zeros still have to be written: 13 * 4 + 1 + 4 + 4 = 61 bytes an entry. Leaving
        // one out would shift each pet after the first.
        for (int i = 0; i < 13; ++i) msg << uint32_t{0};
        msg << uint8_t{0} << uint32_t{0} << uint32_t{0};
    }
    for (uint32_t value : tail) msg << value;
    msg.Clear();
    return msg;
}

// Gives -1 for a missing control or one of another type, so a comparison with a real position
// fails instead of crashing.
int32_t PetBarPos(const char* name) {
    auto* bar = dynamic_cast<CCtlProgressBar*>(FindControl(name));
    return bar ? bar->GetPos() : -1;
}

class PetInfoDlgTest : public ::testing::Test {
protected:
    PetInfoDlgTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The body runs before the members are destroyed, so the dialog goes while the session and the
    // players still exist. Without Open() the pointer is null and the delete does nothing.
    ~PetInfoDlgTest() override { delete dialog; }

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    // Call it once in a test: a second call would overwrite the pointer and leak the first dialog.
    void Open() {
        dialog = new CPetInfoDlg();
        RunUntilOpened(*dialog, ui);
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }

    CPlayerMgr players;
    ScriptedPeer peer;
    // Built from the peer, so it must stay declared after it.
    TrustedCa trust{peer};
    UiSession ui;
    CPetInfoDlg* dialog = nullptr;
};

TEST(PetInfoTables, PerkTextsFollowKindAndLevelBands) {
    struct Case {
        int32_t kind, level;
        const char* text;
    };
    for (const Case& c : {Case{1000000, 4, "增加百分之5的经验获取"}, Case{1000305, 22, "增加百分之13的经验获取"},
                          Case{1000017, 50, "Showtime蓄力所需notes减少20%"}, Case{1000009, 20, "13%概率将Bad或Miss替换成Perfect。"},
                          Case{1000016, 24, "13%机率抵挡道具攻击"}, Case{1000007, 45, "购物时享受9折。"},
                          Case{1000013, 1, "开朗活泼，心情值减少速度减半"}, Case{1000000, 51, ""}, Case{1000999, 10, ""}})
        EXPECT_STREQ(CPetInfoDlg::GetPetPerkText(c.kind, c.level), c.text) << c.kind << " " << c.level;
    // Level 50 is the top and gives 0, so code that divides by this value needs its own case
    // there.
    EXPECT_EQ(CPetInfoDlg::ExperienceForLevel(1), 30);
    EXPECT_EQ(CPetInfoDlg::ExperienceForLevel(49), 2220);
    EXPECT_EQ(CPetInfoDlg::ExperienceForLevel(50), 0);
}

TEST_F(PetInfoDlgTest, TheListFillsTheRecordAndTheDetailsStepThroughThePets) {
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    peer.Expect(CPetInfoDlg::MSG_PET_BAG_REQ);
    Open();
    // The tail's second number is the gift's minutes: 2 * 60 * 1000 = 120000 ms.
    Deliver(PetList({{11, "小白", 1000000, 0, 5, 30, 29}, {12, "小黑", 1000002, 1, 22, 29, 70}, {13, "小花", 1000150, 3}},
                    {7, 2}));
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_EQ(Own().petCount, 3);
    ASSERT_NE(Own().currentPet, nullptr);
    EXPECT_EQ(Own().currentPet->petId, 12);
    EXPECT_EQ(Own().maxPetLevel, 22);
    // The selection starts at the first pet, not at the carried one, which has index 1.
    EXPECT_EQ(dialog->GetSelected(), 0);
    EXPECT_EQ(Text("petname"), "小白");
    EXPECT_EQ(Text("level"), "level: 5");
    EXPECT_EQ(Text("ability"), "增加百分之7的经验获取");
    // Level 5 needs 102 experience and the pet has 15: 1500 / 102 is 14 in whole numbers.
    EXPECT_EQ(PetBarPos("pro_exp"), 15 * 100 / 102);
    // Satiety 30 keeps the normal bar, mood 29 takes the low one.
    EXPECT_TRUE(Shown("pro_hunger"));
    EXPECT_FALSE(Shown("pro_hunger2"));
    EXPECT_TRUE(Shown("pro_happy2"));
    EXPECT_TRUE(Shown("resting"));
    EXPECT_TRUE(Shown("PetShow1"));
    // The monster pet's gift counts down from its minutes.
    EXPECT_EQ(dialog->GetGiftRemainingMs(), 120000);
    EXPECT_TRUE(Shown("win_gift_counter"));

    Press("prev");  // wraps to the last pet, on an adventure: no model
    EXPECT_EQ(dialog->GetSelected(), 2);
    EXPECT_TRUE(Shown("risking"));
    EXPECT_FALSE(Shown("PetShow3"));
    EXPECT_FALSE(Shown("goRisk"));
    // Two steps from index 2: the first wraps to 0, the second reaches the carried pet at 1.
    Press("next");
    Press("next");
    EXPECT_EQ(dialog->GetSelected(), 1);
    EXPECT_TRUE(Shown("xiedaiing"));
    EXPECT_FALSE(Enabled("takeon"));
    EXPECT_TRUE(Shown("pro_hunger2"));

    // The status notice changes the carried pet.
    plat::CMsg status(CPetInfoDlg::MSG_PET_STATUS_NTF);
    // Same order as in a list entry: level, experience, satiety, mood and the value of pro_pow.
    // Satiety rises from 29 to 95, which brings the normal hunger bar back.
    status << uint8_t{23} << uint32_t{100} << uint16_t{95} << uint16_t{10} << uint16_t{77};
    status.Clear();
    Deliver(status);
    EXPECT_EQ(Own().currentPet->petLevel, 23);
    EXPECT_EQ(Text("level"), "level:23");
    EXPECT_EQ(PetBarPos("pro_pow"), 77);
    EXPECT_TRUE(Shown("pro_hunger"));
}

TEST_F(PetInfoDlgTest, OnePetHidesTheStepsAnEmptyListAsksForTheRecordAndADamagedOneChangesNothing) {
    // Scripted before Open(), so that requests sent while the dialog opens already find their
    // entry.
    peer.Expect(CPetInfoDlg::MSG_PET_LIST_REQ);
    peer.Expect(CPetInfoDlg::MSG_PET_BAG_REQ);
    peer.Expect(CPetInfoDlg::MSG_USER_INFO_REQ);
    peer.Expect(CPetInfoDlg::MSG_PET_BAG_REQ);
    Open();
    Deliver(PetList({{11, "小白"}}));
    EXPECT_FALSE(Shown("prev"));
    EXPECT_FALSE(Shown("next"));
    // Cut inside the second pet: the one pet stays.
    plat::CMsg cut = PetList({{11, "小白"}, {12, "小黑"}});
    plat::CMsg shortened(CPetInfoDlg::MSG_PET_INFO_NTF);
    // Five bytes less removes the last 32-bit field and one byte of the field before it, while the
    // count still promises two pets.
    shortened.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 5);
    shortened.Clear();
    Deliver(shortened);
    EXPECT_EQ(Own().petCount, 1);
    ASSERT_NE(Own().pets[0], nullptr);
    Deliver(PetList({}));
    EXPECT_EQ(Own().petCount, 0);
    EXPECT_EQ(Own().pets[0], nullptr);
    EXPECT_FALSE(Shown("petname"));
    EXPECT_TRUE(peer.WaitDone());
}

// Each list names the carried pet's id in the record, moves every grown pet by its stage (kind
// 1000308 with its second motion set) and gives the steps back once it holds more than one pet.
TEST_F(PetInfoDlgTest, ListsKeepTheCarriedIdMoveGrownPetsByStageAndStepAgainWhenTheyGrow) {
    Open();
    Deliver(PetList({{21, "猫女", 1000122, 1, 20, 50, 50, "2027年1月1日", 2}}));
    EXPECT_EQ(Own().petValue, 21);
    EXPECT_FALSE(Shown("prev"));
    EXPECT_FALSE(Shown("next"));

    Deliver(PetList({{21, "猫女", 1000122, 0, 20, 50, 50, "2027年1月1日", 2},
                     {22, "火狐", 1000308, 1, 20, 50, 50, "2027年1月1日", 3},
                     {23, "小熊", 1000305, 0, 20, 50, 50, "2027年1月1日", 1}}));
    EXPECT_EQ(Own().petValue, 22);
    EXPECT_TRUE(Shown("prev"));
    EXPECT_TRUE(Shown("next"));
    struct Motion {
        const char* viewer;
        int32_t kind, set, stage;
    };
    for (const Motion& m : {Motion{"PetShow1", 1000122, 0, 2}, Motion{"PetShow2", 1000308, 1, 3},
                            Motion{"PetShow3", 1000305, 0, 1}}) {
        auto* view = dynamic_cast<CCtlAvtShow*>(FindControl(m.viewer));
        ASSERT_NE(view, nullptr) << m.viewer;
        EXPECT_TRUE(view->IsItemMotionOn()) << m.viewer;
        EXPECT_EQ(view->GetItemMotionItem(), m.kind) << m.viewer;
        EXPECT_EQ(view->GetItemMotionIndex(), m.set) << m.viewer;
        EXPECT_EQ(view->GetItemMotionStage(), m.stage) << m.viewer;
    }
    Press("next");
    EXPECT_EQ(dialog->GetSelected(), 1);
    // The bars' texts: white with the bar's shadow; the low bars keep their layout's look.
    for (const char* bar : {"pro_hunger", "pro_hunger2"}) {
        auto* control = dynamic_cast<CCtlProgressBar*>(FindControl(bar));
        ASSERT_TRUE(control && control->GetLabel()) << bar;
        // One comparison checks both bars: the shadow colour must be present on pro_hunger and
        // absent on pro_hunger2.
        EXPECT_EQ(control->GetLabel()->m_dwShadowColor == 0xFFB65100u, std::string(bar) == "pro_hunger") << bar;
    }

    // No pet has state 1 here, so the carried id becomes -1 and the pointer null. Keeping either
    // would name pet 22, which this list no longer holds.
    Deliver(PetList({{21, "猫女", 1000122, 0}, {23, "小熊", 1000305, 0}}));
    EXPECT_EQ(Own().petValue, -1);
    EXPECT_EQ(Own().currentPet, nullptr);
}

TEST_F(PetInfoDlgTest, TheCarriedPetSpeaksOfItsHungerInTheCycle) {
    Open();
    // Satiety 10 is low and mood 50 is not, so hunger is what the pet complains of.
    Deliver(PetList({{11, "小白", 1000000, 1, 5, 10, 50}}));
    dialog->Process();
    EXPECT_FALSE(Shown("Bubble"));
    ui.Frame(29600);
    dialog->Process();
    EXPECT_TRUE(Shown("Bubble"));
    // 29600 + 5500 = 35100 ms, just past the 35 second mark.
    ui.Frame(5500);
    dialog->Process();  // 35 s: the complaint, after each earlier step ran once
    dialog->Process();
    EXPECT_EQ(Text("labeltext"), "主人，我好饿啊!\n去商城给我买点吃的好吗~ ");
    // At 39100 ms the complaint is over: the bubble is hidden and its text emptied too.
    ui.Frame(4000);
    dialog->Process();
    EXPECT_FALSE(Shown("Bubble"));
    EXPECT_EQ(Text("labeltext"), "");
}

}  // namespace
