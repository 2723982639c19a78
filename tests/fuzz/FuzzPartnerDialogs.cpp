// Server answers read by the partner team dialogs after the partner service: an id picked from
// the dialogs' own and a payload, handed first to the service and then to both open dialogs.
#include <string>

#include "FuzzMessages.h"
#include "PartnerLayouts.h"
#include "UiSession.h"
#include "data/PartnerMgr.h"
#include "data/PartnerPrize.h"
#include "data/PlayerMgr.h"
#include "dialog/partner/PartnerDlg.h"
#include "dialog/partner/PartnerInfoDlg.h"
#include "platform/net/Msg.h"

namespace {

// Passes each message to the partner service first and then to the creation and team dialogs, so
// the dialogs run after the service has already handled the answer. All three live in one fixture
// held through FuzzKeep and keep their state from message to message. The seeds give positions in
// this table, so a new id belongs at the end unless they are renumbered.
const uint16_t kPartnerFuzzIds[] = {12001, 12003, 12005, 12007, 12009, 12011, 12015,
                                    12017, 12019, 12021, 12023, 12028, 7018};

struct PartnerFuzzScreen {
    UiSession ui{PartnerLayouts()};
    CPlayerMgr players;
    CPartnerMgr partners;
    CPartnerDlg* create = new CPartnerDlg();
    // Starts as null because it is built in the constructor's body, after the service is
    // initialised and the prize table filled; the creation dialog is built earlier, with the
    // members.
    CPartnerInfoDlg* team = nullptr;
    PartnerFuzzScreen() {
        CPlayerInfo own;
        own.name[0] = 'A';
        players.AddPlayer(own, true, true);
        partners.SetOwnPlayer(&players);
        partners.Initialize();
        // The getter returns a const table, so the cast is needed to fill it. The rows hold 9, 12,
        // 6 and 6 numbers, and the second names 100987, the first row's leading number.
        const_cast<CPartnerPrizeTable*>(partners.GetPrizeTable())->Parse("100987,0,2,0,0,20,1,1,0\n100988,0,3,0,0,20,1,1,0,3,100987,1\n"
                                        "100989,0,1,0,0,20\n100990,0,1,1,1,5\n");
        // The creation dialog reads its answers without its screen; the team dialog builds its own.
        team = new CPartnerInfoDlg();
        team->Create();
    }
    ~PartnerFuzzScreen() {
        // Both dialogs are deleted before the service is released.
        delete team;
        delete create;
        partners.Release();
    }
};

void FuzzPartnerDialogsRun(const uint8_t* data, size_t size) {
    PartnerFuzzScreen& screen = FuzzKeep<PartnerFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kPartnerFuzzIds, [&](plat::CMsg& msg) {
        screen.partners.OnMessage(msg);
        // Without this rewind the next reader would begin where the service stopped.
        msg.Clear();
        screen.create->OnMessage(msg);
        msg.Clear();
        screen.team->OnMessage(msg);
    });
}

FuzzSeeds FuzzPartnerDialogsSeeds() {
    FuzzSeeds seeds;
    plat::CMsg info;
    info << int32_t(0) << std::string("B") << uint8_t(0) << uint32_t(500) << uint8_t(0) << uint8_t(1) << uint8_t(0);
    for (int i = 0; i < 5; ++i) info << int32_t(0);
    // These two values follow five zeros and close the longest of the seeds.
    info << int32_t(1) << int32_t(10001);
    seeds.push_back(FuzzMessagePart(0, info));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t(0) << int32_t(9) << std::string("T") << uint16_t(300)
                                                    << uint8_t(1) << int32_t(100)));
    seeds.push_back(FuzzMessagePart(5, plat::CMsg() << int32_t(0) << std::string("B")));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << int32_t(0) << uint16_t(3) << uint16_t(4)));
    // Position 8 is id 12019, here with a negative leading value that is still followed by a
    // second number.
    seeds.push_back(FuzzMessagePart(8, plat::CMsg() << int32_t(-4) << int32_t(125)));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << int32_t(0)));
    // An empty payload for id 12028, at position 11.
    seeds.push_back(FuzzMessagePart(11, plat::CMsg()));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPartnerDialogsRun, FuzzPartnerDialogsSeeds);

}  // namespace
