// Server messages through the running client: the real start-up on the null back ends in the
// demo game folder (once per process), then each input is a few messages handed to the state
// manager's router as the network handler hands them over. A message is an id, picked from
// ServerMessageIds.h (or, for the last pick, any id), and a payload. No game frame runs between
// them: a frame draws the whole screen and would cut the rate to a few inputs a second.
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoFolder.h"
#include "DemoSession.h"
#include "DemoWorld.h"
#include "HallMsgWriter.h"
#include "HouseFixture.h"
#include "PartnerFixture.h"
#include "RoomJoinWriter.h"
#include "FuzzMessages.h"
#include "ServerMessageIds.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/core/Registry.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

constexpr size_t kServerMessageIdCount = std::size(kServerMessageIds);
constexpr int kMessagesPerInput = 4;
// The managers keep what the messages bring (players, catalogue pages, friends); a client that
// lived through millions of inputs would spend its time in ever longer lists, so it starts anew
// now and then, between inputs: a start takes seconds.
constexpr uint32_t kInputsPerClient = 4096;

void FuzzWriteDemoOnce() {
    static const bool written = [] {
        std::string error;
        if (!WriteDemoFolder(FuzzGameFolder(), &error)) throw std::runtime_error(error);
        return true;
    }();
    (void)written;
}

struct FuzzClient {
    CUserSettings settings;
    CSysRoot root;
    CVogGameMgr game;
    FuzzClient() {
        FuzzWriteDemoOnce();
        plat::SetRegistryFile(FuzzGameFolder() + "/registry.ini");
        setenv("LUMEN_VIDEO", "null", 1);
        setenv("LUMEN_AUDIO", "null", 1);
        root.CreateAll(nullptr);
        root.Startup1();
        root.Startup2();
        // Refused messages are logged; over millions of inputs the log would fill the disk.
        if (CRuntimeLog* log = CRuntimeLog::Instance()) log->MainWriter()->m_nLevel = -1;
    }
    ~FuzzClient() {
        root.Shutdown();
        root.DestroyAll();
        plat::SetRegistryFile("");
    }
};

void FuzzServerMessageRun(const uint8_t* data, size_t size) {
    FuzzKeep<FuzzClient>();
    FuzzInput in(data, size);
    for (int n = 0; n < kMessagesPerInput && !in.Empty(); ++n) {
        const size_t pick = in.Byte() % (kServerMessageIdCount + 1);
        const uint16_t id = pick < kServerMessageIdCount ? kServerMessageIds[pick] : in.U16();
        const std::string payload = n + 1 < kMessagesPerInput ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        CStateMgr::Instance()->OnNetMessage(msg);
    }
}

uint32_t FuzzDemoAnswerClock() { return 654321; }

// What the demo server says, one payload per id: a session logs in, enters a channel and is then
// asked every request it knows, twice over (some answers need what an earlier request left), each
// with bodies of zeros (empty texts, zero numbers) of every length up to the first it takes; the
// session is taken back into the channel whenever a request leaves it. Between the rounds its
// clock runs.
std::map<uint16_t, std::string> FuzzDemoAnswers() {
    CDemoWorld world(7);
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "fuzz", FuzzDemoAnswerClock, nullptr);
    std::map<uint16_t, std::string> answers;
    auto keep = [&answers](const std::vector<plat::CMsg>& out) {
        for (const plat::CMsg& msg : out) answers.emplace(msg.GetID(), FuzzPayload(msg));
        return !out.empty();
    };
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        return keep(session.Handle(request));
    };
    ask(plat::CMsg(1000) << std::string("fuzzer") << std::string("fuzz") << uint16_t{10} << uint16_t{225}
                         << uint8_t{0});
    const plat::CMsg enter = plat::CMsg(1004) << uint16_t{0} << uint16_t{0};
    for (int round = 0; round < 2; ++round) {
        for (uint16_t id : CDemoSession::RequestIds()) {
            for (size_t length = 0; length <= 48; ++length) {
                if (session.GetPhase() != CDemoSession::Phase::InChannel) ask(enter);
                plat::CMsg zeros(id);
                for (size_t n = 0; n < length; ++n) zeros << uint8_t{0};
                if (ask(zeros)) break;
            }
        }
        keep(session.Tick());
        keep(session.Due());
    }
    return answers;
}

