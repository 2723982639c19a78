#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlScrollBar.h"
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "GameFolder.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "scene/DressTable.h"
#include "system/RuntimeLog.h"
#include "CallRef.h"

using namespace dialog_controls;

namespace {

using Booth = CPhotoStickerDlg;

int BoothLogEntries(CallRef<void()> run) {
    GameFolder folder;
    CRuntimeLog log;
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    run();
    return log.MainWriter() ? log.MainWriter()->m_nEventCount - before : -1;
}

uint32_t F32(float value) { return std::bit_cast<uint32_t>(value); }

std::vector<uint8_t> HexBytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Twelve men's tops in the M-coin list of the first category; the list shows higher ids first.
constexpr uint32_t kFirstTop = 3101;
constexpr int kTops = 12;
constexpr uint32_t TopAt(int position) { return kFirstTop + kTops - 1 - static_cast<uint32_t>(position); }

class PhotoStickerTest : public ::testing::Test {
protected:
    PhotoStickerTest() {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        own.Clear();
        partner.Clear();
        own.gender = 1;
        own.bodySize = 2;
        own.skinTone = 3;
        partner.gender = 0;
        partner.bodySize = 1;
        partner.skinTone = 4;
        for (int slot = 0; slot < CPlayerInfo::PART_SLOTS; ++slot) {
            own.wornItems[slot] = 1000 + slot;
            partner.wornItems[slot] = 2000 + slot;
        }
        house.photoPresent = 1;
    }
    ~PhotoStickerTest() override {
        delete booth;
        for (int32_t id : dressed) GetDressTable().Store(id, ItemRecord{});
    }

