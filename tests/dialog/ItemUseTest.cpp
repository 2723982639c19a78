#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ControlLookup.h"
#include "CtlTestUtil.h"
#include "DialogControls.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "PlayerHand.h"
#include "UiSession.h"
#include "system/InputMgrDInput.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/ItemBagLists.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/bag/ItemUseTexts.h"
#include "dialog/global/SecurityPassword.h"
#include "sound/SoundPlayer.h"
#include "system/InstanceMgr.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

constexpr uint16_t kUseTestProbe = 2998;

struct UseRecord {
    uint16_t slot;
    uint32_t id;
    uint8_t inUse = 0;
    const char* name = "道具";
};

plat::CMsg UseBagList(const std::vector<UseRecord>& records, uint32_t certificate = 0) {
    plat::CMsg msg(CItemDlg::MSG_ITEM_BAG_NTF);
    msg << certificate << uint8_t{0} << static_cast<uint32_t>(records.size());
    for (const UseRecord& r : records)
        msg << r.slot << r.id << uint16_t{1} << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string(r.name)
            << uint16_t{1} << r.inUse;
    msg.Clear();
    return msg;
}

// A use answer: the result, for a success an empty record list, then the extra fields.
plat::CMsg UseActionAck(int32_t result, std::vector<std::pair<int, uint32_t>> extra = {}) {
    plat::CMsg msg(CItemDlg::MSG_ITEM_ACTION_ACK);
    msg << result;
    if (result == 0) msg << uint32_t{0};
    for (const auto& field : extra) {
        if (field.first == 2) msg << static_cast<uint16_t>(field.second);
        else msg << field.second;
    }
    msg.Clear();
    return msg;
}

// The player's double click on a cell of the bag: a use.
void Use(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr);
    ui->DoubleClick(name);
}

void RightPress(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr);
    ui->RightClick(name);
}

class ItemUseTest : public ::testing::Test {
protected:
    ItemUseTest() {
        CSecurityPassword::GetInstance()->Reset();
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.itemCapacity = 16;
        own.gCoins = 1500;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~ItemUseTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }

    // Opened with its requests matched and one bag list read.
    void Open(const std::vector<UseRecord>& records, uint32_t certificate = 0) {
        peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).AnyText();
        peer.Expect(CItemDlg::MSG_WARDROBE_LIST_REQ).U32(0);
        peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        dialog = new CItemDlg();
        RunUntilOpened(*dialog, ui);
        ASSERT_TRUE(peer.WaitDone());
        Deliver(UseBagList(records, certificate));
    }
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // A player's pause with the pointer moved off the grid: the next click on the same cell is a click
    // of its own, not the second half of a double click (a use), and the pointer comes back over the
    // refilled cell (a box enabled again lets the first input it hears pass, so a press from a pointer
    // that never left would only wake it).
    void Pause() {
        hand::MovePointer(0, 0);
        ui.Frames(static_cast<int>(CInputMgrDInput::kDoubleClickTime / UiSession::kFrameMs) + 1);
    }
    void AnswerBox(const char* button) {
        Frame();
        Press(button);
        Frame();
    }
    // The answered box plays its closing out; the bag's layer is given back with it.
    bool BoxGone() {
        for (int i = 0; i < 50 && ui.Mgr().GetMessageBox() != nullptr; ++i) Frame();
        return ui.Mgr().GetMessageBox() == nullptr;
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // Everything the bag sent before is matched: the probe comes next.
    bool NothingMoreSent() {
        peer.Expect(kUseTestProbe);
        SendToServer(plat::CMsg(kUseTestProbe), 1);
        return ui.PumpUntil([&] { return peer.Done(); }) && peer.WaitDone();
    }
    bool LayerLocked() { return ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerDialog)->IsDisabled(); }

    CPlayerMgr players;
    CItemCatalog catalog;
    CDlgResult dlgResult;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CItemDlg* dialog = nullptr;
};

