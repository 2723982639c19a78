// Server answers read by the web state's ranking screen: the nine board pages, the own row, the
// board-0 total, the channel re-entry and the shared social answers it hosts, and the ranking
// reward dialog's prize list and draw, handed over as the state hands them.
#include <string>

#include "FuzzMessages.h"
#include "RankMsgWriter.h"
#include "UiSession.h"
#include "WebLayouts.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/web/StateWeb.h"
#include "system/UserSettings.h"

namespace {

// Feeds picked server messages to one ranking screen, which is kept and so carries its state from
// one input to the next. The run function draws message ids from this table and puts each message
// through the screen's handler, followed by one step. The seed function builds starting inputs for
// the same loop and looks up each id here, so an id used by a seed has to stay in the table.
const uint16_t kRankFuzzIds[] = {55001, 55003, 55005, 55007, 55009, 55011, 55013, 55023, 55025, 55015,
                                 55021, 1005,  2034,  13001, 13002, 13006, 13056, 55017, 55019};

// The state is created after the settings, managers and layouts it works among, and the destructor
// body deletes it before those members go.
struct RankFuzzScreen {
    CUserSettings settings;
    CPlayerMgr players;
    CRoomInfo room;
    UiSession ui{WebStateLayouts()};
    CStateWeb* web = nullptr;
    RankFuzzScreen() {
        settings.m_byWebPageKind = CStateWeb::KIND_RANKING;
        web = new CStateWeb();
        web->Initialize();
        // Calls the click handler directly and then steps once, so the first message already meets
        // a screen that has handled the reward click.
        web->OnGetRewardClicked(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
        web->MainStep();
    }
    ~RankFuzzScreen() { delete web; }
};

void FuzzRankingsRun(const uint8_t* data, size_t size) {
    RankFuzzScreen& screen = FuzzKeep<RankFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRankFuzzIds, [&](plat::CMsg& msg) {
        screen.web->OnMessage(msg);
        screen.web->MainStep();
    });
}

FuzzSeeds FuzzRankingsSeeds() {
    auto one = [](const plat::CMsg& msg) { return FuzzMessagePart(FuzzMessagePick(kRankFuzzIds, msg.GetID()), msg); };
    rank::RankRow row;
    row.rank = 2;
    row.previousRank = 5;
    row.name = "舞者";
    row.partner = "伴侣";
    row.gender = 1;
    row.entryId = 9;
    row.values = {0, 5, 0, 7, 0, 1000, 3};
    FuzzSeeds seeds;
    for (int board = 0; board < rank::kBoards; ++board) seeds.push_back(one(RankPageAck(board, {row, row, row})));
    seeds.push_back(one(RankSelfAck(0, &row)));
    // Board 1 answers with no own row, beside board 0 which has one.
    seeds.push_back(one(RankSelfAck(1, nullptr)));
    seeds.push_back(one(RankStateAck(57)));
    // Id 1005 is seeded in two shapes: a 1 followed by 32 bits, and a 2 followed by a single byte.
    seeds.push_back(one(plat::CMsg(1005) << int32_t{1} << int32_t{-6}));
    seeds.push_back(one(plat::CMsg(1005) << int32_t{2} << uint8_t{14}));
    seeds.push_back(one(plat::CMsg(13002) << std::string("Amy") << uint8_t{7}));
    seeds.push_back(one(plat::CMsg(13006) << int32_t{-1}));
    seeds.push_back(one(plat::CMsg(2034) << std::string("Amy") << int32_t{0}));
    RankPrize prizes[CRankRewardDlg::kPrizes];
    for (RankPrize& prize : prizes) prize = {10011, 65535, 30, "外套"};
    seeds.push_back(one(RankPrizeListAck(prizes)));
    seeds.push_back(one(plat::CMsg(55017) << int32_t{-3}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzRankingsRun, FuzzRankingsSeeds);