// Bodies for the ids that the demo server's answers above do not bring and that a manager of the
// running client reads (the chat lines and the play's notices reach only screens that are not up).
void FuzzWrittenAnswers(std::map<uint16_t, std::string>& answers) {
    auto add = [&answers](uint16_t id, const plat::CMsg& body) { answers.emplace(id, FuzzPayload(body)); };
    // player manager: friends and the black list, tasks, the VIP level, the guardian
    for (uint16_t id : {2034, 2036, 2064}) add(id, plat::CMsg() << std::string("甲") << int32_t{0});
    add(2062, plat::CMsg() << int32_t{0} << std::string("乙"));
    add(12103, plat::CMsg() << uint8_t{2} << int32_t{101} << uint8_t{1} << int32_t{205} << uint8_t{0});
    add(12110, plat::CMsg() << int32_t{101});
    add(13032, plat::CMsg() << int32_t{501} << int32_t{602} << int32_t{703});
    add(13034, plat::CMsg() << uint8_t{2} << int32_t{501} << uint8_t{1} << int32_t{602} << uint8_t{2});
    for (uint16_t id : {13060, 13061}) add(id, plat::CMsg() << int32_t{501});
    add(17009, plat::CMsg() << int32_t{0} << int32_t{3});
    add(56016, plat::CMsg() << int32_t{0} << uint8_t{2});
    // room object: kick answer, values, options, the seat swap, the family flag, the intimacy list
    add(2005, CreateRoomAnswerMsg(RoomBlockFields{}, CreatorTailFields{}));
    add(3009, plat::CMsg() << uint8_t{1} << uint8_t{2});
    add(3037, plat::CMsg() << int32_t{1} << int32_t{2} << int32_t{3});
    add(3052, plat::CMsg() << int32_t{101001} << int32_t{101002} << int32_t{5});
    add(3059, plat::CMsg() << uint8_t{0} << int32_t{9});
    plat::CMsg swap;
    swap << uint8_t{0} << uint8_t{1} << uint8_t{0} << uint8_t{2};
    for (int seat = 0; seat < 2; ++seat) swap << uint8_t{1} << uint8_t{2} << int32_t{3} << int32_t{4} << int32_t{5};
    add(3056, swap);
    add(7522, plat::CMsg() << uint8_t{1});
    add(58004, plat::CMsg() << uint8_t{2} << std::string("甲") << int32_t{10} << std::string("乙") << int32_t{20});
    // love-house member data: entering with the partner and two pots, arrivals, values, styles
    plat::CMsg house(13006);
    house << int32_t{0} << uint8_t{2} << std::string("我们的家") << uint8_t{1} << uint8_t{5} << int32_t{400103}
          << int32_t{400202} << uint8_t{0} << uint8_t{1} << uint8_t{1};
    WriteHouseMember(house, HouseMemberFields{});
    house << int32_t{2};
    WritePlantEntry(house, {1, 7, 8, 900, {0, 0, 0, 0}});
    WritePlantEntry(house, {6, 9, 1, 901, {1, 0, 0, 0}});
    add(13006, house);
    plat::CMsg arrival;
    arrival << uint8_t{1};
    WriteHouseMember(arrival, HouseMemberFields{});
    add(13007, arrival);
    add(13023, plat::CMsg() << int32_t{3});
    add(13024, plat::CMsg() << uint8_t{1});
    add(13053, plat::CMsg() << int32_t{0} << uint8_t{4} << int32_t{400104} << int32_t{400203});
    add(13070, plat::CMsg() << uint8_t{2} << int32_t{400101} << int32_t{0});
    // partner team
    add(12001, TeamInfoAck(TeamInfoFields{}));
    add(12012, InviteNtf(7, "舞队", 300, "甲"));
    add(12003, plat::CMsg() << int32_t{0} << int32_t{7} << std::string("舞队") << uint16_t{300} << uint8_t{1}
                            << int32_t{900});
    for (uint16_t id : {12005, 12007, 12009, 12015, 12023, 12028}) add(id, plat::CMsg() << int32_t{0});
    add(12011, plat::CMsg() << int32_t{0} << std::string("乙"));
    add(12017, plat::CMsg() << int32_t{0} << uint16_t{1} << uint16_t{2});
    add(12019, plat::CMsg() << int32_t{0} << int32_t{30});
    // family store lists, the prize cache, monster hunting
    add(7528, plat::CMsg() << uint32_t{1} << uint32_t{7} << std::string("家族") << uint32_t{3} << uint32_t{2}
                           << std::string("宣言") << uint8_t{1} << uint8_t{0});
    for (uint16_t id : {7536, 7538})
        add(id, plat::CMsg() << int32_t{0} << uint8_t{1} << uint32_t{7} << std::string("甲") << uint8_t{1}
                             << uint32_t{2} << uint8_t{3} << uint8_t{4} << std::string("留言"));
    add(7540, plat::CMsg() << int32_t{0} << uint32_t{7} << std::string("家族") << std::string("族长") << uint16_t{3});
    add(7548, plat::CMsg() << uint32_t{0} << uint32_t{1} << std::string("甲") << uint32_t{9} << uint8_t{1}
                           << uint8_t{0});
    add(7550, plat::CMsg() << uint32_t{0} << uint32_t{1} << std::string("甲") << uint32_t{9} << uint32_t{8}
                           << uint8_t{1} << uint8_t{2} << std::string("说明") << uint8_t{0});
    add(7586, plat::CMsg() << uint32_t{1} << uint8_t{0} << uint32_t{7} << uint8_t{1} << std::string("甲")
                           << uint16_t{5} << uint8_t{1});
    add(2093, plat::CMsg() << uint8_t{1} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4});
    add(3058, plat::CMsg() << int32_t{0} << uint32_t{5});
    add(12308, plat::CMsg() << int32_t{0});
    plat::CMsg codex;
    for (int16_t monster = 0; monster < 23; ++monster) codex << int16_t(monster % 3);
    add(12310, codex);
}