TEST(ItemUseTexts, RefusalsDrinksMaterialsAndRewards) {
    using namespace item_use_texts;
    for (const auto& [result, text] : {std::pair{-2, "尚未达到物品装备等级"}, {-21, ""}, {-8, ""}, {-43, "结婚道具只能情侣男方使用"},
                                       {-100, "目前未开放装备功能"}, {5, ""}})
        EXPECT_EQ(std::string(ActionRefusal(result)), text) << result;
    EXPECT_EQ(std::string(ActionMailNotice(13)), "恭喜您的活动点数增加1点");
    EXPECT_EQ(std::string(RoommatePotRefusal(2)), "您的室友已装备了皇家花盆,请先卸下才可更换花盆");
    EXPECT_EQ(std::string(RoommatePotRefusal(255)), "");
    EXPECT_EQ(DrinkNotice(101002, 7), "您喝下了清爽解渴的桃子汁，\n获得了7点意想不到的魅力值！");
    EXPECT_EQ(DrinkNotice(101000, 3), "您喝下了清爽解渴的苹果汁，\n获得了3点意想不到的经验值！");
    EXPECT_EQ(DrinkNotice(101003, 3), "");
    EXPECT_EQ(std::string(AlchemyMaterialName(101186)), "完璧石");
    EXPECT_EQ(std::string(AlchemyMaterialName(101187)), "精灵之翼");
    EXPECT_EQ(std::string(RewardItemName(5416)), "蓝翼恶魔/红翼恶魔");
    EXPECT_EQ(RewardItemName(5131), nullptr);
    EXPECT_EQ(RewardValueNotice(5, 12), "恭喜您获得知名度12");
    EXPECT_EQ(RewardValueNotice(3, 0), "金刚罩使用成功，24小时内不会被抓");
    EXPECT_EQ(RewardValueNotice(8, 1), "");
}

// Each item double-clicked in the first grid cell, and what goes to the server.
TEST_F(ItemUseTest, ABagCellUseSendsItsRequests) {
    struct Case {
        uint32_t id;
        std::vector<std::pair<uint16_t, uint32_t>> sent;  // id and its u32 (0xFFFFFFFF: no field)
        bool locked;
    };
    const uint32_t none = 0xFFFFFFFF;
    const std::vector<Case> cases = {
        {100100, {{7002, 100100}}, true},
        {101115, {{2126, none}, {7002, 101115}}, true},
        {300000, {}, false},
        {400000, {}, false},
        {400001, {{7002, 400001}}, true},
        {299999, {{7002, 299999}}, true},
        {202094, {{7002, 202094}}, true},
        {101256, {{63502, none}}, false},
        {101240, {}, false},  // no vote page configured
        {101035, {{7000, 0}}, false},  // last: the wardrobe takes the bag's place
    };
    Open({});
    for (const Case& c : cases) {
        Deliver(UseBagList({{3, c.id}}));
        Pause();
        Press("CabinetButton1");
        EXPECT_TRUE(Enabled("DeleteItem")) << c.id;
        for (const auto& [id, value] : c.sent) {
            if (value == none) peer.Expect(id);
            else peer.Expect(id).U32(value);
        }
        Pause();
        Use("CabinetButton1");
        EXPECT_TRUE(NothingMoreSent()) << c.id;
        EXPECT_EQ(LayerLocked(), c.locked) << c.id;
        EXPECT_FALSE(Enabled("DeleteItem")) << c.id;
        // A locked bag waits for the use's answer.
        if (c.locked) Deliver(UseActionAck(-1));
        EXPECT_FALSE(LayerLocked()) << c.id;
    }
}

// A double click on the first grid cell uses its item once and locks the bag until the answer.
TEST_F(ItemUseTest, APointerDoubleClickOnACellUsesItsItem) {
    Open({{3, 100100}});
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100100);
    ASSERT_TRUE(ui.DoubleClick("CabinetButton1"));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(LayerLocked());
    // Its answer asks for the player record and the bag again and frees the bag.
    peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).Text("星光");
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(UseActionAck(0));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(LayerLocked());
}

