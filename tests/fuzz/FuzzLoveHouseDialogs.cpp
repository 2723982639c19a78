// Server answers read by the love-house information dialog (2081, 2038) and the decoration dialog
// (13053), handed to both open dialogs as the love house hands them over.
#include "FuzzMessages.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "platform/net/Msg.h"

namespace {

// Hands each message to two dialogs in turn, whatever its id, so each dialog also meets ids meant
// for the other. Both dialogs and the house data are kept between inputs, and what one answer
// leaves in them is there for the next.
const uint16_t kHouseDialogFuzzIds[] = {2081, 2038, 13053};

struct HouseDialogFuzzScreen {
    CPlayerMgr players;
    CRoomMemberData house;
    UiSession ui;
    CCohabitHouseInfoDlg* info = new CCohabitHouseInfoDlg("阿光");
    CCohabitHouseSetDlg* style = new CCohabitHouseSetDlg();
    HouseDialogFuzzScreen() {
        // The same number, 31, is the second field of the house seeds, so their answers speak of
        // the house that is held here.
        house.cohabit.id = 31;
        info->Create();
        style->Create();
    }
    ~HouseDialogFuzzScreen() {
        // Both dialogs go before the UI session and the data they were opened on.
        delete style;
        delete info;
    }
};

void FuzzLoveHouseDialogsRun(const uint8_t* data, size_t size) {
    HouseDialogFuzzScreen& screen = FuzzKeep<HouseDialogFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kHouseDialogFuzzIds, [&](plat::CMsg& msg) {
        screen.info->OnMessage(msg);
        msg.Clear();
        screen.style->OnMessage(msg);
        // Asks for the next plant after each answer, so the plant list is also used in whatever
        // state the answer left it.
        screen.info->ShowNextPlant(1, nullptr, 0);
    });
}

FuzzSeeds FuzzLoveHouseDialogsSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kHouseDialogFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    plat::CMsg house;
    // The last field, 2, counts the plant records; each is three bytes and two 32-bit values, and
    // a closing 90 follows the second.
    house << int32_t{0} << int32_t{31} << uint8_t{3} << std::string("小屋") << std::string("2026-12-01") << uint8_t{2}
          << std::string("阿光") << uint8_t{1} << uint32_t{0xffff} << uint32_t{2};
    house << uint8_t{2} << uint8_t{12} << uint8_t{2} << uint32_t{900} << uint32_t{0};
    house << uint8_t{9} << uint8_t{40} << uint8_t{7} << uint32_t{1} << uint32_t{0x01010101} << uint32_t{90};
    seeds.push_back(one(2081, house));
    seeds.push_back(one(2081, plat::CMsg() << int32_t{0} << int32_t{0}));
    // 0x7FFFFFFF stands where the first seed has its count of 2, and no record follows it.
    seeds.push_back(one(2081, plat::CMsg() << int32_t{0} << int32_t{31} << uint8_t{1} << std::string("x")
                                           << std::string("y") << uint8_t{1} << std::string("z") << uint8_t{0}
                                           << uint32_t{0} << uint32_t{0x7FFFFFFF}));
    seeds.push_back(one(2038, plat::CMsg() << int32_t{1}));
    seeds.push_back(one(2038, plat::CMsg() << int32_t{0} << std::string("阿光") << uint8_t{1}));
    seeds.push_back(one(13053, plat::CMsg() << int32_t{-2}));
    seeds.push_back(one(13053, plat::CMsg() << int32_t{0}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzLoveHouseDialogsRun, FuzzLoveHouseDialogsSeeds);
