// The bangle workshop against a scripted server: the summary that picks the first page, the shop
// rows with their prices and purchases, engraving and forging with paging, prices by progress,
// the forging animation on the driven clock, the rewards, and the collection pages (show,
// present, boxes) with the gift list. Damaged answers change nothing. The paid requests (purchases,
// engraving, forging, gifts) go once through the security password, stay with what the player
// confirmed and keep their windows locked until the answer. Clicks go through the player's hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DemoBangle.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "dialog/LoginDlg.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Time.h"
#include "system/NameList.h"

using namespace dialog_controls;
using namespace bangle_parts;

namespace {

using BwDlg = CBangleSystemDlg;

struct BwCounts {
    uint32_t boxes, one, zero, workshop;
};

plat::CMsg BwDone(plat::CMsg msg) {
    msg.Clear();
    return msg;
}

plat::CMsg BwSummary(uint32_t result, BwCounts c) {
    plat::CMsg msg(BwDlg::MSG_SUMMARY_ACK);
    msg << result;
    if (result == 0) msg << c.boxes << c.one << c.zero << c.workshop;
    return BwDone(std::move(msg));
}

plat::CMsg BwShop(uint16_t id, const std::vector<ShopEntry>& entries) {
    plat::CMsg msg(id);
    msg << uint32_t{0} << static_cast<uint32_t>(entries.size());
    for (const ShopEntry& e : entries) msg << e.entryId << e.currency << e.price;
    return BwDone(std::move(msg));
}

plat::CMsg BwWorkshop(uint32_t result, uint32_t id = 102005, const std::string& text = "", uint32_t progress = 0,
                      uint32_t claimed0 = 0, uint32_t claimed1 = 0, uint32_t second = 0) {
    plat::CMsg msg(BwDlg::MSG_WORKSHOP_ACK);
    msg << result;
    if (result == 0) msg << id << text << progress << claimed0 << claimed1 << second;
    return BwDone(std::move(msg));
}

plat::CMsg BwResult(uint16_t id, uint32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return BwDone(std::move(msg));
}

plat::CMsg BwSelect(uint32_t id, const std::string& text, uint32_t handle) {
    plat::CMsg msg(BwDlg::MSG_SELECT_ACK);
    msg << uint32_t{0} << id;
    if (id != 0) msg << uint32_t{300} << text << uint32_t{9} << handle;
    return BwDone(std::move(msg));
}

plat::CMsg BwEntry(uint32_t category, uint32_t id, const std::string& first = "一生一世") {
    plat::CMsg msg(BwDlg::MSG_SHOW_ENTRY_ACK);
    msg << uint32_t{0} << category << id;
    if (id != 0) msg << uint32_t{300} << first << std::string("阿乙 赠");
    return BwDone(std::move(msg));
}

plat::CMsg BwBoxes(const std::vector<uint32_t>& ids) {
    plat::CMsg msg(BwDlg::MSG_BOX_ACK);
    msg << uint32_t{0} << static_cast<uint32_t>(ids.size());
    for (uint32_t id : ids) msg << id << uint32_t{1};
    return BwDone(std::move(msg));
}

bool BwChecked(const std::string& name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

plat::D3DXVECTOR2 BwAt(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    return control ? control->ToScreen(plat::D3DXVECTOR2(0.0f, 0.0f)) : plat::D3DXVECTOR2(-1.0f, -1.0f);
}

void BwType(const std::string& edit, const std::string& text) {
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(edit));
    ASSERT_NE(box, nullptr) << edit;
    box->SetText(text.c_str());
}

std::string BwEdit(const std::string& edit) {
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(edit));
    return box ? box->GetText() : "<none>";
}

