// Server messages read by the own house: the growth log, the friends' plants, the refine and
// garden notices, the item pack notice and the plant answers, in any order, handed to an entered
// house, each followed by a frame step.
#include <cstring>
#include <string>
#include <utility>

#include "FuzzMessages.h"
#include "HouseLayouts.h"
#include "UiSession.h"
#include "data/GardenStore.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/house/StateMyHouse.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

namespace {

// Hands up to six messages per run to a house that has already been entered, with a frame step
// after each so that what a message left behind is acted on before the next arrives. The house and
// its stores form one fixture held through FuzzKeep, so state can build up from message to
// message. Seeds name their message by its position in this table, not by its id. Inserting an id
// in the middle would therefore redirect the seeds after it, while one added at the end leaves
// them alone.
const uint16_t kOwnHouseFuzzIds[] = {13093, 13095, 19005, 21015, 14006,
                                     // the social replies, from index 5
                                     2058, 3003, 4093, 6501, 6505, 6507, 6511, 11013, 13001, 13002, 13006, 13056,
                                     7001, 7018, 17009, 11025, 11015, 2001,
                                     // the plant answers, from index 23
                                     13040, 13042, 13044, 13049, 13051, 13062, 13063, 13083,
                                     // the mail list and the rainbow task, from index 31
                                     6001, 63301};

struct OwnHouseFuzzScreen {
    UiSession ui{MyHouseLayouts()};
    CSceneMgr scene;
    CCameraMgr cameras;
    CRoomInfo room;
    CPlayerMgr players;
    CGardenStore garden;
    // Created in the constructor's body, once the interface, scene, cameras and stores above it
    // exist, and deleted in the destructor's body while they still do.
    CStateMyHouse* state = nullptr;
    OwnHouseFuzzScreen() {
        CPlayerInfo own;
        // The plant answer seed for 13044 ends with this same name, so that it can refer to the
        // own player.
        std::strcpy(own.name, "自己");
        players.AddPlayer(own, true, true);
        state = new CStateMyHouse();
        // The house is prepared, then initialised, before the first message; the destructor calls
        // Leave before deleting it.
        state->Prepare();
        state->Initialize();
    }
    ~OwnHouseFuzzScreen() {
        state->Leave();
        delete state;
    }
};

void FuzzOwnHouseRun(const uint8_t* data, size_t size) {
    OwnHouseFuzzScreen& screen = FuzzKeep<OwnHouseFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kOwnHouseFuzzIds, [&](plat::CMsg& msg) {
        screen.state->OnMessage(msg);
        // The house's frame step acts on what the message left (dialogs, the actor, banners).
        screen.state->MainStep();
    }, 6);
    // The screen is shared, so a box opened by this run's messages would otherwise still be up in
    // the next one.
    screen.ui.Mgr().CloseMessageBox();
}

