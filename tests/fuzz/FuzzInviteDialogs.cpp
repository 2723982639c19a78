// Server answers read by the room's invitation dialog (2011, 2032, 2119), the hall's cohabitation
// invitation (2011, 2032) and the wings dialog (7022-7034), handed to all three open dialogs as
// their owning screens hand them over.
#include "FuzzMessages.h"
#include "RoomInviteLayouts.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/invite/CohabitDlgs.h"
#include "dialog/invite/InviteDlg.h"
#include "dialog/room/ChibangDlg.h"
#include "platform/net/Msg.h"
#include "system/NameList.h"

namespace {

// Gives each answer to the invitation, cohabitation and wings dialogs, which stay open together,
// so each of them also meets ids meant for the others. The wings dialog is updated after each
// message, so what an answer leaves behind is used before the next one comes. The seeds hold one
// answer each and find their place in this list by id, so the list can be reordered without
// changing them.
const uint16_t kInviteFuzzIds[] = {2011, 2032, 2119, 7022, 7024, 7026, 7028, 7030, 7032, 7034};

// Players, names and the session are declared ahead of the dialogs, so they are built first. The
// destructor deletes the dialogs in reverse order before those members go.
struct InviteFuzzScreen {
    CPlayerMgr players;
    CNameList names;
    UiSession ui{RoomInviteLayouts()};
    CInviteDlg* invite = new CInviteDlg();
    CCohabitInvitDlg* cohabit = new CCohabitInvitDlg();
    CChibangDlg* wings = new CChibangDlg();
    InviteFuzzScreen() {
        // The first 2011 seed and the 2032 seed carry this same name, so they meet a name that is
        // in the list.
        names.m_names = {"阿光"};
        invite->Create();
        cohabit->Create();
        wings->Create();
    }
    ~InviteFuzzScreen() {
        delete wings;
        delete cohabit;
        delete invite;
    }
};

void FuzzInviteDialogsRun(const uint8_t* data, size_t size) {
    InviteFuzzScreen& screen = FuzzKeep<InviteFuzzScreen>();
    FuzzInput in(data, size);
    FuzzEachMessage(in, kInviteFuzzIds, [&](plat::CMsg& msg) {
        screen.invite->OnMessage(msg);
        // Takes the message back to its start, since the dialog before may have read part of it.
        msg.Clear();
        screen.cohabit->OnMessage(msg);
        msg.Clear();
        screen.wings->OnMessage(msg);
        screen.wings->Update();
    });
}

FuzzSeeds FuzzInviteDialogsSeeds() {
    // Turns an id into its pick byte, so a seed can name the message itself and not its place.
    auto one = [](uint16_t id, const plat::CMsg& body) {
        return FuzzMessagePart(FuzzMessagePick(kInviteFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(2011, plat::CMsg() << int32_t{1} << uint8_t{0} << std::string("阿光") << uint16_t{196}
                                           << uint8_t{1} << uint8_t{0} << uint8_t{255} << uint32_t{0} << uint8_t{0}
                                           << uint8_t{0} << uint32_t{0} << int32_t{5}));
    // The same message with the largest int32 in front, ending after its second field.
    seeds.push_back(one(2011, plat::CMsg() << int32_t{0x7FFFFFFF} << uint8_t{1}));
    seeds.push_back(one(2032, plat::CMsg() << int32_t{0} << uint32_t{1} << std::string("阿光") << uint8_t{1}
                                           << uint8_t{0} << uint32_t{3}));
    // A negative number, where the other seeds start with zero or more.
    seeds.push_back(one(2119, plat::CMsg() << int32_t{-2}));
    // The leading 8 is followed by eight numbers, 1 to 8.
    seeds.push_back(one(7032, plat::CMsg() << uint32_t{8} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{4}
                                           << uint32_t{5} << uint32_t{6} << uint32_t{7} << uint32_t{8}));
    seeds.push_back(one(7022, plat::CMsg() << uint32_t{7293} << uint32_t{4} << uint32_t{3665}));
    seeds.push_back(one(7034, plat::CMsg() << uint32_t{1} << uint32_t{2} << uint32_t{1}));
    seeds.push_back(one(7030, plat::CMsg() << uint32_t{0} << uint32_t{1} << uint32_t{2}));
    // Uses 7293 again, the number that leads the 7022 seed.
    seeds.push_back(one(7028, plat::CMsg() << int32_t{0} << uint32_t{7293}));
    seeds.push_back(one(7024, plat::CMsg() << int32_t{4}));
    return seeds;
}

}  // namespace

LUMEN_FUZZ_TARGET(FuzzInviteDialogsRun, FuzzInviteDialogsSeeds);