class BangleSystemDlgTest : public ::testing::Test {
protected:
    BangleSystemDlgTest() {
        CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~BangleSystemDlgTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
        CWordFilter::LoadWordList(std::string());
    }
    // A fresh dialog opened, its summary request answered with `counts`: the shop list follows.
    void Open(BwCounts counts) {
        delete dialog;
        peer.Expect(BwDlg::MSG_SUMMARY_REQ);
        dialog = new BwDlg();
        RunUntilOpened(*dialog, ui);
        ASSERT_TRUE(peer.WaitDone());
        peer.Expect(BwDlg::MSG_SHOP_LIST_REQ);
        Deliver(BwSummary(0, counts));
        ASSERT_TRUE(peer.WaitDone());
    }
    // Opens a page by its tab; `requests` are what the page asks for, in order.
    void Tab(const char* tab, std::initializer_list<uint16_t> requests) {
        for (uint16_t id : requests) peer.Expect(id).AndMore();
        Press(tab);
        ASSERT_TRUE(peer.WaitDone());
    }
    // The question box's OK, then the frames until the paid request has gone out (`id`).
    void Confirm(uint16_t id) {
        peer.Expect(id).AndMore();
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        for (int i = 0; i < 200 && !peer.Done(); ++i) Frame();
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();  // the answered question, still fading
    }
    // The security password box the guard opened for a held request, cancelled by the player:
    // the dialog's window `back` can be pressed again within a few frames.
    void CancelPassword(const std::string& back) {
        ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
        ASSERT_TRUE(ui.Click("Cancel"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            Frame();
            return ui.CanClick(back);
        }));
        EXPECT_FALSE(CSecurityPassword::GetInstance()->HasHeldRequest());
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    void Frame(uint32_t ms = UiSession::kFrameMs) {
        dialog->Process();
        ui.Frame(ms);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Nothing went out before the probe.
    void ExpectNothingSent() {
        peer.Expect(2999);
        SendToServer(plat::CMsg(2999), 0);
        ASSERT_TRUE(peer.WaitDone());
    }
    std::string Question() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    BwDlg* dialog = nullptr;
};

// --- frame and shop ----------------------------------------------------------------------------

TEST_F(BangleSystemDlgTest, TheSummaryPicksTheFirstPageAndAlwaysAsksForTheShop) {
    struct Case {
        const char* what;
        BwCounts counts;
        int32_t page;
    };
    const Case cases[] = {{"no bangles at all", {0, 0, 0, 0}, 0}, {"display boxes only", {3, 0, 0, 0}, 0}, {"0/2/1/3", {0, 2, 1, 3}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.counts);
        EXPECT_EQ(dialog->GetPage(), c.page);
        EXPECT_FALSE(dialog->IsRefreshPending());
        EXPECT_TRUE(Shown("WinBUY"));
        EXPECT_FALSE(Shown("WinShow"));
        EXPECT_TRUE(BwChecked("commondesign"));
        EXPECT_TRUE(BwChecked("BuyBangle"));
        EXPECT_FALSE(BwChecked("BuyBox"));
        for (const char* tab : {"commondesign", "commonShow", "commonlettering", "commonforging", "commonpresent", "commonBox"})
            EXPECT_EQ(Enabled(tab), c.page != 0) << tab;
    }
    // Without the refresh flag a summary moves nothing; a refused one keeps the counts.
    Deliver(BwSummary(0, {0, 0, 0, 0}));
    EXPECT_EQ(dialog->GetPage(), 0);
    Deliver(BwSummary(4, {}));
    EXPECT_EQ(dialog->GetCounts().workshop, 0u);
    EXPECT_TRUE(Enabled("commonShow"));  // the tabs stay as the first summary left them
    ExpectNothingSent();
}

TEST_F(BangleSystemDlgTest, ShopRowsShowPricesAndBuyingWaitsForAPick) {
    Open({0, 1, 0, 1});
    // Before any row is picked the buy button does nothing.
    Press("BuyBtnOk");
    EXPECT_EQ(Question(), "<no box>");
    Deliver(BwShop(BwDlg::MSG_SHOP_LIST_ACK, {{102005, 2, 1000}, {102027, 1, 1200000}}));
    EXPECT_FALSE(Enabled("BuyBtnOk"));
    struct Row {
        const char* price;
        bool enabled;
        const char* picture;
        const char* title;
        float x, y;
    };
    const Row rows[] = {{"1000M", true, "BangleSystem\\102005_Bangle0.an", "BangleSystem\\102005_Title.an", 205, 231},
                        {"1200000G", true, "BangleSystem\\102027_Bangle0.an", "BangleSystem\\102027_Title.an", 376, 187},
                        {"0M", false, "BangleSystem\\BuyInitMap.an", "BangleSystem\\BuyTitleInit.an", 530, 187}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const std::string n = std::to_string(r);
        EXPECT_EQ(Text("BuyMoney" + n), rows[r].price);
        EXPECT_EQ(Enabled("BuyStateOn" + n), rows[r].enabled);
        EXPECT_EQ(dialog->GetPicture("BuyWinType" + n), rows[r].picture);
        EXPECT_EQ(dialog->GetPicture("BuyWinTitle" + n), rows[r].title);
        EXPECT_EQ(BwAt("BuyWinType" + n).x, rows[r].x);
        EXPECT_EQ(BwAt("BuyWinType" + n).y, rows[r].y);
    }
    EXPECT_FALSE(ui.CanClick("BuyBtnOk"));
    Press("BuyStateOn1");
    EXPECT_TRUE(Enabled("BuyBtnOk"));
    EXPECT_TRUE(BwChecked("BuyStateOn1"));
    EXPECT_EQ(dialog->GetPicture("BuyStateLove1"), "BangleSystem\\BuyState2.an");
    EXPECT_EQ(dialog->GetPicture("BuyStateLove0"), kEmptyPicture);
    Press("BuyBtnOk");
    EXPECT_EQ(Question(), "是否花费1200000G币完购买该手镯");
    peer.Expect(BwDlg::MSG_BUY_REQ).U32(102027);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    // Out until its answer: neither a second purchase nor the other half of the shop.
    EXPECT_FALSE(ui.CanClick("BuyBtnOk"));
    EXPECT_FALSE(ui.CanClick("BuyBox"));
    peer.Expect(BwDlg::MSG_SUMMARY_REQ);
    Deliver(BwResult(BwDlg::MSG_BUY_ACK, 4));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "买不起");
    EXPECT_TRUE(ui.CanClick("BuyBtnOk"));

    // The box shop: the rows reset (the pick with them), four entries fill three rows, an
    // unknown currency keeps the reset price text.
    peer.Expect(BwDlg::MSG_BOX_SHOP_LIST_REQ);
    Press("BuyBox");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_EQ(Text("BuyMoney1"), "0M");
    EXPECT_TRUE(BwChecked("BuyBox"));
    EXPECT_FALSE(BwChecked("BuyBangle"));
    Deliver(BwShop(BwDlg::MSG_BOX_SHOP_LIST_ACK, {{102100, 2, 500}, {102101, 3, 9}, {102102, 1, 50}, {102103, 2, 1}}));
    EXPECT_EQ(Text("BuyMoney0"), "500M");
    EXPECT_EQ(Text("BuyMoney1"), "0M");
    EXPECT_EQ(Text("BuyMoney2"), "50G");
    EXPECT_EQ(dialog->GetShopEntry(2), 102102u);
    EXPECT_EQ(dialog->GetPicture("BuyWinType0"), "BangleSystem\\102100_BoxS.an");
    EXPECT_EQ(BwAt("BuyWinType1").x, 386.0f);
    EXPECT_EQ(BwAt("BuyWinType1").y, 218.0f);
    // The purchase waits for the security password; its cancel gives the shop back, and a later
    // OK asks again.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("BuyStateOn0");
    for (int attempt = 0; attempt < 2; ++attempt) {
        Press("BuyBtnOk");
        EXPECT_EQ(Question(), "是否花费500M币完购买该展示盒");
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        ASSERT_TRUE(guard->HasHeldRequest());
        EXPECT_EQ(guard->GetHeldRequest().GetID(), BwDlg::MSG_BOX_BUY_REQ);
        EXPECT_FALSE(ui.CanClick("BuyBtnOk"));
        CancelPassword("BuyBtnOk");
    }
    ExpectNothingSent();
    // A damaged list changes no row.
    plat::CMsg damaged(BwDlg::MSG_SHOP_LIST_ACK);
    damaged << uint32_t{0} << uint32_t{70000} << uint32_t{1};
    Deliver(BwDone(std::move(damaged)));
    EXPECT_EQ(Text("BuyMoney0"), "500M");
}

