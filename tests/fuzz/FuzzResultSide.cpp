// Server messages the dance result screen reads beside its table: the contest prizes (2507), the
// gift answers (2107, 2162, 57025) and the partner reward answer (4118), on a screen with rows.
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "FuzzMessages.h"
#include "ResultLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/StatisticDlg.h"
#include "platform/net/Msg.h"
#include "system/UserSettings.h"

namespace {

// Drives the result dialog with side messages while two result rows are on show. The first input
// byte chooses the event theme, channel group and drop settings, and the rest becomes messages
// with ids from this table. The seated players and the session are kept between inputs, but the
// dialog is built anew for each one, after those choices are in place. Seeds therefore start with
// the same choice byte.
const uint16_t kResultSideFuzzIds[] = {2507, 2107, 2162, 57025, 4118};

// The seats hold plain pointers to records that the player manager hands out, so a player has to
// be added before the seat can look it up by name.
struct ResultSideFuzzScreen {
    UiSession ui{ResultLayouts()};
    CUserSettings settings;
    CRoomInfo room;
    CPlayerMgr players;
    ResultSideFuzzScreen() {
        static const char* const kNames[] = {"Me", "A"};
        for (int s = 0; s < 2; ++s) {
            CPlayerInfo record;
            std::strcpy(record.name, kNames[s]);
            record.gender = static_cast<uint8_t>(s);
            players.AddPlayer(record, s == 0, true);
            room.seatPlayers[s] = players.FindPlayer(kNames[s]);
            room.seatStates[s] = 1;
        }
        room.ownSeat = 0;
    }
};

void FuzzResultSideRun(const uint8_t* data, size_t size) {
    ResultSideFuzzScreen& screen = FuzzKeep<ResultSideFuzzScreen>();
    FuzzInput in(data, size);
    // One byte is split by bits: 0-1 theme, 2 channel group, 3-4 pay kind, 5-6 drop kind. For
    // example 44 gives theme 0, group 5, pay kind 1 and drop kind 1.
    const uint8_t pick = in.Byte();
    screen.settings.m_nEventTheme = pick % 4;
    screen.room.channelGroup = (pick >> 2) % 2 == 0 ? 0 : 5;
    screen.room.dropPayKind = (pick >> 3) % 4;
    screen.room.dropKind = (pick >> 5) % 4;
    auto dlg = std::make_unique<CStatisticDlg>(0, 0, 0, 0, 0, 0);
    dlg->SetStateFlag(0);
    dlg->Process();
    ResultRow own, other;
    // Names and seats repeat those of the kept room: "Me" in seat 0, "A" in seat 1.
    own.name = "Me";
    own.seat = 0;
    own.rank = 1;
    other.name = "A";
    other.seat = 1;
    other.rank = 2;
    dlg->SetExtraValue(2);
    dlg->ShowResult(own, 0);
    dlg->ShowResult(other, 1);
    FuzzEachMessage(in, kResultSideFuzzIds, [&](plat::CMsg& msg) {
        dlg->OnMessage(msg);
        screen.ui.Frame(4000);
        dlg->Process();
    });
}

FuzzSeeds FuzzResultSideSeeds() {
    auto one = [](uint8_t pick, uint16_t id, const plat::CMsg& body) {
        return std::string(1, static_cast<char>(pick)) + FuzzMessagePart(FuzzMessagePick(kResultSideFuzzIds, id), body);
    };
    // The leading bytes 4, 2, 3 and 1 give group 5 with theme 0, then group 0 with themes 2, 3 and
    // 1.
    return {
        one(4, 2507, plat::CMsg() << int32_t{0} << uint8_t{3} << uint8_t{1} << uint8_t{2} << int32_t{7001}),
        one(2, 2162, plat::CMsg() << uint32_t{0} << uint32_t{5}),
        one(3, 57025, plat::CMsg() << uint32_t{0}),
        one(1, 2107, plat::CMsg()),
    };
}

LUMEN_FUZZ_TARGET(FuzzResultSideRun, FuzzResultSideSeeds);

}  // namespace
