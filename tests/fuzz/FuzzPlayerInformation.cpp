// Server answers read by the profile dialog (player details, photo card, bag terms, purchase,
// social replies, zodiac data), handed over as its owning screens hand them: an id picked from the
// dialog's own and a payload. The reader of the detail answer runs on its own too.
#include <iterator>
#include <string>

#include "FuzzTarget.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/net/Msg.h"

namespace {

const uint16_t kProfileFuzzIds[] = {2038, 2170, 5024, 5021, 2034, 2036, 2051, 2062, 2064, 56001};

struct ProfileFuzzScreen {
    UiSession ui{PlayerInfoLayouts()};
    CPlayerMgr players;
    CPlayerInformationDlg* dialog = nullptr;
    ProfileFuzzScreen() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "fuzz");
        players.AddPlayer(own, true, true);
        dialog = new CPlayerInformationDlg("fuzz", 1);
        dialog->Process();
    }
    ~ProfileFuzzScreen() { delete dialog; }
};

void FuzzPlayerInformationRun(const uint8_t* data, size_t size) {
    ProfileFuzzScreen& screen = FuzzKeep<ProfileFuzzScreen>();
    FuzzInput in(data, size);
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const uint16_t id = kProfileFuzzIds[in.Byte() % std::size(kProfileFuzzIds)];
        const std::string payload = n < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        if (id == 2038) {
            // The reader alone, as shown player and as partner.
            for (bool partner : {false, true}) {
                CPlayerInfo record;
                PlayerDetailExtra extra;
                CPetInfo pets[16];
                msg.Clear();
                ReadPlayerDetailBody(msg, record, extra, pets, partner, "fuzz", {});
                record.ReleasePets();
            }
            msg.Clear();
        }
        screen.dialog->OnMessage(msg);
    }
}

FuzzSeeds FuzzPlayerInformationSeeds() {
    auto one = [](uint8_t pick, plat::CMsg body) {
        body.Clear();
        return FuzzJoin({std::string(1, static_cast<char>(pick)),
                         std::string(reinterpret_cast<const char*>(body.GetPayload()), body.GetPayloadSize())});
    };
    FuzzSeeds seeds;
    PlayerDetailFields own;
    own.name = "fuzz";
    own.family = "团";
    own.worn = {101001};
    own.pets = {PlayerDetailPet{}};
    own.babyId = 3;
    own.slots = {{5, 1}};
    seeds.push_back(one(0, PlayerDetailMsg(own)));
    PlayerDetailFields partnered = own;
    partnered.partner = "伴";
    partnered.personal = false;
    partnered.infoPublic = 0;
    PlayerDetailFields partner;
    partner.name = "伴";
    partner.tail = false;
    seeds.push_back(FuzzJoin({std::string(1, '\0'), [&] {
                                  plat::CMsg m = PlayerDetailMsg(partnered);
                                  return std::string(reinterpret_cast<const char*>(m.GetPayload()), m.GetPayloadSize());
                              }(),
                              std::string(1, '\0'), [&] {
                                  plat::CMsg m = PlayerDetailMsg(partner);
                                  return std::string(reinterpret_cast<const char*>(m.GetPayload()), m.GetPayloadSize());
                              }()}));
    seeds.push_back(one(1, plat::CMsg() << int32_t{7}));
    seeds.push_back(one(2, plat::CMsg() << uint8_t{90} << int32_t{1000} << std::string("九折")));
    seeds.push_back(one(3, plat::CMsg() << int32_t{0} << uint32_t{5}));
    seeds.push_back(one(6, plat::CMsg() << std::string("fuzz") << int32_t{0} << int32_t{1} << int32_t{2}));
    seeds.push_back(one(7, plat::CMsg() << int32_t{0} << std::string("fuzz")));
    plat::CMsg zodiac;
    zodiac << int32_t{0} << std::string("fuzz");
    for (int i = 0; i < 24; ++i) zodiac << uint8_t(i % 2);
    zodiac << uint8_t{12} << uint32_t{4};
    seeds.push_back(one(9, zodiac));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPlayerInformationRun, FuzzPlayerInformationSeeds);

}  // namespace