TEST_F(BangleSystemDlgTest, ALateBoxListNeverFillsTheBangleShop) {
    Open({0, 1, 0, 1});
    peer.Expect(BwDlg::MSG_BOX_SHOP_LIST_REQ);
    Press("BuyBox");
    ASSERT_TRUE(peer.WaitDone());
    // Back to the bangles before the box list came: the late box list fills nothing.
    peer.Expect(BwDlg::MSG_SHOP_LIST_REQ);
    Press("BuyBangle");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwShop(BwDlg::MSG_BOX_SHOP_LIST_ACK, {{102100, 2, 500}}));
    EXPECT_EQ(Text("BuyMoney0"), "0M");
    EXPECT_FALSE(Enabled("BuyStateOn0"));
    // The same for a late bangle list on another page.
    Tab("commonBox", {BwDlg::MSG_BOX_REQ});
    Deliver(BwShop(BwDlg::MSG_SHOP_LIST_ACK, {{102005, 2, 1000}}));
    EXPECT_EQ(Text("BuyMoney0"), "0M");
    // The bangle list of the shop shown fills it, and Buy sends the bangle picked.
    Tab("commondesign", {BwDlg::MSG_SHOP_LIST_REQ});
    Deliver(BwShop(BwDlg::MSG_SHOP_LIST_ACK, {{102005, 2, 1000}}));
    Press("BuyStateOn0");
    Press("BuyBtnOk");
    EXPECT_EQ(Question(), "是否花费1000M币完购买该手镯");
    peer.Expect(BwDlg::MSG_BUY_REQ).U32(102005);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(BangleSystemDlgTest, PurchaseAnswersShowTheirNoticeAndAskForTheSummary) {
    Open({0, 0, 0, 0});
    struct Case {
        uint16_t id;
        uint32_t result;
        const char* text;
        bool refresh;
    };
    const Case cases[] = {{BwDlg::MSG_BUY_ACK, 3, "赠送好友并且领奖后才可以再次购买哦 ", false},
                          {BwDlg::MSG_BOX_BUY_ACK, 3, "已经买过这款", false},
                          {BwDlg::MSG_BOX_BUY_ACK, 0, "购买成功", false},
                          {BwDlg::MSG_BUY_ACK, 4, "买不起", false},
                          {BwDlg::MSG_BUY_ACK, 7, "<no box>", false},
                          {BwDlg::MSG_BUY_ACK, 0, "购买成功", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.result);
        const bool box = c.id == BwDlg::MSG_BOX_BUY_ACK;
        // The purchase this answer answers, picked in its half of the shop.
        peer.Expect(box ? BwDlg::MSG_BOX_SHOP_LIST_REQ : BwDlg::MSG_SHOP_LIST_REQ);
        Press(box ? "BuyBox" : "BuyBangle");
        ASSERT_TRUE(peer.WaitDone());
        Deliver(BwShop(box ? BwDlg::MSG_BOX_SHOP_LIST_ACK : BwDlg::MSG_SHOP_LIST_ACK, {{box ? 102100u : 102005u, 2, 500}}));
        Press("BuyStateOn0");
        Press("BuyBtnOk");
        Confirm(box ? BwDlg::MSG_BOX_BUY_REQ : BwDlg::MSG_BUY_REQ);
        // An answer of the other kind answers nothing.
        Deliver(BwResult(box ? BwDlg::MSG_BUY_ACK : BwDlg::MSG_BOX_BUY_ACK, 0));
        EXPECT_EQ(ui.TakeBoxText(), "<no box>");
        peer.Expect(BwDlg::MSG_SUMMARY_REQ);
        Deliver(BwResult(c.id, c.result));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(ui.TakeBoxText(), c.text);
        EXPECT_EQ(dialog->IsRefreshPending(), c.refresh);
        // A repeated answer answers nothing either.
        Deliver(BwResult(c.id, c.result));
        EXPECT_EQ(ui.TakeBoxText(), "<no box>");
        ExpectNothingSent();
    }
    // The bought bangle moves the dialog to the shop page and asks for the list again.
    peer.Expect(BwDlg::MSG_SHOP_LIST_REQ);
    Deliver(BwSummary(0, {0, 0, 0, 1}));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_TRUE(Enabled("commonforging"));
}

// --- letter and forge pages --------------------------------------------------------------------

TEST_F(BangleSystemDlgTest, TheLetterPagePagesThroughTheWorkshopAndPlacesTheBangles) {
    Open({0, 0, 0, 3});
    Tab("commonlettering", {BwDlg::MSG_WORKSHOP_REQ});
    EXPECT_EQ(dialog->GetPage(), 3);
    EXPECT_TRUE(Shown("WinLetter"));
    EXPECT_FALSE(Shown("WinBUY"));
    struct Case {
        int steps;  // presses of Next (+) or Back (-) before the answer
        uint32_t id, progress;
        bool next, back;
        const char* picture;
    };
    const Case cases[] = {{0, 102005, 0, true, false, "BangleSystem\\102005_Bangle0.an"},
                          {1, 102027, 60, true, true, "BangleSystem\\102027_Bangle1.an"},
                          {1, 102080, 100, false, true, "BangleSystem\\102080_Bangle2.an"},
                          {-2, 102046, 33, true, false, "BangleSystem\\empty.an"}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int steps = c.steps < 0 ? -c.steps : c.steps;
        for (int s = 0; s < steps; ++s) {
            index += c.steps < 0 ? -1 : 1;
            peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(static_cast<uint32_t>(index));
            Press(c.steps < 0 ? "LettersBtnBack" : "LetterBtnNext");
        }
        ASSERT_TRUE(peer.WaitDone());
        // The records of the indexes passed on the way come first and are not shown.
        for (int s = 1; s < steps; ++s) Deliver(BwWorkshop(0, 102006, "路过", 80));
        Deliver(BwWorkshop(0, c.id, "相伴永远", c.progress));
        EXPECT_EQ(Enabled("LetterBtnNext"), c.next);
        EXPECT_EQ(Enabled("LettersBtnBack"), c.back);
        EXPECT_EQ(dialog->GetPicture("LetterType1"), c.picture);
        EXPECT_EQ(Text("LetterTypeTex0"), "相伴永远");
        EXPECT_EQ(BwEdit("LetterEditTex"), "相伴永远");
    }
    // Places by kind: the letter pictures and texts, and the forge page's pictures with them.
    Deliver(BwWorkshop(0, 102027, "", 0));
    EXPECT_EQ(BwAt("LetterType1").x, 501.0f);
    EXPECT_EQ(BwAt("LetterType1").y, 132.0f);
    EXPECT_EQ(BwAt("LetterTypeTex0").y, 257.0f);
    EXPECT_EQ(BwAt("SmithingType0").x, 251.0f);
    EXPECT_EQ(BwAt("SmithingType0").y, 126.0f);
    // A longer engraving from the server is cut on a character; a refusal empties the page.
    Deliver(BwWorkshop(0, 102005, "一二三四五", 20));
    EXPECT_EQ(dialog->GetEngraving(), "一二三四");
    Deliver(BwWorkshop(2));
    EXPECT_EQ(dialog->GetEngraving(), "");
    EXPECT_EQ(Text("LetterTypeTex1"), "");
    EXPECT_EQ(dialog->GetPicture("LetterType0"), kEmptyPicture);
    // A damaged record changes nothing.
    Deliver(BwWorkshop(0, 102005, "一生", 20));
    plat::CMsg cut(BwDlg::MSG_WORKSHOP_ACK);
    cut << uint32_t{0} << uint32_t{102006} << std::string("坏") << uint32_t{20};
    Deliver(BwDone(std::move(cut)));
    EXPECT_EQ(dialog->GetEngraving(), "一生");
}

