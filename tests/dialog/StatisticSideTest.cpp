// The panels beside the dance result's table: festival gifts and their countdown, the contest's
// prize panels, the prize draw, the play-time and task notices, the partner challenge and the
// certification follow-up; and the wedding's love note.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "CoupleLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/result/ResultNotices.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/ShowLoveDlg.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/StatisticOwner.h"
#include "dialog/result/StatisticSide.h"
#include "platform/net/Msg.h"
#include "system/SysInfo.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

bool SsShown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
// A missing control counts as not enabled, so this is not simply the opposite of IsDisabled.
bool SsEnabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
// Both halves are needed: a gift button can be taken out of play by hiding it or by disabling it,
// and the tests accept either as "not offered".
bool SsOffered(const std::string& name) { return SsShown(name) && SsEnabled(name); }
// A missing or differently typed control gives a number no test expects, so the comparison fails
// without a null pointer being used.
int32_t SsNumber(const std::string& name) {
    auto* number = dynamic_cast<CCtlNumLabel*>(FindControl(name));
    return number ? number->GetValue() : -12345;
}
std::string SsText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}
// A missing session ends only this helper; the test itself runs on to its next check.
void SsPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}
// Null when no box is open. Boxes belong to the interface manager and not to the result dialog, so
// one can outlive the screen that raised it.
const CNoticeDlg* SsBox() { return CVogUIMgr::Instance()->GetMessageBox(); }
std::string SsBoxText() { return SsBox() ? SsBox()->GetText() : "<no box>"; }

// The base row for these tests: only name, seat and rank differ. Tests set further fields, such as
// prize, task or play time, on the copy they get.
ResultRow SsRow(const char* name, uint8_t seat, uint8_t rank) {
    ResultRow row;
    row.name = name;
    row.seat = seat;
    row.rank = rank;
    row.team = 0;
    row.perfect = 50;
    row.score = 1000;
    return row;
}

// The result layouts and the contest item folder with the picture of item 1000003.
std::vector<std::pair<std::string, std::string>> SsFiles() {
    std::vector<std::pair<std::string, std::string>> files = ResultLayouts();
    files.push_back({"MatchItems\\item.png", EncodePng(SolidPixels(8, 8, 0xFFE0C040u), 8, 8)});
    // One animation whose single frame points to index 0, the only picture in the list. The three
    // tables written from it go into the same folder, and without them the picture could not be
    // found by its item name.
    const PicSetTables tables = WritePicSet({"MatchItems\\item.png"}, {PicSetAnimation{"matchitems\\1000003.an", {PicSetFrame{0}}}});
    files.push_back({"MatchItems\\pid.dat", tables.pid});
    files.push_back({"MatchItems\\ani.dat", tables.ani});
    files.push_back({"MatchItems\\ann.dat", tables.ann});
    return files;
}

// Three seats: the own player (male), a woman and a man.
class StatisticSideTest : public ::testing::Test {
protected:
    // The session with its layouts comes first, then the singletons that are not there yet. An
    // existing one is reused without being owned.
    StatisticSideTest() : ui(SsFiles()) {
        if (CRoomInfo::Instance() == nullptr) roomOwner = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) playersOwner = std::make_unique<CPlayerMgr>();
        if (CUserSettings::Instance() == nullptr) settingsOwner = std::make_unique<CUserSettings>();
        if (CPartnerMgr::Instance() == nullptr) partnersOwner = std::make_unique<CPartnerMgr>();
        room = CRoomInfo::Instance();
        // The room may be left over from another test, so every setting the tests below vary is
        // put back to a plain state here.
        room->channelGroup = 0;
        room->gameMode = 0;
        room->SetKeyMode(0);
        room->showTime = 0;
        room->roomClass = 0;
        room->ownSeat = 0;
        room->giftTimeFlag = 0;
        room->dropHitValue = 0;
        room->dropKind = 1;
        room->dropPayKind = 0;
        room->startData.giftPackCount = 0;
        const char* names[3] = {"我", "她", "他"};
        // One woman between two men: the own player and seat 2 are male. The Valentine and angel
        // cases depend on seat 1 being the only one of the other gender.
        const uint8_t genders[3] = {1, 0, 1};
        for (int s = 0; s < 3; ++s) {
            seats[s].Clear();
            std::snprintf(seats[s].name, sizeof seats[s].name, "%s", names[s]);
            seats[s].gender = genders[s];
            room->seatPlayers[s] = &seats[s];
            room->seatStates[s] = 1;
        }
        // The level chooses the text of the task notice, which the task test compares word for
        // word.
        seats[0].level = 7;
        CPlayerMgr::Instance()->ownPlayer = &seats[0];
        CStateMgr::s_lastPlayTimeStep = 0;
    }
    ~StatisticSideTest() override {
        // The owner and its dialog go first, while the seats still point to living player records.
        owner.reset();
        for (int s = 0; s < 3; ++s) {
            room->seatPlayers[s] = nullptr;
            room->seatStates[s] = 0;
        }
        CPlayerMgr::Instance()->ownPlayer = nullptr;
        CUserSettings::Instance()->m_nEventTheme = 0;
        // The partner team is shared between tests; without this a captain name set by the
        // challenge test would carry over.
        CPartnerMgr::Instance()->GetTeam() = PartnerTeam{};
        CStateMgr::s_lastPlayTimeStep = 0;
        // A box left open by a test would be taken for the next test's own notice.
        if (CVogUIMgr::Instance()->GetMessageBox()) CVogUIMgr::Instance()->CloseMessageBox();
    }

    CPlayerInfo& Own() { return seats[0]; }
    // The owner stays alive until the test resets it, and the one step at the end lets the dialog
    // take its first turn. The returned pointer is good only until the owner drops the dialog.
    CStatisticDlg* Open(int32_t festival = 0, uint8_t playMode = 0) {
        CUserSettings::Instance()->m_nEventTheme = festival;
        owner = std::make_unique<CStatisticOwner>();
        CStatisticDlg* dlg = owner->Open(playMode, 0, 0, 0, 0, 0, 0);
        Step();
        return dlg;
    }
    // Needs an open owner. The result becomes null once the owner has finished with the dialog,
    // which the partner test uses as its sign that the screen has left.
    CStatisticDlg* Dlg() const { return owner->Dialog(); }
    // The frame runs before the owner's turn, and no message is passed along; server answers come
    // in through Deliver.
    void Step(uint32_t ms = UiSession::kFrameMs) {
        ui.Frame(ms);
        owner->Process(nullptr);
    }
    // The number of rows is announced before the first of them, then each is shown at its index.
    // Index 0 belongs to the controls ending in 1.
    void Results(std::vector<ResultRow> rows) {
        Dlg()->SetExtraValue(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) Dlg()->ShowResult(rows[i], static_cast<int>(i));
    }
    // The own row first, then the woman and the man.
    void ThreeRows() { Results({SsRow("我", 0, 1), SsRow("她", 1, 2), SsRow("他", 2, 3)}); }
    // Takes the message by value, so a test can pass a temporary or move its own in. The fields
    // written by the caller survive Clear, since the dialog goes on to read them.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        owner->Forward(msg);
    }

    UiSession ui;
    std::unique_ptr<CRoomInfo> roomOwner;
    std::unique_ptr<CPlayerMgr> playersOwner;
    std::unique_ptr<CUserSettings> settingsOwner;
    std::unique_ptr<CPartnerMgr> partnersOwner;
    CRoomInfo* room = nullptr;
    CPlayerInfo seats[3];
    // The last member, so it is destroyed before the singletons and the session it works on.
    std::unique_ptr<CStatisticOwner> owner;
};

