// Server answers the item bag reads (the record answer, the sale answer, the wardrobe parts, the
// bag list, the use answers, reward notices, the sale offer and its use windows' answers), handed to an open bag as its owning screen hands them over: an id picked from the
// bag's own and a payload. The bag list comes back often so that the sales and pages find items.
#include <cstdio>
#include <iterator>
#include <string>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/bag/ItemDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kBagFuzzIds[] = {CItemDlg::MSG_ITEM_BAG_NTF,
                                CItemDlg::MSG_WARDROBE_LIST_ACK,
                                CItemDlg::MSG_ITEM_SELL_ACK,
                                CItemDlg::MSG_USER_INFO_ACK,
                                CItemDlg::MSG_ITEM_ACTION_ACK,
                                CItemDlg::MSG_ITEM_DELETE_ACK,
                                CItemDlg::MSG_BAG_SPACE_BUY_ACK,
                                CItemDlg::MSG_TREASURE_CHEST_ACK,
                                CItemDlg::MSG_REWARD_VALUE_NTF,
                                CItemDlg::MSG_REWARD_ITEM_NTF,
                                CItemDlg::MSG_RICE_BALL_ACK,
                                CItemDlg::MSG_ALCHEMY_MATERIAL_NTF,
                                CItemDlg::MSG_PLAYER_PHOTO_NTF,
                                CItemDlg::MSG_ITEM_RENEW_ACK,
                                CItemDlg::MSG_CONSTELLATION_SPIRIT_NTF,
                                CItemDlg::MSG_CONSTELLATION_CARD_ACK,
                                CItemDlg::MSG_SNOWFLAKE_EXCHANGE_ACK,
                                // the use windows' answers
                                2032, 2055, 2125, 2134, 2160, 2161, 2051, 2113, 4093, 4122, 6005, 13097, 22004};

struct BagFuzzScreen {
    CPlayerMgr players;
    CItemCatalog catalog;
    UiSession ui;
    CItemDlg* bag = new CItemDlg();
    BagFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        own.itemCapacity = 24;
        players.AddPlayer(own, true, true);
        bag->Process();
    }
    ~BagFuzzScreen() { delete bag; }
};

void FuzzItemBagRun(const uint8_t* data, size_t size) {
    BagFuzzScreen& screen = FuzzKeep<BagFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint8_t pick = in.Byte();
        const uint16_t id = kBagFuzzIds[pick % std::size(kBagFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.bag->OnMessage(msg);
        // The high bits press a control, so the pages and the selection move between answers.
        // The windows' own buttons leave them waiting for their answers.
        static const char* const kPresses[] = {"ItemPageDown",    "CabinetButton1",   "SelMCard",      "ItemEquippedPageUp",
                                               "CloseCard",       "pill",             "ItemPageUp",    "CabinetButton3",
                                               "ChooseChenghao",  "Btn_BeginLottery", "ConfirmChange", "AvatarCabinetButton0",
                                               "AvatarChangeOk",  "SendInvitation",   "SendBanner",    "CloseBanner"};
        // Now and then a box the answers opened is closed, so that the next one opens afresh.
        if ((pick & 0xC0) == 0xC0) screen.ui.Mgr().CloseMessageBox();
        FuzzPress(kPresses[(pick >> 2) % std::size(kPresses)]);
    }
}

FuzzSeeds FuzzItemBagSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kBagFuzzIds, id), body);
    };
    auto record = [](plat::CMsg& msg, uint16_t slot, uint32_t id, uint8_t inUse) {
        msg << slot << id << uint16_t{2} << uint8_t{0} << std::string("永久") << uint8_t{1} << std::string("喇叭")
            << uint16_t{1} << inUse;
    };
    plat::CMsg bag;
    bag << uint32_t{0} << uint8_t{0} << uint32_t{3};
    record(bag, 0, 100000, 1);
    record(bag, 1, 100895, 1);
    record(bag, 2, 100985, 1);
    plat::CMsg wardrobe;
    wardrobe << uint32_t{1} << uint8_t{1};
    record(wardrobe, 0xFFFF, 10001, 0);
    wardrobe << uint8_t{1};
    FuzzSeeds seeds;
    seeds.push_back(one(CItemDlg::MSG_ITEM_BAG_NTF, bag));
    seeds.push_back(one(CItemDlg::MSG_WARDROBE_LIST_ACK, wardrobe));
    seeds.push_back(one(CItemDlg::MSG_ITEM_SELL_ACK, plat::CMsg() << uint16_t{1} << uint32_t{0}));
    seeds.push_back(one(CItemDlg::MSG_USER_INFO_ACK, plat::CMsg() << uint32_t{0}));
    seeds.push_back(one(CItemDlg::MSG_ITEM_ACTION_ACK, plat::CMsg() << int32_t{0} << uint32_t{0} << uint32_t{5}));
    seeds.push_back(one(CItemDlg::MSG_BAG_SPACE_BUY_ACK, plat::CMsg() << uint32_t{400} << int32_t{0} << uint32_t{1000}
                                                                        << uint32_t{32}));
    seeds.push_back(one(CItemDlg::MSG_TREASURE_CHEST_ACK, plat::CMsg() << uint8_t{0} << uint8_t{1} << uint8_t{5}
                                                                         << uint32_t{30} << uint16_t{10}));
    seeds.push_back(one(CItemDlg::MSG_ITEM_RENEW_ACK, plat::CMsg() << int32_t{0} << std::string("喇叭") << uint32_t{100}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzItemBagRun, FuzzItemBagSeeds);

}  // namespace