TEST_F(BangleSystemDlgTest, EngravingsAreMaskedCutOnACharacterAndSentThroughTheGuard) {
    Open({0, 0, 0, 1});
    Tab("commonlettering", {BwDlg::MSG_WORKSHOP_REQ});
    Deliver(BwWorkshop(0, 102005, "", 0));
    struct Case {
        const char* typed;
        const char* engraving;
    };
    const Case cases[] = {{"我是坏蛋呀", "我是**呀"}, {"一二三四五", "一二三四"}, {"a一二三四", "a一二三"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        BwType("LetterEditTex", c.typed);
        Press("LettersBtnEdit");
        EXPECT_EQ(dialog->GetEngraving(), c.engraving);
        EXPECT_EQ(Text("LetterTypeTex1"), c.engraving);
        EXPECT_EQ(BwEdit("LetterEditTex"), c.engraving);
    }
    // A ready phrase replaces what was typed.
    BwType("LetterEditTex", "自己写的");
    Press("LettersBtnEdit");
    Press("LetterBtnText02");
    EXPECT_EQ(dialog->GetEngraving(), "亲密爱人");
    EXPECT_EQ(BwEdit("LetterEditTex"), "亲密爱人");
    Press("LettersBtnOK");
    EXPECT_EQ(Question(), "是否花费2000M币进行刻字");
    peer.Expect(BwDlg::MSG_ENGRAVE_REQ).U32(0).Text("亲密爱人");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    // Out until its answer: no second engraving, no page turn.
    EXPECT_FALSE(ui.CanClick("LettersBtnOK"));
    EXPECT_FALSE(ui.CanClick("LetterBtnNext"));
    Deliver(BwResult(BwDlg::MSG_ENGRAVE_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "刻字成功");
    Deliver(BwResult(BwDlg::MSG_ENGRAVE_ACK, 2));  // answers nothing
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("LettersBtnOK");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), BwDlg::MSG_ENGRAVE_REQ);
    CancelPassword("LettersBtnOK");
    guard->Reset();
    // Cancel sends nothing.
    Press("LettersBtnOK");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    ExpectNothingSent();
    const std::pair<uint32_t, const char*> answers[] = {{2, "金钱不足"}, {3, "该手镯已经赠送,无法刻字"}, {8, "<no box>"}};
    for (const auto& [result, text] : answers) {
        Press("LettersBtnOK");
        Confirm(BwDlg::MSG_ENGRAVE_REQ);
        Deliver(BwResult(BwDlg::MSG_ENGRAVE_ACK, result));
        EXPECT_EQ(ui.TakeBoxText(), text) << result;
    }
}

TEST_F(BangleSystemDlgTest, TheForgePageSetsPricesByProgressAndAFinishedBangleOnlyClaims) {
    Open({0, 0, 0, 2});
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    struct Case {
        uint32_t progress;
        int32_t mPrice, gPrice;
        const char* picture;
        bool finished;
        int32_t bar;
    };
    const Case cases[] = {{0, 1000, 1200000, "BangleSystem\\102027_Bangle0.an", false, 0},
                          {40, 3000, 4800000, "BangleSystem\\102027_Bangle0.an", false, 40},
                          {60, 4000, 9600000, "BangleSystem\\102027_Bangle1.an", false, 60},
                          {80, 5000, 9600000, "BangleSystem\\102027_Bangle1.an", false, 80},
                          {100, 0, 0, "BangleSystem\\102027_Bangle2.an", true, 100},
                          {130, 0, 0, "BangleSystem\\empty.an", true, 100},
                          {20, 2000, 2400000, "BangleSystem\\102027_Bangle0.an", false, 20},
                          {50, 2000, 2400000, "BangleSystem\\empty.an", false, 50}};
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("experienceSmithing"));
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Deliver(BwWorkshop(0, 102027, "", c.progress));
        EXPECT_EQ(dialog->GetMPrice(), c.mPrice);
        EXPECT_EQ(dialog->GetGPrice(), c.gPrice);
        EXPECT_EQ(dialog->GetPicture("SmithingType0"), c.picture);
        EXPECT_EQ(dialog->IsFinished(), c.finished);
        EXPECT_EQ(Enabled("SmithingTypeEnc"), c.finished);
        EXPECT_EQ(bar->GetPos(), c.bar);
        EXPECT_TRUE(Enabled("SmithingBtnNext"));
        EXPECT_FALSE(Enabled("SmithingBtnBack"));
    }
    EXPECT_EQ(BwAt("SmithingType1").x, 488.0f);
    // Not finished: no reward to open.
    EXPECT_FALSE(ui.CanClick("SmithingTypeEnc"));
    EXPECT_FALSE(Shown("WinEncouragement"));
    // The last bangle, finished, with both rewards and the first claimed.
    peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(1);
    Press("SmithingBtnNext");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwWorkshop(0, 102005, "", 100, 1, 0, 1));
    EXPECT_FALSE(Enabled("SmithingBtnNext"));
    EXPECT_TRUE(Enabled("SmithingBtnBack"));
    for (const char* forge : {"GBtnSmithing", "MBtnSmithing", "WBtnSmithing"}) {
        Press(forge);
        EXPECT_EQ(ui.TakeBoxText(), "该手镯已经打造完成") << forge;
    }
    Press("SmithingTypeEnc");
    EXPECT_TRUE(Shown("WinEncouragement"));
    EXPECT_TRUE(Shown("EncouragementDraw1"));
    EXPECT_FALSE(Enabled("EncouragementDraw0"));
    EXPECT_TRUE(Enabled("EncouragementDraw1"));
    peer.Expect(BwDlg::MSG_CLAIM_REQ).U32(1).U32(1);
    Press("EncouragementDraw1");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_CLAIM_ACK, 2));
    EXPECT_EQ(ui.TakeBoxText(), "该手镯已经领取过了");
    EXPECT_TRUE(Enabled("EncouragementDraw1"));
    peer.Expect(BwDlg::MSG_CLAIM_REQ).U32(1).U32(1);
    Press("EncouragementDraw1");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_CLAIM_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "领取成功");
    EXPECT_FALSE(Enabled("EncouragementDraw1"));
    Press("EncouragementClose");
    EXPECT_FALSE(Shown("WinEncouragement"));
    // Only the first reward: its button alone shows.
    Deliver(BwWorkshop(0, 102005, "", 100, 0, 0, 0));
    Press("SmithingTypeEnc");
    EXPECT_TRUE(Shown("EncouragementDraw0"));
    EXPECT_FALSE(Shown("EncouragementDraw1"));
    // An empty workshop list: a refusal leaves only the buttons the index allows.
    Deliver(BwWorkshop(1));
    EXPECT_EQ(dialog->GetPicture("SmithingType0"), kEmptyPicture);
    EXPECT_EQ(bar->GetPos(), 0);
}

