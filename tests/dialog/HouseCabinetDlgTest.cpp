#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "scene/DressTable.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

struct CabRecord {
    uint16_t location;
    uint32_t id;
    int16_t count = -1;
    uint8_t worn = 0;
    uint8_t expired = 0;
    const char* expiry = "永久";
    const char* name = "衣服";
    uint8_t currency = 0;
};

plat::CMsg CabBatch(uint8_t first, const std::vector<CabRecord>& records, uint8_t more) {
    plat::CMsg msg(CHouseCabinetDlg::MSG_ITEM_BAG_ACK);
    msg << static_cast<uint32_t>(records.size()) << first;
    for (const CabRecord& r : records)
        msg << r.location << r.id << static_cast<uint16_t>(r.count) << r.expired << std::string(r.expiry) << r.currency
            << std::string(r.name) << uint16_t{12} << r.worn;
    msg << more;
    msg.Clear();
    return msg;
}

plat::CMsg CabAnswer(uint16_t id, std::initializer_list<int32_t> words) {
    plat::CMsg msg(id);
    for (int32_t word : words) msg << word;
    msg.Clear();
    return msg;
}

void CabStoreDress(int32_t id, int32_t slot) {
    ItemRecord record;
    record.slot = slot;
    record.model = "item" + std::to_string(id) + ".msh";
    GetDressTable().Store(id, record);
}

void CabDoubleClick(const std::string& name) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr) << "no UI session to double-click " << name << " in";
    ui->DoubleClick(name);
}

std::string CabTip(const std::string& name) {
    CCtlBase* control = FindControl(name);
    auto* tip = control ? dynamic_cast<CCtlTipWindow*>(control->GetTip()) : nullptr;
    return tip && tip->GetTextLabel() ? tip->GetTextLabel()->GetText() : "";
}