TEST_F(StatisticSideTest, FestivalButtonsFollowTheModeTheBagTheGendersAndTheDropValue) {
    // One festival setting with the buttons it must offer to the woman and to the man. The three
    // flags follow the order of the kinds array in the loop below, so both have to be changed
    // together.
    struct Case {
        int32_t festival;
        uint32_t bag;
        int32_t dropHit;
        // Offered on the woman's row (2) and the man's row (3): redbaoS, redbaoB, GiftRose.
        bool woman[3], man[3];
        const char* notice;
    };
    const uint32_t small = StatisticSideState::kSmallRedBag, big = StatisticSideState::kBigRedBag;
    // Red bags go by the equipped bag and ignore gender: a small one gives redbaoS on both rows.
    // Gifts need a drop value of exactly 1 and the other gender, so in mode 2 the values 0 and 2
    // offer nothing. Mode 0 offers nothing even with a bag equipped.
    const Case cases[] = {
        {1, small, 0, {true, false, false}, {true, false, false}, "HadRedBagNotice"},
        {1, big, 0, {false, true, false}, {false, true, false}, "HadFatRedBagNotice"},
        {1, 0, 0, {false, false, false}, {false, false, false}, "NotHadRedBagNotice"},
        {2, 0, 0, {false, false, false}, {false, false, false}, "ValentineNoticeHadGift"},
        {2, 0, 1, {false, false, true}, {false, false, false}, "ValentineNoticeHadGift"},
        {2, 0, 2, {false, false, false}, {false, false, false}, "ValentineNoticeHadGift"},
        {3, 0, 1, {false, false, true}, {false, false, false}, nullptr},
        {0, small, 1, {false, false, false}, {false, false, false}, nullptr},
    };
    for (const Case& c : cases) {
        Own().equippedRedBag = c.bag;
        // Two of each kind, so an empty stock is never the reason why a button is missing; only
        // the mode, the bag and the drop value decide.
        Own().smallRedBags = Own().bigRedBags = Own().festivalGifts = 2;
        room->dropHitValue = c.dropHit;
        Open(c.festival);
        if (c.notice) {
            EXPECT_TRUE(SsShown(c.notice)) << c.notice;
        }
        // Mode 3 is left out because its countdown appears only after SetGiftCountdown(1), which
        // the countdown test covers.
        EXPECT_EQ(SsShown("timer"), c.festival != 0 && c.festival != 3) << c.festival;
        EXPECT_EQ(SsShown("counter7"), c.festival == 1 || c.festival == 2) << c.festival;
        ThreeRows();
        Step();
        const char* kinds[3] = {"redbaoS", "redbaoB", "GiftRose"};
        // Row 1 is the player himself and must offer nothing in any mode. Rows 2 and 3 are
        // compared with the flags of the woman and the man.
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(SsOffered(std::string(kinds[k]) + "1")) << "own row, mode " << c.festival;
            EXPECT_EQ(SsOffered(std::string(kinds[k]) + "2"), c.woman[k]) << kinds[k] << " mode " << c.festival << " drop " << c.dropHit;
            EXPECT_EQ(SsOffered(std::string(kinds[k]) + "3"), c.man[k]) << kinds[k] << " mode " << c.festival << " drop " << c.dropHit;
        }
        EXPECT_FALSE(SsOffered("GiftChocolate2"));
        owner.reset();
    }
    // An unranked row is offered no bag.
    Own().equippedRedBag = small;
    Open(1);
    // Differs from the first case only in the rank, so the rank alone takes the bag away.
    Results({SsRow("我", 0, 1), SsRow("她", 1, ResultRow::kUnranked)});
    EXPECT_FALSE(SsOffered("redbaoS2"));
}

