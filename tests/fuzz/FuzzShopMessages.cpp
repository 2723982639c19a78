// The item mall's dispatch: an id picked from the mall's own, the ids its dialogs wait for and a
// few others, a payload, handed to the mall with a buy, a bag, an events and an exchange-award
// dialog open (plain dialogs: the real ones read their answers in their own targets), then a frame
// of the mall.
#include "CatalogFixture.h"
#include "FuzzMessages.h"
#include "ShopLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "DlgBase.h"
#include "platform/net/Msg.h"
#include "state/shop/StateShop.h"
#include "system/UserSettings.h"

namespace {

const uint16_t kShopFuzzIds[] = {4506, 4516, 7001, 2087, 5029, 5001, 5002, 5003, 5021, 2032, 59005, 63443, 9999, 62135};

// Reads what it is handed, as a dialog would.
class ShopFuzzDialog : public CDlgBase {
public:
    void OnMessage(plat::CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
    }
};

struct ShopFuzzScreen {
    CUserSettings settings;
    CPlayerMgr players;
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    UiSession ui{{ShopScreenLayout()}};
    CStateShop shop;
    ShopFuzzScreen() {
        catalog.Feed({{.recordId = 1, .itemId = 3100, .name = "裙", .currency = 1}});
        shop.Load2DInterface();
        shop.Initialize();
        for (CStateShop::Slot slot : {CStateShop::SLOT_BUY, CStateShop::SLOT_BAG, CStateShop::SLOT_EVENTS,
                                      CStateShop::SLOT_EXCHANGE})
            shop.OpenDialog(slot, new ShopFuzzDialog());
    }
    ~ShopFuzzScreen() { shop.Leave(); }
};

void FuzzShopMessagesRun(const uint8_t* data, size_t size) {
    ShopFuzzScreen& screen = FuzzKeep<ShopFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kShopFuzzIds, [&](plat::CMsg& msg) {
        screen.shop.OnMessage(msg);
        screen.shop.MainStep();
    });
}

FuzzSeeds FuzzShopMessagesSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kShopFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(4506, plat::CMsg()));
    seeds.push_back(one(4516, plat::CMsg()));
    seeds.push_back(one(7001, plat::CMsg() << uint32_t{3}));
    seeds.push_back(one(5003, plat::CMsg() << int32_t{0} << uint32_t{3100}));
    seeds.push_back(one(9999, plat::CMsg() << uint8_t{1}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzShopMessagesRun, FuzzShopMessagesSeeds);
