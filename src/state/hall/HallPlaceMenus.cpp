// The hall's places menus and the flights they start: the two pop-up menus of the hall bar and
// the lobby panel, the flights between the 3D places, and the ways out of the dance place.
#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/hall/StateCommunityHall.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kMenuLayout = "StateCommunityHall\\PopMenu.xml";
// The counts must match the item names handled in OnPlacesMenuItem, Formal_Pop0 to 4 and
// Apply_Pop0 to 3.
constexpr int kMenuFormalItems = 5, kMenuApplyItems = 4;

// Route by the place the flight leaves: the wedding places, the avatar place, home, elsewhere.
struct MenuRouteRow {
    int fromWedding, fromAvatar, fromHome, otherwise;
};
// Indexed directly by PlaceOp, so the rows must keep the order of that enum. Example: the avatar
// place chosen at home gives 21, a route that leaves place 6 and lands at place 3.
constexpr MenuRouteRow kMenuRoutes[] = {
    {40, 19, 24, 1},  // ranking
    {3, 20, 25, 3},   // wedding
    {36, 4, 21, 4},   // avatar
    {39, 17, 22, 5},  // dance
    {38, 18, 23, 6},  // family
    {37, 16, 7, 7},   // home
};

struct MenuLeaveRow {
    int route;
    int target;  // -1 keeps the target state
    bool busy;
};
// Indexed directly by LeaveOp, so the order matters here too. Home has no target state because
// route 42 ends at a place inside the hall.
constexpr MenuLeaveRow kMenuLeaves[] = {
    {41, 14, false},  // avatar
    {43, 23, true},   // family
    {42, -1, false},  // home
    {45, 16, false},  // ranking
    {44, 16, false},  // wedding
};

void MenuSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

std::string MenuItem(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

}  // namespace

// There is no column for the dance place: it would fall under otherwise, whose routes start
// elsewhere, so leaving it goes through LeaveDanceTo.
int CStateCommunityHall::PlaceRoute(PlaceOp op, int place) {
    const MenuRouteRow& row = kMenuRoutes[op];
    if (place == PLACE_WEDDING || place == PLACE_CLOSE_FRIEND || place == PLACE_MARRIAGE) return row.fromWedding;
    if (place == PLACE_AVATAR) return row.fromAvatar;
    if (place == PLACE_HOME) return row.fromHome;
    return row.otherwise;
}

// Leaves the current place for another by flight. The closing animations are chosen by the place
// being left, so m_nPlace must still hold the old place here; it changes during the flight or on
// landing.
void CStateCommunityHall::GoToPlaceOp(PlaceOp op) {
    if (op == OP_DANCE) {
        if (m_nPlace == PLACE_DANCE) return;
        // The avatar place and home let go only once their panels are in.
        if (m_nPlace == PLACE_AVATAR && !EffectPaused("transhop1")) return;
        if (m_nPlace == PLACE_HOME && !EffectPaused("tranhouse1")) return;
    }
    const int route = PlaceRoute(op, m_nPlace);
    if (m_nPlace == PLACE_WEDDING || m_nPlace == PLACE_CLOSE_FRIEND || m_nPlace == PLACE_MARRIAGE) {
        StopEffect("tranwedding1");
        StopEffect("tranwedding2");
    } else if (m_nPlace == PLACE_AVATAR) {
        RestartEffect("transhop2");
    } else if (m_nPlace == PLACE_HOME) {
        RestartEffect("tranhouse2");
    }
    if (op == OP_WEDDING) {
        CMsg useItem(MSG_USE_ITEM_REQ);
        CMsgWriteU32(useItem, 0);
        SendToServer(useItem, 0);
    }
    RestartEffect("tranhallwin0_1");
    HideTaskMarkers();
    HideControl("BnBubble");
    GoToPlace(route);
}

// A flight to the play zone exists from the overview alone. Route 2 ends in OpenCarnival as well,
// so from other places the same window opens without a flight.
void CStateCommunityHall::GoToPlayZone() {
    if (m_nPlace != PLACE_OVERVIEW) {
        OpenCarnival();
        return;
    }
    RestartEffect("tranhallwin0_1");
    HideTaskMarkers();
    HideControl("BnBubble");
    GoToPlace(2);
}

