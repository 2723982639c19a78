// The demo server's reading of client requests: a few messages through one session, each an id
// picked from the requests the session knows (or, for the last pick, any id) and a body. The
// first byte may log in and enter a channel first, so that the later phases' requests are read.
#include <string>
#include <vector>

#include "DemoKeyRoom.h"
#include "DemoLoveHouse.h"
#include "DemoSession.h"
#include "DemoWorld.h"
#include "FuzzMessages.h"
#include "platform/net/Msg.h"

namespace {

constexpr int kDemoSessionRequests = 6;
constexpr const char* kDemoSessionPassword = "fuzz";

struct FuzzDemoServer {
    CDemoWorld world{7};
    CDemoAccounts accounts;
    std::vector<uint16_t> ids = CDemoSession::RequestIds();
};

uint32_t FuzzDemoSessionClock() { return 123456; }

void FuzzDemoSessionRun(const uint8_t* data, size_t size) {
    FuzzDemoServer& server = FuzzKeep<FuzzDemoServer>();
    CDemoSession session(1, server.world, server.accounts, kDemoSessionPassword, FuzzDemoSessionClock, nullptr);
    FuzzInput in(data, size);
    if (in.Byte() & 1) {
        plat::CMsg login(1000);
        login << std::string("fuzzer") << std::string(kDemoSessionPassword) << uint16_t{10} << uint16_t{225} << uint8_t{0};
        login.Clear();
        session.Handle(login);
        plat::CMsg enter(1004);
        enter << uint16_t{0} << uint16_t{0};
        enter.Clear();
        session.Handle(enter);
    }
    for (int n = 0; n < kDemoSessionRequests && !in.Empty(); ++n) {
        const size_t pick = in.Byte() % (server.ids.size() + 1);
        const uint16_t id = pick < server.ids.size() ? server.ids[pick] : in.U16();
        const std::string body = n + 1 < kDemoSessionRequests ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(body.data(), body.size());
        msg.Clear();
        session.Handle(msg);
    }
}

FuzzSeeds FuzzDemoSessionSeeds() {
    const std::vector<uint16_t> ids = CDemoSession::RequestIds();
    const auto pick = [&](uint16_t id) {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) return std::string(1, char(i));
        return std::string(1, char(ids.size()));
    };
    plat::CMsg login;
    login << std::string("alice") << std::string(kDemoSessionPassword) << uint16_t{10} << uint16_t{226} << uint8_t{0};
    plat::CMsg settings;
    settings << uint32_t(3) << uint8_t(1) << uint8_t(2) << uint8_t(3);
    FuzzSeeds seeds;
    seeds.push_back(std::string(1, '\0') + pick(1000) + FuzzJoin({FuzzPayload(login), ""}));
    seeds.push_back(std::string(1, '\1') + pick(2000) + FuzzU16(0) + pick(7017) + FuzzU16(0) + pick(2039) +
                    FuzzJoin({FuzzPayload(settings), ""}));
    for (uint16_t id : ids) seeds.push_back(std::string(1, '\1') + pick(id));
    // The dialogs' requests with their fields: flowers, a smash, a garden care.
    plat::CMsg flowers;
    flowers << int32_t{1012} << std::string("舞者") << int32_t{300};
    plat::CMsg smash;
    smash << int32_t{4};
    plat::CMsg care;
    care << uint8_t{1} << uint8_t{1} << uint8_t{1} << uint8_t{0} << std::string("alice") << uint8_t{0} << uint8_t{0};
    seeds.push_back(std::string(1, '\1') + pick(61004) + FuzzJoin({FuzzPayload(flowers), ""}));
    seeds.push_back(std::string(1, '\1') + pick(63211) + FuzzU16(0) + pick(63211) + FuzzJoin({FuzzPayload(smash), ""}));
    seeds.push_back(std::string(1, '\1') + pick(13043) + FuzzJoin({FuzzPayload(care), ""}));
    // Into the love house, then a seed into its empty pot.
    plat::CMsg house;
    house << DEMO_LOVE_HOUSE_ROOM << std::string() << uint8_t{0};
    plat::CMsg plant;
    plant << uint8_t{255} << uint8_t{3} << uint8_t{1} << uint8_t{0};
    seeds.push_back(std::string(1, '\1') + pick(3002) + FuzzJoin({FuzzPayload(house), ""}) + pick(13039) +
                    FuzzJoin({FuzzPayload(plant), ""}));
    // Into the key room, its screen loaded (the key mode's notice), its start (no fields) and a
    // block of reversed notes.
    plat::CMsg keyRoom;
    keyRoom << DEMO_KEY_ROOM << std::string() << uint8_t{0};
    plat::CMsg reversed;
    for (uint16_t i = 0; i < 60; ++i) reversed << uint16_t(i * 7);
    seeds.push_back(std::string(1, '\1') + pick(3002) + FuzzJoin({FuzzPayload(keyRoom), ""}) + pick(3063) +
                    FuzzJoin({"", ""}) + pick(4010) + FuzzJoin({"", ""}) + pick(4023) +
                    FuzzJoin({FuzzPayload(reversed), ""}));
    // A first avatar: tone, shape and four clothes.
    plat::CMsg avatar;
    avatar << uint8_t{2} << uint8_t{0} << int32_t{900002} << int32_t{900003} << int32_t{900004} << int32_t{900006};
    seeds.push_back(std::string(1, '\1') + pick(1015) + FuzzJoin({FuzzPayload(avatar), ""}));
    // A tutorial pass of lesson 0.
    plat::CMsg pass;
    pass << uint8_t{1};
    seeds.push_back(std::string(1, '\1') + pick(1011) + FuzzU16(0) + pick(1013) + FuzzJoin({FuzzPayload(pass), ""}));
    return seeds;
}

void FuzzDemoSessionSetup() { FuzzKeep<FuzzDemoServer>(); }

LUMEN_FUZZ_TARGET(FuzzDemoSessionRun, FuzzDemoSessionSeeds, FuzzDemoSessionSetup);

}  // namespace
