// Server answers read by the servant game panel: an id picked from its own and a payload, handed
// to one open panel in turn, with its countdowns stepped between them.
#include <iterator>
#include <string>

#include "DialogLayouts.h"
#include "FuzzMessages.h"
#include "UiSession.h"
#include "dialog/rights/RightsGameDlg.h"
#include "platform/net/Msg.h"

namespace {


// Plays server answers into one servant game panel whose time is a plain counter, so countdowns
// move only as far as the run function lets them. After each message the counter goes forward and
// the panel updates. Seeds take their ids from the finished messages and look them up in this
// table; some join two messages, so that a second answer meets what the first one left.
const uint16_t kRightsFuzzIds[] = {rights_game::MSG_INFO_ACK,     rights_game::MSG_LIST_ACK,       rights_game::MSG_CHARM_BUY_ACK, rights_game::MSG_RESCUE_BUY_ACK,
                                   rights_game::MSG_SLOT_ACK,     rights_game::MSG_ACT_ACK,        rights_game::MSG_RELEASE_ACK,   rights_game::MSG_CURSE_ACK,
                                   rights_game::MSG_NEWS_ACK,     rights_game::MSG_RESCUE2_ACK,    rights_game::MSG_EVENT_NTF,     rights_game::MSG_FRIEND_EVENT_NTF,
                                   rights_game::MSG_FREE_ACK,     rights_game::MSG_ESCAPE_NTF,     rights_game::MSG_VALUE_NTF,     rights_game::MSG_VOUCHER_ACK,
                                   rights_game::MSG_BUY_ACK,      rights_game::MSG_SHOWN_DETAIL_ACK};

// The clock callback captures this object's address and reads its counter, so the object must stay
// where it was built for as long as the dialog lives. The callback is set before Create, so the
// counter is already the dialog's time source while it is being created.
struct RightsFuzzScreen {
    UiSession ui{GlobalDialogLayouts()};
    int64_t clock = 0;
    CRightsGameDlg* dialog = nullptr;
    RightsFuzzScreen() {
        dialog = new CRightsGameDlg();
        dialog->SetClock([this] { return clock; });
        dialog->Create();
    }
    ~RightsFuzzScreen() { delete dialog; }
};

void FuzzRightsGameRun(const uint8_t* data, size_t size) {
    RightsFuzzScreen& screen = FuzzKeep<RightsFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRightsFuzzIds, [&](plat::CMsg& msg) {
        screen.dialog->OnMessage(msg);
        // The counter is never put back, so time runs on across inputs: after four messages it
        // stands 12 higher.
        screen.clock += 3;
        screen.dialog->Update();
    }, 6);
}

FuzzSeeds FuzzRightsGameSeeds() {
    // The pick byte, then the payload as a length-prefixed part.
    auto one = [](const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kRightsFuzzIds, body.GetID()), body);
    };
    rights_game::GameInfo noble;
    noble.role = rights_game::ROLE_NOBLE;
    rights_game::GameInfo servant;
    servant.role = rights_game::ROLE_SERVANT;
    rights_game::ServantList list;
    // The count is written by hand and agrees with the two servants below; change both together.
    list.count = 2;
    list.servants = {{"a", 0}, {"b", 5}};
    list.noble = "n";
    list.escape = 152420;
    list.shield = 250;
    // One entry names two people, the other leaves the second name empty.
    list.news = {{4, "a", "b"}, {21, "c", ""}};
    rights_game::FriendData friends;
    friends.friends = {{"f", "n"}};
    friends.news = {{9, "a", "b"}, {12, "c", ""}};
    FuzzSeeds seeds;
    // The info comes first and the list is written for the same role, so the panel gets the
    // noble's role before the noble's list. The next seed does the same for the servant.
    seeds.push_back(one(rights_game::WriteGameInfo(0, noble)) + one(rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, list)));
    seeds.push_back(one(rights_game::WriteGameInfo(0, servant)) + one(rights_game::WriteServantList(0, rights_game::ROLE_SERVANT, list)));
    seeds.push_back(one(rights_game::WriteFriendData(0, friends)));
    seeds.push_back(one(rights_game::WriteOwnEvent(0, rights_game::NewsEntry{4, "a", "b"})));
    seeds.push_back(one(rights_game::WriteFriendEvent(0, rights_game::NewsEntry{9, "a", "b"})));
    // The name is appended behind the result that WriteResult has already put in the message.
    seeds.push_back(one(rights_game::WriteResult(rights_game::MSG_ESCAPE_NTF, 0) << std::string("a")));
    seeds.push_back(one(rights_game::WriteResult(rights_game::MSG_BUY_ACK, 0) << uint32_t{0} << uint32_t{101246}));
    seeds.push_back(one(rights_game::WriteServantDetail(0, noble, list)) + one(rights_game::WriteServantDetail(0, servant, list)));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRightsGameRun, FuzzRightsGameSeeds);

}  // namespace
