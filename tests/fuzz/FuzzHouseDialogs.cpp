// Server answers read by the house dialogs, and the outfit split's table: an id picked from the
// wardrobe's, the split's and the music player's own and a payload, handed to the three open
// dialogs; the last part is also read as "AvatarDepart.txt".
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/house/HousePlayerDlg.h"
#include "platform/net/Msg.h"

namespace {

// Sends up to four answers per run to the open wardrobe, split and music player dialogs, in that
// order. An input byte picks the id from this list and the payload follows it. The fourth payload
// is also parsed as a split table, so one input can reach both kinds of reader. The seeds name ids
// by their place here, so the order matters: place 4 is 7001.
const uint16_t kHouseFuzzIds[] = {2001, 2087, 5005, 5007, 7001, 7003, 7009, 7011, 7020, 2144, 3020, 2070};

struct HouseFuzzScreen {
    UiSession ui;
    CPlayerMgr players;
    CHouseCabinetDlg* wardrobe = new CHouseCabinetDlg();
    CAvtDepartDlg* split = new CAvtDepartDlg(10002, {}, -1);
    CHousePlayerDlg* player = new CHousePlayerDlg();
    // The own player has to be in the manager before the dialogs are created, with a gender and a
    // wardrobe capacity set.
    HouseFuzzScreen() {
        CPlayerInfo own;
        own.gender = 1;
        own.clothesCapacity = 18;
        players.AddPlayer(own, true, true);
        wardrobe->Create();
        split->Create();
        player->Create();
    }
    // The dialogs go in reverse order of their making, while the session and the players still
    // exist.
    ~HouseFuzzScreen() {
        delete player;
        delete split;
        delete wardrobe;
    }
};

void FuzzHouseDialogsRun(const uint8_t* data, size_t size) {
    HouseFuzzScreen& screen = FuzzKeep<HouseFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        // The remainder keeps any byte inside the list of 12: byte 13 gives place 1, which is
        // 2087.
        const uint16_t id = kHouseFuzzIds[in.Byte() % std::size(kHouseFuzzIds)];
        // The first three payloads carry their own length; the fourth takes all that is left and
        // needs none.
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        // The payload has just been written, so the message is taken back to its start before the
        // first dialog reads it, and again before each of the others.
        msg.Clear();
        screen.wardrobe->OnMessage(msg);
        msg.Clear();
        screen.split->OnMessage(msg);
        msg.Clear();
        screen.player->OnMessage(msg);
        if (n == 3) outfit_split::ParseSplitTable(payload);
    }
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzHouseDialogsSeeds() {
    FuzzSeeds seeds;
    plat::CMsg list;
    list << uint32_t(2) << uint8_t(1);
    // Two records follow, as many as the leading 2, alike but for their locations, 0xFFFF and
    // 0xFFFE.
    for (uint16_t location : {uint16_t(0xFFFF), uint16_t(0xFFFE)})
        list << location << uint32_t(10002) << uint16_t(3) << uint8_t(0) << std::string("永久") << uint8_t(0)
             << std::string("外套") << uint16_t(1) << uint8_t(1);
    list << uint8_t(0);
    seeds.push_back(FuzzMessagePart(4, list));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << uint32_t(200) << int32_t(0) << uint32_t(300) << uint32_t(27)));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << int32_t(0) << uint32_t(5) << uint32_t(10002)));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << int32_t(0) << std::string("外套") << uint32_t(80) << uint16_t(0)
                                                    << uint8_t(0) << uint32_t(0)));
    seeds.push_back(FuzzMessagePart(9, plat::CMsg() << int32_t(0) << uint8_t(3) << uint8_t(2) << uint8_t(26) << uint8_t(1)
                                                    << uint8_t(40) << uint8_t(4)));
    // The two values are 16777215 plus 5 and plus 100, just past the 24-bit range.
    seeds.push_back(FuzzMessagePart(10, plat::CMsg() << uint32_t(2) << uint32_t(16777215 + 5) << uint32_t(16777315)));
    // The empty parts put the text last, where the run also reads it as a table. It has an empty
    // line, a row with empty fields, two bytes outside ASCII and both kinds of line end.
    seeds.push_back(FuzzJoin({std::string(1, '\0'), "", "", "", "0,a,b\r\n\r\n,,1,\xC9\xCF,c\n"}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzHouseDialogsRun, FuzzHouseDialogsSeeds);

}  // namespace