FuzzSeeds FuzzServerMessageSeeds() {
    // One seed per listed id: its pick and what the demo server sends with it (an empty payload
    // where it sends none), then a few typical payloads.
    std::map<uint16_t, std::string> answers = FuzzDemoAnswers();
    FuzzWrittenAnswers(answers);
    FuzzSeeds seeds;
    for (size_t i = 0; i < kServerMessageIdCount; ++i) {
        const auto answer = answers.find(kServerMessageIds[i]);
        seeds.push_back(std::string(1, char(i)) + FuzzJoin({answer == answers.end() ? "" : answer->second, ""}));
    }
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kServerMessageIds, id), body);
    };
    plat::CMsg minutes;
    minutes << uint32_t(300);
    seeds.push_back(one(2101, minutes));
    plat::CMsg channel;
    channel << uint16_t(3) << uint16_t(7);
    seeds.push_back(one(12024, channel));
    plat::CMsg friends;
    friends << uint16_t(2) << std::string("甲") << uint8_t(1) << std::string("乙") << uint8_t(0);
    seeds.push_back(one(2032, friends));
    BabyRecordFields baby;
    baby.id = 7;
    seeds.push_back(one(11501, BabyInfoMsg(0, {baby})));
    BabyItemFields outfit;
    outfit.id = 1110001;
    seeds.push_back(one(11513, BabyItemsMsg({outfit, BabyItemFields{1120001, 3, "x"}})));
    seeds.push_back(one(13042, PlantListMsg(0, {{1, 3, 0, 500, {1, 0, 1, 0}}})));
    for (uint16_t id : {2013, 3012, 13067, 7530})
        seeds.push_back(one(id, plat::CMsg() << std::string("甲") << int32_t(3) << std::string("你好")));
    plat::CMsg speaker;
    speaker << uint8_t(10) << std::string("甲") << std::string("大家好");
    seeds.push_back(one(2053, speaker));
    // The horn counts of a price answer past the range of the record's counters, and the own
    // horn line that lowers them.
    plat::CMsg prices;
    prices << int32_t(0) << uint8_t(1) << int32_t(100) << uint32_t(5) << uint32_t(0x80000000u) << uint32_t(8)
           << uint32_t(0xFFFFFFFFu);
    for (int pen = 0; pen < 4; ++pen) prices << uint32_t(3) << uint32_t(0x80000000u);
    seeds.push_back(one(2154, prices));
    plat::CMsg horn;
    horn << int32_t(0) << std::string("甲") << int32_t(3) << int32_t(100070) << std::string("b/爱ad") << uint8_t(0);
    seeds.push_back(one(2046, horn));
    plat::CMsg marquee;
    marquee << uint8_t(1) << std::string("看 http://a.example/x 吧");
    seeds.push_back(one(2016, marquee));
    plat::CMsg banner;
    banner << int32_t(0) << int32_t(4) << std::string("甲") << std::string("乙") << std::string("你好");
    seeds.push_back(one(2055, banner));
    plat::CMsg card;
    card << int32_t(0) << std::string("甲") << std::string("乙") << uint8_t(1) << uint8_t(2) << std::string("祝福");
    seeds.push_back(one(2134, card));
    return seeds;
}

void FuzzServerMessageSetup() { FuzzKeep<FuzzClient>(); }

void FuzzServerMessageBetween() {
    static uint32_t inputs = 0;
    if (++inputs % kInputsPerClient == 0) {
        FuzzEndKept();
        FuzzKeep<FuzzClient>();
    }
}

LUMEN_FUZZ_TARGET(FuzzServerMessageRun, FuzzServerMessageSeeds, FuzzServerMessageSetup, FuzzServerMessageBetween);

}  // namespace