TEST_F(StatisticSideTest, GiftClicksSendTheirFieldsAndTheCountsFallWhenTheServerConfirms) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The three messages every opening sends. They have to be queued ahead of the gift, because
    // the peer expects them first.
    for (uint16_t id : {CStatisticDlg::MSG_SONG_END_REQ, CStatisticDlg::MSG_ACTIVITY_REQ, CStatisticDlg::MSG_STATISTICS_REQ})
        peer.Expect(id).AndMore();
    peer.Expect(CStatisticDlg::MSG_STAR_GIFT_REQ).Field<uint32_t>(StatisticSideState::kSmallRedBag).Text("她");
    Own().equippedRedBag = StatisticSideState::kSmallRedBag;
    // One bag, yet two rows offer it: a button depends on the stock being above zero and not on
    // how many rows there are.
    Own().smallRedBags = 1;
    Open(1);
    ThreeRows();
    Step();
    ASSERT_TRUE(SsOffered("redbaoS3"));
    SsPress("redbaoS2");
    // The clicked button goes at once, which stops a second bag for the same row while the answer
    // is on its way.
    EXPECT_FALSE(SsOffered("redbaoS2"));
    Step();
    // Not counted off before the server says so: the other row keeps its button.
    EXPECT_EQ(Own().smallRedBags, 1);
    EXPECT_TRUE(SsOffered("redbaoS3"));
    // The confirmation carries no fields. It lowers the count only because a gift is waiting for
    // it, so the second one below finds nothing waiting and the count stays at 0 instead of
    // falling to -1.
    Deliver(plat::CMsg(CStatisticDlg::MSG_STAR_GIFT_ACK));
    EXPECT_EQ(Own().smallRedBags, 0);
    EXPECT_EQ(SsNumber("RedBagNum"), 0);
    // The last bag is gone: the next frame hides the remaining buttons.
    Step();
    EXPECT_FALSE(SsShown("redbaoS3"));
    // A confirmation for nothing given changes nothing.
    Deliver(plat::CMsg(CStatisticDlg::MSG_STAR_GIFT_ACK));
    EXPECT_EQ(Own().smallRedBags, 0);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    // The first screen is closed before the next expectations are queued and the next one opened,
    // which keeps the messages of the two apart.
    owner.reset();

    // Valentine gifts: the male giver's item, the name and one; the count is the server's.
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    // The peer checks the order of the fields: the item, the receiver's name, then the amount of
    // one.
    peer.Expect(CStatisticDlg::MSG_SEND_GIFT_REQ).Field<uint32_t>(StatisticSideState::kMaleGift).Text("她").Field<uint32_t>(1);
    room->dropHitValue = 1;
    Own().festivalGifts = 3;
    Open(2);
    ThreeRows();
    SsPress("GiftRose2");
    // Unlike the red bags, nothing is subtracted here at any time: the answer brings the new stock
    // itself.
    EXPECT_EQ(Own().festivalGifts, 3);
    EXPECT_TRUE(SsShown("GiftRose2"));  // it may be clicked again
    struct Answer {
        uint32_t result, count;
        const char* box;
        int32_t gifts;
    };
    // Result 0 carries a count, here 0, and replaces the 3 gifts with it. Results 1 and 2 only
    // show a message and the unknown 7 does nothing, so the stock stays at 0 for the rest.
    for (const Answer& a : {Answer{0, 0, nullptr, 0}, Answer{1, 0, "该玩家当日达到获赠上限20个", 0},
                            Answer{2, 0, "没那么多神灯送", 0}, Answer{7, 0, nullptr, 0}}) {
        // Each answer must be judged by its own box, so the one from the answer before is closed
        // first.
        if (SsBox()) CVogUIMgr::Instance()->CloseMessageBox();
        plat::CMsg ack(CStatisticDlg::MSG_LAMP_GIFT_ACK);
        ack << a.result;
        // The count follows only a result of 0; the other answers end after the result.
        if (a.result == 0) ack << a.count;
        Deliver(std::move(ack));
        EXPECT_EQ(Own().festivalGifts, a.gifts) << a.result;
        EXPECT_EQ(SsBox() ? SsBoxText() : std::string(), a.box ? a.box : "") << a.result;
    }
    Step();
    EXPECT_FALSE(SsShown("GiftRose2"));  // no gift left
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    owner.reset();

    // Angel gifts: the last field by the room's cost kind; the cost is paid on the server's word.
    struct Cost {
        uint8_t kind;
        std::vector<uint8_t> tail;
    };
    const std::string woman = "她";
    // The end of the message depends on the cost kind: kinds 0, 1 and 2 send a four-byte number,
    // lowest byte first, with the values 0, 1 and 4. Kind 3 sends a single byte, 50.
    for (const Cost& c : {Cost{0, {0, 0, 0, 0}}, Cost{1, {1, 0, 0, 0}}, Cost{2, {4, 0, 0, 0}}, Cost{3, {50}}}) {
        room->dropPayKind = c.kind;
        peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
        peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
        peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
        peer.Expect(CStatisticDlg::MSG_ANGEL_GIVE_REQ).Text(woman).Bytes(c.tail);
        Open(3);
        ThreeRows();
        SsPress("GiftRose2");
        // One click uses up the angel gift for the whole screen, so the button must vanish from
        // all six rows and not just from the one pressed.
        for (int n = 1; n <= 6; ++n) EXPECT_FALSE(SsShown("GiftRose" + std::to_string(n)));
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); })) << int(c.kind);
        owner.reset();
    }
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StatisticSideTest, AngelGiftAnswersPayTheDropCostOrShowTheError) {
    // Sets the price level for all cases below; the cost kind then chooses which purse pays.
    room->dropKind = 3;
    struct Case {
        uint8_t costKind;
        uint32_t error;
        int32_t g, m, p, packs;
        bool box;
    };
    // Kind 0 takes 150000 G (1000000 to 850000), kind 1 takes 1000 M (5000 to 4000), kind 2 takes
    // 12 from the coin value (50 to 38) and kind 3 one pack (4 to 3). The last case answers with
    // an error: all four stay as they were and the box appears.
    for (const Case& c : {Case{0, 0, 850000, 5000, 50, 4, false}, Case{1, 0, 1000000, 4000, 50, 4, false},
                          Case{2, 0, 1000000, 5000, 38, 4, false}, Case{3, 0, 1000000, 5000, 50, 3, false},
                          Case{0, 9, 1000000, 5000, 50, 4, true}}) {
        // All four purses are filled again for every case, so each row of the table can give
        // absolute end values and a payment from the wrong purse is noticed.
        Own().gCoins = 1000000;
        Own().mCoins = 5000;
        Own().coinValue = 50;
        room->startData.giftPackCount = 4;
        room->dropPayKind = c.costKind;
        room->dropHitValue = 1;
        Open(3);
        ThreeRows();
        SsPress("GiftRose2");
        // The answer holds only an error code, and 0 is success. Payment happens here and not at
        // the click.
        Deliver(plat::CMsg(CStatisticDlg::MSG_ANGEL_GIVE_ACK) << c.error);
        EXPECT_EQ(Own().gCoins, c.g) << int(c.costKind);
        EXPECT_EQ(Own().mCoins, c.m) << int(c.costKind);
        EXPECT_EQ(Own().coinValue, c.p) << int(c.costKind);
        EXPECT_EQ(room->startData.giftPackCount, c.packs) << int(c.costKind);
        EXPECT_EQ(SsBoxText() == "数据库错误，赠送错误！", c.box);
        if (SsBox()) CVogUIMgr::Instance()->CloseMessageBox();
        // One gift a screen; the same answer again pays nothing more.
        EXPECT_FALSE(SsShown("GiftRose2"));
        // The first answer, good or bad, settles the gift. A later success therefore pays nothing,
        // not even after the error case, where nothing had been paid before.
        Deliver(plat::CMsg(CStatisticDlg::MSG_ANGEL_GIVE_ACK) << uint32_t{0});
        EXPECT_EQ(Own().gCoins, c.g) << int(c.costKind);
        EXPECT_EQ(Own().mCoins, c.m) << int(c.costKind);
        EXPECT_EQ(Own().coinValue, c.p) << int(c.costKind);
        EXPECT_EQ(room->startData.giftPackCount, c.packs) << int(c.costKind);
        owner.reset();
    }
    // The plain price lookup. Kind 3 paid in kind 3 has no amount and gives 0, although the gift
    // above still takes one pack, so that payment does not come from this number.
    EXPECT_EQ(ResultDropCost(1, 0), 20000);
    EXPECT_EQ(ResultDropCost(0, 0), 0);
    EXPECT_EQ(ResultDropCost(3, 3), 0);
}

