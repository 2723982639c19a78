// Server answers read by the profile dialog (player details, photo card, bag terms, purchase,
// social replies, zodiac data and answers, achievements, honour equip, the VIP notice, the promoter windows), handed over as its owning screens hand them: an id picked from the
// dialog's own and a payload. The reader of the detail answer runs on its own too.
#include <string>

#include "FuzzMessages.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/rights/RightsGameMsgs.h"
#include "store/MonsterHuntMgr.h"
#include "platform/net/Msg.h"

namespace {

// Drives an open profile dialog with a series of fuzzed server messages, updating it after each
// one. Two kinds of message are read elsewhere first: the detail answer by its bare reader, and
// the two hunting answers by the hunting manager. All readers share one message object, so it is
// rewound before the next reader takes it. Many seeds give a literal position in this table, so
// inserting or moving an id shifts them to other messages, while those built through
// FuzzMessagePick follow the id.
const uint16_t kProfileFuzzIds[] = {2038,  2170,  5024,  5021,  2034,  2036,  2051,  2062,  2064,  56001, 54121,
                                    54123, 54125, 14003, 17009, 56007, 56009, 56011, 56014, 56016, 7598,
                                    3503,  57010, 12203, 4501,  4503,  4509,  4511,  4513,  4519,  4521,
                                    4523,  4525,  4527,  63402, 63404, 63412, 63414, 63416, 63418, 63420,
                                    63422, 63424, 63426, 63431, 63432, 63434, 63436, 63438, 63439, 63441,
                                    5003,  2001,  12308, 12310};

// The dialog stays null until the constructor body has prepared the hunting manager and the own
// player. The destructor deletes it first, before the managers and the UI session go.
struct ProfileFuzzScreen {
    UiSession ui{PlayerInfoLayouts()};
    CPlayerMgr players;
    CMonsterHuntMgr hunt;
    CPlayerInformationDlg* dialog = nullptr;
    ProfileFuzzScreen() {
        hunt.Initialize();
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        players.AddPlayer(own, true, true);
        // The dialog opens under the name of the player just added, so it shows the player's own
        // profile, and the seeded detail answer uses that name as well.
        dialog = new CPlayerInformationDlg("fuzz", 1);
        dialog->Process();
    }
    ~ProfileFuzzScreen() { delete dialog; }
};

void FuzzPlayerInformationRun(const uint8_t* data, size_t size) {
    ProfileFuzzScreen& screen = FuzzKeep<ProfileFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kProfileFuzzIds, [&](plat::CMsg& msg) {
        const uint16_t id = msg.GetID();
        if (id == 2038) {
            // The reader alone, as shown player and as partner.
            for (bool partner : {false, true}) {
                // Fresh records for each pass, so the partner pass cannot lean on values the first
                // pass left behind.
                CPlayerInfo record;
                PlayerDetailExtra extra;
                CPetInfo pets[16];
                msg.Clear();
                ReadPlayerDetailBody(msg, record, extra, pets, partner, "fuzz", {});
                // Releases what the read attached to the record while the local pet array is still
                // in scope.
                record.ReleasePets();
            }
            // The two passes have used up the payload; the dialog below reads the same answer from
            // its start.
            msg.Clear();
        }
        // The hunting manager reads the codex and taming answers first, as the router hands them.
        if (id == 12308 || id == 12310) {
            msg.Clear();
            screen.hunt.OnMessage(msg);
            // The manager has read the payload, and the dialog must see it whole.
            msg.Clear();
        }
        screen.dialog->OnMessage(msg);
        screen.dialog->Update();
    });
}

