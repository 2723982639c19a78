// Server messages read by the social screens' shared replies (player lists, friends and
// blacklist, couples and rings, pets, promoters, invitations and the bag, the servant game, the
// hall notice and the bag answer), after
// the player manager has read them as the router hands them over.
#include <cstring>
#include <iterator>

#include "FuzzMessages.h"
#include "LayoutFixture.h"
#include "SocialLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"
#include "state/social/SocialReplies.h"
#include "store/FamilyShopData.h"
#include "data/PartnerMgr.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

namespace {

// The table has 33 ids, and one pick byte chooses both the id and the host's form. Changing the
// number of entries shifts both for stored inputs.
const uint16_t kSocialFuzzIds[] = {2011, 2026, 2027, 2028, 2032, 2060, 7550, 2034, 2036, 2062, 2064,
                                   6501, 6505, 6507, 6511, 11013, 11019, 11025, 4503, 4504, 4507, 4513,
                                   4514, 4517, 4528, 2058, 7018, 63402, 63406, 63408, 63410, 2118, 7001};

class SocialFuzzHost : public ISocialHost {
public:
    // Reads the public field at each call, so the run can switch the form between messages without
    // building the replies anew.
    SocialForm Form() const override { return form; }
    int SelectedListTab() const override { return kSocialAllUsers; }
    SocialForm form = SocialForm::Hall;
};

std::vector<std::pair<std::string, std::string>> SocialFuzzLayouts() {
    // The file name has to equal the one the screen's constructor passes to CreateDialogScreen.
    // The pop menus' layouts are added because the run also opens the player list menu.
    std::vector<std::pair<std::string, std::string>> layouts = {
        {"Social\\Lists.xml", ScreenXml(SocialListsWindow(400, 150, true) + SocialPanelWindow(620, 20))}};
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

// The order of the members counts: replies is built from host, so host comes first, and the UI
// with its layouts exists before the stores and outlives them. The whole screen is kept from one
// input to the next.
struct SocialFuzzScreen {
    UiSession ui{SocialFuzzLayouts()};
    CPlayerMgr players;
    CFamilyShopData family;
    CPartnerMgr partners;
    CUserSettings settings;
    SocialFuzzHost host;
    CSocialReplies replies{host};
    SocialFuzzScreen() {
        SelectPack("Datas\\UI.bin");
        ui.Mgr().CreateDialogScreen("Social\\Lists.xml", false);
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        players.AddPlayer(own, true, true);
        family.m_byMembersMore = 0;
    }
};

// Reads its messages by hand instead of through FuzzEachMessage, because the pick byte carries the
// form as well as the id.
void FuzzSocialRepliesRun(const uint8_t* data, size_t size) {
    SocialFuzzScreen& screen = FuzzKeep<SocialFuzzScreen>();
    FuzzInput in(data, size);
    // At most six messages per input. The first five carry a length, and the sixth takes all that
    // is left.
    for (int n = 0; n < 6 && !in.Empty(); ++n) {
        const uint8_t pick = in.Byte();
        const uint16_t id = kSocialFuzzIds[pick % std::size(kSocialFuzzIds)];
        // The quotient of the pick gives the form and the remainder the id. For a pick of 40, 40 %
        // 33 = 7 is the eighth id, 2034, and 40 / 33 = 1 is the form's value. Picks from 99 on
        // start again at form 0.
        screen.host.form = static_cast<SocialForm>((pick / std::size(kSocialFuzzIds)) % 3);
        const std::string payload = n < 5 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        screen.players.OnMessage(msg);
        // The player manager has moved the read position, so the message is rewound for the
        // readers after it. Clear leaves the payload in place.
        msg.Clear();
        screen.family.OnMessage(msg);
        screen.replies.OnMessage(msg);
        // Opens the menu after the third message, on whatever the lists hold by then, which may be
        // nothing. Inputs with fewer than three messages don't get here.
        if (n == 2) screen.replies.menu.OnPlayerListMenu(0);
    }
    // One step for the whole input, after its last message and before the players are cleared, so
    // it still sees the lists the messages built.
    screen.replies.Step();
    // Keep the lists from growing across inputs.
    screen.players.Clear();
    // Clearing takes the own player away too, so the constructor's record is added again and the
    // next input starts with one. The other stores and the replies are not reset and carry their
    // state over.
    CPlayerInfo own;
    own.Clear();
    std::strcpy(own.name, "Me");
    screen.players.AddPlayer(own, true, true);
}

FuzzSeeds FuzzSocialRepliesSeeds() {
    // The picks made here are plain indices below 33, so every seed runs with form value 0; the
    // other forms are reached only when the pick byte is changed.
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kSocialFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    plat::CMsg list;
    list << int32_t(1) << uint8_t(0) << std::string("Ann") << uint16_t(197) << uint8_t(0) << uint8_t(0) << uint8_t(255)
         << int32_t(200001) << uint8_t(1) << uint8_t(0) << int32_t(0) << int32_t(60);
    seeds.push_back(one(2011, list));
    seeds.push_back(one(2026, plat::CMsg() << std::string("Bob") << uint16_t(193) << uint8_t(1) << uint8_t(0)
                                           << uint32_t(0) << uint32_t(1300) << uint8_t(0) << uint8_t(1) << uint32_t(0)));
    seeds.push_back(one(2032, plat::CMsg() << int32_t(0) << int32_t(1) << std::string("Ann") << uint8_t(0) << uint8_t(0)
                                           << int32_t(500)));
    seeds.push_back(one(2062, plat::CMsg() << int32_t(0) << std::string("Ann")));
    seeds.push_back(one(6501, plat::CMsg() << uint8_t(1) << int32_t(1) << std::string("Ann") << uint8_t(3)
                                           << std::string("vow")));
    seeds.push_back(one(11013, plat::CMsg() << int32_t(0) << int32_t(1) << int32_t(2) << uint32_t(5) << uint32_t(6)
                                            << int32_t(150)));
    plat::CMsg bag;
    bag << int32_t(1) << uint8_t(0) << int32_t(1) << uint16_t(4) << uint32_t(100000) << uint16_t(3) << uint8_t(0)
        << std::string() << uint8_t(0) << std::string() << uint16_t(0) << uint8_t(1);
    seeds.push_back(one(7018, bag));
    plat::CMsg marked;
    // The third field counts the entries that follow: 1 in the bag above, 2 here. It has to agree
    // with the number of items the loop writes.
    marked << int32_t(1) << uint8_t(0) << int32_t(2);
    for (uint32_t item : {100930u, 100977u})
        marked << uint16_t(48) << item << uint16_t(1) << uint8_t(0) << std::string() << uint8_t(0) << std::string()
               << uint16_t(0) << uint8_t(1);
    seeds.push_back(one(7018, marked));
    seeds.push_back(one(2118, plat::CMsg() << uint8_t(1) << std::string("notice") << std::string("second")));
    seeds.push_back(one(7001, plat::CMsg() << uint32_t(1) << uint8_t(1) << int16_t(-1) << uint32_t(9) << uint16_t(1)
                                           << uint8_t(0) << std::string("x") << uint8_t(0) << std::string()
                                           << uint16_t(0) << uint8_t(0) << uint8_t(1)));
    seeds.push_back(one(63406, plat::CMsg() << int32_t(0) << int32_t(1) << int32_t(0) << int32_t(0)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzSocialRepliesRun, FuzzSocialRepliesSeeds);

}  // namespace