// A claim's answer marks the reward of the bangle it was claimed for: one that comes after the
// page turned leaves the next bangle's rewards as its record says, and one nobody asked for
// changes nothing.
TEST_F(BangleSystemDlgTest, AClaimAnswerMarksOnlyTheBangleItWasClaimedFor) {
    Open({0, 0, 0, 2});
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    Deliver(BwWorkshop(0, 102005, "", 100, 0, 0, 1));
    Press("SmithingTypeEnc");
    ASSERT_TRUE(Enabled("EncouragementDraw0"));
    peer.Expect(BwDlg::MSG_CLAIM_REQ).U32(0).U32(0);
    Press("EncouragementDraw0");
    ASSERT_TRUE(peer.WaitDone());
    Press("EncouragementClose");
    peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(1);
    Press("SmithingBtnNext");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwWorkshop(0, 102027, "", 100, 0, 0, 1));
    Deliver(BwResult(BwDlg::MSG_CLAIM_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "领取成功");
    Press("SmithingTypeEnc");
    EXPECT_TRUE(Enabled("EncouragementDraw0"));
    EXPECT_TRUE(Enabled("EncouragementDraw1"));
    Deliver(BwResult(BwDlg::MSG_CLAIM_ACK, 0));
    EXPECT_TRUE(Enabled("EncouragementDraw0"));
    EXPECT_TRUE(Enabled("EncouragementDraw1"));
    // Claimed on the bangle shown: its button goes off.
    peer.Expect(BwDlg::MSG_CLAIM_REQ).U32(1).U32(1);
    Press("EncouragementDraw1");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_CLAIM_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "领取成功");
    EXPECT_TRUE(Enabled("EncouragementDraw0"));
    EXPECT_FALSE(Enabled("EncouragementDraw1"));
}

TEST_F(BangleSystemDlgTest, OneForgeRequestGoesOutAfterTheAnimationAndTheOutcomeClearsAfterItsTime) {
    Open({0, 0, 0, 1});
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    // No price yet: the buttons wait for the first bangle.
    Press("MBtnSmithing");
    EXPECT_EQ(Question(), "<no box>");
    Deliver(BwWorkshop(0, 102006, "一生", 20));
    Press("GBtnSmithing");
    EXPECT_EQ(Question(), "是否花费2400000g币完打造该手镯");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    EXPECT_FALSE(dialog->IsForging());
    Press("WBtnSmithing");
    EXPECT_EQ(Question(), "是否花费99800M币完打造该手镯");
    // The animation starts when OK lands, somewhere within the answer's frames.
    const uint32_t start = plat::timeGetTime();
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    const uint32_t answered = plat::timeGetTime();
    EXPECT_TRUE(dialog->IsForging());
    // One step per confirmation: the other forge buttons are out of reach until the answer.
    for (const char* forge : {"GBtnSmithing", "MBtnSmithing", "WBtnSmithing"}) EXPECT_FALSE(ui.CanClick(forge)) << forge;
    peer.Expect(BwDlg::MSG_SMITH2_REQ).U32(0).U32(0);
    uint32_t sent = 0;
    for (int i = 0; i < 200 && dialog->IsForging(); ++i) {
        Frame();
        if (!dialog->IsForging()) sent = plat::timeGetTime();
    }
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_GT(sent - start, BwDlg::kForgeMs);
    EXPECT_LE(sent - answered, BwDlg::kForgeMs + 3 * UiSession::kFrameMs);
    Frames(5);
    ExpectNothingSent();
    EXPECT_FALSE(ui.CanClick("MBtnSmithing"));

    // The outcome picture stands 1.8 s; the page is asked for again.
    peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(0);
    plat::CMsg success(BwDlg::MSG_SMITH2_ACK);
    success << uint32_t{0} << uint32_t{0};
    Deliver(BwDone(std::move(success)));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(ui.CanClick("MBtnSmithing"));
    EXPECT_EQ(dialog->GetPicture("Smithingresult"), "BangleSystem\\SmithingOK.an");
    Frame(BwDlg::kResultMs);
    Frame();
    EXPECT_TRUE(dialog->IsResultShown());
    Frame();
    EXPECT_FALSE(dialog->IsResultShown());
    EXPECT_EQ(dialog->GetPicture("Smithingresult"), kEmptyPicture);
    // A repeated answer answers nothing: no outcome, no request.
    Deliver(BwResult(BwDlg::MSG_SMITH2_ACK, 3));
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    ExpectNothingSent();
    const std::pair<uint32_t, const char*> refusals[] = {{1, "数据库错误"}, {2, "打造次数已用完"}, {5, "需要刻字以后才可以打造"}, {9, "<no box>"}};
    for (const auto& [result, text] : refusals) {
        Press("MBtnSmithing");
        Confirm(BwDlg::MSG_SMITH2_REQ);
        peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(0);
        Deliver(BwResult(BwDlg::MSG_SMITH2_ACK, result));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(ui.TakeBoxText(), text) << result;
        EXPECT_TRUE(ui.CanClick("MBtnSmithing"));
    }
    // The forge request waits for the security password too; the cancelled password box gives
    // the page back and a later OK asks again.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Press("GBtnSmithing");
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        for (int i = 0; i < 100 && dialog->IsForging(); ++i) Frame();
        ASSERT_TRUE(guard->HasHeldRequest());
        EXPECT_EQ(guard->GetHeldRequest().GetID(), BwDlg::MSG_SMITH2_REQ);
        CancelPassword("GBtnSmithing");
    }
    ExpectNothingSent();
}

TEST_F(BangleSystemDlgTest, AForgingStepStaysWithTheConfirmedBangleWhateverPageComesMeanwhile) {
    Open({0, 0, 0, 3});
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    Deliver(BwWorkshop(0, 102005, "一生", 20));
    peer.Expect(BwDlg::MSG_WORKSHOP_REQ).U32(1);
    Press("SmithingBtnNext");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwWorkshop(0, 102027, "永远", 40));
    Press("MBtnSmithing");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    // The page cannot turn while the step is out.
    EXPECT_FALSE(ui.CanClick("SmithingBtnNext"));
    EXPECT_FALSE(ui.CanClick("SmithingBtnBack"));
    // The player opens the letter page during the animation: the step still goes out for
    // bangle 1, the one confirmed.
    Tab("commonlettering", {BwDlg::MSG_WORKSHOP_REQ});
    peer.Expect(BwDlg::MSG_SMITH2_REQ).U32(1).U32(2);
    for (int i = 0; i < 200 && dialog->IsForging(); ++i) Frame();
    ASSERT_TRUE(peer.WaitDone());
    // The forge answer comes before the letter page's record: it asks for no record that could
    // land on the letter page, and shows no outcome there.
    plat::CMsg success(BwDlg::MSG_SMITH2_ACK);
    success << uint32_t{0} << uint32_t{0};
    Deliver(BwDone(std::move(success)));
    ExpectNothingSent();
    EXPECT_NE(dialog->GetPicture("Smithingresult"), "BangleSystem\\SmithingOK.an");
    Deliver(BwWorkshop(0, 102005, "一生", 20));
    EXPECT_EQ(dialog->GetPicture("LetterType0"), "BangleSystem\\102005_Bangle0.an");
    // What the letter page shows is what its OK engraves.
    Press("LetterBtnText01");
    Press("LettersBtnOK");
    peer.Expect(BwDlg::MSG_ENGRAVE_REQ).U32(0).Text("天生一对");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());

    // A record asked for by the forge page that comes after the player turned to the letter page
    // is not shown there.
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    Tab("commonlettering", {BwDlg::MSG_WORKSHOP_REQ});
    Deliver(BwWorkshop(0, 102080, "迟到", 100));
    EXPECT_EQ(dialog->GetPicture("LetterType0"), "BangleSystem\\102005_Bangle0.an");
    Deliver(BwWorkshop(0, 102046, "此页", 0));
    EXPECT_EQ(dialog->GetPicture("LetterType0"), "BangleSystem\\102046_Bangle0.an");
    EXPECT_EQ(dialog->GetEngraving(), "此页");
}

