// The mall's purchase dialogs reading their answers: an id picked from the ones the buy and gift
// dialogs wait for and a payload, handed to an open buy dialog and an open gift dialog as the mall
// hands them over; a dialog an answer closed is opened again.
#include <cstdio>

#include "FuzzMessages.h"
#include "ShopDlgLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/shop/ShopGiftDlg.h"
#include "platform/net/Msg.h"
#include "system/NameList.h"

namespace {

// A pick byte is taken modulo 6. 5009 and 59007 go to the gift dialog and the other four to the
// buy dialog, so a new gift id also needs a place in the condition of the run function.
const uint16_t kPurchaseFuzzIds[] = {5003, 59001, 5017, 5009, 59007, 2032};

class PurchaseFuzzMall : public IShopOwner {
public:
    // Built anew and returned by value on each call; apart from the limit of 2, the fields keep
    // their defaults.
    ShopDlgContext ShopContext() const override {
        ShopDlgContext context;
        context.saleBuyLimit = 2;
        return context;
    }
    void ClearUpgradeDiscount() override {}
};

// Both dialogs are given the addresses of item and mall. The destructor's body deletes them first,
// while those members, the UI and the stores still exist.
struct PurchaseFuzzScreen {
    CPlayerMgr players;
    CNameList names;
    UiSession ui{ShopDlgLayouts()};
    PurchaseFuzzMall mall;
    CItemInfo item;
    CShopDlg* buy = nullptr;
    CShopGiftDlg* gift = nullptr;
    PurchaseFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        players.AddPlayer(own, true, true);
        names.m_names = {"a"};
        item.recordId = 1;
        item.itemId = 3100;
        item.currency = 1;
        item.optionsM.push_back(PriceOption{.recordId = 2, .price = 100, .currency = 1});
    }
    ~PurchaseFuzzScreen() {
        delete buy;
        delete gift;
    }
    // Makes a dialog on the first call and after an answer closed it; one still open is kept with
    // whatever earlier answers did to it. The closed one is deleted before its successor is built,
    // so two of a kind never exist at once.
    void Reopen() {
        if (!buy || buy->IsClosed()) {
            delete buy;
            buy = new CShopDlg(0, &item, &mall, 0, 0, 0);
            buy->Process();
        }
        if (!gift || gift->IsClosed()) {
            delete gift;
            gift = new CShopGiftDlg(&item, &mall, 0);
            gift->Process();
        }
    }
};

void FuzzShopPurchasesRun(const uint8_t* data, size_t size) {
    PurchaseFuzzScreen& screen = FuzzKeep<PurchaseFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kPurchaseFuzzIds, [&](plat::CMsg& msg) {
        screen.Reopen();
        const uint16_t id = msg.GetID();
        // Unlike the batch target, which offers a message to all its dialogs, this one gives it to
        // a single dialog, so no rewind is needed in between.
        if (id == 5009 || id == 59007)
            screen.gift->OnMessage(msg);
        else
            screen.buy->OnMessage(msg);
        // A frame runs with the answer's effects in place, and only then is the message box
        // closed, so that it does not stay up for the next message.
        screen.ui.Frame();
        screen.ui.Mgr().CloseMessageBox();
    });
}

FuzzSeeds FuzzShopPurchasesSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kPurchaseFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(5003, plat::CMsg() << int32_t{0} << uint32_t{3} << uint32_t{3100}));
    // The seed above without its last field: 8 bytes instead of 12, so a reader that wants the
    // item id runs out of data.
    seeds.push_back(one(5003, plat::CMsg() << int32_t{0} << uint32_t{3}));
    seeds.push_back(one(5003, plat::CMsg() << int32_t{-4}));
    seeds.push_back(one(59001, plat::CMsg() << int32_t{-103}));
    seeds.push_back(one(5017, plat::CMsg() << int32_t{-7}));
    seeds.push_back(one(5009, plat::CMsg() << int32_t{0} << uint32_t{2}));
    seeds.push_back(one(59007, plat::CMsg() << int32_t{1}));
    seeds.push_back(one(2032, plat::CMsg()));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzShopPurchasesRun, FuzzShopPurchasesSeeds);