// The lucky bag's hover sound waits 1,800 ms from the bag's opening as from its last sound, and
// plays once per entry onto the bag.
TEST_F(ItemUseTest, TheLuckyBagHoverSoundKeepsItsGapFromTheOpening) {
    CSoundPlayer sound;
    const auto now = [] { return CInstanceMgr::Instance()->GetLocalTime()->GetTime(); };
    const uint32_t opened = now();
    Open({{3, 100970}, {4, 100100}});
    // Effects played while the pointer comes to rest on a cell.
    const auto hover = [&](const char* cell) {
        const int before = sound.RingPosition();
        EXPECT_TRUE(ui.PointAt(cell)) << cell;
        return (sound.RingPosition() - before + CSoundPlayer::RING_SIZE) % CSoundPlayer::RING_SIZE;
    };
    const auto waitUntil = [&](uint32_t at) {
        while (now() < at) ui.Frame();
    };
    const int plain = hover("CabinetButton2");
    waitUntil(opened + 1200);
    ASSERT_LT(now(), opened + 1800);
    EXPECT_EQ(hover("CabinetButton1"), plain);  // too soon after the opening
    EXPECT_EQ(hover("CabinetButton2"), plain);
    waitUntil(opened + 1900);
    EXPECT_EQ(hover("CabinetButton1"), plain + 1);
    hand::MovePointer(0, 0);
    ui.Frame();
    EXPECT_EQ(hover("CabinetButton1"), plain);  // the same entry: nothing else was hovered
    EXPECT_EQ(hover("CabinetButton2"), plain);
    EXPECT_EQ(hover("CabinetButton1"), plain);  // within 1,800 ms of the last sound
    waitUntil(now() + 1900);
    EXPECT_EQ(hover("CabinetButton2"), plain);
    EXPECT_EQ(hover("CabinetButton1"), plain + 1);
}

TEST_F(ItemUseTest, EachWindowedKindReachesItsHookWithItsItem) {
    Open({});
    std::vector<std::pair<int, uint32_t>> opened;
    for (int kind = 0; kind < CItemDlg::kUseWindows; ++kind)
        dialog->SetUseWindow(static_cast<CItemDlg::UseWindow>(kind),
                             {[&opened, kind](uint32_t id) { opened.emplace_back(kind, id); }, nullptr, nullptr});
    using W = CItemDlg::UseWindow;
    const std::vector<std::pair<uint32_t, W>> cases = {
        {100050, W::Banner},   {101175, W::Banner},      {100052, W::Invitation}, {100725, W::Invitation},
        {100935, W::Title},    {100959, W::Title},       {101035, W::Wardrobe},   {100970, W::LuckyBag},
        {101101, W::WeddingVow}, {202093, W::GrowLottery}};
    peer.Ignore(CItemDlg::MSG_WARDROBE_LIST_REQ);
    peer.Ignore(CItemDlg::MSG_ITEM_ACTION_REQ);
    for (const auto& [item, window] : cases) {
        opened.clear();
        Deliver(UseBagList({{5, item}}));
        Use("CabinetButton1");
        ASSERT_EQ(opened.size(), 1u) << item;
        EXPECT_EQ(opened[0].first, static_cast<int>(window)) << item;
        EXPECT_EQ(opened[0].second, item);
        ui.Mgr().CloseMessageBox();
    }
    // The radar of the in-use panel opens on a right press on its own cell only.
    Deliver(UseBagList({{6, 100141, 1}, {7, 100000, 1}}));
    opened.clear();
    RightPress("ItemEquippedButton1");
    EXPECT_TRUE(opened.empty());
    RightPress("ItemEquippedButton2");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(static_cast<int>(W::Radar), 100141u));
}