TEST_F(BangleSystemDlgTest, ClosingDuringTheAnimationSendsNoForgingStep) {
    Open({0, 0, 0, 1});
    Tab("commonforging", {BwDlg::MSG_WORKSHOP_REQ});
    Deliver(BwWorkshop(0, 102005, "一生", 20));
    Press("MBtnSmithing");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Press("CommonBtnClose");
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
    Frames(100);
    ExpectNothingSent();
}

// --- collection pages --------------------------------------------------------------------------

TEST_F(BangleSystemDlgTest, TheShowPageStepsThroughBothCategoriesAndWearsTheBangleShown) {
    Open({1, 1, 3, 0});
    Tab("commonShow", {BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_BOX_OPEN_REQ, BwDlg::MSG_SHOW_ENTRY_REQ, BwDlg::MSG_LIST_REQ});
    EXPECT_TRUE(Shown("WinShow"));
    Deliver(BwEntry(0, 102005));
    EXPECT_TRUE(Enabled("ShowNEXT"));
    EXPECT_FALSE(Enabled("ShowBACK"));
    EXPECT_EQ(Text("ShowTex"), "一生一世");
    EXPECT_EQ(Text("ShowGiftText"), "阿乙 赠");
    EXPECT_FALSE(Shown("ShowGiftText"));
    EXPECT_EQ(dialog->GetPicture("ShowBnagleType"), "BangleSystem\\102005_Bangle2.an");
    EXPECT_EQ(BwAt("ShowBnagleType").x, 253.0f);
    // 102046 moves its bangle as 102005 but its text lower.
    Deliver(BwEntry(0, 102046));
    EXPECT_EQ(BwAt("ShowTex").y, 286.0f);
    // An entry without a bangle empties the picture and leaves the texts cleared.
    Deliver(BwEntry(0, 0));
    EXPECT_EQ(dialog->GetPicture("ShowBnagleType"), kEmptyPicture);
    EXPECT_EQ(Text("ShowTex"), "");
    // Category 1 with one entry: both paging buttons stay off; the handle is kept for wearing.
    peer.Expect(BwDlg::MSG_SELECT_REQ).U32(0);
    Press("ShowBtnPresent");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwSelect(102006, "送给你", 77));
    EXPECT_FALSE(Enabled("ShowNEXT"));
    EXPECT_FALSE(Enabled("ShowBACK"));
    EXPECT_EQ(Text("ShowTex"), "送给你");
    EXPECT_EQ(Text("ShowGiftText"), "");
    EXPECT_EQ(dialog->GetBangleHandle(), 77u);
    EXPECT_EQ(dialog->GetShowCategory(), 1);
    peer.Expect(BwDlg::MSG_EQUIP_REQ).U32(1).U32(77).U32(1);
    Press("commonzBtnBangleU");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_EQUIP_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "装备成功");
    // Category 0 wears by index.
    peer.Expect(BwDlg::MSG_SHOW_ENTRY_REQ).U32(0).U32(0);
    Press("ShowBtnGift");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwEntry(0, 102005));
    peer.Expect(BwDlg::MSG_SHOW_ENTRY_REQ).U32(0).U32(1);
    peer.Expect(BwDlg::MSG_EQUIP_REQ).U32(0).U32(1).U32(0);
    Press("ShowNEXT");
    Press("commonzBtnBangleD");
    ASSERT_TRUE(peer.WaitDone());
    const std::pair<uint32_t, const char*> answers[] = {{0, "卸载成功"}, {2, "已物品装备"}, {4, "未装备该物品"}, {6, "<no box>"}};
    for (const auto& [result, text] : answers) {
        Deliver(BwResult(BwDlg::MSG_EQUIP_ACK, result));
        EXPECT_EQ(ui.TakeBoxText(), text) << result;
    }
    // The equipped box stands open at its place.
    Deliver(BwResult(BwDlg::MSG_BOX_OPEN_ACK, 102100));
    EXPECT_EQ(dialog->GetPicture("ShowBoxType"), "BangleSystem\\102100_BoxOpen.an");
    EXPECT_EQ(BwAt("ShowBoxType").x, 210.0f);
    EXPECT_EQ(BwAt("ShowBoxType").y, 139.0f);

    // A category-1 answer without a bangle, or a refusal, leaves no handle to wear: the buttons
    // send nothing.
    for (bool refused : {false, true}) {
        peer.Expect(BwDlg::MSG_SELECT_REQ).U32(0);
        Press("ShowBtnPresent");
        ASSERT_TRUE(peer.WaitDone());
        Deliver(refused ? BwResult(BwDlg::MSG_SELECT_ACK, 1) : BwSelect(0, "", 0));
        EXPECT_FALSE(dialog->HasBangleHandle());
        Press("commonzBtnBangleU");
        ExpectNothingSent();
    }

    // A player whose category 1 is empty: entering the page turns the paging off before any answer.
    Open({0, 0, 1, 0});
    Tab("commonShow", {BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_BOX_OPEN_REQ, BwDlg::MSG_SHOW_ENTRY_REQ, BwDlg::MSG_LIST_REQ});
    EXPECT_FALSE(Enabled("ShowNEXT"));
    EXPECT_FALSE(Enabled("ShowBACK"));
}