// Closes the lobby windows and arms the flight in one go. The main screen stays disabled until
// CheckFlightEnd enables it at the end of the path.
void CStateCommunityHall::LeaveDanceTo(LeaveOp op) {
    const MenuLeaveRow& row = kMenuLeaves[op];
    for (const char* effect : {"tranwin12", "tranwin22", "tranwin32", "tranwin42"}) RestartEffect(effect);
    MenuSound(230);
    if (CStateMgr* states = CStateMgr::Instance()) {
        states->m_nHallAction = row.route;
        // The family screens are reached through the hall's own landing.
        if (row.busy) states->m_nRouteViaHall = 1;
    }
    if (row.target >= 0) m_nTargetState = row.target;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    m_bFlightStarted = 0;
    m_nFlightState = 1;
    if (m_pScene) {
        m_pScene->SetHallPhase(2);
        m_pScene->SetHoveredObject(-1);
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Has to come last, because OnLobbyClosed reads the route and the via-hall flag set above to
    // decide on the scene phase.
    if (!ui || !ui->FindAnimation("tranwin12")) OnLobbyClosed(nullptr);
}

// Both menus come from one layout, which is created again on each opening, so the clicks are bound
// anew and one of the two menus is hidden. The pack is selected first because the layout is loaded
// after it.
void CStateCommunityHall::OpenPlacesMenu(bool formal) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kMenuLayout);
    const char* prefix = formal ? "Formal_Pop" : "Apply_Pop";
    const int items = formal ? kMenuFormalItems : kMenuApplyItems;
    for (int i = 0; i < items; ++i) BindClick(MenuItem(prefix, i), this, &CStateCommunityHall::OnPlacesMenuItem);
    ShowControl("Formal_Pop_Menu", formal);
    ShowControl("Apply_Pop_Menu", !formal);
    // The player is already at the dance place, so its entry is greyed out; OnPlacesMenuItem
    // ignores it there as well.
    if (!formal && m_nPlace == PLACE_DANCE) DisableControl("Apply_Pop0");
    m_bFormalMenu = formal ? 1 : 0;
}

// The same item takes one of two ways: from the dance place the lobby panel has to close first,
// which LeaveDanceTo does, and from elsewhere GoToPlaceOp picks the route. The name is copied
// before the menu layer is hidden.
void CStateCommunityHall::OnPlacesMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    const bool lobby = m_nPlace == PLACE_DANCE;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
    if (name == "Formal_Pop0") {
        lobby ? LeaveDanceTo(LEAVE_FAMILY) : GoToPlaceOp(OP_FAMILY);
    } else if (name == "Formal_Pop2") {
        lobby ? LeaveDanceTo(LEAVE_WEDDING) : GoToPlaceOp(OP_WEDDING);
    } else if (name == "Formal_Pop3") {
        lobby ? LeaveDanceTo(LEAVE_RANKING) : GoToPlaceOp(OP_RANKING);
    } else if (name == "Formal_Pop4") {
        m_panelDialogs.OpenOptions();
    } else if (name == "Formal_Pop1") {
        m_panelDialogs.OpenExchangeAward();
    } else if (name == "Apply_Pop0") {
        if (!lobby) GoToPlaceOp(OP_DANCE);
    } else if (name == "Apply_Pop1") {
        lobby ? LeaveDanceTo(LEAVE_AVATAR) : GoToPlaceOp(OP_AVATAR);
    } else if (name == "Apply_Pop2") {
        lobby ? LeaveDanceTo(LEAVE_HOME) : GoToPlaceOp(OP_HOME);
    } else if (name == "Apply_Pop3") {
        GoToPlayZone();
    }
}

void CStateCommunityHall::OnLobbyMenuClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    // The button named lobbyhouse opens the formal menu, and any other source bound to this
    // handler opens the apply menu.
    OpenPlacesMenu(source->GetName() == "lobbyhouse");
}