bool CabChecked(const std::string& name) {
    auto* button = dynamic_cast<CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

// Men's items by part type: 10001 hair (1), 10002 coat (2), 10050 coat (50), 10007 glasses (7),
// 10051 (51), 10057 (57), 10008 wings (8), 10009 necklace (9); 110003 a woman's trousers (103).
class HouseCabinetTest : public ::testing::Test {
protected:
    HouseCabinetTest() {
        for (auto [id, slot] : {std::pair{10001, 1}, {10002, 2}, {10050, 50}, {10007, 7}, {10051, 51}, {10057, 57},
                                {10008, 8}, {10009, 9}, {110003, 103}, {16565, 5}, {40001, 3}, {100400, 1}})
            CabStoreDress(id, slot);
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.clothesCapacity = 9;
        own.gCoins = 1000;
        own.mCoins = 30;
        players.AddPlayer(own, true, true);
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bPasswordSet = 0;
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~HouseCabinetTest() override {
        delete dialog;
        GetDressTable().Clear();
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bPasswordSet = 0;
    }

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    CHouseCabinetDlg* Open() {
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
        dialog = new CHouseCabinetDlg();
        RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
        return dialog;
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // A whole list in one batch (the bag request follows it).
    // A catalogue row the renewal prices an item by: 100 in currency 4.
    void CatalogueRenewal(uint32_t recordId, uint32_t itemId) {
        auto* row = new CItemInfo();
        row->recordId = recordId;
        row->itemId = itemId;
        row->currency = 4;
        row->price = 100;
        catalog.items.push_back(row);
        catalog.listsBuilt = 1;
    }
    void List(const std::vector<CabRecord>& records) {
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
        Deliver(CabBatch(1, records, 0));
        EXPECT_TRUE(peer.WaitDone());
    }
    std::vector<uint32_t> ShownIds() const {
        std::vector<uint32_t> ids;
        for (const CBagItem& r : dialog->GetShownList()) ids.push_back(r.itemId);
        return ids;
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    CPlayerMgr players;
    CItemCatalog catalog;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CHouseCabinetDlg* dialog = nullptr;
};

TEST(HouseCabinetRules, SlotsCategoriesPagesModelsAndPictures) {
    for (auto [part, slot] : {std::pair{50, 2}, {51, 1}, {57, 7}, {58, 11}, {66, 19}, {3, 3}})
        EXPECT_EQ(house_cabinet::WornSlotOf(part), slot) << part;
    // Grouping keeps 58 to 66 out of the slots 0 to 20.
    EXPECT_EQ(house_cabinet::GroupSlotOf(58), 58);
    struct Filter {
        int32_t category, part;
        bool passes;
    };
    for (const Filter& f : {Filter{21, 66, true}, {7, 7, true}, {7, 51, true}, {7, 57, true}, {7, 50, false},
                            {2, 50, true}, {9, 9, true}, {9, 8, false}, {8, 8, true}, {11, 58, true}, {18, 65, true},
                            {19, 66, true}, {12, 58, false}})
        EXPECT_EQ(house_cabinet::PassesCategory(f.category, f.part), f.passes) << f.category << " " << f.part;
    int32_t row = -1;
    EXPECT_EQ(house_cabinet::CategoryOfButton("label_necklace", &row), 9);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(house_cabinet::CategoryOfButton("label_wing", &row), 8);
    EXPECT_EQ(house_cabinet::CategoryOfButton("label_uparm", &row), 18);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(house_cabinet::CategoryOfButton("coat", &row), -1);
    for (auto [capacity, pages] : {std::pair{9, 1}, {10, 2}, {0, 1}, {27, 3}, {-5, 1}})
        EXPECT_EQ(house_cabinet::ClothesPageCount(capacity), pages) << capacity;
    for (auto [id, model] : {std::pair{610000u, 100400u}, {620000u, 100796u}, {639999u, 100798u}, {640001u, 100881u},
                             {640004u, 100400u}, {641500u, 100400u}, {650000u, 650000u}})
        EXPECT_EQ(house_cabinet::OtherModelOf(id), model) << id;
    for (uint32_t picture : {1421u, 2533u, 26284u, 26304u, 30567u}) EXPECT_TRUE(house_cabinet::IsPictureOnlyItem(picture)) << picture;
    for (uint32_t model : {1420u, 26285u, 30568u, 16565u}) EXPECT_FALSE(house_cabinet::IsPictureOnlyItem(model)) << model;
}

TEST_F(HouseCabinetTest, BatchesStartAgainOrAppendAndWornClothesLead) {
    Open();
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    EXPECT_FALSE(Enabled("coat"));
    EXPECT_FALSE(Enabled("rightarrow"));
    Own().wornItems[4] = 555;
    // A first batch with more to come: the worn ids are emptied, then filled from the worn records.
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(10050);
    Deliver(CabBatch(1, {{0xFFFF, 10001, -1, 1}, {0xFFFE, 610000, 3}, {0xFFFF, 10007}, {0xFFFF, 10050, -1, 1}}, 1));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().wornItems[4], static_cast<int32_t>(house_cabinet::kNoItem));
    EXPECT_EQ(Own().wornItems[1], 10001);
    EXPECT_EQ(Own().wornItems[2], 10050);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{10050, 10001, 10007}));
    EXPECT_FALSE(Enabled("coat"));  // still loading
    // A later batch appends; one of another location is dropped.
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
    Deliver(CabBatch(0, {{0xFFFF, 10002}, {5, 10009}}, 0));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{10050, 10001, 10007, 10002}));
    ASSERT_EQ(dialog->GetOtherList().size(), 1u);
    // Complete: the clothes list is grouped by slot, the page shows the first nine.
    std::vector<uint32_t> clothes;
    for (const CBagItem& r : dialog->GetClothesList()) clothes.push_back(r.itemId);
    EXPECT_EQ(clothes, (std::vector<uint32_t>{10001, 10050, 10002, 10007}));
    EXPECT_TRUE(Enabled("coat"));
    EXPECT_TRUE(Enabled("CabinetButton4"));
    EXPECT_FALSE(Enabled("CabinetButton5"));
    EXPECT_TRUE(dialog_controls::Shown("EquipFlag1"));
    EXPECT_FALSE(dialog_controls::Shown("EquipFlag3"));

    // More to come but no record: the next request starts from key 0.
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
    Deliver(CabBatch(0, {}, 1));
    EXPECT_TRUE(peer.WaitDone());
    // A batch cut short is dropped whole.
    plat::CMsg cut(CHouseCabinetDlg::MSG_ITEM_BAG_ACK);
    cut << uint32_t{50} << uint8_t{1};
    cut.Clear();
    Deliver(cut);
    EXPECT_EQ(dialog->GetShownList().size(), 4u);
}