TEST_F(BangleSystemDlgTest, ThePresentPageGivesTheBangleShownToAFriend) {
    CNameList names;
    names.m_names = {"小舞", "阿杰"};
    Open({0, 2, 0, 0});
    Tab("commonpresent", {BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_SELECT_REQ});
    Deliver(BwSelect(102027, "永远", 55));
    EXPECT_TRUE(Enabled("PresentBtnNext"));
    EXPECT_FALSE(Enabled("PresentBtnBack"));
    for (const char* picture : {"PresentType0", "PresentType1"})
        EXPECT_EQ(dialog->GetPicture(picture), "BangleSystem\\102027_Bangle2.an");
    EXPECT_EQ(Text("PresentTypeTex1"), "永远");
    EXPECT_EQ(BwAt("PresentType1").x, 497.0f);
    EXPECT_EQ(BwAt("PresentTypeTex0").y, 323.0f);
    // The friend window toggles; a picked row fills the name and closes it.
    EXPECT_FALSE(Shown("WinPresentFriend"));
    Press("PresentBtnFriend");
    EXPECT_TRUE(Shown("WinPresentFriend"));
    auto* friends = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->GetRowCount(), 2);
    ASSERT_TRUE(ui.ClickRow("Friend_List", 1));
    EXPECT_EQ(BwEdit("PresentEditTex"), "阿杰");
    EXPECT_FALSE(Shown("WinPresentFriend"));
    const std::pair<uint32_t, const char*> answers[] = {{0, "赠送成功"}, {2, "该手环已经赠送过了"}, {3, "<no box>"}};
    for (const auto& [result, text] : answers) {
        Press("PresentOK");
        EXPECT_EQ(Question(), "是否赠送");
        peer.Expect(BwDlg::MSG_GIVE_REQ).U32(55).Text("阿杰");
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
        // Out until its answer: no second gift, no page turn.
        EXPECT_FALSE(ui.CanClick("PresentOK"));
        EXPECT_FALSE(ui.CanClick("PresentBtnNext"));
        Deliver(BwResult(BwDlg::MSG_GIVE_ACK, result));
        EXPECT_EQ(ui.TakeBoxText(), text) << result;
        EXPECT_TRUE(ui.CanClick("PresentOK"));
    }
    Deliver(BwResult(BwDlg::MSG_GIVE_ACK, 0));  // answers nothing
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    // The last of the category, then a refusal: the emptied page gives nothing away.
    peer.Expect(BwDlg::MSG_SELECT_REQ).U32(1);
    Press("PresentBtnNext");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwSelect(102005, "第二个", 56));
    EXPECT_FALSE(Enabled("PresentBtnNext"));
    EXPECT_TRUE(Enabled("PresentBtnBack"));
    Deliver(BwResult(BwDlg::MSG_SELECT_ACK, 1));
    EXPECT_EQ(ui.TakeBoxText(), "数据错误");
    EXPECT_EQ(dialog->GetPicture("PresentType0"), kEmptyPicture);
    EXPECT_EQ(Text("PresentTypeTex0"), "");
    Press("PresentOK");
    EXPECT_EQ(Question(), "<no box>");
    // So does an answer without a bangle, and a category-0 entry (it carries no handle).
    Deliver(BwSelect(0, "", 0));
    Press("PresentOK");
    EXPECT_EQ(Question(), "<no box>");
    Deliver(BwEntry(0, 102027));
    Press("PresentOK");
    EXPECT_EQ(Question(), "<no box>");
    ExpectNothingSent();
}

TEST_F(BangleSystemDlgTest, AGiftGoesThroughThePasswordToANameTheFilterLeavesAlone) {
    Open({0, 1, 0, 0});
    Tab("commonpresent", {BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_SELECT_REQ});
    Deliver(BwSelect(102027, "永远", 55));
    // A name the word filter would change is refused here: it would address someone else.
    BwType("PresentEditTex", "大坏蛋");
    Press("PresentOK");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_EQ(ui.TakeBoxText(), "好友名字含有非法字符");
    ExpectNothingSent();
    EXPECT_TRUE(ui.CanClick("PresentOK"));
    // With a security password the gift is held; the cancelled box gives the page back and a
    // later OK asks again; the password confirmed sends it once.
    BwType("PresentEditTex", "小舞");
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("PresentOK");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), BwDlg::MSG_GIVE_REQ);
    EXPECT_FALSE(ui.CanClick("PresentOK"));
    CancelPassword("PresentOK");
    // The page the question was asked on changes before OK: the bangle asked about is gone.
    Press("PresentOK");
    Deliver(BwSelect(102005, "别的", 66));
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_FALSE(guard->HasHeldRequest());
    Press("PresentOK");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    peer.Expect(BwDlg::MSG_GIVE_REQ).U32(66).Text("小舞");
    guard->ResendHeld();
    ASSERT_TRUE(peer.WaitDone());
    Frames(2);
    EXPECT_FALSE(ui.CanClick("PresentOK"));
    ExpectNothingSent();
}

TEST_F(BangleSystemDlgTest, FourBoxesPageInPairsAndEquippingNeedsAPick) {
    Open({4, 1, 0, 0});
    EXPECT_FALSE(Enabled("BoxBtnNext"));
    Tab("commonBox", {BwDlg::MSG_BOX_REQ});
    Deliver(BwBoxes({102100, 102101}));
    EXPECT_TRUE(Enabled("BoxBtnNext"));
    EXPECT_FALSE(Enabled("BoxBtnBoxU"));
    EXPECT_EQ(dialog->GetPicture("BoxType1"), "BangleSystem\\102101_Box.an");
    EXPECT_EQ(BwAt("BoxType1").x, 446.0f);
    EXPECT_EQ(BwAt("BoxType0").y, 144.0f);
    Press("BoxStateOn1");
    EXPECT_TRUE(BwChecked("BoxStateOn1"));
    EXPECT_FALSE(BwChecked("BoxStateOn0"));
    EXPECT_TRUE(Enabled("BoxBtnBoxU"));
    peer.Expect(BwDlg::MSG_EQUIP2_REQ).U32(1).U32(1);
    Press("BoxBtnBoxU");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_EQUIP2_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "装备成功");
    // The second pair is the last: no page of empty boxes follows it.
    peer.Expect(BwDlg::MSG_BOX_REQ).U32(2);
    Press("BoxBtnNext");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Enabled("BoxBtnNext"));
    EXPECT_TRUE(Enabled("BoxBtnBack"));
    // More than two entries: the pair shows two, the rest is left out.
    Deliver(BwBoxes({102102, 102103, 102104}));
    EXPECT_FALSE(Enabled("BoxBtnNext"));
    EXPECT_EQ(dialog->GetPicture("BoxType0"), "BangleSystem\\102102_Box.an");
    EXPECT_EQ(dialog->GetPicture("BoxType1"), "BangleSystem\\102103_Box.an");
    EXPECT_FALSE(Enabled("BoxBtnBoxD"));
    peer.Expect(BwDlg::MSG_EQUIP2_REQ).U32(2).U32(0);
    Press("BoxStateOn0");
    Press("BoxBtnBoxD");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(BwResult(BwDlg::MSG_EQUIP2_ACK, 0));
    EXPECT_EQ(ui.TakeBoxText(), "卸载成功");
    peer.Expect(BwDlg::MSG_BOX_REQ).U32(0);
    Press("BoxBtnBack");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Enabled("BoxBtnBack"));
    EXPECT_TRUE(Enabled("BoxBtnNext"));
    EXPECT_FALSE(ui.CanClick("BoxBtnBack"));  // at the first pair
}

