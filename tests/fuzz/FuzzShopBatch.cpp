// The mall's batch and set dialogs reading their answers: an id picked from the ones the buy-all,
// shopping-bag, pack, pack gift and on-sale dialogs wait for and a payload, handed to each open
// dialog as the mall hands them over (the buy-all dialog with a bill chain out, the pack gift with
// a gift out, the on-sale dialog with a purchase or, every other time, a friend's bill out); a
// dialog an answer closed is opened again.
#include <cstdio>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "ShopDlgLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopRowsDlg.h"
#include "platform/net/Msg.h"
#include "system/NameList.h"

namespace {

const uint16_t kBatchFuzzIds[] = {5021, 5017, 5003, 2032, 5009};

class BatchFuzzMall : public IShopOwner {
public:
    ShopDlgContext ShopContext() const override { return {}; }
    void ClearUpgradeDiscount() override {}
};

struct BatchFuzzScreen {
    CPlayerMgr players;
    CNameList names;
    UiSession ui{ShopDlgLayouts()};
    BatchFuzzMall mall;
    CItemInfo item;
    CItemSetInfo set;
    std::vector<uint32_t> bagItems{1}, bagPacks;
    CShopBuyAllDlg* buyAll = nullptr;
    CShoppingBagDlg* bag = nullptr;
    CShopPackDlg* pack = nullptr;
    CShopPackGiftDlg* packGift = nullptr;
    CShopOnsaleDlg* onsale = nullptr;
    bool onsaleByFriend = false;
    BatchFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        players.AddPlayer(own, true, true);
        names.m_names = {"a"};
        item.recordId = 1;
        item.itemId = 3100;
        item.currency = 1;
        item.optionsM.push_back(PriceOption{.recordId = 2, .price = 100, .currency = 1});
        // The on-sale dialog lists the G prices in a mall without a currency chosen.
        item.optionsG.push_back(PriceOption{.recordId = 3, .price = 80, .currency = 0});
        static_cast<CItemInfo&>(set) = item;
        set.category = 14000;
    }
    ~BatchFuzzScreen() {
        delete buyAll;
        delete bag;
        delete pack;
        delete packGift;
        delete onsale;
    }
    template <class Dialog, class Make>
    static void Keep(Dialog*& dialog, Make make) {
        if (dialog && !dialog->IsClosed()) return;
        delete dialog;
        dialog = make();
        dialog->Process();
    }
    // The dialogs are put into their waiting states by direct events: the harness runs no frames
    // and no input devices, and what it tests is the answers' reading, not the clicks.
    void Reopen() {
        Keep(buyAll, [this] {
            auto* dialog = new CShopBuyAllDlg({&item, &item}, &mall);
            dialog->Process();
            // A friend pays: the chain's first bill is out.
            if (Ctl2D::CCtlBase* list = FindControl("payment_list")) list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().Fire(list, 1);
            FuzzPress("ok");
            return dialog;
        });
        Keep(bag, [this] { return new CShoppingBagDlg(90, 0, "", {}, {&item}, ShopBagLists{&bagItems, &bagPacks}, &mall); });
        Keep(pack, [this] { return new CShopPackDlg(set, &mall); });
        Keep(packGift, [this] {
            auto* dialog = new CShopPackGiftDlg(set, &mall);
            dialog->Process();
            // A gift is out: its answer is awaited.
            if (auto* name = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"))) name->SetText("a");
            FuzzPress("ok");
            return dialog;
        });
        Keep(onsale, [this] {
            auto* dialog = new CShopOnsaleDlg(&item, &mall);
            dialog->Process();
            onsaleByFriend = !onsaleByFriend;
            if (onsaleByFriend) {
                if (Ctl2D::CCtlBase* list = FindControl("payment_list")) list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().Fire(list, 1);
                if (auto* name = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"))) name->SetText("a");
            }
            FuzzPress("ok");
            return dialog;
        });
    }
};

void FuzzShopBatchRun(const uint8_t* data, size_t size) {
    BatchFuzzScreen& screen = FuzzKeep<BatchFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kBatchFuzzIds, [&](plat::CMsg& msg) {
        screen.Reopen();
        for (CDlgBase* dialog : {static_cast<CDlgBase*>(screen.buyAll), static_cast<CDlgBase*>(screen.bag),
                                 static_cast<CDlgBase*>(screen.pack), static_cast<CDlgBase*>(screen.packGift),
                                 static_cast<CDlgBase*>(screen.onsale)}) {
            msg.Clear();
            dialog->OnMessage(msg);
        }
        screen.ui.Frame();
        screen.ui.Mgr().CloseMessageBox();
    });
}

FuzzSeeds FuzzShopBatchSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) { return FuzzMessagePart(FuzzMessagePick(kBatchFuzzIds, id), body); };
    FuzzSeeds seeds;
    seeds.push_back(one(5021, plat::CMsg() << int32_t{0} << uint32_t{3}));
    seeds.push_back(one(5021, plat::CMsg() << int32_t{0}));
    seeds.push_back(one(5021, plat::CMsg() << int32_t{-4}));
    seeds.push_back(one(5017, plat::CMsg() << int32_t{0}));
    seeds.push_back(one(5017, plat::CMsg() << int32_t{-7}));
    seeds.push_back(one(5003, plat::CMsg() << int32_t{0} << uint32_t{3} << uint32_t{3100}));
    seeds.push_back(one(2032, plat::CMsg()));
    seeds.push_back(one(5009, plat::CMsg() << int32_t{0} << uint32_t{2}));
    seeds.push_back(one(5009, plat::CMsg() << int32_t{4}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzShopBatchRun, FuzzShopBatchSeeds);