FuzzSeeds FuzzPlayerInformationSeeds() {
    FuzzSeeds seeds;
    PlayerDetailFields own;
    own.name = "fuzz";
    own.family = "团";
    own.worn = {101001};
    own.pets = {PlayerDetailPet{}};
    own.babyId = 3;
    own.slots = {{5, 1}};
    seeds.push_back(FuzzMessagePart(0, PlayerDetailMsg(own)));
    // Copied after the own fields are filled in, so it differs from the plain answer only in the
    // partner and the two privacy fields set below.
    PlayerDetailFields partnered = own;
    partnered.partner = "伴";
    partnered.personal = false;
    partnered.infoPublic = 0;
    PlayerDetailFields partner;
    partner.name = "伴";
    partner.tail = false;
    // Two detail answers in one input: the first names a partner and the second carries that same
    // name, so the dialog meets the partner's details after the player's.
    seeds.push_back(FuzzJoin({std::string(1, '\0'), FuzzPayload(PlayerDetailMsg(partnered)), std::string(1, '\0'),
                              FuzzPayload(PlayerDetailMsg(partner))}));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << int32_t{7}));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << uint8_t{90} << int32_t{1000} << std::string("九折")));
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << int32_t{0} << uint32_t{5}));
    seeds.push_back(FuzzMessagePart(6, plat::CMsg() << std::string("fuzz") << int32_t{0} << int32_t{1} << int32_t{2}));
    seeds.push_back(FuzzMessagePart(7, plat::CMsg() << int32_t{0} << std::string("fuzz")));
    plat::CMsg zodiac;
    zodiac << int32_t{0} << std::string("fuzz");
    // Twenty-four one-byte flags, alternating 0 and 1 and starting with 0.
    for (int i = 0; i < 24; ++i) zodiac << uint8_t(i % 2);
    zodiac << uint8_t{12} << uint32_t{4};
    seeds.push_back(FuzzMessagePart(9, zodiac));
    // The second field, 2, counts the records that follow, each a number, a text and a byte; the
    // second record's text is empty.
    seeds.push_back(FuzzMessagePart(10, plat::CMsg() << uint32_t{0} << uint32_t{2} << uint32_t{1} << std::string("永久")
                                                     << uint8_t{1} << uint32_t{3} << std::string("") << uint8_t{9}));
    seeds.push_back(FuzzMessagePart(12, plat::CMsg() << int32_t{0} << uint32_t{1} << uint8_t{1}));
    // Opens with a negative result, where most of the other answers here start with 0.
    seeds.push_back(FuzzMessagePart(13, plat::CMsg() << int32_t{-6} << uint32_t{100164}));
    seeds.push_back(FuzzMessagePart(15, plat::CMsg() << int32_t{0} << uint8_t{8} << uint8_t{1} << uint32_t{0x01020300}));
    seeds.push_back(FuzzMessagePart(19, plat::CMsg() << int32_t{0} << uint8_t{12}));
    seeds.push_back(FuzzMessagePart(20, plat::CMsg() << int32_t{0} << uint32_t{2} << uint8_t{3} << uint16_t{7} << uint8_t{9}
                                                     << uint16_t{12}));
    seeds.push_back(FuzzMessagePart(22, plat::CMsg() << int32_t{0} << uint32_t{40} << uint32_t{7}));
    // The promoter windows: a student list of two, the promoter's figures, the study points.
    seeds.push_back(FuzzMessagePart(30, plat::CMsg() << int32_t{0} << uint32_t{3} << uint32_t{2} << std::string("甲")
                                                     << std::string("一") << std::string("乙") << std::string("二")));
    seeds.push_back(FuzzMessagePart(31, plat::CMsg() << int32_t{0} << uint32_t{5} << uint32_t{7} << uint32_t{90}
                                                     << std::string("师") << uint32_t{12}));
    seeds.push_back(FuzzMessagePart(33, plat::CMsg() << int32_t{0} << uint32_t{2500}));
    // The servants page: a noble's game and list, then the shown player's detail; the codex.
    rights_game::GameInfo noble;
    noble.role = rights_game::ROLE_NOBLE;
    rights_game::ServantList list;
    // The count is a field of its own and does not follow the vector, so both are set to one
    // servant.
    list.count = 1;
    list.servants = {{"a", 0}};
    list.news = {{4, "a", "b"}, {36, "c", ""}};
    // Takes the id from the message itself, so the body must be built with its real id. The seeds
    // above use bodies without one and pass a position instead.
    auto one = [](const plat::CMsg& body) { return FuzzMessagePart(FuzzMessagePick(kProfileFuzzIds, body.GetID()), body); };
    // The three answers are joined into a single input because the order matters: the game and the
    // list reach the dialog before the detail that is built from them.
    seeds.push_back(one(rights_game::WriteGameInfo(0, noble)) + one(rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, list)) +
                    one(rights_game::WriteServantDetail(0, noble, list)));
    plat::CMsg codex(12310);
    // Twenty-three signed values cycling through -1, 0 and 1, so negative entries are covered too.
    for (int i = 0; i < 23; ++i) codex << int16_t(i % 3 - 1);
    // Message 12308 comes second in the same input, so it is handled after 12310 has been read.
    seeds.push_back(one(codex) + one(plat::CMsg(12308) << int32_t{0}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPlayerInformationRun, FuzzPlayerInformationSeeds);

}  // namespace