TEST_F(HouseCabinetTest, CategoriesFilterAsTheListArrivesAgain) {
    Open();
    const std::vector<CabRecord> all = {{0xFFFF, 10001}, {0xFFFF, 10007}, {0xFFFF, 10051}, {0xFFFF, 10057},
                                        {0xFFFF, 10008}, {0xFFFF, 10009}, {0xFFFF, 10050}, {0xFFFF, 110003}};
    List(all);
    EXPECT_EQ(ShownIds().size(), 8u);
    struct Case {
        const char* button;
        int row;  // the category row the button is on
        int32_t category;
        std::vector<uint32_t> shown;
    };
    for (const Case& c : {Case{"label_glasses", 0, 7, {10007, 10051, 10057}}, Case{"label_necklace", 1, 9, {10009}},
                          Case{"label_wing", 1, 8, {10008}},
                          Case{"label_all", 0, 21, {10001, 10007, 10051, 10057, 10008, 10009, 10050, 110003}}}) {
        // The player steps the rows to the button's first.
        while (dialog->GetCategoryRow() < c.row) Press("classdown");
        while (dialog->GetCategoryRow() > c.row) Press("classup");
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
        Press(c.button);
        EXPECT_TRUE(peer.WaitDone()) << c.button;
        EXPECT_EQ(dialog->GetCategory(), c.category);
        EXPECT_TRUE(CabChecked(c.button));
        List(all);
        EXPECT_EQ(ShownIds(), c.shown) << c.button;
    }
    // The category rows: row 1 holds the necklace, row 2 the arms; the ends stay put.
    Press("classdown");
    EXPECT_TRUE(dialog_controls::Shown("label_necklace"));
    EXPECT_FALSE(dialog_controls::Shown("label_all"));
    Press("classdown");
    Press("classdown");
    EXPECT_EQ(dialog->GetCategoryRow(), 2);
    EXPECT_TRUE(dialog_controls::Shown("label_uparm"));
    Press("classup");
    Press("classup");
    Press("classup");
    EXPECT_EQ(dialog->GetCategoryRow(), 0);
}