    void FeedTops() {
        std::vector<CatalogRow> rows;
        for (int i = 0; i < kTops; ++i) {
            const uint32_t id = kFirstTop + static_cast<uint32_t>(i);
            tables.dress[id] = 2;
            rows.push_back({.recordId = 700 + static_cast<uint32_t>(i), .itemId = id, .name = "上衣", .currency = 1, .price = 100});
        }
        catalog.Feed(rows);
    }
    void Dress(int32_t id, int32_t kind) {
        ItemRecord record;
        record.model = "part" + std::to_string(id) + ".msh";
        record.slot = kind;
        GetDressTable().Store(id, record);
        dressed.push_back(id);
    }
    void Open(uint8_t inviter) {
        booth = new Booth(inviter, &own, &partner);
        RunUntilOpened(*booth, ui);
    }
    void Deliver(uint16_t id, const std::function<void(plat::CMsg&)>& fill = {}) {
        plat::CMsg msg(id);
        if (fill) fill(msg);
        msg.Clear();
        booth->OnMessage(msg);
    }
    void Result(uint16_t id, uint32_t result) {
        Deliver(id, [result](plat::CMsg& m) { m << result; });
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    CPlayerInfo own, partner;
    CRoomMemberData house;
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    Booth* booth = nullptr;
    std::vector<int32_t> dressed;
};

TEST_F(PhotoStickerTest, PosesWrapWithinTheGroupOfTheOwnGender) {
    struct Case {
        uint8_t gender;
        int count;
    };
    FeedTops();
    for (const Case& c : {Case{1, 25}, Case{0, 27}}) {
        SCOPED_TRACE(c.count);
        delete booth;
        own.gender = c.gender;
        Open(1);
        EXPECT_EQ(booth->PoseCount(), c.count);
        EXPECT_EQ(Text("lbl_Pose"), "动作 5");
        // From 5 down to 0, then past 0 to the last pose, then forward again to 0.
        for (int pose : {4, 3, 2, 1, 0, c.count - 1}) {
            peer.Expect(Booth::MSG_MOTION_REQ).U32(static_cast<uint32_t>(pose));
            Press("btn_PosPrev");
        }
        peer.Expect(Booth::MSG_MOTION_REQ).U32(0);
        Press("btn_PosNext");
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(booth->OwnPose(), 0);
        // A refused pose keeps the new number and shows it all the same.
        Result(Booth::MSG_MOTION_ACK, 3);
        EXPECT_EQ(Text("lbl_Pose"), "动作0");
    }
}

TEST_F(PhotoStickerTest, OnlyTheInviterChangesTheBackgroundAndTakesThePhoto) {
    FeedTops();
    Open(1);
    EXPECT_TRUE(Enabled("btn_BGNext"));
    EXPECT_TRUE(Enabled("btn_BGPrev"));
    peer.Expect(Booth::MSG_BACKGROUND_REQ).U32(19);
    Press("btn_BGPrev");
    peer.Expect(Booth::MSG_BACKGROUND_REQ).U32(0);
    Press("btn_BGNext");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(photo_sticker::StepBackground(19, 1), 0);

    delete booth;
    booth = nullptr;
    Open(0);
    EXPECT_FALSE(Enabled("btn_BGNext"));
    EXPECT_FALSE(Enabled("btn_BGPrev"));
    // The partner's choice arrives as a notice; one past the twenty is ignored with a log entry.
    Deliver(Booth::MSG_BACKGROUND_NTF, [](plat::CMsg& m) { m << uint32_t{7}; });
    EXPECT_EQ(booth->Background(), 7);
    EXPECT_EQ(BoothLogEntries([&] { Deliver(Booth::MSG_BACKGROUND_NTF, [](plat::CMsg& m) { m << uint32_t{20}; }); }), 1);
    EXPECT_EQ(booth->Background(), 7);
    // The invited resident only gets the hint; nothing goes out.
    Press("btn_TakePhoto");
    EXPECT_EQ(BoxText(), "摆好POSE后，通知邀请者进行拍摄哦");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    peer.Expect(Booth::MSG_LEAVE_REQ);
    Press("btn_exit");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(booth->IsClosed());
}

TEST_F(PhotoStickerTest, ItemListScrollsAndATryOnPastTheListSendsNothing) {
    FeedTops();
    Open(1);
    ASSERT_NE(booth->Items(), nullptr);
    EXPECT_EQ(booth->Items()->size(), static_cast<size_t>(kTops));
    EXPECT_EQ(booth->CategoryKey(), 2000);
    EXPECT_EQ(booth->CategorySlot(), 2);
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("scl_scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMin(), 0);
    EXPECT_EQ(scroll->GetMax(), kTops - 1);
    ASSERT_TRUE(ScrollBarTo(ui, "scl_scroll", kTops - 1));
    EXPECT_EQ(booth->ScrollPosition(), kTops - 1);
    auto* first = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avt_normal_0"));
    auto* second = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avt_normal_1"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetCurrentItem(), static_cast<int32_t>(TopAt(kTops - 1)));
    // View 1 lies past the list: its button sends nothing, so the next request is view 0's.
    Press("btn_normal_1");
    peer.Expect(Booth::MSG_TRY_ON_REQ).U32(2).U32(TopAt(kTops - 1));
    Press("btn_normal_0");
    EXPECT_TRUE(peer.WaitDone());
    // A category button number without a category is hidden; the shoes' number changes it.
    EXPECT_FALSE(ui.CanClick("btn_12"));
    EXPECT_EQ(booth->CategoryKey(), 2000);
    Press("btn_2");
    EXPECT_EQ(booth->CategoryKey(), 5000);
    EXPECT_EQ(booth->CategorySlot(), 5);
}

TEST_F(PhotoStickerTest, OnePieceSuitComesOffWithATopAndASuitEmptiesTheTrousers) {
    constexpr int32_t kSuit = 3501, kTop = 3502;
    Dress(kSuit, 50);
    Dress(kTop, 2);
    own.wornItems[2] = kSuit;
    partner.wornItems[2] = 4002;
    FeedTops();
    Open(1);
    EXPECT_TRUE(booth->OwnSuit());
    EXPECT_FALSE(booth->PartnerSuit());
    // The partner puts a suit on: the suit flag of the partner's gender is set.
    Deliver(Booth::MSG_TRY_ON_NTF, [](plat::CMsg& m) { m << uint32_t{2} << uint32_t{kSuit}; });
    EXPECT_TRUE(booth->PartnerSuit());
    EXPECT_EQ(booth->PartnerItem(2), kSuit);
    // A part slot past the outfit is ignored with a log entry.
    EXPECT_EQ(BoothLogEntries([&] { Deliver(Booth::MSG_TRY_ON_NTF, [](plat::CMsg& m) { m << uint32_t{21} << uint32_t{kTop}; }); }), 1);
    Deliver(Booth::MSG_TRY_ON_NTF, [](plat::CMsg& m) { m << uint32_t{2} << uint32_t{kTop}; });
    EXPECT_FALSE(booth->PartnerSuit());
    EXPECT_EQ(booth->PartnerItem(2), kTop);
    // The own try-on waits for the answer; a refusal leaves the outfit.
    peer.Expect(Booth::MSG_TRY_ON_REQ).U32(2).U32(TopAt(0));
    Press("btn_normal_0");
    EXPECT_TRUE(peer.WaitDone());
    Result(Booth::MSG_TRY_ON_ACK, 1);
    EXPECT_EQ(booth->OwnItem(2), kSuit);
    EXPECT_TRUE(booth->OwnSuit());
    Result(Booth::MSG_TRY_ON_ACK, 0);
    EXPECT_EQ(booth->OwnItem(2), static_cast<int32_t>(TopAt(0)));
    EXPECT_FALSE(booth->OwnSuit());
}

TEST_F(PhotoStickerTest, ThePhotoRecordLeavesThroughTheGuardFieldByField) {
    FeedTops();
    Open(1);
    // Own placement: reversed, so "left" moves right; then up and out.
    peer.Expect(Booth::MSG_REVERSE_REQ).U8(1);
    Press("btn_avt_Reverse");
    Result(Booth::MSG_REVERSE_ACK, 0);
    peer.Expect(Booth::MSG_POSITION_REQ).U32(F32(-12)).U32(F32(-5)).U32(F32(0));
    Press("btn_avt_left");
    peer.Expect(Booth::MSG_POSITION_REQ).U32(F32(-12)).U32(F32(-4)).U32(F32(0));
    Press("btn_avt_up");
    peer.Expect(Booth::MSG_POSITION_REQ).U32(F32(-12)).U32(F32(-4)).U32(F32(1));
    Press("btn_avt_out");
    peer.Expect(Booth::MSG_MOTION_REQ).U32(6);
    Press("btn_PosNext");
    peer.Expect(Booth::MSG_BACKGROUND_REQ).U32(1);
    Press("btn_BGNext");
    peer.Expect(Booth::MSG_TRY_ON_REQ).U32(2).U32(TopAt(0));
    Press("btn_normal_0");
    EXPECT_TRUE(peer.WaitDone());
    Result(Booth::MSG_TRY_ON_ACK, 0);
    // The partner's side, from the notices.
    Deliver(Booth::MSG_MOTION_NTF, [](plat::CMsg& m) { m << uint32_t{7}; });
    Deliver(Booth::MSG_REVERSE_NTF, [](plat::CMsg& m) { m << uint8_t{1}; });
    Deliver(Booth::MSG_POSITION_NTF, [](plat::CMsg& m) { m << F32(30) << F32(-4) << F32(2); });
    Deliver(Booth::MSG_ROTATION_NTF, [](plat::CMsg& m) { m << F32(10) << F32(20) << F32(1.5f); });
    EXPECT_EQ(booth->PartnerPose(), 7);
    EXPECT_EQ(booth->PartnerReversed(), 1);

    // Asked first; cancelling sends nothing.
    Press("btn_TakePhoto");
    EXPECT_EQ(BoxText(), "拍摄照片并张贴至爱的小屋需要100M币 确定要拍摄吗？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    // 148 bytes: placements, flags, poses, background, ten items each, looks.
    const std::vector<uint8_t> golden = HexBytes(
        "000040c1000080c00000803f0000f041000080c0000000400000000000000000"
        "0000803f000020410000a0410000c03f0101060000000700000001000000e803"
        "0000e9030000280c0000eb030000ec030000ed030000ee030000ef030000f003"
        "0000f1030000d0070000d1070000d2070000d3070000d4070000d5070000d607"
        "0000d7070000d8070000d9070000010203000104");
    ASSERT_EQ(golden.size(), photo_sticker::kRecordBytes);
    peer.Expect(Booth::MSG_TAKE_REQ).Bytes(golden);
    Press("btn_TakePhoto");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    // Paid once: the button waits for the answer.
    EXPECT_FALSE(ui.CanClick("btn_TakePhoto"));

    // Not enough coins: the booth stays; the same answer again changes nothing.
    Result(Booth::MSG_TAKE_ACK, 1);
    EXPECT_EQ(BoxText(), "您的余额不足，照片拍摄失败");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    EXPECT_FALSE(booth->IsClosed());
    // (Taken, it would ask for the house's data before the next photo.)
    Result(Booth::MSG_TAKE_ACK, 0);
    EXPECT_FALSE(booth->IsClosed());
    peer.Expect(Booth::MSG_TAKE_REQ).Bytes(golden);
    Press("btn_TakePhoto");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());
    // Taken: the house's data is asked for again and its old photo dropped; the box closes it.
    peer.Expect(Booth::MSG_HOUSE_DATA_REQ);
    Result(Booth::MSG_TAKE_ACK, 0);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(house.photoPresent, 0);
    EXPECT_EQ(BoxText(), "照片拍摄成功,已经挂在爱的小屋相框中。");
    EXPECT_FALSE(booth->IsClosed());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    EXPECT_TRUE(booth->IsClosed());
}

TEST_F(PhotoStickerTest, PartnerLeavingShortMessagesAndTheCatalogueListener) {
    Open(0);
    // The catalogue is not built yet: the wait box, no list.
    EXPECT_TRUE(booth->WaitsForCatalogue());
    EXPECT_EQ(BoxText(), "请稍候……");
    EXPECT_EQ(booth->Items(), nullptr);
    FeedTops();
    EXPECT_FALSE(booth->WaitsForCatalogue());
    ASSERT_NE(booth->Items(), nullptr);
    EXPECT_EQ(booth->Items()->size(), static_cast<size_t>(kTops));

    // Each short message is dropped whole with one log entry.
    for (uint16_t id : {Booth::MSG_MOTION_NTF, Booth::MSG_POSITION_NTF, Booth::MSG_ROTATION_NTF, Booth::MSG_REVERSE_NTF,
                        Booth::MSG_TRY_ON_NTF, Booth::MSG_TAKE_ACK}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(BoothLogEntries([&] { Deliver(id); }), 1);
    }
    EXPECT_EQ(BoothLogEntries([&] { Deliver(Booth::MSG_MOTION_NTF, [](plat::CMsg& m) { m << uint32_t{27}; }); }), 1);
    EXPECT_EQ(booth->PartnerPose(), 5);
    EXPECT_FALSE(booth->IsClosed());

    peer.Expect(Booth::MSG_HOUSE_DATA_REQ);
    Deliver(Booth::MSG_QUIT_NTF);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "对方已退出大头贴模式");
    EXPECT_EQ(house.photoPresent, 0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    EXPECT_TRUE(booth->IsClosed());

    // A booth gone before the catalogue was built is never called by it.
    delete booth;
    booth = nullptr;
    catalog.listsBuilt = 0;
    Open(1);
    EXPECT_TRUE(booth->WaitsForCatalogue());
    delete booth;
    booth = nullptr;
    FeedTops();
    EXPECT_TRUE(catalog.builtCallbacks.Empty());
}

TEST_F(PhotoStickerTest, LeaveAnswersAndTheCloseNoticeEndTheBooth) {
    FeedTops();
    for (uint16_t id : {Booth::MSG_LEAVE_ACK, Booth::MSG_CLOSE_NTF}) {
        SCOPED_TRACE(id);
        delete booth;
        Open(1);
        Deliver(Booth::MSG_POSITION_ACK, [](plat::CMsg& m) { m << uint32_t{0}; });
        EXPECT_FALSE(booth->IsClosed());
        Deliver(id);
        EXPECT_TRUE(booth->IsClosed());
    }
    delete booth;
    Open(1);
    Deliver(Booth::MSG_HOUSE_LEFT_NTF);
    EXPECT_EQ(BoxText(), "对方已经不在爱的小屋内，点确定退出");
    EXPECT_FALSE(booth->IsClosed());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    EXPECT_TRUE(booth->IsClosed());
}

}  // namespace