TEST_F(ItemUseTest, ACertificateReplacingTheOneInUseAsksThenClosesTheBag) {
    Open({{1, 101271}, {2, 101272}}, 101271);
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(101271);
    Use("CabinetButton1");  // the one in use: no box
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);

    Deliver(UseActionAck(-1));  // the bag waits for the answer
    Use("CabinetButton2");
    EXPECT_EQ(BoxText(), "会替换当前情侣登记证，是否替换");
    AnswerBox("Dialog-Cancel");
    EXPECT_TRUE(NothingMoreSent());
    Use("CabinetButton2");
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(101272);
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(dlgResult.m_nResult, 11);
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
    EXPECT_TRUE(dialog->IsClosed());
}

TEST_F(ItemUseTest, TakingOffTheDoublePointsOrAntiKickCardAsksOnceAndSendsOnce) {
    Open({{1, 100060, 1}, {2, 100897, 1}, {3, 100061}});
    struct Case {
        const char* cell;
        uint32_t id;
        const char* question;
    };
    for (const Case& c : {Case{"CabinetButton1", 100060, "经验翻倍卡取下后即消失，是否确定取下经验翻倍卡？"},
                          Case{"CabinetButton2", 100897, "防踢卡取下后即消失，是否确定取下防踢卡？"}}) {
        Use(c.cell);
        EXPECT_EQ(BoxText(), c.question);
        AnswerBox("Dialog-No");
        EXPECT_TRUE(NothingMoreSent()) << c.id;
        Use(c.cell);
        peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(c.id);
        AnswerBox("Dialog-Yes");
        EXPECT_TRUE(NothingMoreSent()) << c.id;
    }
    // A double-points card that is not the one in use is a plain use.
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100061);
    Use("CabinetButton3");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
}

TEST_F(ItemUseTest, TheInUsePanelTakesOffItsItemsAndSkipsEmptyKinds) {
    Open({{9, 100000, 1}, {10, 100895, 1}});
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100000);
    Use("ItemEquippedButton1");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(LayerLocked());
    Deliver(UseActionAck(-1));  // the panel waits for the answer
    EXPECT_FALSE(LayerLocked());
    // Cells of kinds with nothing in use take no click.
    EXPECT_FALSE(ui.CanClick("ItemEquippedButton2"));  // no radar in use
    Press("ItemEquippedPageDown");
    Press("ItemEquippedPageDown");
    EXPECT_FALSE(ui.CanClick("ItemEquippedButton3"));  // kind 18, no title card in use
    EXPECT_FALSE(ui.CanClick("ItemEquippedButton4"));  // kind 19, no entry
    Press("ItemEquippedPageUp");
    EXPECT_FALSE(ui.CanClick("ItemEquippedButton3"));  // kind 10, no entry
    EXPECT_TRUE(NothingMoreSent());

    // A motion card from its page, and the answer turns the panel to the motion cards.
    Press("SelMCard");
    EXPECT_TRUE(dialog->IsShowingMCards());
    Press("CloseCard");
    EXPECT_FALSE(dialog->IsShowingMCards());
    Press("SelMCard");
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100895);
    Use("ItemEquippedButton1");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(ui.CanClick("CloseCard"));  // the bag waits for the use's answer
    peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).Text("星光");
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(UseActionAck(0));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_FALSE(dialog->IsShowingMCards());  // slot 10 is no motion-card slot
    EXPECT_FALSE(LayerLocked());
}