TEST_F(HouseCabinetTest, CapacityPagesTipsAndTheOtherTab) {
    for (auto [capacity, label] : {std::pair{0, "1 / 1"}, {9, "1 / 1"}, {10, "1 / 2"}}) {
        Own().clothesCapacity = static_cast<uint16_t>(capacity);
        delete dialog;
        Open();
        EXPECT_EQ(Text("lblPage"), std::string(label)) << capacity;
    }
    std::vector<CabRecord> records = {{0xFFFF, 16565, -1, 0, 0, "2027-01-01"}, {0xFFFF, 10001, 3, 0, 1, "永久", "帽子", 1},
                                      {0xFFFE, 610000, -1}, {0xFFFE, 620000, 3, 0, 0, "永久", "礼包", 4}};
    for (int i = 0; i < 9; ++i) records.push_back({0xFFFF, 10002});
    List(records);
    EXPECT_EQ(CabTip("CabinetButton1"),
              "装备后在等待房间内输入“糖果”，角色会播放特殊动作\r\n等级限制：12级\r\n到期时间：2027-01-01");
    EXPECT_EQ(CabTip("CabinetButton2"), "(M币)帽子X3\r\n等级限制：12级\r\n到期时间：永久");
    EXPECT_TRUE(dialog_controls::Shown("ExpireFlag2"));
    // Page 2 holds the last two of eleven; the cells past them stay empty.
    Press("rightarrow");
    EXPECT_EQ(Text("lblPage"), "2 / 2");
    EXPECT_TRUE(Enabled("CabinetButton2"));
    EXPECT_FALSE(Enabled("CabinetButton3"));
    EXPECT_EQ(CabTip("CabinetButton3"), "");
    Press("rightarrow");  // the last page
    EXPECT_EQ(dialog->GetClothesPage(), 2);
    Press("CabinetButton1");
    EXPECT_EQ(dialog->GetClothesSelected(), 9);

    // The other tab: one page, counts in the time label, no worn marks, no split.
    Press("gift");
    EXPECT_FALSE(dialog->IsClothesTab());
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    EXPECT_FALSE(Enabled("DeleteCostume"));
    EXPECT_FALSE(Enabled("other_all_coat"));
    EXPECT_EQ(Text("Time1"), "");
    EXPECT_EQ(Text("Time2"), "X 3");
    EXPECT_EQ(CabTip("CabinetButton2"), "(积分)礼包X3\r\n等级限制：12级\r\n到期时间：永久");
    // Back on the clothes tab: its page and its selection kept, no cell shown selected.
    Press("coat");
    EXPECT_EQ(Text("lblPage"), "2 / 2");
    EXPECT_EQ(dialog->GetClothesSelected(), 9);
    EXPECT_FALSE(CabChecked("CabinetButton1"));
    EXPECT_TRUE(dialog_controls::Shown("label_uparm"));
}

TEST_F(HouseCabinetTest, TheSplitTakesOnlyPermanentClothes) {
    Open();
    List({{0xFFFF, 10001, -1, 0, 0, "2027-01-01"}, {0xFFFF, 10002, -1, 0, 0, "永久", "外套"}});
    EXPECT_FALSE(ui.CanClick("DeleteCostume"));  // nothing selected: nothing to ask about
    Press("CabinetButton1");
    EXPECT_TRUE(Enabled("DeleteCostume"));
    Press("DeleteCostume");
    EXPECT_EQ(BoxText(), "对不起，只可拆分永久商品");
    EXPECT_FALSE(dialog->IsSplitRequested());
    ui.TakeBoxText();
    // The cell menu's split entry checks the same record.
    ASSERT_TRUE(ui.RightClick("CabinetButton2"));
    EXPECT_EQ(dialog->GetSelectedItemId(), 10002u);
    Press("Formal_Pop0");
    EXPECT_TRUE(dialog->IsSplitRequested());
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
    EXPECT_EQ(dialog->GetClothesSelected(), 1);
}

