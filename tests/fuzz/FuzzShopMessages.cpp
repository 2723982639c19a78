// The item mall's dispatch: an id picked from the mall's own, the ids its dialogs wait for and a
// few others, a payload, handed to the mall on its star page with a buy, a bag, an events and an
// exchange-award dialog open (plain dialogs: the real ones read their answers in their own
// targets), then a frame of the mall.
#include "CatalogFixture.h"
#include "FuzzMessages.h"
#include "ShopLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "DlgBase.h"
#include "data/PlayerInfo.h"
#include "platform/net/Msg.h"
#include "state/shop/StateShop.h"
#include "store/DodozStarMgr.h"
#include "system/UserSettings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A byte of the input picks an entry by its remainder: with 32 ids here, bytes 31, 63 and 95 all
// pick the last one, 63020. Inserting, removing or reordering ids changes what a stored input
// means, while the seeds look their ids up and follow the table.
const uint16_t kShopFuzzIds[] = {4506, 4516, 7001, 2087, 5029, 5001, 5002,  5003,  5021,  2032,  59005, 63443,
                                 9999, 62135, 2001, 5022, 5024, 5026, 5027, 7003, 7009,  59003, 2058,  3003,
                                 6505, 6507, 11013, 11019, 13001, 13002, 13006, 63020};

// Reads what it is handed, as a dialog would.
class ShopFuzzDialog : public CDlgBase {
public:
    // The value is dropped. What matters is that the message comes by reference, so the four bytes
    // taken here move the read position its caller sees afterwards.
    void OnMessage(plat::CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
    }
};

// The mall with all it leans on, in declaration order: the settings, stores, catalogue and UI are
// built before shop and destroyed after it, so shop must stay last. One screen serves many inputs,
// so whatever a message changes is still there for the next.
struct ShopFuzzScreen {
    CUserSettings settings;
    CPlayerMgr players;
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    UiSession ui{{ShopScreenLayout()}};
    CDodozStarMgr stars;
    CStateShop shop;
    ShopFuzzScreen() {
        // An own player with a pet: the handlers that need the record run whole.
        CPlayerInfo own;
        own.gender = 1;
        own.FillDefaultParts();
        players.AddPlayer(own, true, true);
        // The pet is hung on the manager's record, so this has to come after AddPlayer: own is a
        // local that ends with the constructor. currentPet points at the same object as pets[0],
        // so neither may be replaced without the other.
        players.GetOwnPlayer()->pets[0] = new CPetInfo();
        players.GetOwnPlayer()->currentPet = players.GetOwnPlayer()->pets[0];
        // Item 3100 is the one the 5003, 5026 and 7003 seeds name, so their answers speak of an
        // item the catalogue has. It is fed before the mall loads and initialises, which therefore
        // starts with a filled catalogue.
        catalog.Feed({{.recordId = 1, .itemId = 3100, .name = "裙", .currency = 1}});
        shop.Load2DInterface();
        shop.Initialize();
        // Each slot gets a dialog of its own; the screen keeps no pointer to them and deletes none
        // itself.
        for (CStateShop::Slot slot : {CStateShop::SLOT_BUY, CStateShop::SLOT_BAG, CStateShop::SLOT_EVENTS,
                                      CStateShop::SLOT_EXCHANGE})
            shop.OpenDialog(slot, new ShopFuzzDialog());
        // A star of the own agency on the star page: a purchase answer changes its wardrobe.
        auto star = std::make_unique<CStarInfo>();
        // The first 63020 seed carries this same name, so its answer speaks of a star that exists.
        // Change both together.
        std::snprintf(star->name, sizeof star->name, "%s", "star");
        star->gender = 1;
        // The manager takes the star over here, before the preview is shown; the local pointer is
        // empty afterwards.
        stars.AddStar(CDodozStarMgr::OwnName(), std::move(star));
        shop.ShowStarPreview();
    }
    // A destructor's body runs before the members go, so the mall is left while its stores and the
    // UI are still alive.
    ~ShopFuzzScreen() { shop.Leave(); }
};

// Each message is a pick byte, a two-byte length with the low byte first, and that many payload
// bytes. So 31, 4, 0 and four more bytes give a 63020 with a four-byte payload.
void FuzzShopMessagesRun(const uint8_t* data, size_t size) {
    ShopFuzzScreen& screen = FuzzKeep<ShopFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kShopFuzzIds, [&](plat::CMsg& msg) {
        screen.shop.OnMessage(msg);
        // The frame runs after every message and not once at the end, so the mall acts on each
        // answer before the next one arrives.
        screen.shop.MainStep();
    });
}