// An angel gift paid in M coins waits for the security password; the box cancelled, the gift
// button comes back and nothing is paid.
TEST_F(StatisticSideTest, AnAngelGiftPaidInCoinsWaitsForThePasswordAndComesBackOnCancel) {
    // The guard is a singleton, so turning it on affects every later test; the end of this one
    // resets it and clears the password flag.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    room->dropKind = 3;
    // Cost kind 1 is paid in M coins, the payment the guard holds back here.
    room->dropPayKind = 1;
    room->dropHitValue = 1;
    Own().mCoins = 5000;
    Open(3);
    ThreeRows();
    ASSERT_TRUE(SsOffered("GiftRose2"));
    SsPress("GiftRose2");
    // The request is kept by the guard and not sent. Its id shows that it is the gift message
    // itself that waits.
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CStatisticDlg::MSG_ANGEL_GIVE_REQ);
    EXPECT_FALSE(SsShown("GiftRose2"));
    // The password box needs some frames before it can be clicked. Step runs inside the condition
    // so that the owner keeps getting its turns as well.
    ASSERT_TRUE(ui.PumpUntil([&] {
        Step();
        return ui.CanClick("Cancel");
    }));
    ASSERT_TRUE(ui.Click("Cancel"));
    // The dialog learns of the cancel in a later turn, so the button is waited for instead of
    // being checked right after the click.
    ASSERT_TRUE(ui.PumpUntil([&] {
        Step();
        return SsOffered("GiftRose2");
    }));
    EXPECT_FALSE(SsShown("GiftRose1"));  // the own row is never offered
    EXPECT_FALSE(guard->HasHeldRequest());
    // With the request cancelled no gift is waiting, so even a success from the server leaves the
    // 5000 coins alone.
    Deliver(plat::CMsg(CStatisticDlg::MSG_ANGEL_GIVE_ACK) << uint32_t{0});
    EXPECT_EQ(Own().mCoins, 5000);
    guard->Reset();
    guard->m_bPasswordSet = 0;
}

