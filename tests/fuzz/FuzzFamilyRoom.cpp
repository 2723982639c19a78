// Server answers of the family room: each reaches the family store first, as the router hands them,
// then the running room's dispatch, with the check-in board, the message board, the notice editor
// and the badge exchange open, and the own player the head of the room's family.
#include <cstring>

#include "FamilyRoomLayouts.h"
#include "FuzzMessages.h"
#include "FuzzPress.h"
#include "HallDialogLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"
#include "state/family/StateFamilyRoom.h"
#include "store/FamilyShopData.h"
#include "system/UserSettings.h"
#include "2DControl/CtlBase.h"
#include "ControlLookup.h"

namespace {

// Drives a running family room with a series of server answers picked from these ids. The
// constructor prepares the player and the store, starts the room and presses four pieces of
// furniture, so the answers arrive at dialogs that are already built. Each answer goes through the
// family store and then the room, and the room works on what the store has just taken in. The
// screen is kept between inputs; only the message box and the list of players in the room are
// reset after each one.
const uint16_t kRoomFuzzIds[] = {2105, 7534, 7546, 7554, 7556, 7572, 7576, 7578, 7580, 7582, 7586, 7588, 7592, 7594, 7598, 7602};

std::vector<std::pair<std::string, std::string>> RoomFuzzLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyRoomLayouts();
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

struct RoomFuzzScreen {
    UiSession ui{RoomFuzzLayouts()};
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    CStateFamilyRoom* room = nullptr;
    RoomFuzzScreen() {
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        std::strcpy(own.familyName, "舞团");
        own.familyId = 7;
        own.familyByteA = 255;
        own.familyByteB = 1;
        own.familyByteC = 3;
        players.AddPlayer(own, true, true);
        // Matches the own player's familyId of 7, which makes this the player's own family room.
        // It is set before the room is constructed and initialised, so the room never starts under
        // another family.
        family.m_dwRoomFamilyId = 7;
        room = new CStateFamilyRoom();
        room->Load2DInterface();
        room->Initialize();
        // The four dialogs are open and built, so their readers run too.
        for (const char* furniture : {"BnFamCheckIn0", "BnFamBBS0", "afficheamend", "BadgeExchange"}) {
            // Each press gets its own MainStep, so the room handles one piece of furniture before
            // the next is pressed.
            FuzzPress(furniture);
            room->MainStep();
        }
    }
    ~RoomFuzzScreen() {
        // The room leaves before it is deleted, while the store, player manager and session it was
        // built over still exist.
        room->Leave();
        delete room;
    }
};

void FuzzFamilyRoomRun(const uint8_t* data, size_t size) {
    RoomFuzzScreen& screen = FuzzKeep<RoomFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRoomFuzzIds, [&](plat::CMsg& msg) {
        screen.family.OnMessage(msg);
        // The store has read to the end of its fields, so the message is set back to its start for
        // the room.
        msg.Clear();
        screen.room->OnMessage(msg);
    });
    screen.ui.Mgr().CloseMessageBox();
    // Emptied so that the players of one input do not pile up in the next, as the store outlives
    // the input.
    screen.family.m_roomPlayers.clear();
}

uint8_t RoomPick(uint16_t id) { return FuzzMessagePick(kRoomFuzzIds, id); }

FuzzSeeds FuzzFamilyRoomSeeds() {
    FuzzSeeds seeds;
    plat::CMsg players;
    // Two players follow the count and a zero byte: "Me" of family 7, the room's own, and a guest
    // of family 9. The guest's 16-bit field holds its largest value, 0xFFFF.
    players << int32_t{2} << uint8_t{0} << uint32_t{7} << uint8_t{255} << std::string("Me") << uint16_t{196} << uint8_t{1}
            << uint32_t{9} << uint8_t{0} << std::string("客人") << uint16_t{0xFFFF} << uint8_t{0};
    seeds.push_back(FuzzMessagePart(RoomPick(7586), players));
    plat::CMsg checkIn;
    // The 2 counts the member rows at the end, each a name, a number and a 14-digit time. The
    // second row's time is all zeros, so a time that is no real date is read too.
    checkIn << int32_t{255} << std::string("20261217093000") << uint32_t{0} << int32_t{2} << uint8_t{0} << std::string("Me")
            << uint32_t{30} << std::string("20261217000000") << std::string("甲") << uint32_t{193}
            << std::string("00000000000000");
    seeds.push_back(FuzzMessagePart(RoomPick(7554), checkIn) +
                    FuzzMessagePart(RoomPick(7556), plat::CMsg() << int32_t{0} << std::string("20261217093000")));
    plat::CMsg posts;
    // Two posts, the second titled as a reply. Their times have 12 digits, without the seconds
    // that the check-in times carry.
    posts << int32_t{2} << uint8_t{0} << uint32_t{3} << uint32_t{0} << std::string("甲") << std::string("标题")
          << uint8_t{1} << std::string("202612170930") << uint32_t{9} << uint32_t{0} << std::string("乙")
          << std::string("RE:标题") << uint8_t{0} << std::string("202612161200");
    // The 7582 text comes after the list in one input, so the board already holds posts when it
    // arrives.
    seeds.push_back(FuzzMessagePart(RoomPick(7580), posts) +
                    FuzzMessagePart(RoomPick(7582), plat::CMsg() << int32_t{0} << std::string("正文")));
    plat::CMsg badges;
    // The 3 announces three pairs of a byte and a 16-bit number: 0 with 2, 49 with 1 and 60 with
    // 9.
    badges << int32_t{0} << uint32_t{3} << uint8_t{0} << uint16_t{2} << uint8_t{49} << uint16_t{1} << uint8_t{60}
           << uint16_t{9};
    seeds.push_back(FuzzMessagePart(RoomPick(7598), badges) +
                    FuzzMessagePart(RoomPick(7602), plat::CMsg() << int32_t{0} << uint8_t{4}));
    // The 2105 text consists of printf conversions, so it shows whether the text is carried as
    // plain characters or taken as a format.
    seeds.push_back(FuzzMessagePart(RoomPick(7594), plat::CMsg() << int32_t{0} << std::string("公告")) +
                    FuzzMessagePart(RoomPick(2105), plat::CMsg() << std::string("%s%n")) +
                    FuzzMessagePart(RoomPick(7534), plat::CMsg() << int32_t{0}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzFamilyRoomRun, FuzzFamilyRoomSeeds);

}  // namespace