TEST_F(BangleSystemDlgTest, OnlyTheFirstTenGiftsCanBeReached) {
    Open({0, 1, 0, 0});
    Tab("commonShow", {BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_BOX_OPEN_REQ, BwDlg::MSG_SHOW_ENTRY_REQ, BwDlg::MSG_LIST_REQ});
    std::vector<BangleGift> gifts;
    for (int i = 0; i < 12; ++i) gifts.push_back({"送" + std::to_string(i), "收" + std::to_string(i), 102005});
    plat::CMsg list(BwDlg::MSG_LIST_ACK);
    list << static_cast<uint32_t>(gifts.size());
    for (const BangleGift& g : gifts) list << g.giver << g.receiver << g.bangleId;
    auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ScrollBar"));
    ASSERT_NE(bar, nullptr);
    bar->SetPos(3);
    ui.Frame();
    Deliver(BwDone(std::move(list)));
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(Text("Broadcast00"), "送0");
    EXPECT_EQ(Text("Broadcast04"), "星耀独角兽");
    bar->SetPos(9);  // past the bar's end: its last position
    ui.Frame();
    EXPECT_EQ(bar->GetPos(), 5);
    EXPECT_EQ(Text("Broadcast00"), "送5");
    EXPECT_EQ(Text("Broadcast40"), "送9");
    EXPECT_EQ(dialog->GetGifts().size(), 12u);
}

TEST_F(BangleSystemDlgTest, TheCloseButtonAndEscapeHideEveryPageAndClose) {
    ui.OpenMainScreen();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        Open({0, 0, 0, 0});
        if (escape) ASSERT_TRUE(ui.PressKey("Escape"));
        else Press("CommonBtnClose");
        for (const char* window : {"WinCommon", "WinBUY", "WinShow", "WimBox"}) {
            EXPECT_FALSE(Shown(window)) << window;
            EXPECT_FALSE(Enabled(window)) << window;
        }
        EXPECT_TRUE(RunUntilClosed(*dialog, ui));
    }
}

// The demo server's workshop answers read whole: the summary, the shop, the workshop's bangles at
// their stages, an engraving and a forging step, the given bangles and the boxes.
TEST_F(BangleSystemDlgTest, TheDemoServersWorkshopFillsEveryPage) {
    CDemoBangleWorkshop demo;
    Open({0, 1, 0, 3});
    // What the pages ask the scripted peer for is the demo's to answer here.
    for (uint16_t id : {BwDlg::MSG_WORKSHOP_REQ, BwDlg::MSG_SUMMARY_REQ, BwDlg::MSG_SELECT_REQ, BwDlg::MSG_BOX_REQ})
        peer.Ignore(id);
    auto answer = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        ASSERT_TRUE(CDemoBangleWorkshop::Handles(request.GetID()));
        ASSERT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& reply : out) {
            reply.Clear();
            Deliver(std::move(reply));
        }
    };
    // A paid request the player confirmed, as it reached the peer, answered by the demo.
    auto answerSent = [&](uint16_t id) {
        plat::CMsg sent;
        peer.Expect(id).AndMore().Into(&sent);
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        for (int i = 0; i < 200 && !peer.Done(); ++i) Frame();
        ASSERT_TRUE(peer.WaitDone());
        answer(sent);
    };
    answer(plat::CMsg(BwDlg::MSG_SUMMARY_REQ));
    EXPECT_EQ(dialog->GetCounts().workshop, 3u);
    EXPECT_EQ(dialog->GetCounts().boxes, 2u);
    answer(plat::CMsg(BwDlg::MSG_SHOP_LIST_REQ));
    EXPECT_EQ(Text("BuyMoney0"), "5200M");
    EXPECT_EQ(Text("BuyMoney1"), "3000000G");
    Press("BuyStateOn0");
    Press("BuyBtnOk");
    answerSent(BwDlg::MSG_BUY_REQ);
    EXPECT_EQ(ui.TakeBoxText(), "赠送好友并且领奖后才可以再次购买哦 ");
    Press("commonforging");
    const std::pair<uint32_t, const char*> stages[] = {{0, "BangleSystem\\102005_Bangle0.an"},
                                                       {1, "BangleSystem\\102027_Bangle0.an"},
                                                       {2, "BangleSystem\\102080_Bangle2.an"}};
    for (const auto& [index, picture] : stages) {
        answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << index);
        EXPECT_EQ(dialog->GetPicture("SmithingType0"), picture) << index;
    }
    EXPECT_TRUE(dialog->IsFinished());
    // The engraved first bangle moves on a step.
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{0});
    Press("MBtnSmithing");
    answerSent(BwDlg::MSG_SMITH2_REQ);
    EXPECT_EQ(demo.Workshop()[0].progress, 60u);
    EXPECT_EQ(dialog->GetPicture("Smithingresult"), "BangleSystem\\SmithingOK.an");
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{0});  // the page asks again
    // The unengraved second one is refused, engraved on the letter page, then forged.
    Press("SmithingBtnNext");
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{1});
    Press("MBtnSmithing");
    answerSent(BwDlg::MSG_SMITH2_REQ);
    EXPECT_EQ(ui.TakeBoxText(), "需要刻字以后才可以打造");
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{1});
    Press("commonlettering");
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{0});
    Press("LetterBtnNext");
    answer(plat::CMsg(BwDlg::MSG_WORKSHOP_REQ) << uint32_t{1});
    BwType("LetterEditTex", "永结同心");
    Press("LettersBtnEdit");
    Press("LettersBtnOK");
    answerSent(BwDlg::MSG_ENGRAVE_REQ);
    EXPECT_EQ(ui.TakeBoxText(), "刻字成功");
    EXPECT_EQ(demo.Workshop()[1].engraving, "永结同心");
    Press("commonpresent");
    answer(plat::CMsg(BwDlg::MSG_SELECT_REQ) << uint32_t{1});
    EXPECT_EQ(dialog->GetBangleHandle(), 9002u);
    EXPECT_EQ(dialog->GetPicture("PresentType0"), "BangleSystem\\102080_Bangle2.an");
    Press("commonBox");
    answer(plat::CMsg(BwDlg::MSG_BOX_REQ) << uint32_t{0});
    EXPECT_EQ(dialog->GetPicture("BoxType1"), "BangleSystem\\102101_Box.an");
    std::vector<plat::CMsg> out;
    std::string problem;
    plat::CMsg extra(BwDlg::MSG_SUMMARY_REQ);
    extra << uint32_t{1};
    extra.Clear();
    EXPECT_FALSE(demo.Handle(extra, out, problem));
}

}  // namespace