FuzzSeeds FuzzOwnHouseSeeds() {
    FuzzSeeds seeds;
    plat::CMsg log;
    // The count 2 is followed by two entries. The first name holds %n, which would matter if the
    // text were ever used as a format string, and the last entry ends in an empty string.
    log << uint32_t{2} << std::string("访客%n") << uint8_t{19} << uint8_t{1} << std::string("12-16")
        << std::string("好友") << uint8_t{40} << uint8_t{0} << std::string("");
    seeds.push_back(FuzzMessagePart(0, log));
    plat::CMsg friends;
    // Two entries again: a name of nine Chinese characters, which takes more bytes than
    // characters, and a last value of 0xFFFFFFFF, the largest a uint32_t holds.
    friends << uint32_t{2} << std::string("一二三四五六七八九") << uint8_t{1} << uint8_t{2} << uint32_t{70}
            << std::string("星光") << uint8_t{0} << uint8_t{1} << uint32_t{0xFFFFFFFF};
    seeds.push_back(FuzzMessagePart(1, friends));
    // Announces 0x7FFFFFFF entries and carries none, so a reader that trusts the count runs out of
    // payload at once.
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << uint32_t{0x7FFFFFFF}));
    // The next two messages have no payload at all, so their readers start at the end of the data.
    seeds.push_back(FuzzMessagePart(2, plat::CMsg()));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg()));
    seeds.push_back(FuzzMessagePart(5, plat::CMsg() << std::string("邀请者") << uint8_t{4} << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << int32_t{0}));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << uint8_t{0} << uint8_t{120}));
    // Position 9 is id 6505. Its text is made of format directives and should come through as
    // plain text.
    seeds.push_back(FuzzMessagePart(9, plat::CMsg() << uint8_t{1} << uint8_t{1} << int32_t{1} << std::string("%s%s")));
    seeds.push_back(FuzzMessagePart(12, plat::CMsg() << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{250}));
    seeds.push_back(FuzzMessagePart(13, plat::CMsg() << int32_t{0} << std::string("%n伴侣")));
    seeds.push_back(FuzzMessagePart(14, plat::CMsg() << std::string("邀请者") << uint8_t{2}));
    seeds.push_back(FuzzMessagePart(15, plat::CMsg() << int32_t{0}));
    plat::CMsg worn;
    // The 65535 is the top of the uint16_t range, placed where the later item seeds carry small
    // slot numbers.
    worn << uint32_t{1} << uint8_t{0} << uint16_t{65535} << uint32_t{17379} << int16_t{1} << uint8_t{0} << std::string("")
         << uint8_t{0} << std::string("") << uint16_t{0} << uint8_t{1} << uint8_t{0};
    seeds.push_back(FuzzMessagePart(17, worn));
    plat::CMsg bag;
    bag << uint32_t{0} << uint8_t{0} << uint32_t{1} << uint16_t{38} << uint32_t{100000} << int16_t{7} << uint8_t{0}
        << std::string("") << uint8_t{0} << std::string("") << uint16_t{0} << uint8_t{1};
    seeds.push_back(FuzzMessagePart(18, bag));
    // Function items, counters and the hunt's markers of the own house.
    plat::CMsg functions;
    // The 4 is the number of items that follow and must match the pairs in the loop below.
    functions << uint32_t{77} << uint8_t{0} << uint32_t{4};
    // Each pair is a slot and an item, and each item is written with the same -3 in its int16_t
    // field, a negative value the reader has to cope with.
    for (const auto& [slot, item] : {std::pair<uint16_t, uint32_t>{72, 101258}, {58, 5}, {50, 101029}, {48, 100934}})
        functions << slot << item << int16_t{-3} << uint8_t{0} << std::string("") << uint8_t{0} << std::string("")
                  << uint16_t{0} << uint8_t{1};
    seeds.push_back(FuzzMessagePart(18, functions));
    seeds.push_back(FuzzMessagePart(31, plat::CMsg() << uint32_t{1} << uint8_t{0} << int32_t{9} << std::string("甲")
                                                 << std::string("%s") << std::string("") << uint32_t{0} << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(32, plat::CMsg() << int32_t{0} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4}
                                                 << int32_t{5} << int32_t{6} << int32_t{7}));
    seeds.push_back(FuzzMessagePart(19, plat::CMsg() << uint32_t{0} << uint32_t{9}));
    seeds.push_back(FuzzMessagePart(20, plat::CMsg() << int32_t{0} << uint32_t{31} << uint8_t{2}));
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << uint8_t{1} << uint8_t{1} << uint32_t{100960}));
    seeds.push_back(FuzzMessagePart(22, plat::CMsg()));
    // Position 24 is id 13042, the second of the plant answers.
    seeds.push_back(FuzzMessagePart(24, plat::CMsg() << int32_t{0} << uint32_t{1} << uint8_t{1} << uint8_t{19} << uint8_t{3}
                                                 << uint32_t{9} << uint32_t{0} << uint32_t{7} << uint8_t{5} << uint32_t{0}
                                                 << uint8_t{2} << uint8_t{0} << uint8_t{2} << uint32_t{1} << uint32_t{0}
                                                 << uint32_t{0} << uint32_t{0}));
    // Mixes zeros with 0xFFFFFFFF in neighbouring 32-bit fields, so both ends of the range are
    // read in one answer.
    seeds.push_back(FuzzMessagePart(23, plat::CMsg() << int32_t{0} << uint8_t{2} << uint8_t{19} << uint8_t{1}
                                                 << uint32_t{0} << uint32_t{0} << uint32_t{0xFFFFFFFF} << uint8_t{6}
                                                 << uint8_t{0}));
    seeds.push_back(FuzzMessagePart(25, plat::CMsg() << int32_t{0} << uint8_t{1} << uint8_t{4} << uint32_t{3}
                                                 << uint32_t{4} << uint32_t{0} << uint8_t{0} << uint8_t{9}
                                                 << std::string("自己")));
    seeds.push_back(FuzzMessagePart(27, plat::CMsg() << int32_t{0} << uint8_t{1} << uint8_t{13} << uint8_t{1}
                                                 << uint8_t{0} << std::string("")));
    seeds.push_back(FuzzMessagePart(28, plat::CMsg() << uint8_t{1} << uint8_t{19} << uint8_t{2} << uint32_t{5}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzOwnHouseRun, FuzzOwnHouseSeeds);

}  // namespace
