/*
 * Maps a numeric state id to a screen object through one constant table. Both lookups scan the
 * rows from the top and stop at the first with the id, so a repeated id would hide the later row.
 * CreateStateById runs the row's maker and returns a new screen, while IsStateBuilt only looks at
 * whether the maker is set and constructs nothing. An id without a row gives null or false and no
 * log entry.
 */
#include "state/StateIds.h"

#include <string>

#include "state/StateBase.h"
#include "state/agency/StateDodozStar.h"
#include "state/hall/StateCommunityHall.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/StateMyHouse.h"
#include "state/login/StateLobbySel.h"
#include "state/play/StateGameplay.h"
#include "state/login/StateLogin.h"
#include "state/replay/StateReplay.h"
#include "state/dev/StateAvatarViewer.h"
#include "state/room/StateRoom.h"
#include "state/shop/StateShop.h"
#include "state/lobby/StateLobby.h"
#include "state/lobby/StateMatchLobby.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/match/StateGameplayMatch.h"
#include "state/match/StateGameplayMatchStage.h"
#include "state/qk/StateGamePlayQK.h"
#include "state/qk/StateReplayQK.h"
#include "state/dev/StateDebugMenu.h"
#include "state/dev/StateSceneViewer.h"
#include "state/family/StateFamilyCenter.h"
#include "state/family/StateFamilyRoom.h"
#include "state/family/StateFamilyShop.h"
#include "state/teach/StateNote.h"
#include "state/teach/StateTeaching.h"
#include "state/web/StateWeb.h"
#include "system/RuntimeLog.h"

namespace {

// Each screen's class fills its row with a maker when it is built, for example
// {1, "CStateLogin", "login", &MakeState<CStateLogin>}.
template <class State>
[[maybe_unused]] IState* MakeState() {
    // Nothing here keeps the pointer: whoever receives the screen must delete it. State needs a
    // default constructor and must derive from IState.
    return new State();
}

// Ids are explicit, not row positions: 6 stands in the fifth row because 5 has none. Two ids may
// share a class, as 14 and 20 both make a CStateShop. The vector is filled during static
// initialisation, so initialisers of globals in other source files must not rely on it.
const std::vector<StateIdEntry> kStateIds = {
    {1, "CStateLogin", "login", &MakeState<CStateLogin>},
    {2, "CStateLobbySel", "server and channel selection", &MakeState<CStateLobbySel>},
    {3, "CStateLobby", "lobby", &MakeState<CStateLobby>},
    {4, "CStateMatchLobby", "contest lobby", &MakeState<CStateMatchLobby>},
    {6, "CStateRoom", "waiting room", &MakeState<CStateRoom>},
    {7, "CStateMatchRoom", "contest waiting room", &MakeState<CStateMatchRoom>},
    {8, "CStateMatchRoom_Stage", "contest waiting room, stage variant", &MakeState<CStateMatchRoom_Stage>},
    {9, "CStateTeaching", "tutorial", &MakeState<CStateTeaching>},
    {10, "CStateGameplay", "dance play", &MakeState<CStateGameplay>},
    {11, "CStateGameplayMatch", "contest play", &MakeState<CStateGameplayMatch>},
    {12, "CStateGameplayMatch_Stage", "contest play, stage variant", &MakeState<CStateGameplayMatch_Stage>},
    {13, "CStateGamePlay_QK", "arrow-sequence play", &MakeState<CStateGamePlay_QK>},
    {14, "CStateShop", "item mall", &MakeState<CStateShop>},
    {15, "CStateMyHouse", "own house", &MakeState<CStateMyHouse>},
    {16, "CStateCommunityHall", "community hall", &MakeState<CStateCommunityHall>},
    {17, "CStateWeb", "ranking boards and web pages", &MakeState<CStateWeb>},
    {18, "CStateReplay", "replay", &MakeState<CStateReplay>},
    {19, "CStateReplay_QK", "arrow-sequence replay", &MakeState<CStateReplay_QK>},
    {20, "CStateShop", "item mall (second entry)", &MakeState<CStateShop>},
    {23, "CStateFamilyCenter", "family centre", &MakeState<CStateFamilyCenter>},
    {24, "CStateFamilyRoom", "family room", &MakeState<CStateFamilyRoom>},
    {25, "CStateFamilyShop", "family shop", &MakeState<CStateFamilyShop>},
    {26, "CStateCohabitHouse", "shared love house", &MakeState<CStateCohabitHouse>},
    {27, "CStateDodozStar", "star-agency game", &MakeState<CStateDodozStar>},
    {29, "CStateDebugMenu", "developer menu", &MakeState<CStateDebugMenu>},
    {30, "CStateAvatarViewer", "developer avatar viewer", &MakeState<CStateAvatarViewer>},
    {31, "CStateNote", "developer chart test", &MakeState<CStateNote>},
    {32, "CStateSceneViewer", "developer scene viewer", &MakeState<CStateSceneViewer>},
};

}  // namespace

// Returns a reference to the table itself, not a copy; it stays valid until the program's statics
// are destroyed.
const std::vector<StateIdEntry>& StateIdTable() { return kStateIds; }

IState* CreateStateById(int32_t id) {
    for (const StateIdEntry& entry : kStateIds) {
        if (entry.id != id) continue;
        // Each call makes a fresh object: asking twice for 16 gives two separate halls.
        if (entry.create) return entry.create();
        // A row without a maker is logged with its class name, since the null returned looks the
        // same to the caller as an unknown id.
        LOG_ERROR("CStateMgr::Update",
                  "state " + std::to_string(id) + " (" + entry.className + ") is not part of this program");
        return nullptr;
    }
    return nullptr;
}

bool IsStateBuilt(int32_t id) {
    for (const StateIdEntry& entry : kStateIds)
        if (entry.id == id) return entry.create != nullptr;
    // Ids such as 5 or 28 end here, having no row.
    return false;
}