TEST_F(ItemUseTest, ThePhotoNoticesBackgroundCardStaysOnTheRecordAndShowsAmongTheKindsInUse) {
    Open({{1, 100100}, {2, 101500}});
    auto photo = [&](uint32_t id) {
        plat::CMsg msg(CItemDlg::MSG_PLAYER_PHOTO_NTF);
        msg << id;
        msg.Clear();
        Deliver(msg);
        Deliver(UseBagList({{1, 100100}, {2, 101500}}));
    };
    const CPlayerInfo* own = players.GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    photo(101500);
    EXPECT_EQ(own->backgroundCard, 101500);
    EXPECT_EQ(own->backgroundCardFlag, 1);
    // It is no character background: that entry stays empty.
    EXPECT_FALSE(Enabled("ButtonCharBack"));
    EXPECT_FALSE(Shown("CharBackEquipped"));
    EXPECT_TRUE(Shown("EquipFlagBack2"));  // its bag cell is marked in use
    Press("ItemEquippedPageUp");  // page 5: kinds 32 to 37
    EXPECT_EQ(Text("ItemEquippedCate6"), "背景卡");
    EXPECT_FALSE(ui.CanClick("ItemEquippedButton5"));  // no mood card
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(101500);
    Use("ItemEquippedButton6");
    EXPECT_TRUE(NothingMoreSent());
    Deliver(UseActionAck(-1));

    // The bag closed and opened again shows the card the record keeps.
    delete dialog;
    dialog = nullptr;
    Open({{1, 100100}, {2, 101500}});
    Press("ItemEquippedPageUp");
    EXPECT_TRUE(ui.CanClick("ItemEquippedButton6"));
    for (uint32_t none : {0u, 0xFFFFFFFFu}) {
        photo(101500);
        photo(none);
        EXPECT_EQ(own->backgroundCard, 0) << none;
        EXPECT_EQ(own->backgroundCardFlag, 0) << none;
        EXPECT_FALSE(ui.CanClick("ItemEquippedButton6")) << none;
        EXPECT_FALSE(Shown("EquipFlagBack2")) << none;
        EXPECT_FALSE(ui.CanClick("ButtonCharBack")) << none;
        EXPECT_FALSE(ui.CanClick("ButtonListBack")) << none;
    }
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(ItemUseTest, AUseAnswerSetsTheMoodCardInUseOnlyWhileTheMoodFlagIsSet) {
    Open({{3, 100100}, {4, 100101}});
    CPlayerInfo* own = players.GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    auto useCell = [&](uint32_t item) {
        Pause();
        peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(item);
        Use(item == 100100 ? "CabinetButton1" : "CabinetButton2");
        ASSERT_TRUE(NothingMoreSent());
        peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).Text("星光");
        peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
        peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        Deliver(UseActionAck(0));
        ASSERT_TRUE(NothingMoreSent());
        Deliver(UseBagList({{3, 100100}, {4, 100101}}));
    };
    // The mood flag no message sets: while it is clear a use leaves no mood card.
    own->moodCard = 100101;
    useCell(100100);
    EXPECT_EQ(own->moodCard, 0);
    own->moodCardFlag = 1;
    useCell(100100);
    EXPECT_EQ(own->moodCard, 100100);
    Press("ItemEquippedPageUp");
    EXPECT_EQ(Text("ItemEquippedCate5"), "心情卡");
    EXPECT_TRUE(ui.CanClick("ItemEquippedButton5"));
    EXPECT_TRUE(Shown("EquipFlagBack1"));
    EXPECT_FALSE(Shown("EquipFlagBack2"));
    useCell(100101);
    EXPECT_EQ(own->moodCard, 100101);
    Pause();  // the next press elsewhere is no second half of this double click
}