TEST_F(StatisticSideTest, TheCountdownStepsEachSecondAfterTheFirstRevealAndAsksOnce) {
    // Each festival mode ends its countdown with a request of its own; the rest of the sequence is
    // the same for all three.
    struct Case {
        int32_t festival;
        uint16_t ask;
    };
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    for (const Case& c : {Case{1, CStatisticDlg::MSG_RANK_QUERY_REQ}, Case{2, CStatisticDlg::MSG_RANK_QUERY2_REQ},
                          Case{3, CStatisticDlg::MSG_RESULT_WISH_REQ}}) {
        peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
        peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
        peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
        peer.Expect(c.ask);
        Open(c.festival);
        // Nothing runs before a row is revealed.
        for (int i = 0; i < 5; ++i) Step(1000);
        EXPECT_EQ(Dlg()->Side().countdown, 7);
        // In mode 3 the server has to allow the countdown first; the timer of the other two is
        // there from the opening on.
        if (c.festival == 3) Dlg()->SetGiftCountdown(1);
        EXPECT_TRUE(SsShown("counter7"));
        Results({SsRow("我", 0, 1), SsRow("她", 1, 2)});
        std::vector<int> seen;
        // 15 seconds in steps of 100 ms, so every change of the number is caught singly. The loop
        // also stops on countdownEnded, which is set when the number has run out.
        for (int i = 0; i < 150 && !Dlg()->Side().countdownEnded; ++i) {
            const int before = Dlg()->Side().countdown;
            Step(100);
            if (Dlg()->Side().countdown != before) seen.push_back(Dlg()->Side().countdown);
            if (Dlg()->Side().countdown >= 0) {
                EXPECT_TRUE(SsShown("counter" + std::to_string(Dlg()->Side().countdown)));
                // "ok" is locked as long as a number is showing, so the player cannot leave before
                // the round is over; it is enabled again below.
                EXPECT_FALSE(SsEnabled("ok"));
            }
        }
        // Comparing the whole sequence proves that no number is skipped or repeated and that -1
        // comes only after 0.
        EXPECT_EQ(seen, (std::vector<int>{6, 5, 4, 3, 2, 1, 0, -1})) << c.festival;
        EXPECT_FALSE(SsShown("timer"));
        EXPECT_TRUE(SsEnabled("ok"));
        if (c.festival == 2) {
            EXPECT_FALSE(SsShown("WinSendDlg"));
        }
        // Three more seconds give a second request the time to go out, should the end of the
        // countdown be handled more than once.
        for (int i = 0; i < 3; ++i) Step(1000);
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); })) << c.festival;
        owner.reset();
    }
    // The angel round told to stop ends at its next tick.
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    peer.Expect(CStatisticDlg::MSG_RESULT_WISH_REQ);
    Open(3);
    // Said before any row is there, so the stop has to be remembered until the countdown gets
    // going.
    Dlg()->SetGiftCountdown(0);
    Results({SsRow("我", 0, 1)});
    // The first step lets the row be revealed. The second is longer than one second and brings a
    // single tick, and that tick ends the round from 7 without counting down.
    Step(300);
    Step(1100);
    EXPECT_TRUE(Dlg()->Side().countdownEnded);
    // Other modes ignore the word; no festival runs no countdown.
    owner.reset();
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    Open(0);
    Dlg()->SetGiftCountdown(1);
    EXPECT_FALSE(SsShown("timer"));
    Results({SsRow("我", 0, 1)});
    for (int i = 0; i < 12; ++i) Step(1000);
    // Without a festival the countdown holds its end value of -1 from the start to the end of
    // these twelve seconds.
    EXPECT_EQ(Dlg()->Side().countdown, -1);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StatisticSideTest, ContestPrizePanelsStandFourSecondsEachInTurn) {
    room->channelGroup = 5;
    // The prize message's fields after the result, and the panel expected at each step. A panel
    // repeated in the list must still be standing four seconds later.
    struct Case {
        uint8_t kind, row, column;
        int32_t bag;
        bool unranked;
        std::vector<std::string> panels;  // shown in turn, one every 4 s; "" none
    };
    // The first case has all three: item, piece and bag, then nothing. Row 7 with column 11 gives
    // a piece, column 12 or row 8 none. A bag of 0 still shows its panel after another one and
    // then stays, but alone it shows nothing; a bag of 5 closes after its four seconds. An
    // unranked player gets no panel.
    const Case cases[] = {
        {3, 1, 2, 7001, false, {"GetItem", "GetItemPiece", "GetLibao", ""}},
        {3, 255, 0, 0, false, {"GetItem", "GetLibao", "GetLibao"}},
        {0, 7, 11, 0, false, {"GetItemPiece", "GetLibao", "GetLibao"}},
        {0, 7, 12, 5, false, {"GetLibao", ""}},
        {15, 8, 0, 0, false, {""}},
        {0, 255, 255, INT_MAX, false, {""}},
        {2, 255, 255, 0, true, {""}},
    };
    for (const Case& c : cases) {
        Open();
        Results({SsRow("我", 0, c.unranked ? ResultRow::kUnranked : 1)});
        Dlg()->SetStateFlag(0);
        plat::CMsg msg(CStatisticDlg::MSG_MATCH_ITEM_NTF);
        // The leading 0 is the result; only then do the three bytes and the bag number count.
        msg << int32_t{0} << c.kind << c.row << c.column << c.bag;
        Deliver(std::move(msg));
        for (size_t step = 0; step < c.panels.size(); ++step) {
            // All three are checked at every step, so two panels standing together fail as well as
            // a wrong one.
            for (const char* panel : {"GetItem", "GetItemPiece", "GetLibao"})
                EXPECT_EQ(SsShown(panel), c.panels[step] == panel)
                    << panel << " at step " << step << " kind " << int(c.kind) << " bag " << c.bag;
            // 40 steps of 100 ms make exactly four seconds; the short step after them carries the
            // time past the limit, so the check does not sit on the edge.
            for (int i = 0; i < 40; ++i) Step(100);
            Step(20);
        }
        owner.reset();
    }
    // The play has put the item folder aside; the panel brings its picture back.
    {
        CUIPicMgr pictures;
        // Loading and then unloading leaves the folder known but without its pictures, the state
        // the panel has to recover from.
        pictures.LoadPics("MatchItems\\", 0);
        pictures.UnloadPics("MatchItems\\");
        Open();
        Results({SsRow("我", 0, 1)});
        Deliver(plat::CMsg(CStatisticDlg::MSG_MATCH_ITEM_NTF) << int32_t{0} << uint8_t{3} << uint8_t{255} << uint8_t{255}
                                                               << int32_t{0});
        auto* item = dynamic_cast<CCtlStatic*>(FindControl("matchitem"));
        ASSERT_NE(item, nullptr);
        // The one frame is the picture SsFiles supplies, so a count of 1 shows that it was loaded
        // again for the panel.
        EXPECT_EQ(item->GetFrames().size(), 1u);
        // Closed inside the block, while the picture manager declared there still exists.
        owner.reset();
    }
    // A refusal shows nothing, and a message cut short is dropped.
    Open();
    // The first message has a result other than 0 and ends there. The second reports success but
    // stops after the first byte, and half a prize must not open a panel.
    Deliver(plat::CMsg(CStatisticDlg::MSG_MATCH_ITEM_NTF) << int32_t{1});
    Deliver(plat::CMsg(CStatisticDlg::MSG_MATCH_ITEM_NTF) << int32_t{0} << uint8_t{3});
    EXPECT_FALSE(SsShown("GetItem"));
}