TEST_F(HouseCabinetTest, DoubleClicksUseRenewOrOpen) {
    auto* row = new CItemInfo();
    row->recordId = 700;
    row->itemId = 10002;
    row->currency = 0;
    std::snprintf(row->name, sizeof row->name, "%s", "外套");
    for (int32_t price : {100, 200, 300}) {
        PriceOption option;
        option.recordId = static_cast<uint32_t>(700 + price);
        option.days = 30;
        option.price = price;
        option.currency = 0;
        row->optionsG.push_back(option);
    }
    catalog.items.push_back(row);
    Open();
    List({{0xFFFF, 10001, -1, 1}, {0xFFFF, 10002, -1, 0, 1}});
    // Unexpired, worn or not: the use request.
    peer.Expect(CHouseCabinetDlg::MSG_USE_ITEM_REQ).U32(10001);
    CabDoubleClick("CabinetButton1");
    EXPECT_TRUE(peer.WaitDone());
    // Expired before the shop list is ready: a notice, nothing pending.
    CabDoubleClick("CabinetButton2");
    EXPECT_EQ(BoxText(), "商品列表尚未下载完毕,请稍候再续费");
    EXPECT_FALSE(dialog->IsRenewalPending());
    ui.TakeBoxText();
    catalog.listsBuilt = 1;
    CabDoubleClick("CabinetButton2");
    EXPECT_TRUE(dialog->IsRenewalPending());
    EXPECT_TRUE(dialog_controls::Shown("RenewWin"));
    EXPECT_FALSE(dialog_controls::Shown("HouseCabinetWin"));
    EXPECT_EQ(dialog->GetPriceOptions(), 3);
    EXPECT_EQ(dialog->GetChosenGoodsId(), 800u);
    EXPECT_NE(Text("CurPrice").find("88"), std::string::npos) << Text("CurPrice");
    Press("price");
    EXPECT_TRUE(dialog_controls::Shown("price_list"));
    ASSERT_TRUE(ui.Pick("price_list", 1));
    EXPECT_EQ(dialog->GetChosenGoodsId(), 900u);
    EXPECT_NE(Text("CurPrice").find("176"), std::string::npos) << Text("CurPrice");
    EXPECT_FALSE(dialog_controls::Shown("price_list"));
    // Renewal spends coins: it goes through the password guard.
    CSecurityPassword::GetInstance()->m_bPasswordSet = 1;
    Press("renew");
    ASSERT_TRUE(CSecurityPassword::GetInstance()->HasHeldRequest());
    EXPECT_EQ(CSecurityPassword::GetInstance()->GetHeldRequest().GetID(), CHouseCabinetDlg::MSG_RENEW_ITEM_REQ);
    Press("notrenew");
    EXPECT_TRUE(dialog_controls::Shown("HouseCabinetWin"));
    EXPECT_TRUE(dialog->IsRenewalPending());
}

TEST_F(HouseCabinetTest, RenewalAnswersSayWhatTheyGained) {
    CatalogueRenewal(701, 10002);
    Open();
    List({{0xFFFF, 10002, -1, 0, 1}});
    CabDoubleClick("CabinetButton1");
    EXPECT_FALSE(dialog_controls::Shown("price"));  // a single price
    EXPECT_EQ(dialog->GetChosenGoodsId(), 701u);
    struct Case {
        int32_t fame;
        const char* text;
    };
    // Each answer answers one renewal, sent from the renewal window; while it is out "renew" is off.
    const auto renew = [&] {
        if (!dialog_controls::Shown("RenewWin")) CabDoubleClick("CabinetButton1");
        peer.Expect(CHouseCabinetDlg::MSG_RENEW_ITEM_REQ).U32(701);
        Press("renew");
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_FALSE(ui.CanClick("renew"));
    };
    for (const Case& c : {Case{0, "续费成功"}, Case{5, "续费成功\n(本次续费使您获得5知名度)"}}) {
        renew();
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
        peer.Expect(CHouseCabinetDlg::MSG_BALANCE_REQ);
        Deliver(CabAnswer(CHouseCabinetDlg::MSG_RENEW_ITEM_ACK, {0, c.fame, 10002}));
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_FALSE(dialog_controls::Shown("RenewWin"));
        ui.TakeBoxText();
    }
    // An answer no renewal is out for changes nothing.
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_RENEW_ITEM_ACK, {-3}));
    EXPECT_EQ(BoxText(), "");
    // Another item: nothing shown, the window still closes.
    renew();
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_RENEW_ITEM_ACK, {0, 5, 99999}));
    EXPECT_EQ(BoxText(), "");
    renew();
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_RENEW_ITEM_ACK, {-3}));
    EXPECT_EQ(BoxText(), "G币/M币不足，续费失败：");
    ui.TakeBoxText();
    // A quote of 0 cannot be renewed; a priced one asks.
    auto quote = [](uint32_t price, uint8_t currency) {
        plat::CMsg msg(CHouseCabinetDlg::MSG_ITEM_RENEW_ACK);
        msg << int32_t{0} << std::string("外套") << uint32_t{0} << uint16_t{7} << currency << price;
        msg.Clear();
        return msg;
    };
    CabDoubleClick("CabinetButton1");
    Deliver(quote(0, 0));
    EXPECT_EQ(BoxText(), "该物品不能续费");
    EXPECT_FALSE(dialog->IsRenewalPending());
    ui.TakeBoxText();
    // The renewal window the double click opened is left before the next one.
    Press("notrenew");
    CabDoubleClick("CabinetButton1");
    Deliver(quote(50, 1));
    EXPECT_EQ(BoxText(), "该物品已到期，花费50M币可继续使用7天");
}