TEST_F(ItemUseTest, DeleteAndBagSpaceGoThroughTheGuardAndAreSentOnce) {
    Open({{4, 100100}, {5, 100101}});
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // No password made yet: the guard's own notice, nothing asked.
    Press("CabinetButton2");
    Press("DeleteItem");
    EXPECT_EQ(BoxText(), "请先创建相关密码才可删除服饰或道具");
    ui.Mgr().CloseMessageBox();

    guard->m_bPasswordSet = 1;
    Press("DeleteItem");
    EXPECT_EQ(BoxText(), "是否确认删除？");
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(NothingMoreSent());
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), CItemDlg::MSG_ITEM_DELETE_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_DELETE_REQ).U32(100101);
    guard->ResendHeld();
    guard->ResendHeld();
    EXPECT_TRUE(NothingMoreSent());

    // The answer clears the selection and asks for the bag.
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    plat::CMsg deleted(CItemDlg::MSG_ITEM_DELETE_ACK);
    deleted << uint8_t{0};
    deleted.Clear();
    Deliver(deleted);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(dialog->GetSelectedItem(), nullptr);
    EXPECT_FALSE(Enabled("DeleteItem"));

    Press("BuyItemSlot");
    EXPECT_EQ(BoxText(), "是否花费1000G币扩充空间？");
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(NothingMoreSent());
    peer.Expect(CItemDlg::MSG_BAG_SPACE_BUY_REQ).U32(400);
    guard->ResendHeld();
    guard->ResendHeld();
    EXPECT_TRUE(NothingMoreSent());
    // Bought once: the button stays off until the answer gives it back, box or no box.
    ASSERT_TRUE(BoxGone());
    EXPECT_FALSE(Enabled("BuyItemSlot"));
    EXPECT_FALSE(ui.CanClick("BuyItemSlot"));
    plat::CMsg refused(CItemDlg::MSG_BAG_SPACE_BUY_ACK);
    refused << uint32_t{400} << int32_t{-1};
    refused.Clear();
    Deliver(refused);
    EXPECT_EQ(BoxText(), "G币不足或空间已达到最大数量，购买空间失败");
    AnswerBox("Dialog-Close");
    ASSERT_TRUE(BoxGone());
    EXPECT_TRUE(Enabled("BuyItemSlot"));
    EXPECT_TRUE(ui.CanClick("BuyItemSlot"));

    // With the check off both go straight out.
    guard->m_bCheckEnabled = 0;
    peer.Expect(CItemDlg::MSG_BAG_SPACE_BUY_REQ).U32(400);
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    Press("BuyItemSlot");
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(ItemUseTest, UseAnswersShowTheirTextsAndAskAgain) {
    Open({{3, 101002}, {4, 100866}, {5, 100100}});
    struct Case {
        int32_t result;
        const char* text;
        bool asksBag;
    };
    for (const Case& c : {Case{-2, "尚未达到物品装备等级", false}, Case{-8, "", false}, Case{11, "恭喜您获得小喇叭，请查收邮件", true},
                          Case{-100, "目前未开放装备功能", false}}) {
        // A use locks the bag until its answer.
        peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100100);
        Use("CabinetButton3");
        EXPECT_TRUE(NothingMoreSent()) << c.result;
        EXPECT_TRUE(LayerLocked()) << c.result;
        if (c.asksBag) peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        Deliver(UseActionAck(c.result));
        EXPECT_EQ(BoxText(), c.text) << c.result;
        EXPECT_TRUE(NothingMoreSent()) << c.result;
        ui.Mgr().CloseMessageBox();
        EXPECT_FALSE(LayerLocked()) << c.result;
    }
    Deliver(UseActionAck(-1));
    EXPECT_EQ(BoxText(), "<no box>");

    // The drink and the wardrobe card read one more field each.
    struct Extra {
        const char* cell;
        uint32_t id;
        std::vector<std::pair<int, uint32_t>> fields;
        const char* text;
    };
    for (const Extra& e : {Extra{"CabinetButton1", 101002, {{4, 33}}, "您喝下了清爽解渴的桃子汁，\n获得了33点意想不到的魅力值！"},
                           Extra{"CabinetButton2", 100866, {{2, 120}}, "衣柜容量已扩充至120格"}}) {
        peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(e.id);
        Use(e.cell);
        peer.Expect(CItemDlg::MSG_BIRTHDAY_CARD_REQ).Text("星光");
        peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
        peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
        Deliver(UseActionAck(0, e.fields));
        EXPECT_EQ(BoxText(), e.text);
        EXPECT_TRUE(NothingMoreSent()) << e.id;
        ui.Mgr().CloseMessageBox();
    }
    // A success cut short is dropped whole: no request, no text, the bag takes input again.
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(101002);
    Use("CabinetButton1");
    Deliver(UseActionAck(0));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_FALSE(LayerLocked());
}