TEST_F(StatisticSideTest, ThePrizeDrawRollsUntilPhaseFiveThenShowsItsValue) {
    Open();
    ResultRow mine = SsRow("我", 0, 1);
    mine.prizeValue = 777;
    Results({mine, SsRow("她", 1, 2)});
    EXPECT_TRUE(SsShown("win_lingqu"));
    // The panel cannot be closed while the number is still rolling; the press at the end works
    // because the roll is over.
    EXPECT_FALSE(SsEnabled("close"));
    EXPECT_TRUE(Dlg()->Side().prizeRolling);
    // Waits for phase 6, one past the phase that stops the roll, for at most 20 seconds.
    for (int i = 0; i < 200 && Dlg()->GetPhase() < 6; ++i) Step(100);
    ASSERT_EQ(Dlg()->GetPhase(), 6);
    EXPECT_FALSE(Dlg()->Side().prizeRolling);
    EXPECT_EQ(SsNumber("bai"), 777);
    // The value stands twice, as a rolling number and as a text, and both must end on the row's
    // prize.
    EXPECT_EQ(SsText("hqian"), "777");
    EXPECT_TRUE(SsShown("hqian"));
    EXPECT_FALSE(SsShown("hua"));
    SsPress("close");
    EXPECT_FALSE(SsShown("win_lingqu"));
}

