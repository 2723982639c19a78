// Server answers of the family shop, the family room's decoration panel and the family vault: each
// reaches the family store first, as the router hands them, then the running shop's dispatch (with
// its pay window open), the room's dispatch (with the decoration panel open) and the vault dialog.
#include <cstring>

#include "ControlLookup.h"
#include "FamilyRoomLayouts.h"
#include "FamilyShopLayouts.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "HallDialogLayouts.h"
#include "StoreFiles.h"
#include "TempFolder.h"
#include "UiSession.h"
#include "2DControl/CtlBase.h"
#include "data/PlayerMgr.h"
#include "dialog/family/FamilyFortuneDlg.h"
#include "platform/net/Msg.h"
#include "state/family/StateFamilyRoom.h"
#include "state/family/StateFamilyShop.h"
#include "store/FamilyShopData.h"
#include "system/UserSettings.h"

namespace {

// Runs server answers from the fuzz input through one family store and three screens. The screen
// struct makes a player of family 7, loads a small catalogue through the store's own reader, then
// opens the room, the vault and the shop in turn. Each message goes to the store first and then to
// shop, room and vault, so the screens handle it after the store has. The seeds are built from ids
// in this table and chain answers that belong together.
const uint16_t kShopFuzzIds[] = {7521, 7546, 7558, 7560, 7562, 7588, 7590, 7592, 7596, 13001, 13002, 13006};

// The session takes its layouts once, in its constructor, so the three sets are joined into one
// list here.
std::vector<std::pair<std::string, std::string>> ShopFuzzLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyShopLayouts();
    for (auto& file : FamilyRoomLayouts()) layouts.push_back(std::move(file));
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

// Members are built in the order they stand, so the session, the players and the store exist
// before the constructor body makes the screens. The screens are raw pointers so that the
// destructor can delete them while those members are still alive.
struct ShopFuzzScreen {
    TempFolder folder;
    UiSession ui{ShopFuzzLayouts()};
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    CStateFamilyShop* shop = nullptr;
    CStateFamilyRoom* room = nullptr;
    CFamilyFortuneDlg* vault = nullptr;
    ShopFuzzScreen() {
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        std::strcpy(own.familyName, "舞团");
        own.familyId = 7;
        own.familyByteA = 255;
        own.familyByteB = 1;
        players.AddPlayer(own, true, true);
        // The room and the own family get the same id, 7, as the player record above, so the three
        // agree on the family.
        family.m_dwRoomFamilyId = 7;
        family.m_ownFamily.m_dwFamilyId = 7;
        // A catalogue of a few rows per section, so that ids find rows.
        std::vector<std::vector<FamilyShopFileItem>> sections(6);
        // Sections 0 to 4 get 4 rows each and section 5 gets 11, which makes 31 rows in all.
        for (int s = 0; s < 6; ++s)
            for (int i = 0; i < (s == 5 ? 11 : 4); ++i) sections[static_cast<size_t>(s)].push_back({"x", 1, 2, "y"});
        folder.WriteFile("FamilyShop.dat", FamilyShopFileBytes(sections));
        family.ReadCatalogue(folder / "FamilyShop.dat");
        room = new CStateFamilyRoom();
        room->Load2DInterface();
        room->Initialize();
        // The button is pressed only after the room has loaded its interface and been initialized,
        // since the press needs the control to be there.
        FuzzPress("RoomDisposal");
        vault = new CFamilyFortuneDlg();
        vault->Process();
        shop = new CStateFamilyShop();
        shop->Load2DInterface();
        shop->Initialize();
        FuzzPress("buynormal_1");
    }
    // The room has to be left before it is deleted, and the vault and the shop go before it.
    ~ShopFuzzScreen() {
        delete vault;
        delete shop;
        room->Leave();
        delete room;
    }
};

void FuzzFamilyShopRun(const uint8_t* data, size_t size) {
    ShopFuzzScreen& screen = FuzzKeep<ShopFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kShopFuzzIds, [&](plat::CMsg& msg) {
        screen.family.OnMessage(msg);
        // Reading moves on through the message, so Clear() takes it back to the start between
        // handlers; without it the next one would go on where the last stopped.
        msg.Clear();
        screen.shop->OnMessage(msg);
        msg.Clear();
        screen.room->OnMessage(msg);
        msg.Clear();
        screen.vault->OnMessage(msg);
    });
    // A box opened by one of the answers must not stay up in the session after the run.
    screen.ui.Mgr().CloseMessageBox();
}

uint8_t ShopPick(uint16_t id) { return FuzzMessagePick(kShopFuzzIds, id); }

FuzzSeeds FuzzFamilyShopSeeds() {
    FuzzSeeds seeds;
    // Three answers make one seed, so the later ones meet the state the first one leaves. The
    // value 610 stands in both 7588 and 7590 to tie them together.
    seeds.push_back(FuzzMessagePart(ShopPick(7588), plat::CMsg() << int32_t{0} << int32_t{3} << uint32_t{2} << uint8_t{1}
                                                                 << uint32_t{202} << uint8_t{0} << uint32_t{610} << uint8_t{255}) +
                    FuzzMessagePart(ShopPick(7590), plat::CMsg() << int32_t{0} << int32_t{2} << uint32_t{610} << uint32_t{1}) +
                    FuzzMessagePart(ShopPick(7592), plat::CMsg() << int32_t{1}));
    seeds.push_back(FuzzMessagePart(ShopPick(7596), plat::CMsg() << int32_t{0} << uint32_t{3}) +
                    FuzzMessagePart(ShopPick(7521), plat::CMsg() << int32_t{0} << uint32_t{0} << uint32_t{500}));
    // In 7558 the 2 is followed by two groups of name, number and date text, and in 7560 the 1 by
    // one group. The second date has 4 characters instead of 14, to try a short one.
    seeds.push_back(FuzzMessagePart(ShopPick(7558), plat::CMsg() << int32_t{0} << uint32_t{0} << int32_t{2} << std::string("甲")
                                                                 << int32_t{100} << std::string("20261217120000")
                                                                 << std::string("乙") << int32_t{5} << std::string("2026")) +
                    FuzzMessagePart(ShopPick(7560), plat::CMsg() << int32_t{0} << uint32_t{0} << int32_t{1} << std::string("甲")
                                                                 << uint32_t{601} << int32_t{100} << std::string("20261217120000")) +
                    FuzzMessagePart(ShopPick(7562), plat::CMsg() << int32_t{0} << uint32_t{400}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzFamilyShopRun, FuzzFamilyShopSeeds);

}  // namespace