TEST_F(ItemUseTest, ChestAndBagSpaceAnswers) {
    Open({{3, 100100}});
    // Form 0 without an item: the coins alone.
    plat::CMsg chest(CItemDlg::MSG_TREASURE_CHEST_ACK);
    chest << uint8_t{0} << uint8_t{0} << item_bag::kNoItem << std::string("宝箱") << uint16_t{1} << uint16_t{0} << uint16_t{0}
          << uint16_t{500};
    chest.Clear();
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(chest);
    EXPECT_EQ(BoxText(), "您已获得G币500");
    EXPECT_TRUE(NothingMoreSent());
    plat::CMsg values(CItemDlg::MSG_TREASURE_CHEST_ACK);
    values << uint8_t{0} << uint8_t{1} << uint8_t{5} << uint32_t{30} << uint16_t{10};
    values.Clear();
    peer.Expect(CItemDlg::MSG_USER_INFO_REQ);
    peer.Expect(CItemDlg::MSG_ITEM_BAG_REQ);
    Deliver(values);
    EXPECT_EQ(BoxText(), "您已获得魅力值30点以及G币10");
    EXPECT_TRUE(NothingMoreSent());

    auto space = [&](uint32_t kind, int32_t result, uint32_t cost, uint32_t size) {
        plat::CMsg msg(CItemDlg::MSG_BAG_SPACE_BUY_ACK);
        msg << kind << result;
        if (result == 0) msg << cost << size;
        msg.Clear();
        Deliver(msg);
    };
    space(400, 3, 0, 0);
    EXPECT_EQ(BoxText(), "G币不足或空间已达到最大数量，购买空间失败");
    EXPECT_EQ(Text("Money_G"), "1500");
    space(400, 0, 1000, 24);
    EXPECT_EQ(BoxText(), "花费 1000 G币\r\n道具空间增加到24格");
    EXPECT_EQ(Text("ItemTotalPage"), "03");
    EXPECT_EQ(dialog->GetBagPageCount(), 3);
    EXPECT_EQ(players.GetOwnPlayer()->itemCapacity, 24);
    EXPECT_EQ(Text("Money_G"), "500");
    ui.Mgr().CloseMessageBox();
    space(7, 0, 200, 99);  // another kind only costs
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(Text("Money_G"), "300");
    EXPECT_EQ(players.GetOwnPlayer()->itemCapacity, 24);
}

TEST_F(ItemUseTest, ASaleOfferSellsTheSelectedItemOrNothing) {
    Open({{3, 100100}, {4, 100101}});
    auto offer = [&] {
        plat::CMsg msg(CItemDlg::MSG_ITEM_RENEW_ACK);
        msg << int32_t{0} << std::string("小喇叭") << uint32_t{100};
        msg.Clear();
        Deliver(msg);
    };
    offer();  // nothing selected
    EXPECT_EQ(BoxText(), "<no box>");
    Press("CabinetButton2");
    Deliver(UseBagList({{3, 100100}}));  // the refresh took it
    offer();
    EXPECT_EQ(BoxText(), "<no box>");

    Deliver(UseBagList({{3, 100100}, {4, 100101}}));
    Pause();
    Press("CabinetButton2");
    offer();
    EXPECT_EQ(BoxText(), "小喇叭出售价格：100G币");
    peer.Expect(CItemDlg::MSG_ITEM_SELL_REQ).U16(4);
    AnswerBox("Dialog-OK");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(dialog->GetSelectedItem(), nullptr);
    plat::CMsg sold(CItemDlg::MSG_ITEM_SELL_ACK);
    sold << uint16_t{4} << uint32_t{0};
    sold.Clear();
    Deliver(sold);
    EXPECT_EQ(Text("Money_G"), "1600");
}

}  // namespace