TEST_F(StatisticSideTest, PlayTimeNoticesByQuarterHoursAndTheLastCount) {
    struct Case {
        int quarters, last, kind;
    };
    // From 20 quarter hours on notice 0 comes regardless of the last count, as with 20 after 25.
    // Below that a notice needs a new count: 12 after 11 gives notice 2, 12 after 12 none. Some
    // counts have no notice at all, such as 13 after 12 or 5 after 4.
    for (const Case& c : {Case{20, 25, 0}, Case{25, 24, 0}, Case{14, 13, 1}, Case{16, 14, 1}, Case{15, 14, 2},
                          Case{12, 11, 2}, Case{12, 12, -1}, Case{13, 12, -1}, Case{8, 7, 3}, Case{4, 3, 4},
                          Case{5, 4, -1}, Case{3, 3, -1}, Case{0, 0, -1}})
        EXPECT_EQ(ResultPlayTimeKind(c.quarters, c.last), c.kind) << c.quarters << " after " << c.last;

    // The own row arms it: a 60-second countdown in the box, then the box closes.
    Open();
    ResultRow mine = SsRow("我", 0, 1);
    // Whole quarter hours count: 125 / 15 gives 8, with 5 minutes left over. Following a last
    // count of 0 this is notice 3.
    mine.onlineMinutes = 125;  // 8 quarter hours
    Results({mine});
    ASSERT_NE(SsBox(), nullptr);
    EXPECT_EQ(SsBoxText(), std::string(PlayTimeNoticeText(3)) + " (61s)");
    // The step is remembered as soon as the notice is armed, which is what silences the second
    // opening below.
    EXPECT_EQ(CStateMgr::s_lastPlayTimeStep, 8);
    for (int i = 0; i < 30; ++i) Step(1000);
    EXPECT_EQ(SsBoxText(), std::string(PlayTimeNoticeText(3)) + " (31s)");
    for (int i = 0; i < 30; ++i) Step(1000);
    // After 60 seconds the box still stands with its last second; the short step that follows is
    // enough to close it.
    EXPECT_NE(SsBox(), nullptr);
    Step(20);
    EXPECT_EQ(SsBox(), nullptr);
    owner.reset();

    // The same count again brings nothing; an exempt row nothing either.
    Open();
    Results({mine});
    EXPECT_EQ(SsBox(), nullptr);
    owner.reset();
    Open();
    // 600 minutes are 40 quarter hours, a count that always brings a notice. Only the exemption
    // can be the reason that none appears.
    mine.onlineMinutes = 600;
    mine.playTimeExempt = 1;
    Results({mine});
    EXPECT_EQ(SsBox(), nullptr);
}

TEST_F(StatisticSideTest, TheTaskNoticeShowsTheLevelsLinesWhenATaskIsPending) {
    ResultTaskLines lines{};
    // A false return means the level has no task. True does not promise two full lines: level 0
    // has an empty first line, and level 9 has a null second one, so a caller must test it before
    // use.
    EXPECT_FALSE(ResultTaskTexts(2, lines));
    ASSERT_TRUE(ResultTaskTexts(0, lines));
    EXPECT_STREQ(lines.first, "");
    ASSERT_TRUE(ResultTaskTexts(9, lines));
    EXPECT_EQ(lines.second, nullptr);
    ASSERT_TRUE(ResultTaskTexts(98, lines));
    EXPECT_STREQ(lines.second, "并且notes全连。");

    struct Case {
        uint8_t pending, levelUp;
        bool shown;
    };
    // The task must be pending and the player must not have risen a level in this song; the third
    // case has the task but the level-up suppresses the notice.
    for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        Open();
        ResultRow mine = SsRow("我", 0, 1);
        mine.taskPending = c.pending;
        mine.levelUp = c.levelUp;
        Results({mine});
        // The notice belongs to phase 7, so the check waits for that phase also in the cases where
        // nothing may appear.
        for (int i = 0; i < 200 && Dlg()->GetPhase() < 7; ++i) Step(100);
        EXPECT_EQ(SsShown("MissionDlg"), c.shown) << int(c.pending) << int(c.levelUp);
        if (c.shown) {
            EXPECT_EQ(SsText("Mission0"), "顺利完成一次情侣模式，");
            EXPECT_EQ(SsText("Mission1"), "并且成功添加一位好友。");
            EXPECT_EQ(SsText("Notice1"), "游戏将不再获得经验值。");
        }
        owner.reset();
    }
}

