// The waiting room entered with its screen and its characters on real bodies, clicked where the
// player sees them: the demo bodies, motions and pets, the scene and the cameras, the room's
// screen, its menus and the pair-motion dialog, and the screen points on a character's body or pet
// at which a click lands on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlBase.h"
#include "ActorFixture.h"
#include "AvatarFixture.h"
#include "DemoDress.h"
#include "PlayerHand.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "SocialLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "house/HouseResidentClicks.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/room/StateRoom.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

inline std::vector<FixtureEntry> RoomClickBodyFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles()})
        for (const auto& [name, bytes] : files)
            // The session's pack has the login's shop skeletons already.
            if (name.find("shop000") == std::string::npos) entries.push_back({name, bytes});
    return entries;
}

// The room's screen, the pet's menu, the player menu and the pair-motion dialog it opens.
inline std::vector<std::pair<std::string, std::string>> RoomClickLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {RoomScreenLayout(), RoomPopMenuLayout(),
                                                                RoomInterMotionLayout()};
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

inline std::vector<std::pair<std::string, std::string>> WithLayouts(std::vector<std::pair<std::string, std::string>> layouts,
                                                                    const std::vector<std::pair<std::string, std::string>>& more) {
    layouts.insert(layouts.end(), more.begin(), more.end());
    return layouts;
}

// The own player `ownName` alone in the room, on the default outfit, until the test seats others
// (SeatGuest) and enters (EnterRoom).
class RoomBodyClicksTest : public RoomSessionTest<CStateRoom> {
protected:
    // `moreLayouts` join the room's (the seats' bubble pictures for a test that types over a head).
    explicit RoomBodyClicksTest(const char* ownName, const std::vector<std::pair<std::string, std::string>>& moreLayouts = {})
        : RoomSessionTest(WithLayouts(RoomClickLayouts(), moreLayouts), nullptr, UseRoomStateFactory, RoomClickBodyFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        own = SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), ownName);
        own->FillDefaultParts();
        Room().inRoom = 1;
    }
    ~RoomBodyClicksTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }
    CPlayerInfo* SeatGuest(const char* name, uint8_t place, uint8_t gender = 1) {
        CPlayerInfo* guest = AddGuest(name, gender);
        guest->FillDefaultParts();
        Room().seatPlayers[place] = guest;
        Room().seatStates[place] = 1;
        return guest;
    }

    // A point of the screen near where the scene point shows at which `hits` holds and no control
    // of the screen stops the press, searched on a grid after the frame's scene update: the one
    // nearest that spot.
    template <class Hits>
    bool PointNear(const plat::D3DXVECTOR3& at, Hits hits, int* x, int* y) {
        ui.Frame();
        if (g_pSceneMgr) g_pSceneMgr->Update();
        int cx = 0, cy = 0;
        if (!ResidentScreenOf(at, &cx, &cy)) return false;
        // Only where no control of the screen takes the press first.
        return NearestScreenPoint(
            cx, cy, 150, 3, [&](int px, int py) { return hits(px, py) && hand::ControlAt(px, py).empty(); }, x, y);
    }
    // A point on the character's body, clear of its pet.
    bool BodyPoint(CAvatarActor& actor, int* x, int* y) {
        CAvatar* body = actor.GetAvatar();
        CAvatar* pet = actor.GetPetAvatar();
        return PointNear(actor.position, [&](int px, int py) { return body->HitTest(px, py) && !(pet && pet->HitTest(px, py)); },
                         x, y) ||
               (ADD_FAILURE() << "no point shows only " << actor.name << "'s body", false);
    }
    // A point on the pet; `alsoBody`: where the character's body is too, else clear of it.
    bool PetPoint(CAvatarActor& actor, bool alsoBody, int* x, int* y) {
        CAvatar* body = actor.GetAvatar();
        CAvatar* pet = actor.GetPetAvatar();
        if (!pet) {
            ADD_FAILURE() << actor.name << " has no pet drawn";
            return false;
        }
        return PointNear(actor.petPosition, [&](int px, int py) { return pet->HitTest(px, py) && body->HitTest(px, py) == alsoBody; },
                         x, y) ||
               (ADD_FAILURE() << "no point shows " << actor.name << "'s pet" << (alsoBody ? " over its body" : " alone"), false);
    }
    // The player's right click on the body of the character on `place`, then the frame in which
    // the room opens that player's menu.
    bool RightClickBody(int place) {
        CAvatarActor* actor = State() ? State()->GetPlaceActor(place) : nullptr;
        if (!actor) {
            ADD_FAILURE() << "nobody stands on place " << place;
            return false;
        }
        int x = 0, y = 0;
        if (!BodyPoint(*actor, &x, &y) || !ui.RightClickAt(x, y)) return false;
        ui.Frame();
        return true;
    }
    bool MenuShown(const char* name) {
        Ctl2D::CCtlBase* menu = ui.Mgr().FindControl(name);
        return menu && menu->IsShown();
    }

    LoginResources resources;  // the characters' skeletons load through it
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
    CPlayerInfo* own = nullptr;
};
