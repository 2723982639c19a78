// Server messages through the running client: the real start-up on the null back ends in the
// demo game folder (once per process), then each input is a few messages handed to the state
// manager's router as the network handler hands them over. A message is an id, picked from
// ServerMessageIds.h (or, for the last pick, any id), and a payload. No game frame runs between
// them: a frame draws the whole screen and would cut the rate to a few inputs a second.
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "DemoFolder.h"
#include "HallMsgWriter.h"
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
// now and then.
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
    static uint32_t inputs = 0;
    if (++inputs % kInputsPerClient == 0) FuzzEndKept();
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

size_t FuzzServerMessagePick(uint16_t id) {
    for (size_t i = 0; i < kServerMessageIdCount; ++i)
        if (kServerMessageIds[i] == id) return i;
    return kServerMessageIdCount;
}

FuzzSeeds FuzzServerMessageSeeds() {
    // One seed per listed id: its pick and an empty payload, then a few typical payloads.
    FuzzSeeds seeds;
    for (size_t i = 0; i < kServerMessageIdCount; ++i) seeds.push_back(std::string(1, char(i)) + FuzzU16(0));
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzServerMessagePick(id), body);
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

LUMEN_FUZZ_TARGET(FuzzServerMessageRun, FuzzServerMessageSeeds, FuzzServerMessageSetup);

}  // namespace