FuzzSeeds FuzzShopMessagesSeeds() {
    // The pick is the id's index in the table. An id the table lacks would get 32, which wraps
    // round to the first entry, 4506, without any error, so each id seeded here must also stand in
    // kShopFuzzIds.
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kShopFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(63020, plat::CMsg() << uint32_t{0} << std::string("star") << uint32_t{101} << uint32_t{1130002}
                                            << uint32_t{1} << int32_t{30}));
    // The short counterpart of the seed above: a nonzero first field and nothing after it.
    seeds.push_back(one(63020, plat::CMsg() << uint32_t{2}));
    seeds.push_back(one(4506, plat::CMsg()));
    seeds.push_back(one(4516, plat::CMsg()));
    seeds.push_back(one(7001, plat::CMsg() << uint32_t{3}));
    seeds.push_back(one(5003, plat::CMsg() << int32_t{0} << uint32_t{3100}));
    seeds.push_back(one(9999, plat::CMsg() << uint8_t{1}));
    seeds.push_back(one(2001, plat::CMsg()));
    seeds.push_back(one(2087, plat::CMsg() << uint32_t{100069} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{4}));
    seeds.push_back(one(5022, plat::CMsg() << uint8_t{0} << int32_t{95}));
    seeds.push_back(one(5024, plat::CMsg() << uint8_t{90} << uint32_t{1000} << std::string("bulletin")));
    seeds.push_back(one(5026, plat::CMsg() << int32_t{2} << uint32_t{3100} << uint32_t{4242}));
    seeds.push_back(one(5027, plat::CMsg() << uint8_t{35}));
    seeds.push_back(one(5029, plat::CMsg() << int32_t{0} << int32_t{-5}));
    seeds.push_back(one(7003, plat::CMsg() << int32_t{0} << int32_t{1} << uint16_t{1} << uint32_t{3100} << uint16_t{1}
                                           << std::string("a") << std::string("b") << uint16_t{0}));
    // Only a nonzero first field, against the zero and full body of the 7003 seed above.
    seeds.push_back(one(7003, plat::CMsg() << int32_t{11}));
    seeds.push_back(one(7009, plat::CMsg() << int32_t{400} << int32_t{0} << int32_t{500} << int32_t{48}));
    seeds.push_back(one(63443, plat::CMsg() << int32_t{0} << uint8_t{2}));
    seeds.push_back(one(59003, plat::CMsg() << int32_t{0} << uint8_t{3} << uint32_t{1} << uint32_t{37} << uint32_t{2}
                                            << uint32_t{100} << uint32_t{800} << uint32_t{1} << uint32_t{4} << uint32_t{50}
                                            << uint32_t{250}));
    seeds.push_back(one(59005, plat::CMsg() << int32_t{0} << uint8_t{7} << int32_t{-3725} << uint32_t{1} << uint32_t{37}));
    seeds.push_back(one(2058, plat::CMsg() << std::string("Amy") << uint8_t{4} << uint8_t{0}));
    seeds.push_back(one(3003, plat::CMsg() << int32_t{1} << int32_t{-2}));
    seeds.push_back(one(6505, plat::CMsg() << uint8_t{1} << uint8_t{1} << int32_t{1} << std::string("Amy")));
    seeds.push_back(one(6507, plat::CMsg() << int32_t{1} << uint8_t{0} << uint8_t{200}));
    seeds.push_back(one(11013, plat::CMsg() << int32_t{0} << int32_t{1} << int32_t{6} << uint32_t{1} << uint32_t{2}
                                            << uint32_t{3} << uint32_t{4} << uint32_t{5} << uint32_t{6} << int32_t{150}));
    seeds.push_back(one(11019, plat::CMsg() << uint8_t{1} << uint32_t{2} << uint16_t{3} << uint16_t{4} << uint16_t{5}));
    seeds.push_back(one(13001, plat::CMsg() << int32_t{0} << std::string("Amy")));
    seeds.push_back(one(13002, plat::CMsg() << std::string("Amy") << uint8_t{5}));
    seeds.push_back(one(13006, plat::CMsg() << int32_t{-1}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzShopMessagesRun, FuzzShopMessagesSeeds);
