// Server messages read by the love house: the residents' arrival, outfit, pet and ornament
// notices, the task board's notice and the photo invitation, in any order, handed to an entered
// house after the house data has read them, as the router does, each followed by a frame step.
#include <cstring>
#include <string>

#include "FuzzMessages.h"
#include "HouseLayouts.h"
#include "HouseMsgWriter.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/house/StateCohabitHouse.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

namespace {

// Drives one entered house with messages picked from this table. For each message the house data
// reads the body first, then the house state reads it again from the start and takes a frame step,
// so the order of messages within an input matters. The screen is kept between inputs; only an
// open message box is closed after each one. A seed names its message by position here, not by id,
// so a new id belongs at the end: inserted earlier, it would shift the later picks and give the
// seeds' bodies to other messages.
const uint16_t kLoveHouseFuzzIds[] = {13007, 13057, 13058, 13061, 13078, 13081, 13102, 13103, 13105, 13106, 14006, 19005,
                                      // the social replies, from index 12
                                      2034, 2036, 2058, 2062, 2064, 2141, 3003, 3035, 3041, 4093, 6501, 6505, 6507,
                                      6511, 11013, 11019, 56017, 11029, 11507, 7001, 7018, 17013, 11025,
                                      11015, 2001,
                                      // 37 on: the running house
                                      2129, 2131, 2132, 13009, 13011, 13023, 13024, 13026, 13034, 13053, 13059,
                                      13062, 13068, 13069, 13070, 13072, 13076, 13079, 13080, 13086, 13087, 13088,
                                      // the plant answers, from index 59
                                      13040, 13042, 13044, 13045, 13047, 13049, 13051, 13063, 13065, 13083};

// Members are built in the order written, so the UI session with the house layout comes first. The
// state is a plain pointer because it can be made only after the constructor has filled the player
// and house data.
struct LoveHouseFuzzScreen {
    UiSession ui{{CohabitHouseLayout()}};
    CSceneMgr scene;
    CCameraMgr cameras;
    CRoomInfo room;
    CPlayerMgr players;
    CRoomMemberData house;
    CStateCohabitHouse* state = nullptr;
    LoveHouseFuzzScreen() {
        CPlayerInfo own;
        std::strcpy(own.name, "自己");
        players.AddPlayer(own, true, true);
        // The own player is put in seat 0 and that seat is marked as the own one before the state
        // is created, so the state starts with the resident already in place.
        house.houseKind = 1;
        house.ownSeatIndex = 0;
        // The seat holds the player manager's own record, not the local copy above, which is gone
        // when the constructor ends.
        house.seats[0] = players.GetOwnPlayer();
        state = new CStateCohabitHouse();
        state->Initialize();
    }
    ~LoveHouseFuzzScreen() {
        // Leave undoes the entered state while the UI, the scene and the player data are still
        // alive; the members are destroyed only after this body has run.
        state->Leave();
        delete state;
    }
};

void FuzzLoveHouseRun(const uint8_t* data, size_t size) {
    LoveHouseFuzzScreen& screen = FuzzKeep<LoveHouseFuzzScreen>();
    FuzzInput in(data, size);
    // The lambda runs once for each message, on the same house, so a later message meets the
    // residents and dialogs that an earlier one left.
    FuzzEachMessage(in, kLoveHouseFuzzIds, [&](plat::CMsg& msg) {
        screen.house.OnMessage(msg);
        // The house data has moved the read position, so it is set back for the state to read the
        // same body from its first field.
        msg.Clear();
        screen.state->OnMessage(msg);
        // The house's frame step acts on what the message left (residents, dialogs, polls).
        screen.state->MainStep();
    }, 6);
    // A box opened by the last message would otherwise still be open when the next input starts on
    // this kept screen.
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzLoveHouseSeeds() {
    FuzzSeeds seeds;
    plat::CMsg arrival;
    arrival << uint8_t{1};
    WriteHouseMember(arrival, HouseMemberFields{});
    // Pick 0 is the table's first id, 13007. The other literal picks are counted in the same way,
    // for example 5 for 13081 and 12 for 2034.
    seeds.push_back(FuzzMessagePart(0, arrival));
    // A resident who arrives seated on the bed's place 2.
    HouseMemberFields seated;
    seated.place = 2;
    plat::CMsg seatedArrival;
    seatedArrival << uint8_t{1};
    WriteHouseMember(seatedArrival, seated);
    seeds.push_back(FuzzMessagePart(0, seatedArrival));
    // The 3 is the number of item ids that follow it, so the two have to be changed together.
    plat::CMsg outfit;
    outfit << uint8_t{1} << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{101245}
           << uint32_t{3} << int32_t{16569} << int32_t{17379} << int32_t{25083};
    seeds.push_back(FuzzMessagePart(1, outfit));
    plat::CMsg pet;
    pet << uint8_t{1} << int32_t{31} << std::string("宠物") << int32_t{1000001} << std::string("%s") << uint8_t{1}
        << uint8_t{4} << int32_t{5} << uint16_t{6} << uint16_t{7} << uint16_t{8} << uint8_t{1};
    // Thirteen numbers, 0 to 12, close the pet's record. Being all different, they show a reader
    // that takes them in the wrong order.
    for (int i = 0; i < 13; ++i) pet << int32_t{i};
    seeds.push_back(FuzzMessagePart(2, pet));
    // The same notice with -1 in place of the pet's number and nothing after it, so a reader that
    // goes on to the name finds the body at its end.
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << uint8_t{1} << int32_t{-1}));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg()));
    // Three ornaments follow the count of 3, each a number, a text and a byte. Two of the texts
    // are empty, which still takes up a field in the body.
    plat::CMsg ornaments;
    ornaments << uint8_t{1} << uint32_t{3} << int32_t{501} << std::string("") << uint8_t{1} << int32_t{503}
              << std::string("x") << uint8_t{3} << int32_t{9} << std::string("") << uint8_t{9};
    seeds.push_back(FuzzMessagePart(5, ornaments));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << int32_t{-1}));
    // The text holds printf conversions, which would be acted on if received text were ever used
    // as a format string instead of as an argument.
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << std::string("%n%s伴侣")));
    seeds.push_back(FuzzMessagePart(8, plat::CMsg() << int32_t{1}));
    seeds.push_back(FuzzMessagePart(9, plat::CMsg() << std::string("伴侣") << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(10, plat::CMsg()));
    seeds.push_back(FuzzMessagePart(12, plat::CMsg() << std::string("甲") << int32_t{0}));
    seeds.push_back(FuzzMessagePart(14, plat::CMsg() << std::string("%s%n") << uint8_t{3} << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(15, plat::CMsg() << int32_t{-1}));
    seeds.push_back(FuzzMessagePart(17, plat::CMsg() << std::string("伴侣") << uint32_t{1} << uint32_t{2} << uint32_t{3}));
    seeds.push_back(FuzzMessagePart(18, plat::CMsg() << int32_t{1} << int32_t{-6}));
    seeds.push_back(FuzzMessagePart(20, plat::CMsg() << int32_t{0} << uint8_t{100}));
    // 180 does not fit a signed byte: taken as int8_t it would be -76. The 200, 250 and 150 in
    // later seeds test the same border.
    seeds.push_back(FuzzMessagePart(21, plat::CMsg() << uint8_t{0} << uint8_t{180}));
    seeds.push_back(FuzzMessagePart(22, plat::CMsg() << uint8_t{1} << int32_t{1} << std::string("求者") << uint8_t{3}
                                                     << std::string("%s")));
    seeds.push_back(FuzzMessagePart(24, plat::CMsg() << int32_t{1} << uint8_t{1} << uint8_t{200}));
    // The 7 counts the values written by the loop, 500 to 506; the 150 after them is a field of
    // its own.
    plat::CMsg haul;
    haul << int32_t{0} << int32_t{1} << int32_t{7};
    for (uint32_t i = 0; i < 7; ++i) haul << uint32_t{500 + i};
    haul << int32_t{150};
    seeds.push_back(FuzzMessagePart(26, haul));
    seeds.push_back(FuzzMessagePart(28, plat::CMsg() << uint8_t{1} << uint8_t{12}));
    seeds.push_back(FuzzMessagePart(29, plat::CMsg() << int32_t{0} << uint8_t{250}));
    seeds.push_back(FuzzMessagePart(30, plat::CMsg() << uint16_t{9} << uint8_t{150} << uint8_t{2} << uint8_t{1}));
    // Two items follow the count of 2 and the byte after it. Each is written as slot, item id, a
    // signed 16-bit number, byte, text, byte, text, 16-bit number and byte, the same record that
    // the two bag seeds use. Slot 65535 is the largest the field can hold.
    plat::CMsg worn;
    worn << uint32_t{2} << uint8_t{1};
    for (uint32_t item : {16569u, 17379u})
        worn << uint16_t{65535} << item << int16_t{1} << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string("")
             << uint16_t{0} << uint8_t{1};
    worn << uint8_t{1};
    seeds.push_back(FuzzMessagePart(31, worn));
    // One record follows the count, which is the third field here, after a 32-bit and an 8-bit
    // zero. Its signed number is -3, so it also covers a negative amount.
    plat::CMsg bag;
    bag << uint32_t{0} << uint8_t{0} << uint32_t{1} << uint16_t{48} << uint32_t{100925} << int16_t{-3} << uint8_t{0}
        << std::string("") << uint8_t{0} << std::string("") << uint16_t{0} << uint8_t{1};
    seeds.push_back(FuzzMessagePart(32, bag));
    seeds.push_back(FuzzMessagePart(33, plat::CMsg() << uint8_t{1} << uint32_t{0} << uint32_t{7}));
    seeds.push_back(FuzzMessagePart(34, plat::CMsg() << int32_t{0} << uint32_t{31} << uint8_t{2}));
    seeds.push_back(FuzzMessagePart(35, plat::CMsg()));
    // The second seed for pick 10: the earlier one has an empty body, this one carries fields for
    // the reader to take.
    seeds.push_back(FuzzMessagePart(10, plat::CMsg() << uint8_t{1} << uint8_t{1} << uint32_t{100960}));
    // The running house's ids follow the 25 social replies' (its picks below count from 12).
    auto run = [&seeds](uint8_t pick, const plat::CMsg& body) {
        seeds.push_back(FuzzMessagePart(static_cast<uint8_t>(pick + 25), body));
    };
    run(12, plat::CMsg() << int32_t{0} << std::string("伴侣") << uint8_t{0} << uint32_t{101181} << uint8_t{1} << uint8_t{1});
    run(13, plat::CMsg() << std::string("伴侣") << uint8_t{1} << uint32_t{101196} << uint8_t{1});
    // The own player is named first here and second in the next seed, so both sides of a notice
    // between two residents are reached. The name has to match the one set in the screen's
    // constructor.
    run(14, plat::CMsg() << std::string("自己") << std::string("伴侣") << uint32_t{101291} << uint8_t{1});
    run(14, plat::CMsg() << std::string("伴侣") << std::string("自己") << uint32_t{101255} << uint8_t{9});
    run(15, plat::CMsg() << int32_t{-2});
    run(16, plat::CMsg() << int32_t{-3});
    run(17, plat::CMsg() << int32_t{0});
    run(18, plat::CMsg() << uint8_t{1});
    run(19, plat::CMsg() << uint8_t{1} << uint8_t{2} << uint8_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0});
    run(20, plat::CMsg());
    run(21, plat::CMsg() << int32_t{0} << uint8_t{2} << int32_t{5} << int32_t{6});
    // 300 is too large for a byte and -5 is below zero, so both need the full signed 16-bit field
    // to arrive unchanged.
    run(22, plat::CMsg() << uint8_t{1} << int16_t{-5} << int16_t{300});
    run(23, plat::CMsg() << uint8_t{2} << uint8_t{4} << uint8_t{2} << uint32_t{9} << uint32_t{0} << uint8_t{1} << uint8_t{0});
    run(24, plat::CMsg() << std::string("伴侣") << uint32_t{0} << uint8_t{4});
    run(25, plat::CMsg() << uint8_t{1} << uint8_t{100});
    run(26, plat::CMsg() << uint8_t{2} << int32_t{7} << int32_t{8});
    run(27, plat::CMsg() << uint8_t{1} << uint8_t{3});
    run(28, plat::CMsg() << int32_t{0} << uint8_t{2});
    run(29, plat::CMsg() << std::string("伴侣") << uint8_t{4});
    run(30, plat::CMsg() << std::string("伴侣"));
    run(31, plat::CMsg() << uint32_t{101054});
    run(32, plat::CMsg() << uint8_t{1} << uint8_t{150} << uint8_t{9});
    run(33, plat::CMsg() << uint8_t{1} << int32_t{77} << std::string("宝宝") << int32_t{1} << uint8_t{2} << uint16_t{3}
                         << uint8_t{4} << uint8_t{5});
    run(33, plat::CMsg() << uint8_t{1} << int32_t{-1});
    seeds.push_back(FuzzMessagePart(60, plat::CMsg() << int32_t{0} << uint32_t{2} << uint8_t{1} << uint8_t{3} << uint8_t{3}
                                                 << uint32_t{9} << uint32_t{0} << uint8_t{7} << uint8_t{1} << uint8_t{8}
                                                 << uint8_t{2} << uint32_t{9} << uint32_t{0} << uint8_t{0} << uint8_t{1}
                                                 << uint8_t{0} << uint8_t{0} << uint8_t{2}));
    seeds.push_back(FuzzMessagePart(63, plat::CMsg() << int32_t{0} << uint8_t{6} << uint8_t{1}));
    seeds.push_back(FuzzMessagePart(64, plat::CMsg() << int32_t{0} << uint8_t{3} << uint8_t{3} << uint8_t{1}
                                                 << uint8_t{0} << uint32_t{5} << uint32_t{6} << uint8_t{0} << uint8_t{0}
                                                 << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(67, plat::CMsg() << uint8_t{7} << uint8_t{9}));
    seeds.push_back(FuzzMessagePart(68, plat::CMsg() << int32_t{0} << uint32_t{3}));
    // The pet's status with values past the signed range, and a function item's halo in the bag.
    seeds.push_back(FuzzMessagePart(27, plat::CMsg() << uint8_t{9} << uint32_t{70} << uint16_t{0xFFFF} << uint16_t{0x8000}
                                                 << uint16_t{1}));
    plat::CMsg halo;
    halo << uint32_t{0} << uint8_t{0} << uint32_t{2};
    // Both slots, 72 and 60, get the same item id, so the two records differ in nothing but the
    // slot. The 2 written above is their count.
    for (const uint16_t slot : {uint16_t{72}, uint16_t{60}})
        halo << slot << uint32_t{101258} << int16_t{1} << uint8_t{0} << std::string("") << uint8_t{0} << std::string("")
             << uint16_t{0} << uint8_t{1};
    seeds.push_back(FuzzMessagePart(32, halo));
    return seeds;
}

// No setup function is given, so the house is built when the first input asks FuzzKeep for it.
LUMEN_FUZZ_TARGET(FuzzLoveHouseRun, FuzzLoveHouseSeeds);

}  // namespace
