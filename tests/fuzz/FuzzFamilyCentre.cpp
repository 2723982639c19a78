// Server answers of the family centre: each reaches the family store first, as the router hands
// them, and then the running centre's dispatch, with its layout built and the own player the head
// of a family with members and applicants.
#include <cstring>

#include "FamilyLayouts.h"
#include "FuzzMessages.h"
#include "HallDialogLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"
#include "state/family/StateFamilyCenter.h"
#include "store/FamilyShopData.h"
#include "system/UserSettings.h"

namespace {

// Drives a running family centre with a series of server answers picked from these ids. The screen
// is kept between inputs and is built in order: layouts, settings, player manager and family store
// first, then the own player, then the centre that runs over them. Each answer is read twice, by
// the store and then by the centre, so the centre sees the store already updated. After each input
// the message box is closed and the store's lists are emptied, which is why answers that build on
// each other have to share one input.
const uint16_t kFamilyFuzzIds[] = {7501, 7503, 7507, 7511, 7513, 7515, 7526, 7528, 7532, 7536, 7538,
                                   7540, 7542, 7546, 7548, 7550, 7552, 7564, 7566, 7568, 7570, 7586,
                                   // The love-house invitation replies the centre carries.
                                   13001, 13002, 13006, 13056};

std::vector<std::pair<std::string, std::string>> FamilyFuzzLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyCentreLayouts();
    // Moves the hall dialogs' files into the same list, so the session gets one set of layouts for
    // the centre and its dialogs.
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

struct FamilyFuzzScreen {
    UiSession ui{FamilyFuzzLayouts()};
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    CStateFamilyCenter* centre = nullptr;
    FamilyFuzzScreen() {
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        std::strcpy(own.familyName, "舞团");
        own.familyId = 7;
        own.familyByteA = 255;
        own.familyByteB = 1;
        // The own player is added before the centre is constructed and initialised, so the centre
        // starts with a player who already has a family.
        players.AddPlayer(own, true, true);
        centre = new CStateFamilyCenter();
        centre->Load2DInterface();
        centre->Initialize();
    }
    ~FamilyFuzzScreen() {
        // Leave runs before the delete, and both run in the destructor's body, while the session,
        // player manager and store are still alive.
        centre->Leave();
        delete centre;
    }
};

void FuzzFamilyCentreRun(const uint8_t* data, size_t size) {
    FamilyFuzzScreen& screen = FuzzKeep<FamilyFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kFamilyFuzzIds, [&](plat::CMsg& msg) {
        screen.family.OnMessage(msg);
        // Puts the message back to its start, since the store has already read through the payload
        // that the centre is about to read.
        msg.Clear();
        screen.centre->OnMessage(msg);
    });
    screen.ui.Mgr().CloseMessageBox();
    // The lists stay bounded between inputs.
    screen.family.m_ownFamily.m_vecMembers.clear();
    screen.family.m_ownFamily.m_vecApplicants.clear();
    screen.family.m_popularRank.clear();
    screen.family.m_honourRank.clear();
    screen.family.m_searchResult.clear();
    screen.family.m_roomPlayers.clear();
}

// Looks the position up by id, so these seeds keep their meaning when the table is reordered. The
// result is one byte, which limits the table to 256 entries.
uint8_t FamilyPick(uint16_t id) { return FuzzMessagePick(kFamilyFuzzIds, id); }

FuzzSeeds FuzzFamilyCentreSeeds() {
    FuzzSeeds seeds;
    plat::CMsg roster;
    // The 2 announces two members, each a name, two 32-bit numbers, two bytes and a title; the
    // second title is empty. One more byte closes the message.
    roster << int32_t{0} << int32_t{2} << std::string("Me") << uint32_t{30} << uint32_t{1} << uint8_t{1} << uint8_t{255}
           << std::string("家族长") << std::string("甲") << uint32_t{200} << uint32_t{1} << uint8_t{0} << uint8_t{0}
           << std::string("") << uint8_t{0};
    seeds.push_back(FuzzMessagePart(FamilyPick(7550), roster));
    plat::CMsg applicants;
    applicants << int32_t{0} << int32_t{1} << std::string("乙") << uint32_t{12} << uint8_t{1} << uint8_t{0};
    // The 7515 answer follows the applicants in the same input, because the applicant list is
    // cleared once the input ends.
    seeds.push_back(FuzzMessagePart(FamilyPick(7548), applicants) +
                    FuzzMessagePart(FamilyPick(7515), plat::CMsg() << int32_t{1} << uint8_t{1}));
    plat::CMsg ranking;
    ranking << int32_t{0} << uint8_t{1} << uint32_t{9} << std::string("一二三四五六七") << uint8_t{2} << uint32_t{5}
            << uint8_t{0} << uint8_t{1} << std::string("口号");
    seeds.push_back(FuzzMessagePart(FamilyPick(7536), ranking));
    plat::CMsg detail;
    // Family 7, its name and "Me" repeat what the screen's constructor gives the own player, so
    // the detail describes the player's own family.
    detail << int32_t{0} << uint32_t{7} << std::string("舞团") << std::string("Me") << uint16_t{3} << uint32_t{1}
           << uint32_t{2} << uint8_t{200} << uint16_t{40} << uint16_t{2} << uint32_t{9} << std::string("简介")
           << uint8_t{255} << uint8_t{0} << std::string("口号");
    seeds.push_back(FuzzMessagePart(FamilyPick(7546), detail));
    seeds.push_back(FuzzMessagePart(FamilyPick(7513), plat::CMsg() << int32_t{0} << std::string("甲")));
    seeds.push_back(FuzzMessagePart(FamilyPick(7568), plat::CMsg() << int32_t{0} << std::string("头衔")));
    seeds.push_back(FuzzMessagePart(FamilyPick(7528), plat::CMsg() << uint32_t{0} << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(FamilyPick(7507), plat::CMsg() << int32_t{0}));
    // Three invitation replies in a row on one screen, the first two carrying the same name and
    // the last a negative result.
    seeds.push_back(FuzzMessagePart(FamilyPick(13002), plat::CMsg() << std::string("阿杰") << uint8_t{5}) +
                    FuzzMessagePart(FamilyPick(13001), plat::CMsg() << int32_t{1} << std::string("阿杰")) +
                    FuzzMessagePart(FamilyPick(13056), plat::CMsg() << int32_t{-1}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzFamilyCentreRun, FuzzFamilyCentreSeeds);

}  // namespace