TEST_F(HouseCabinetTest, BuyingSpaceAsksAndTheAnswerSetsThePages) {
    Open();
    List({});
    // No sends nothing; the question comes again.
    Press("other_all_coat");
    EXPECT_EQ(BoxText(), "是否花费1000G币扩充空间？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    EXPECT_FALSE(CSecurityPassword::GetInstance()->HasHeldRequest());
    CSecurityPassword::GetInstance()->m_bPasswordSet = 1;
    Press("other_all_coat");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(CSecurityPassword::GetInstance()->HasHeldRequest());
    EXPECT_EQ(CSecurityPassword::GetInstance()->GetHeldRequest().GetID(), CHouseCabinetDlg::MSG_BUY_SPACE_REQ);

    Deliver(CabAnswer(CHouseCabinetDlg::MSG_BUY_SPACE_ACK, {200, 0, 300, 27}));
    EXPECT_EQ(Own().clothesCapacity, 27);
    EXPECT_EQ(dialog->GetClothesPageCount(), 3);
    EXPECT_EQ(Text("lblPage"), "1 / 3");
    EXPECT_EQ(BoxText(), "花费 300 G币\r\n服装空间增加到27格");
    EXPECT_EQ(Own().gCoins, 700);
    ui.TakeBoxText();
    // Another space kind leaves the wardrobe's capacity; a cost past the balance stops at zero.
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_BUY_SPACE_ACK, {400, 0, 5000, 40}));
    EXPECT_EQ(Own().clothesCapacity, 27);
    EXPECT_EQ(BoxText(), "花费 5000 G币\r\n衣柜容量已扩充至40格");
    EXPECT_EQ(Own().gCoins, 0);
    ui.TakeBoxText();
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_BUY_SPACE_ACK, {200, -1}));
    EXPECT_EQ(BoxText(), "G币不足或空间已达到最大数量，购买空间失败");
}

TEST_F(HouseCabinetTest, UseSaleDeleteAndBalanceAnswers) {
    Open();
    List({{0xFFFF, 10001}, {0xFFFE, 610000}});
    struct Case {
        int32_t result;
        const char* text;
    };
    for (const Case& c : {Case{-5, "不能装备异性服装"}, Case{-43, "结婚道具只能情侣男方使用"}, Case{12, "恭喜您获得红包，请查收邮件"}}) {
        if (c.result == 12) peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
        Deliver(CabAnswer(CHouseCabinetDlg::MSG_ITEM_BAG2_ACK, {c.result}));
        EXPECT_EQ(BoxText(), c.text) << c.result;
        ui.TakeBoxText();
    }
    EXPECT_TRUE(peer.WaitDone());
    int kind = -1;
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_ITEM_BAG2_ACK, {-4}));
    ui.TakeBoxText(&kind);
    EXPECT_EQ(kind, 17);
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_ITEM_BAG2_ACK, {0, 0}));
    EXPECT_TRUE(peer.WaitDone());

    // A sale quote, then an answer for a slot no record has: nothing credited.
    plat::CMsg offer(CHouseCabinetDlg::MSG_ITEM_RENEW_ACK);
    offer << int32_t{0} << std::string("礼包") << uint32_t{80} << uint16_t{0} << uint8_t{0} << uint32_t{0};
    offer.Clear();
    Deliver(offer);
    EXPECT_EQ(BoxText(), "礼包出售价格：80G币");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    plat::CMsg sold(CHouseCabinetDlg::MSG_SELL_ITEM_ACK);
    sold << uint16_t{77} << int32_t{0};
    sold.Clear();
    Deliver(sold);
    EXPECT_EQ(Own().gCoins, 1000);

    Deliver(CabAnswer(CHouseCabinetDlg::MSG_ITEM_DELETE_ACK, {-1}));
    EXPECT_EQ(BoxText(), "该道具为结婚道具不可删除");
    ui.TakeBoxText();

    plat::CMsg balance(CHouseCabinetDlg::MSG_BALANCE_ACK);
    balance << uint32_t{4} << uint32_t{55} << uint32_t{1234} << uint32_t{66};
    balance.Clear();
    Deliver(balance);
    EXPECT_EQ(Text("Money_G"), "1234");
    EXPECT_EQ(Text("Money_M"), "55");
    EXPECT_EQ(Text("Money_P"), "66");
}