TEST_F(StatisticSideTest, ThePartnerChallengeAsksTheCaptainAndReportsTheTeamLevel) {
    room->channelGroup = 7;
    // The own player's name makes this client the captain, the one who is asked and who answers
    // for the team. The size of 17 is passed by hand and has to fit the name field.
    std::snprintf(CPartnerMgr::Instance()->GetTeam().captainName, 17, "%s", "我");
    CPartnerMgr::Instance()->GetTeam().teamPoints = 400;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // Shared by every round of this test, because each opening sends the same three messages
    // before anything of the partner challenge.
    const auto opening = [&] {
        peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
        peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
        peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    };
    // Nobody ranked: the captain is asked, the server told; the answers 3 and 4.
    opening();
    peer.Expect(CStatisticDlg::MSG_PARTNER_GAME_END_REQ);
    // Answer 3, to continue, goes out as 1 and answer 4, to stop, as 0. The call with 1 is neither
    // and must send nothing.
    peer.Expect(CStatisticDlg::MSG_PARTNER_REWARD_REQ).Field<uint32_t>(1);
    peer.Expect(CStatisticDlg::MSG_PARTNER_REWARD_REQ).Field<uint32_t>(0);
    Open();
    Results({SsRow("我", 0, ResultRow::kUnranked), SsRow("她", 1, ResultRow::kUnranked)});
    ASSERT_NE(SsBox(), nullptr);
    // The kind tells the question box from the plain notices used for the level texts further
    // down.
    EXPECT_EQ(SsBox()->GetKind(), 6);
    EXPECT_EQ(SsBoxText(), "要继续挑战吗？");
    Dlg()->OnContinueChallenge(3);
    Dlg()->OnContinueChallenge(4);
    Dlg()->OnContinueChallenge(1);  // nothing
    // Answered: the 8-second step sends nothing more, and the dialog waits for the reward.
    for (int i = 0; i < 10; ++i) Step(1000);
    EXPECT_FALSE(Dlg()->IsClosed());
    // The reward answer is what closes the screen after a choice; ten seconds alone did not. The
    // next state is 4 here, while the ranked results below lead to 6.
    Deliver(plat::CMsg(CStatisticDlg::MSG_PARTNER_REWARD_ACK));
    EXPECT_TRUE(Dlg()->IsClosed());
    EXPECT_EQ(Dlg()->GetNextState(), 4);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    owner.reset();
    // The box is not closed with the owner, and the next round would otherwise read the old text.
    CVogUIMgr::Instance()->CloseMessageBox();

    // Unanswered: after 8 s the captain's client answers "stop" once.
    opening();
    peer.Expect(CStatisticDlg::MSG_PARTNER_GAME_END_REQ);
    peer.Expect(CStatisticDlg::MSG_PARTNER_REWARD_REQ).Field<uint32_t>(0);
    Open();
    Results({SsRow("我", 0, ResultRow::kUnranked)});
    // 20 seconds cover the limit of 8 more than twice, so an answer sent again at each interval
    // would have time to show up.
    for (int i = 0; i < 20; ++i) Step(1000);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    owner.reset();
    CVogUIMgr::Instance()->CloseMessageBox();

    // A draw, and the level texts once someone is ranked; a ranked result leaves after 8 s.
    struct Level {
        uint8_t rank;
        uint16_t after, points;
        const char* text;
    };
    // Rank 3 is a draw. Otherwise the difference decides: 430 - 400 is a success by 30, 390 - 400
    // a failure by 10. An unchanged level counts as a failure by 0, even with rank 1, except at
    // 1000, where it is a success by 0.
    for (const Level& l : {Level{3, 400, 400, "平局，您的队伍等级不变。"}, Level{1, 430, 400, "挑战成功，您的搭档队伍等级增加了30"},
                           Level{2, 390, 400, "挑战失败，您的搭档队伍等级减少了10"}, Level{1, 400, 400, "挑战失败，您的搭档队伍等级减少了0"},
                           Level{1, 1000, 1000, "挑战成功，您的搭档队伍等级增加了0"}}) {
        // The level before the song comes from the partner manager and the one after it from the
        // row, so both have to be set before Results compares them.
        CPartnerMgr::Instance()->GetTeam().teamPoints = l.points;
        opening();
        Open();
        ResultRow mine = SsRow("我", 0, l.rank);
        mine.partnerTeamLevel = l.after;
        Results({mine});
        EXPECT_EQ(SsBoxText(), l.text);
        // Stops as soon as the owner has dropped the dialog; the loop must look at Dlg() each
        // time, since the pointer is null from then on.
        for (int i = 0; i < 30 && Dlg(); ++i) Step(1000);
        EXPECT_EQ(Dlg(), nullptr) << l.text;
        EXPECT_EQ(owner->GetRequestedState(), 6) << l.text;  // never finished without a next state
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        owner.reset();
        CVogUIMgr::Instance()->CloseMessageBox();
    }
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StatisticSideTest, TheCertificationEffectGivesWayToItsFollowUp) {
    room->roomClass = 3;  // the certification song
    Open();
    ResultRow mine = SsRow("我", 0, 1);
    mine.certified = 1;
    Results({mine});
    // The effect is started by the own row at once, without waiting for the reveal.
    EXPECT_EQ(Dlg()->GetModeEffect(2).GetEffectId(), 126);
    Step(1000);
    Step(1000);
    // After two seconds the first effect still runs; the next 300 ms pass its end and effect 144
    // takes its place in the same slot. The flag then records that the follow-up has been started.
    EXPECT_EQ(Dlg()->GetModeEffect(2).GetEffectId(), 126);
    Step(300);
    EXPECT_EQ(Dlg()->GetModeEffect(2).GetEffectId(), 144);
    EXPECT_TRUE(Dlg()->Side().followUpDone);
}

TEST(ShowLoveDlg, TheNoteShowsBothTextsBothNamesAndTodaysDate) {
    // This test needs no room or players, so it has its own session with just the note's layout
    // instead of the fixture.
    UiSession ui({ShowLoveLayout()});
    SysInfoSource source;
    // A fixed day replaces the system clock. std::tm counts years from 1900 and months from 0, so
    // the 11 is December and the label reads "2026.12.5", with no zero before the day.
    source.localTime = [] {
        std::tm day{};
        day.tm_year = 2026 - 1900;
        day.tm_mon = 11;
        day.tm_mday = 5;
        return day;
    };
    SetSysInfoSource(source);
    CShowLoveDlg note;
    note.SetTexts("一生一世", "永不分离");
    note.SetNames("甲", "乙");
    note.ShowDate();  // before the layout: nothing to write into
    // The first turn creates the controls, and the texts and names given before it must have been
    // kept to appear in them.
    note.Process();
    auto* first = dynamic_cast<CCtlEdit*>(FindControl("LoveTxt1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), "一生一世");
    // The texts stand in edit fields but are only for reading, so the field has to be disabled.
    EXPECT_TRUE(first->IsDisabled());
    EXPECT_EQ(dynamic_cast<CCtlEdit*>(FindControl("LoveTxt2"))->GetText(), "永不分离");
    EXPECT_EQ(SsText("PlayerName1"), "甲");
    EXPECT_EQ(SsText("PlayerName2"), "乙");
    EXPECT_EQ(SsText("Time"), "2026.12.5");
    // The clock source is shared by the whole program; an empty one takes the fixed day away again
    // for the tests that follow.
    SetSysInfoSource({});
}

}  // namespace
