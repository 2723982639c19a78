/*
 * Tests two cohabitation dialogs, the house profile and the decoration shop, together with the
 * plant tables and the style file parser behind them. Both fixtures join a UI session to a
 * scripted peer: a request is scripted before the step that sends it, and the answer is then
 * handed straight to the dialog's OnMessage. The profile must be opened before its house answer is
 * delivered, and that answer leads to a request for the shown player's details. Fixture members
 * such as the player manager and the room member data are the state the dialogs read, so a test
 * changes them before opening a dialog.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "GameFolder.h"
#include "PlayerDetailWriter.h"
#include "ScriptedPeer.h"
#include "StoreFiles.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "dialog/cohabit/CohabitInfoTables.h"
#include "dialog/global/SecurityPassword.h"
#include "system/RuntimeLog.h"
#include "CallRef.h"

using namespace dialog_controls;

namespace {

// How many entries `run` gave the runtime log.
int LhLogEntries(CallRef<void()> run) {
    GameFolder folder;
    // The log has to exist before `run` is called, since entries are counted as the difference in
    // its main writer's event count.
    CRuntimeLog log;
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    run();
    // Without a main writer the result is -1, which no expected count equals, so a log that failed
    // to open cannot pass for one without entries.
    return log.MainWriter() ? log.MainWriter()->m_nEventCount - before : -1;
}

// One plant as the house answer carries it. `pot` counts from 1, while the dialog's pot indexes
// count from 0: pot 2 is SelectedPot() 1.
struct InfoPlant {
    uint8_t pot, kind, stage;
    uint32_t growth;
};

// The defaults describe a valid house with no plants and no dissolve pending, so a test sets just
// the fields it is about.
struct InfoHouse {
    int32_t id = 31;
    uint8_t address = 3;
    uint8_t level = 2;
    std::string partner = "小甜心";
    uint8_t dissolve = 0;
    // 0xffff stands for no applicant. It must not match a player either, even one whose account id
    // is also 0xffff.
    uint32_t applicant = 0xffff;
    std::vector<InfoPlant> plants;
    uint32_t harvest = 0;
};

// Writes the fields in the order the dialog reads them. The tests with damaged answers count back
// from the end of this layout, so a change here has to be followed there.
plat::CMsg InfoAnswer(const InfoHouse& h) {
    plat::CMsg msg(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_ACK);
    msg << int32_t{0} << h.id;
    // A house id of 0 means there is no house, and the answer ends right after it.
    if (h.id != 0) {
        msg << h.address << std::string("甜蜜小屋") << std::string("2026-12-01") << h.level << h.partner << h.dissolve
            << h.applicant << static_cast<uint32_t>(h.plants.size());
        // Each entry takes 11 bytes: three single bytes, a 4-byte growth and four more single
        // bytes.
        for (const InfoPlant& p : h.plants)
            msg << p.pot << p.kind << p.stage << p.growth << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
        msg << h.harvest;
    }
    msg.Clear();
    return msg;
}

plat::CMsg InfoDetail(const std::string& name, uint8_t gender, bool tail) {
    PlayerDetailFields fields;
    fields.name = name;
    fields.gender = gender;
    fields.tail = tail;
    plat::CMsg msg = PlayerDetailMsg(fields);
    msg.Clear();
    return msg;
}

// Holds one profile dialog at a time. A test calls Open, which waits for the house request, and
// then Answer, which delivers the house and waits for the detail request that follows.
class LoveHouseInfoTest : public ::testing::Test {
protected:
    LoveHouseInfoTest() {
        CPlayerInfo own;
        // Tests that open the own house rely on this name, and 4711 below is the account id that a
        // dissolve applicant is compared with.
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        players.AddPlayer(own, true, true);
        players.accountId = 4711;
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The destructor body runs before the members are destroyed, so the dialog goes while the
    // session, the peer and the player data still exist. Deleting null is harmless when a test
    // opened nothing.
    ~LoveHouseInfoTest() override { delete dialog; }

    // `own` opens it with no name: the own player's house.
    CCohabitHouseInfoDlg* Open(const std::string& name, bool own = false) {
        // Removes the dialog of the previous round, which lets a test call Open in a loop.
        delete dialog;
        // The request is scripted before the dialog exists, because opening it sends the request.
        // It carries a name even when the dialog was built without one.
        peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text(name);
        dialog = own ? new CCohabitHouseInfoDlg() : new CCohabitHouseInfoDlg(name);
        RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
        return dialog;
    }
    // The house answer; a house asks for the shown player's details next.
    void Answer(const InfoHouse& house, const std::string& shown) {
        // Scripted before the delivery, since the dialog asks for the details while it handles the
        // answer. An answer without a house asks for nothing.
        if (house.id != 0) peer.Expect(CCohabitHouseInfoDlg::MSG_PLAYER_DETAIL_REQ).Text(shown);
        plat::CMsg msg = InfoAnswer(house);
        dialog->OnMessage(msg);
        EXPECT_TRUE(peer.WaitDone());
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // The bar's label after a frame has drawn it.
    std::string BarText() {
        // The bar sits on the plant page and its label is filled in when it is drawn, so the page
        // is opened and one frame run before the text is read.
        Press("PlantInfo");
        ui.Frame();
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("progressbar"));
        return bar && bar->GetLabel() ? bar->GetLabel()->GetText() : "<none>";
    }
    static int32_t BarPos() {
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("progressbar"));
        // -1 marks a missing bar, because 0 could be a real position.
        return bar ? bar->GetPos() : -1;
    }
    static bool Checked(const std::string& name) {
        auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
        return tab && tab->IsChecked();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    CPlayerMgr players;
    CRoomMemberData house;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CCohabitHouseInfoDlg* dialog = nullptr;
};

TEST(LoveHouseInfoTables, RowsThresholdsModelsAndMedals) {
    struct Row {
        int kind, row;
        const char* name;
        int32_t threshold;
    };
    // Kinds and rows differ by one up to kind 12, and then kinds 17 and 18 take rows 12 and 13.
    // Kinds with no row give -1, which the name and threshold lookups must accept and answer with
    // "" and 0.
    for (const Row& r : {Row{1, 0, "红玫瑰", 1500}, Row{9, 8, "新手桃树", 0}, Row{12, 11, "樱桃树", 800},
                         Row{17, 12, "许愿树", 650}, Row{18, 13, "星缘树", 800}, Row{13, -1, "", 0}, Row{16, -1, "", 0},
                         Row{19, -1, "", 0}, Row{0, -1, "", 0}}) {
        EXPECT_EQ(cohabit_info::PlantRow(r.kind), r.row) << r.kind;
        EXPECT_STREQ(cohabit_info::PlantName(r.row), r.name) << r.kind;
        EXPECT_EQ(cohabit_info::BaseThreshold(r.row), r.threshold) << r.kind;
    }
    EXPECT_STREQ(cohabit_info::PotMesh(10, 1), "101099_hua01.msh");
    // Kind 13 has no row in the plant table, yet it does have a model for stage 1. At stage 2 it
    // has none, and the answer is an empty string rather than null.
    EXPECT_STREQ(cohabit_info::PotMesh(13, 1), "101004_hua01.msh");
    EXPECT_STREQ(cohabit_info::PotMesh(9, 3), "101010_hua07.msh");
    EXPECT_STREQ(cohabit_info::PotMesh(18, 2), "101212_hua07.msh");
    EXPECT_STREQ(cohabit_info::PotMesh(13, 2), "");
    EXPECT_STREQ(cohabit_info::PotMesh(1, 4), "");
    // Pairs on both sides of a limit: 9 harvested plants give no medal and 10 give the first, 89
    // keep it and 90 give the second. The count stops at 12, also for 4000000000, which would turn
    // negative in a signed 32-bit number.
    for (auto [total, medals] : std::vector<std::pair<uint32_t, int>>{{0, 0}, {9, 0}, {10, 1}, {89, 1}, {90, 2},
                                                                      {12989, 11}, {12990, 12}, {4000000000u, 12}})
        EXPECT_EQ(cohabit_info::MedalsFor(total), medals) << total;
    EXPECT_STREQ(cohabit_info::LevelName(0), "");
    EXPECT_STREQ(cohabit_info::DistrictName(5), "");
}

TEST_F(LoveHouseInfoTest, PlantPageWalksThePlantedPotsAndCapsTheGrowth) {
    Open("阿甲");
    InfoHouse h;
    // Pots 2 and 5 are planted, so the selection moves between the indexes 1 and 4. Both growths
    // lie above their thresholds, 900 over 800 and 700 over 650.
    h.plants = {{2, 12, 2, 900}, {5, 17, 3, 700}};
    h.harvest = 90;
    Answer(h, "阿甲");
    EXPECT_EQ(dialog->SelectedPot(), 1);
    EXPECT_TRUE(Enabled("PlantInfo"));
    EXPECT_EQ(Text("PlantName"), "樱桃树");
    EXPECT_EQ(Text("Income"), "樱桃标识");
    // Growth is capped at the threshold, so 900 shows as 800 of 800.
    EXPECT_EQ(BarText(), "800/800");
    EXPECT_TRUE(Shown("Show2"));
    EXPECT_FALSE(Shown("Show5"));
    // The arrows skip the empty pots and wrap round: index 1 goes to 4, the next press returns to
    // 1, and the left arrow from 1 goes to 4 again.
    Press("rightarrow");
    EXPECT_EQ(dialog->SelectedPot(), 4);
    EXPECT_EQ(Text("PlantName"), "许愿树");
    EXPECT_EQ(BarText(), "650/650");
    EXPECT_TRUE(Shown("Show5"));
    EXPECT_FALSE(Shown("Show2"));
    Press("rightarrow");
    EXPECT_EQ(dialog->SelectedPot(), 1);
    Press("leftarrow");
    EXPECT_EQ(dialog->SelectedPot(), 4);
    // Ninety harvested: the first two medals only.
    EXPECT_TRUE(Shown("count1"));
    EXPECT_TRUE(Shown("count2"));
    EXPECT_FALSE(Shown("count3"));
    EXPECT_EQ(Text("planttip"), "收获植物总数：90");
    // The base page's texts.
    EXPECT_EQ(Text("UserName1"), "小甜心");
    EXPECT_EQ(Text("UserName2"), "阿甲");
    EXPECT_EQ(Text("RoomLv"), "别墅");
    EXPECT_EQ(Text("Exp"), "10%");
    EXPECT_EQ(Text("Address"), "星光花苑");
    EXPECT_EQ(Text("Time"), "2026-12-01");
    // The tabs switch the pages.
    Press("PlantInfo");
    EXPECT_TRUE(Checked("PlantInfo"));
    EXPECT_FALSE(Checked("BaseInfo"));
    EXPECT_TRUE(Shown("HousePlantInfo"));
    EXPECT_FALSE(Shown("HouseBase"));
    EXPECT_FALSE(Shown("InfoPic_2"));
    Press("BaseInfo");
    EXPECT_TRUE(Shown("HouseBase"));
    EXPECT_TRUE(Shown("InfoPic_2"));
}

TEST_F(LoveHouseInfoTest, ThresholdsFollowThePotKindAndTheNewbieTreeShowsZero) {
    struct Case {
        uint8_t potKind;
        uint8_t kind;
        uint32_t growth;
        const char* text;
        int32_t pos;
    };
    // Kind 12 has a base threshold of 800, which pot kind 255 leaves alone and pot kind 1 lowers
    // to 600. Pot kind 2 halves the 1500 of kind 1 to 750. Kind 9 has a threshold of 0, so its
    // text is "0/0" whatever the growth, and the bar stands at 2.
    for (const Case& c : {Case{255, 12, 300, "300/800", 300}, Case{1, 12, 700, "600/600", 600},
                          Case{2, 1, 100, "100/750", 100}, Case{0, 9, 50, "0/0", 2}}) {
        // The pot kind is not part of the house answer: it comes from the room member data, so it
        // is set before the dialog opens.
        house.potKind = c.potKind;
        Open("阿甲");
        InfoHouse h;
        h.plants = {{1, c.kind, 1, c.growth}};
        Answer(h, "阿甲");
        EXPECT_EQ(BarText(), c.text) << int(c.potKind);
        // The position is read after BarText has opened the plant page and drawn a frame.
        EXPECT_EQ(BarPos(), c.pos) << int(c.potKind);
    }
}

TEST_F(LoveHouseInfoTest, EmptyHousesAndBadAnswersShowNothing) {
    Open("阿甲");
    // No plants: nothing selected, the plant tab off, the arrows still.
    InfoHouse empty;
    Answer(empty, "阿甲");
    // With no planted pot the selection is NO_POT, not index 0.
    EXPECT_EQ(dialog->SelectedPot(), CCohabitHouseInfoDlg::NO_POT);
    EXPECT_FALSE(Enabled("PlantInfo"));
    EXPECT_FALSE(ui.CanClick("rightarrow"));  // on the plant page, which cannot be opened

    // Broken answers are dropped whole, each with a log entry; pots outside 1-6 are skipped.
    Open("阿甲");
    InfoHouse h;
    h.plants = {{1, 3, 1, 10}};
    plat::CMsg counted = InfoAnswer(h);
    // Takes the body without the header, so that altered copies can be written into new messages.
    const std::vector<uint8_t> bytes(counted.GetBuff() + plat::CMsg::HEADER_SIZE, counted.GetBuff() + counted.GetSize());
    // The count field sits before the 11-byte entry and the 4-byte total.
    std::vector<uint8_t> inflated = bytes;
    // Counting back over the total, the single entry and the count itself gives the first byte of
    // the count. Set to 9, it announces nine entries where the message holds one.
    inflated[inflated.size() - 4 - 11 - 4] = 9;
    plat::CMsg damaged(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_ACK);
    damaged.WriteData(inflated.data(), inflated.size());
    damaged.Clear();
    EXPECT_EQ(LhLogEntries([&] { Deliver(damaged); }), 1);
    plat::CMsg cut(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_ACK);
    // Two bytes are missing from the harvest total at the very end. The plant entry before it is
    // complete, but it must not be kept either.
    cut.WriteData(bytes.data(), bytes.size() - 2);
    cut.Clear();
    EXPECT_EQ(LhLogEntries([&] { Deliver(cut); }), 1);
    EXPECT_EQ(dialog->SelectedPot(), CCohabitHouseInfoDlg::NO_POT);
    // The id is still -1, so neither broken answer left even its first fields behind.
    EXPECT_EQ(dialog->House().id, -1);
    InfoHouse stray;
    // Kind 13 has no model past its seedling: nothing is built for it.
    stray.plants = {{7, 3, 1, 10}, {0, 3, 1, 10}, {6, 13, 2, 20}};
    // Pots 7 and 0 give one log entry each. Pot 6 lies in range and is selected as index 5,
    // although its plant has no model for stage 2.
    EXPECT_EQ(LhLogEntries([&] { Answer(stray, "阿甲"); }), 2);
    EXPECT_EQ(dialog->SelectedPot(), 5);
}

TEST_F(LoveHouseInfoTest, OnlyTheOwnHouseWritesTheLoveHousePlants) {
    house.cohabit.id = 31;
    // The foreign house 77 comes first, while the shared slots are still empty, so a wrong write
    // would show as plant 4 where 0 is expected.
    for (int32_t id : {77, 31}) {
        Open("阿甲");
        InfoHouse h;
        h.id = id;
        h.plants = {{3, 4, 2, 120}};
        Answer(h, "阿甲");
        // The dialog fills its own pots for either house. The shared plant slots change when the
        // answered id equals the player's cohabit id.
        EXPECT_EQ(dialog->Pots()[2].plant, 4) << id;
        EXPECT_EQ(house.plantSlots[2].plant, id == 31 ? 4 : 0) << id;
    }
}

TEST_F(LoveHouseInfoTest, DisbandButtonsStayHiddenOutsideTheLoveHouse) {
    // Run with and without a pending dissolve, because each case has its own button. Neither may
    // show, since the session has not entered the love house state.
    for (uint8_t pending : {uint8_t{0}, uint8_t{1}}) {
        Open("星光", true);
        // The dialog was built without a name here, so the name comes from the own player's
        // record.
        EXPECT_EQ(dialog->PlayerName(), "星光");
        InfoHouse h;
        h.dissolve = pending;
        Answer(h, "星光");
        EXPECT_FALSE(Shown("disband")) << int(pending);
        EXPECT_FALSE(Shown("CHI_CancleDis")) << int(pending);
    }
}

TEST_F(LoveHouseInfoTest, ResidentsArriveInTurnAndAFailedDetailCloses) {
    CPlayerInfo friendRecord;
    std::snprintf(friendRecord.name, sizeof friendRecord.name, "%s", "小甜心");
    friendRecord.isFriend = 1;
    // The friend mark is not taken from the detail answers: the dialog finds it in this record, so
    // resident 1 counts as a friend and resident 0 does not.
    players.AddPlayer(friendRecord, false, true);
    Open("阿甲");
    // The pair stands back from the view at its own scale.
    auto* pair = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"));
    ASSERT_NE(pair, nullptr);
    EXPECT_FLOAT_EQ(pair->GetRootScale(), 2.7f);
    InfoHouse h;
    Answer(h, "阿甲");
    // The residents are loaded one after the other: the request for the partner goes out when the
    // first player's details have arrived.
    peer.Expect(CCohabitHouseInfoDlg::MSG_PLAYER_DETAIL_REQ).Text("小甜心");
    Deliver(InfoDetail("阿甲", 1, true));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->DetailCount(), 1);
    EXPECT_STREQ(dialog->Resident(0).name, "阿甲");
    EXPECT_EQ(dialog->Resident(0).isFriend, 0);
    Deliver(InfoDetail("小甜心", 0, false));
    EXPECT_STREQ(dialog->Resident(1).name, "小甜心");
    EXPECT_EQ(dialog->Resident(1).isFriend, 1);
    // The worn slots the pair view leaves bare.
    for (int which : {0, 1})
        for (int slot : {8, 17, 18}) EXPECT_EQ(dialog->Resident(which).wornItems[slot], 0) << which << " " << slot;

    plat::CMsg failed(CCohabitHouseInfoDlg::MSG_PLAYER_DETAIL_ACK);
    // A result other than 0 ends the loading with a box, and the profile closes by itself.
    failed << int32_t{1};
    failed.Clear();
    Deliver(failed);
    EXPECT_EQ(BoxText(), "读取用户信息失败");
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
}

TEST_F(LoveHouseInfoTest, OnlyTheApplicantTakesTheDissolveBack) {
    struct Case {
        uint32_t applicant;
        bool taken;
    };
    // The buttons are offered in the love house only: the profile is opened there.
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(CCohabitHouseInfoDlg::LOVE_HOUSE_STATE));
    // The first case matches the own account id and the second does not. In the third both sides
    // are 0xffff, and equal numbers alone must not be enough, because that value means no
    // applicant.
    for (const Case& c : {Case{4711, true}, Case{99, false}, Case{0xffff, false}}) {
        if (c.applicant == 0xffff) players.accountId = 0xffff;
        Open("星光");
        InfoHouse h;
        h.dissolve = 1;
        h.applicant = c.applicant;
        Answer(h, "星光");
        // Closes whatever box the answer left open, so that the box read further down is the one
        // caused by the button.
        ui.Mgr().CloseMessageBox();
        Press("CHI_CancleDis");
        EXPECT_EQ(dialog->CancelRequested(), c.taken) << c.applicant;
        // An accepted request closes the dialog, at once or after some frames. For a refused one
        // it has to stay open through the wait.
        EXPECT_EQ(dialog->IsClosed() || RunUntilClosed(*dialog, ui), c.taken) << c.applicant;
        if (!c.taken) {
            EXPECT_EQ(ui.TakeBoxText(), "对不起，只有提出解散要求的玩家才能恢复爱的小屋");
        }
    }
    Open("星光");
    Answer(InfoHouse{}, "星光");  // no dissolve pending: the disband button is offered
    Press("disband");
    EXPECT_TRUE(dialog->DisbandRequested());
}

// --- decoration ---------------------------------------------------------------------------

std::vector<uint8_t> StyleBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(LoveHouseStyleFile, ReadsSectionsAndStopsAtTheFirstFault) {
    const std::vector<std::vector<HouseSetFileEntry>> lists = {
        {{1, 0, 10, "甲"}}, {{2, 1, 20, "乙"}, {3, 0, 30, "丙"}}, {{4, 5, 40, "丁"}}};
    std::string noEnd = CohabitHouseSetFileBytes(lists);
    // The last name's 32 bytes all set: no end in its field.
    std::fill(noEnd.end() - 32, noEnd.end(), 'x');
    std::string cut = CohabitHouseSetFileBytes(lists);
    // Ten bytes fewer cut into the last record, so the two sections before it are still complete.
    cut.resize(cut.size() - 10);
    struct Case {
        const char* what;
        std::string bytes;
        bool whole;
        size_t sizes[3];
    };
    // The sizes tell what survives a fault: sections read in full before it are kept, while the
    // faulty one and those after it stay empty.
    const Case cases[] = {
        {"good", CohabitHouseSetFileBytes(lists), true, {1, 2, 1}},
        {"wrong format", CohabitHouseSetFileBytes(lists, 99), false, {0, 0, 0}},
        {"second section 3", CohabitHouseSetFileBytes(lists, 100, {1, 3, 3}), false, {1, 0, 0}},
        {"cut short", cut, false, {1, 2, 0}},
        {"name without end", noEnd, false, {1, 2, 0}},
        {"empty", "", false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        house_set::Lists read;
        // The old entries must be gone even when the parse fails at once, as with the empty file.
        read[2].resize(5);  // emptied first, whatever it held
        bool whole = false;
        // A faulty file gives one log entry in total, because reading stops at the first fault.
        EXPECT_EQ(LhLogEntries([&] { whole = house_set::Parse(StyleBytes(c.bytes), read); }), c.whole ? 0 : 1) << c.what;
        EXPECT_EQ(whole, c.whole) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read[static_cast<size_t>(i)].size(), c.sizes[i]) << c.what << " list " << i;
    }
    house_set::Lists read;
    ASSERT_TRUE(house_set::Parse(StyleBytes(CohabitHouseSetFileBytes(lists)), read));
    EXPECT_EQ(read[1][1].itemId, 3u);
    EXPECT_STREQ(read[1][1].name, "丙");
    // Currency 5 is priced in G币 and currency 0 in M币.
    EXPECT_EQ(house_set::PriceText(read[2][0]), "40G币");
    EXPECT_EQ(house_set::PriceText(read[1][1]), "30M币");
}

// Gives the session a style file of its own, so slots, prices and ids in these tests come from
// Wallpapers and Effects below. The first of the three lists is empty, which puts wallpapers in
// category 1 and effects in category 2.
class LoveHouseStyleTest : public ::testing::Test {
protected:
    LoveHouseStyleTest()
        : ui({}, nullptr, {{"CohabitHouseSet.dat", CohabitHouseSetFileBytes({{}, Wallpapers(), Effects()})}}) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.mCoins = 1200;
        own.gCoins = 3400;
        players.AddPlayer(own, true, true);
        // The guard is a singleton, so a request or state left by an earlier test is dropped
        // before a purchase goes through it.
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        // Loads the lists from the file handed to the session above, which has to happen before a
        // dialog shows them.
        LoadCohabitHouseSet();
    }
    ~LoveHouseStyleTest() override { delete dialog; }

    static std::vector<HouseSetFileEntry> Wallpapers() {
        // Each entry is item id, currency, price and name. The currencies 0, 1 and 5 are mixed on
        // purpose, so both price texts turn up.
        return {{400101, 0, 1000, "粉色"}, {400102, 1, 1500, "海洋"}, {400103, 0, 1200, "森林"}, {400104, 5, 2000, "星空"}};
    }
    static std::vector<HouseSetFileEntry> Effects() { return {{400201, 1, 3000, "飘雪"}, {400202, 0, 2500, "花瓣"}}; }

    void Open() {
        dialog = new CCohabitHouseSetDlg();
        RunUntilOpened(*dialog, ui);
    }
    std::string TakeBox() { return ui.TakeBoxText(); }

    CPlayerMgr players;
    CRoomMemberData house;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CCohabitHouseSetDlg* dialog = nullptr;
};

TEST_F(LoveHouseStyleTest, SlotsPreviewsAndPricesFollowTheCategory) {
    // Set before opening because it decides which previews belong to the wallpapers: with kind 2
    // the first slot shows WP_5 and the third WP_7.
    house.houseKind = 2;
    Open();
    EXPECT_EQ(Text("Spare_M"), "1200");
    EXPECT_EQ(Text("Spare_G"), "3400");
    EXPECT_EQ(Text("ItemName1"), "粉色");
    EXPECT_EQ(Text("Price4"), "2000G币");  // currency 5 is gold
    EXPECT_EQ(Text("Cost"), "1000M币");
    EXPECT_TRUE(Shown("WP_5"));
    Press("style3");
    // The buttons count from 1 and the selection from 0, so style3 is selection 2.
    EXPECT_EQ(dialog->Selection(), 2);
    EXPECT_TRUE(Shown("WP_7"));
    EXPECT_FALSE(Shown("WP_5"));
    EXPECT_EQ(Text("Cost"), "1200M币");
    // Two house effects: the slot number stays, two slots stay empty and off, the cost as it was.
    Press("houseeffect");
    EXPECT_EQ(dialog->Category(), 2);
    // Selection 2 now points past the two effects. It is kept all the same, so code that uses it
    // has to check it against the length of the current list.
    EXPECT_EQ(dialog->Selection(), 2);
    EXPECT_TRUE(Shown("HouseEft_3"));
    EXPECT_FALSE(Shown("WP_7"));
    EXPECT_EQ(Text("ItemName2"), "花瓣");
    EXPECT_EQ(Text("ItemName3"), "");
    EXPECT_FALSE(Enabled("style3"));
    EXPECT_EQ(Text("Cost"), "1200M币");
    // The choice past the shorter list buys nothing.
    Press("singlebreed");
    // With no entry behind the selection, the buy button opens neither a question nor a refusal.
    EXPECT_EQ(TakeBox(), "<no box>");
}

TEST_F(LoveHouseStyleTest, PurchaseAsksSendsThroughTheGuardAndFollowsTheAnswer) {
    Open();
    // The second wallpaper costs 1500 in currency 1, which the question must name as G币.
    Press("style2");
    Press("singlebreed");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "",
              "您选择了海洋风格的装潢,一共花费1500G币,是否真的购买?");
    // Cancel: nothing goes out.
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    Press("houseeffect");
    Press("style1");
    Press("singlebreed");
    // The question for a house effect has an extra sentence, saying that the effect shows after
    // scene effects are switched on in the options.
    EXPECT_NE(ui.Mgr().GetMessageBox()->GetText().find("（特效需在选项界面中打开场景特效选项才能看到）"), std::string::npos);
    // The id of the chosen effect travels in the third field, in line with category 2 counted from
    // 0, and the other two fields are 0.
    peer.Expect(CCohabitHouseSetDlg::MSG_HOUSE_STYLE_REQ).U32(0).U32(0).U32(400201);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    // Already owned: the text, the dialog stays with its choice.
    plat::CMsg refused(CCohabitHouseSetDlg::MSG_HOUSE_STYLE_ACK);
    // -2 is a refusal with its own text. The dialog keeps its category and selection, so the
    // player can choose again.
    refused << int32_t{-2};
    refused.Clear();
    dialog->OnMessage(refused);
    EXPECT_EQ(TakeBox(), "当前小屋已拥有该风格或您的同屋伙伴刚刚设置了相同风格，您的设置无效");
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_EQ(dialog->Selection(), 0);
    EXPECT_EQ(dialog->Category(), 2);
    // Bought once per confirmation: the button waits for the answer.
    ASSERT_TRUE(ui.Click("singlebreed"));
    peer.Expect(CCohabitHouseSetDlg::MSG_HOUSE_STYLE_REQ).U32(0).U32(0).U32(400201);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    // The button stays off between the confirmation and the answer, so a second click cannot order
    // the same style twice. The refusal above had switched it on again.
    EXPECT_FALSE(Enabled("singlebreed"));
    // A successful purchase asks for the user info again before the dialog closes, so this request
    // is scripted ahead of the answer.
    peer.Expect(CCohabitHouseSetDlg::MSG_USER_INFO_REQ);
    plat::CMsg bought(CCohabitHouseSetDlg::MSG_HOUSE_STYLE_ACK);
    bought << int32_t{0};
    bought.Clear();
    dialog->OnMessage(bought);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
}

}  // namespace