// A list that comes again after a wear moves the worn record to the front: what the player had
// clicked is then elsewhere, and neither the split nor a renewal may act on what now stands there.
TEST_F(HouseCabinetTest, AListThatMovesTheRecordsKeepsSplitAndRenewalOnWhatWasClicked) {
    Open();
    List({{0xFFFF, 10002, -1, 1, 0, "永久"}, {0xFFFF, 10001, -1, 0, 0, "2027-01-01"}});
    // The player wears the timed coat: its cell is clicked first.
    Press("CabinetButton2");
    peer.Expect(CHouseCabinetDlg::MSG_USE_ITEM_REQ).U32(10001);
    CabDoubleClick("CabinetButton2");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_ITEM_BAG2_ACK, {0, 0}));
    ASSERT_TRUE(peer.WaitDone());
    // Now worn, it leads: the second cell holds the permanent record.
    List({{0xFFFF, 10002, -1, 0, 0, "永久"}, {0xFFFF, 10001, -1, 1, 0, "2027-01-01"}});
    ASSERT_EQ(ShownIds(), (std::vector<uint32_t>{10001, 10002}));
    EXPECT_FALSE(ui.CanClick("DeleteCostume"));
    EXPECT_FALSE(CabChecked("CabinetButton2"));
    EXPECT_FALSE(dialog->IsSplitRequested());
    // Clicked again, the permanent record splits under its own id (the hand comes back to it).
    ui.Frames(60);
    ASSERT_TRUE(ui.PointAt("CabinetButton1"));
    Press("CabinetButton2");
    Press("DeleteCostume");
    EXPECT_TRUE(dialog->IsSplitRequested());
    EXPECT_EQ(dialog->GetSelectedItemId(), 10002u);
    EXPECT_EQ(dialog->GetClothesSelected(), 1);
}

TEST_F(HouseCabinetTest, ARenewalAnswerFindsTheRenewedItemWhereverTheListPutIt) {
    CatalogueRenewal(702, 10001);
    Open();
    List({{0xFFFF, 10002, -1, 1}, {0xFFFF, 10001, -1, 0, 1, "2020-01-01"}});
    CabDoubleClick("CabinetButton2");
    ASSERT_TRUE(dialog_controls::Shown("RenewWin"));
    peer.Expect(CHouseCabinetDlg::MSG_RENEW_ITEM_REQ).U32(702);
    Press("renew");
    ASSERT_TRUE(peer.WaitDone());
    // A list asked for earlier arrives before the answer: another worn record takes the row.
    List({{0xFFFF, 10007, -1, 1}, {0xFFFF, 10002, -1, 1}, {0xFFFF, 10001, -1, 0, 1, "2020-01-01"}});
    ASSERT_EQ(ShownIds(), (std::vector<uint32_t>{10002, 10007, 10001}));
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
    peer.Expect(CHouseCabinetDlg::MSG_ITEM_BAG_REQ);
    peer.Expect(CHouseCabinetDlg::MSG_BALANCE_REQ);
    Deliver(CabAnswer(CHouseCabinetDlg::MSG_RENEW_ITEM_ACK, {0, 0, 10001}));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "续费成功");
    EXPECT_FALSE(dialog_controls::Shown("RenewWin"));
}

}  // namespace
