// Server answers the pet dialog reads (the pet list, its status and event notices, the pet bag,
// the answers to actions, evolution, item use, learning, renewal, the quotes and the spaces),
// handed to an open dialog as its owning screen hands them over, with a step through the pets or
// a tab change and a double click on a cabinet slot between them so every page is drawn.
#include <cstdio>
#include <iterator>
#include <string>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PetInfoDlg.h"
#include "platform/net/Msg.h"

namespace {

// Turns one fuzz input into up to four server messages for a pet dialog that is already open. Each
// message takes a pick byte and a payload. The byte chooses the message id, a button to click and
// a cabinet slot to double click, and the dialog is updated once after these. The same dialog
// takes every message of an input, so a later answer meets whatever the earlier ones and the
// clicks left behind. The run reaches this table by position while the seeds look positions up by
// id, so reordering it changes what a stored input means but not the seeds.
const uint16_t kPetFuzzIds[] = {
    CPetInfoDlg::MSG_PET_INFO_NTF,    CPetInfoDlg::MSG_PET_STATUS_NTF, CPetInfoDlg::MSG_PET_EVENT_NTF,
    CPetInfoDlg::MSG_PET_BAG_ACK,     CPetInfoDlg::MSG_PET_ITEM_ACK,   CPetInfoDlg::MSG_ITEM_QUOTE_ACK,
    CPetInfoDlg::MSG_RENEW_ITEM_ACK,  CPetInfoDlg::MSG_PET_BUY_ACK,    CPetInfoDlg::MSG_PET_ABANDON_ACK,
    CPetInfoDlg::MSG_PET_EXPLORE_ACK, CPetInfoDlg::MSG_PET_SPACE_ACK,  CPetInfoDlg::MSG_PET_SPACE2_ACK,
    CPetInfoDlg::MSG_PET_RENEW_ACK,   CPetInfoDlg::MSG_PET_RECALL_ACK, CPetInfoDlg::MSG_PET_EVOLVE_ACK,
    CPetInfoDlg::MSG_PET_LEARN_ACK};

// Members are built in the order written, so the player manager and UI session exist before the
// dialog is created. The destructor deletes the dialog first, while both are still alive; moving
// the members would change that.
struct PetFuzzScreen {
    CPlayerMgr players;
    UiSession ui;
    CPetInfoDlg* pets = new CPetInfoDlg();
    PetFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        // The own player is added before Process, so the dialog's first pass already finds one in
        // the manager.
        players.AddPlayer(own, true, true);
        pets->Process();
    }
    ~PetFuzzScreen() { delete pets; }
};

void FuzzPetInfoRun(const uint8_t* data, size_t size) {
    PetFuzzScreen& screen = FuzzKeep<PetFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint8_t pick = in.Byte();
        // The first three payloads are delimited parts and the fourth takes all that is left, so
        // no input needs more than four rounds.
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(kPetFuzzIds[pick % std::size(kPetFuzzIds)]);
        msg.WriteData(payload.data(), payload.size());
        // Reading has to start at the front of the payload just written, so Clear comes between
        // WriteData and OnMessage.
        msg.Clear();
        screen.pets->OnMessage(msg);
        static const char* const kPetFuzzClicks[] = {"prev", "next", "cloth", "item", "motion", "elevel1", "price", "notrenew"};
        // The top three bits give 0 to 7, one for each of the eight names; a change to the list
        // needs a matching mask. The bits overlap the other choices: pick 101 takes id entry 5,
        // the quote answer, clicks "item" (101 >> 5 is 3) and uses slot 5 (1 + 12 % 8).
        FuzzPress(kPetFuzzClicks[(pick >> 5) & 7]);
        // The slot is looked up afresh each round, after the message and the click have run, and a
        // missing one is skipped.
        if (Ctl2D::CCtlBase* slot = FindControl("CabinetButton" + std::to_string(1 + (pick >> 3) % 8)))
            slot->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().Fire(slot, 0);
        screen.pets->Update();
    }
}

FuzzSeeds FuzzPetInfoSeeds() {
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kPetFuzzIds, id), body);
    };
    // Two pets whose first values are 12 and 14 (11 plus the state), with different third values.
    // The closing 12 repeats the first pet's value.
    plat::CMsg list;
    list << uint8_t{2};
    for (uint8_t state : {uint8_t{1}, uint8_t{3}}) {
        list << static_cast<uint32_t>(11 + state) << std::string("小白") << uint32_t{state == 1 ? 1000000u : 1000150u}
             << std::string("2031年1月1日") << state << uint8_t{12} << uint32_t{50} << uint16_t{20} << uint16_t{80}
             << uint16_t{40} << uint8_t{1};
        for (int i = 0; i < 13; ++i) list << uint32_t{0};
        list << uint8_t{0} << uint32_t{0} << uint32_t{0};
    }
    list << uint32_t{12} << uint32_t{3};
    FuzzSeeds seeds;
    seeds.push_back(one(CPetInfoDlg::MSG_PET_INFO_NTF, list));
    seeds.push_back(one(CPetInfoDlg::MSG_PET_STATUS_NTF, plat::CMsg() << uint8_t{3} << uint32_t{9} << uint16_t{95}
                                                                       << uint16_t{5} << uint16_t{60}));
    seeds.push_back(one(CPetInfoDlg::MSG_PET_EVENT_NTF, plat::CMsg()));
    plat::CMsg bag;
    bag << uint32_t{3};
    // The 3 written above must equal the number of ids here. The cast keeps the flag one byte
    // wide, since the conditional expression itself is an int.
    for (uint32_t id : {1030001u, 1090005u, 1090011u})
        bag << id << uint16_t{2} << static_cast<uint8_t>(id == 1030001u ? 1 : 0) << std::string("2027年") << uint8_t{1} << std::string("服")
            << uint16_t{5} << uint8_t{0};
    seeds.push_back(one(CPetInfoDlg::MSG_PET_BAG_ACK, bag));
    seeds.push_back(one(CPetInfoDlg::MSG_PET_ITEM_ACK, plat::CMsg() << int32_t{0} << uint32_t{1} << uint32_t{1090000}
                                                                     << uint16_t{1} << std::string("") << uint8_t{0}
                                                                     << std::string("糖") << uint16_t{1} << uint8_t{1}));
    seeds.push_back(one(CPetInfoDlg::MSG_ITEM_QUOTE_ACK, plat::CMsg() << int32_t{0} << std::string("帽") << uint32_t{5}
                                                                       << uint16_t{0} << uint8_t{0} << uint32_t{0}));
    seeds.push_back(one(CPetInfoDlg::MSG_PET_EVOLVE_ACK, plat::CMsg() << int32_t{0} << uint32_t{0} << uint8_t{2}));
    seeds.push_back(one(CPetInfoDlg::MSG_PET_SPACE_ACK, plat::CMsg() << uint32_t{1300} << int32_t{0} << uint32_t{10}
                                                                      << uint32_t{24}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPetInfoRun, FuzzPetInfoSeeds);

}  // namespace
