// A purchase in the mall as the player makes it and the server answers it: a success carries the
// item to wear only when it asks the wear question, and an answer speaks only for the dialog that
// sent the purchase, never for one opened after that dialog was closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ShopDlgLayouts.h"
#include "ShopFixture.h"
#include "dialog/shop/ShopDlg.h"
#include "system/NameList.h"

namespace {

std::vector<std::pair<std::string, std::string>> PurchaseAnswerLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = ShopDlgLayouts();
    layouts.push_back(ShopScreenLayout());
    return layouts;
}

class ShopPurchaseAnswerTest : public ShopSessionTest {
protected:
    ShopPurchaseAnswerTest() : ShopSessionTest(PurchaseAnswerLayouts()) {
        tables.dress[3100] = 21000;
        tables.dress[3101] = 21000;
        names.m_names = {"阿甲"};
    }

    // The mall's functional items: goods 100 and 101, which end in the item-bag notice without the
    // wear question.
    void Enter() {
        AddOwnMan("星光", 1000);
        catalog.Feed({{.recordId = 100, .itemId = 3100, .name = "上衣", .currency = 1, .price = 300},
                      {.recordId = 101, .itemId = 3101, .name = "短衫", .currency = 1, .price = 200}});
        EnterState(CStateShop::STATE_ID);
        if (HasFatalFailure()) return;
        peer.Ignore(59004);
        Click("Shop_3");
        Click("funcprop");
        ASSERT_TRUE(RunUntil([&] { return Cell("上衣") != 0 && Cell("短衫") != 0; }))
            << Text("namenormal_1") << " / " << Text("namenormal_2");
    }
    static int Cell(const std::string& name) {
        for (int n = 1; n <= 8; ++n)
            if (Text("namenormal_" + std::to_string(n)) == name) return n;
        return 0;
    }
    CDlgBase* OpenBuy(const std::string& name) {
        Click("buynormal_" + std::to_string(Cell(name)));
        CDlgBase* buy = Shop()->GetDialog(CStateShop::SLOT_BUY);
        EXPECT_NE(buy, nullptr) << name;
        EXPECT_TRUE(buy && RunUntil([&] { return buy->IsOpened(); }, 60)) << name;
        return buy;
    }
    // OK, then the H-coin question answered without H coins: the purchase of `goods` goes out.
    void Buy(uint32_t goods) {
        peer.Expect(CShopDlg::MSG_BUY_REQ).U32(goods).U8(0).U8(0).U32(0);
        Click("ok");
        ASSERT_TRUE(RunUntil([&] { return BoxText().rfind("本次交易有剩余H币", 0) == 0; }, 60));
        ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        ASSERT_TRUE(BoxGone());
    }
    static std::vector<std::string> FriendRows() {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
        for (int32_t r = 0; list && r < list->GetRowCount(); ++r) {
            std::string name;
            list->GetItemText(r, 0, name);
            rows.push_back(name);
        }
        return rows;
    }
    // A friend list naming a friend not listed before, sent after a message: once the open dialog
    // lists it, the message before it has been handled.
    void AfterwardsFriends() {
        const std::string newcomer = "阿戊";
        ASSERT_NE(FriendRows(), std::vector<std::string>{newcomer});
        peer.Send(plat::CMsg(CShopDlg::MSG_FRIEND_LIST_ACK) << uint32_t{0} << uint32_t{1} << newcomer << uint8_t{0}
                                                            << uint8_t{0} << uint32_t{0});
        ASSERT_TRUE(RunUntil([&] { return FriendRows() == std::vector<std::string>{newcomer}; }, 120));
    }

    CNameList names;
};

TEST_F(ShopPurchaseAnswerTest, ASuccessWithoutTheItemToWearEndsInItsNotice) {
    Enter();
    ASSERT_NE(OpenBuy("短衫"), nullptr);
    Buy(101);
    // No wear question for this item: the answer has no item to wear, and is whole without it.
    peer.Send(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{3});
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << BoxText();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "购买成功 请去道具包查收\n(本次购买使您获得3知名度)");
    EXPECT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_BUY) == nullptr; }, 60));
}

TEST_F(ShopPurchaseAnswerTest, ALateAnswerToAClosedDialogLeavesTheNextOneAlone) {
    Enter();
    ASSERT_NE(OpenBuy("上衣"), nullptr);
    Buy(100);
    Click("close");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_BUY) == nullptr; }, 60));

    CDlgBase* next = OpenBuy("短衫");
    ASSERT_NE(next, nullptr);
    peer.Send(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{-3});
    AfterwardsFriends();
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY), next);
    EXPECT_FALSE(next->IsClosed());

    // Its own purchase is answered as usual.
    Buy(101);
    peer.Send(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{-1});
    ASSERT_TRUE(RunUntil([&] { return BoxText() != "<no box>"; }, 120));
    EXPECT_EQ(ui.TakeBoxText(), "商品信息错误,请检查");
    EXPECT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_BUY) == nullptr; }, 60));
}

}  // namespace
