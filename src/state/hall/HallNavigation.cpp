// The hall's navigation: routes between its places, the camera flights that play them, picking
// on the 3D view with the glows and tips, the task markers and the back handler.
#include <algorithm>
#include <iterator>

#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/TheBossDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/rich/PlutocratDlg.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialBox.h"
#include "store/AngelBadgeMgr.h"
#include "store/FamilyShopData.h"
#include "state/hall/StateCommunityHall.h"
#include "state/lobby/LobbyCommon.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

// The angle is in radians: 0.7330383 is 42 degrees.
constexpr float kNavFov = 0.7330383f;
constexpr uint32_t kNavFadeMs = 1000;

// What a flight does as it takes off, and where it lands.
enum NavExtra { NAV_NONE, NAV_FADE_INTO_DANCE, NAV_FADE_OUT_OF_DANCE, NAV_PHASE8, NAV_PHASE2, NAV_PLACE0 };

// PlayRouteFlight reads cameraKind and extra at take-off, and ArriveAtPlace reads landing at the
// end. The third value of a row, where it is not -1, is the place the flight leaves.
struct NavRow {
    CStateCommunityHall::RouteRow row;
    NavExtra extra;
};

// Landing codes: a place 0 to 6, or one of these.
constexpr int kLandOverview = -1;
constexpr int kLandLeaveHall = -2;
constexpr int kLandSelection = -3;
constexpr int kLandNothing = -4;

// Rows are found by route number, so their order is free but a number must not appear twice.
// Example: route 9 leaves place 3, loads camera set 80, puts the scene in phase 8 at take-off and
// lands on the overview. A new row that lands on the overview also has to be added to the route
// test in CheckFlightEnd.
const NavRow kNavRoutes[] = {
    {{1, 89, -1, 0}, NAV_NONE},
    {{2, 91, -1, 1}, NAV_NONE},
    {{3, 87, -1, 2}, NAV_NONE},
    {{4, 79, -1, 3}, NAV_NONE},
    {{5, 81, -1, 4}, NAV_FADE_INTO_DANCE},
    {{6, 83, -1, 5}, NAV_NONE},
    {{7, 85, -1, 6}, NAV_NONE},
    {{8, -1, -1, kLandSelection}, NAV_NONE},
    {{9, 80, 3, kLandOverview}, NAV_PHASE8},
    {{10, 82, 4, kLandOverview}, NAV_FADE_OUT_OF_DANCE},
    {{11, 84, 5, kLandOverview}, NAV_PHASE8},
    {{12, 86, 6, kLandOverview}, NAV_NONE},
    {{13, 88, 2, kLandOverview}, NAV_PHASE8},
    {{14, 90, 0, kLandOverview}, NAV_PHASE8},
    {{15, 92, 1, kLandOverview}, NAV_PHASE8},
    {{16, 95, 3, 6}, NAV_NONE},
    {{17, 93, -1, 4}, NAV_FADE_INTO_DANCE},
    {{18, 94, -1, 5}, NAV_NONE},
    {{19, 96, -1, 0}, NAV_PLACE0},
    {{20, 97, -1, 2}, NAV_NONE},
    {{21, 108, 6, 3}, NAV_NONE},
    {{22, 109, -1, 4}, NAV_FADE_INTO_DANCE},
    {{23, 110, -1, 5}, NAV_NONE},
    {{24, 111, -1, 0}, NAV_PLACE0},
    {{25, 112, -1, 2}, NAV_NONE},
    {{26, 118, -1, 3}, NAV_NONE},
    {{27, 122, -1, kLandNothing}, NAV_NONE},
    {{28, 120, -1, kLandNothing}, NAV_NONE},
    {{29, 119, -1, 4}, NAV_FADE_INTO_DANCE},
    {{30, 121, -1, 2}, NAV_NONE},
    {{31, 103, -1, 3}, NAV_NONE},
    {{32, 105, -1, kLandNothing}, NAV_NONE},
    {{33, 106, -1, 0}, NAV_PLACE0},
    {{34, 104, -1, 4}, NAV_FADE_INTO_DANCE},
    {{35, 107, -1, 2}, NAV_NONE},
    {{36, 113, -1, 3}, NAV_PHASE2},
    {{37, 116, -1, 6}, NAV_PHASE2},
    {{38, 115, -1, 5}, NAV_PHASE2},
    {{39, 114, -1, 4}, NAV_FADE_INTO_DANCE},
    {{40, 117, -1, 0}, NAV_PHASE2},
    {{41, 98, 4, 3}, NAV_FADE_OUT_OF_DANCE},
    {{42, 100, 4, 6}, NAV_FADE_OUT_OF_DANCE},
    {{43, 99, -1, kLandNothing}, NAV_FADE_OUT_OF_DANCE},
    {{44, 102, -1, 2}, NAV_FADE_OUT_OF_DANCE},
    {{45, 101, -1, 0}, NAV_FADE_OUT_OF_DANCE},
    {{46, 124, -1, kLandOverview}, NAV_PHASE8},
    {{47, 123, -1, kLandLeaveHall}, NAV_NONE},
    {{48, -1, 3, kLandNothing}, NAV_NONE},
};

// Returns null for a route outside the table. Route 0, which means that no flight is pending, has
// no row either, so an idle hall gets null here too.
const NavRow* NavFind(int route) {
    for (const NavRow& row : kNavRoutes)
        if (row.row.route == route) return &row;
    return nullptr;
}

CStateMgr* NavStates() { return CStateMgr::Instance(); }
// The pending route lives in the state manager, not in the hall, so another state can set it
// before the hall is entered and PlaceStartCamera can read it then. 0 stands for no route, also
// when there is no manager.
int NavRoute() { return NavStates() ? NavStates()->m_nHallAction : 0; }
void NavSetRoute(int route) {
    if (CStateMgr* states = NavStates()) states->m_nHallAction = route;
}

void NavSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// The default camera is reused, so the manager is told to change to it after its look-at is set.
// The projection is marked dirty because the field of view has been written directly.
void NavPlaceCamera(const plat::D3DXVECTOR3& eye, const plat::D3DXVECTOR3& at) {
    if (!g_pCameraMgr) return;
    CCamera* camera = g_pCameraMgr->GetDefaultCamera();
    camera->InitLookAt(eye, at);
    g_pCameraMgr->ChangeCamera(camera);
    g_pCameraMgr->m_fFov = kNavFov;
    g_pCameraMgr->m_bProjectionDirty = 1;
}

constexpr int kNavLoveHouseState = 26;

// Routes that land at the family or home by themselves: the busy branch does not fade for them.
bool NavIsFamilyOrHomeRoute(int route) {
    for (int r : {16, 18, 23, 27, 28, 32, 38, 43})
        if (r == route) return true;
    return false;
}

}  // namespace

// Gives out the row without its take-off extra. The pointer leads into the constant table, so the
// caller must not free it.
const CStateCommunityHall::RouteRow* CStateCommunityHall::FindRoute(int route) {
    const NavRow* row = NavFind(route);
    return row ? &row->row : nullptr;
}

void CStateCommunityHall::RestartEffect(const std::string& name) { lobby::RestartEffect(name.c_str()); }

void CStateCommunityHall::StopEffect(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr) effect->Stop();
}

// Used as a gate that asks whether a panel has finished coming in: OnBack and GoToPlaceOp refuse
// to leave a place while this returns false.
bool CStateCommunityHall::EffectPaused(const std::string& name) const {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    // A layout without the effect does not hold the player back.
    return !effect || effect->IsPaused() != 0 || !effect->IsRunning();
}

void CStateCommunityHall::ShowGlows(bool show) {
    for (int i = 0; i < GLOWS; ++i) ShowControl("guangyun" + std::to_string(i), show);
}

// Puts the camera where the pending flight will begin, so that the flight does not start with a
// jump. The previous state is tested before the route, so the first two cases win over a route
// that is still pending.
void CStateCommunityHall::PlaceStartCamera() {
    if (g_pCameraMgr) g_pCameraMgr->ClearCameras();
    CStateMgr* states = NavStates();
    const int previous = states ? states->GetPrevStateId() : 0;
    const int route = NavRoute();
    const CUserSettings* settings = CUserSettings::Instance();
    using V = plat::D3DXVECTOR3;
    struct Start {
        int place;  // -2: unchanged
        V eye, at;
    };
    // Without a matching case the hall opens on the overview, place -1.
    Start start{-1, V(-180, 254, -604), V(-98, 194, -237)};
    // This is the same view as for the routes that leave the dance place. Clearing the route means
    // that no flight follows, and the place stays as it was.
    if (previous == 6 || (previous == 17 && settings && settings->m_byWebPageKind == 5)) {
        start = {-2, V(-22, 258, -145), V(5, 255, 7)};
        NavSetRoute(0);
    } else if (previous == 2) {
        // Coming from state 2, the hall opens with a flight: route 46 lands on the overview, and
        // the two flags below let PlayRouteFlight start it and CheckFlightEnd follow it.
        start = {-2, V(-193, 508, -674), V(-84, 274, -184)};
        NavSetRoute(46);
        m_nFlightState = 1;
        m_bFlightStarted = 0;
    } else if (route == 9 || route == 16 || route == 48) {
        start = {3, V(-107, 11, -82), V(-139, 38, 12)};
    } else if (route == 10 || route == 41 || route == 42) {
        start = {4, V(-22, 258, -145), V(5, 255, 7)};
    } else if (route == 11) {
        start = {5, V(170, 106, 105), V(237, 248, 135)};
    } else if (route == 12 || route == 21) {
        start = {6, V(61, 10, -208), V(178, 44, -103)};
    } else if (route == 13) {
        start = {2, V(-174, 31, -168), V(-226, 46, -86)};
    } else if (route == 14) {
        start = {0, V(45, 44, -9), V(114, 69, 133)};
    } else if (route == 15) {
        start = {1, V(-112, 31, 78), V(-47, 57, 222)};
    }
    // -2 leaves both the place and the stored hall page alone, while -1 is a real value, the
    // overview, and is written to both.
    if (start.place != -2) {
        m_nPlace = start.place;
        if (states) states->SetHallPage(m_nPlace);
    }
    NavPlaceCamera(start.eye, start.at);
}

// Starts the pending flight once. The guard m_bFlightStarted is not set here but at the end of
// CheckFlightEnd, so that method has to run between two calls of this one, or the cameras would be
// loaded again and the path restarted.
void CStateCommunityHall::PlayRouteFlight() {
    const int route = NavRoute();
    const NavRow* row = NavFind(route);
    // Routes past the table start no flight.
    if (!row || m_bFlightStarted) return;
    // Only routes 8 and 48 have no camera set. Route 8 lands right here, while route 48 does
    // nothing at this point and merely gave PlaceStartCamera its view.
    if (row->row.cameraKind < 0) {
        // The way back to the selection has no flight: it lands at once.
        if (route == 8) LandFlight();
        return;
    }
    m_nFlightState = 1;
    // The flight counts as pathless until a camera is found in the main list. If the set turns out
    // empty, CheckFlightEnd takes the path as ended and the hall does not hang in mid-flight.
    m_bPathless = 1;
    if (g_pCameraMgr) {
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->LoadCameras(row->row.cameraKind);
        // In single-path mode the path's end stops the camera and raises the finished flag.
        if (!g_pCameraMgr->GetList(CL_MAIN).cameras.empty()) {
            m_bPathless = 0;
            g_pCameraMgr->PlayCurrentCamera();
        }
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    switch (row->extra) {
    // The screen goes dark during the flight, and the flag makes LandFlight wait for the fade
    // before the dance place opens.
    case NAV_FADE_INTO_DANCE:
        if (ui) ui->FadeOut(kNavFadeMs);
        m_bFadeIntoDance = 1;
        break;
    case NAV_FADE_OUT_OF_DANCE:
        if (ui) ui->FadeOut(kNavFadeMs);
        m_bFadeOutOfDance = 1;
        // The ranking landing in ArriveAtPlace only opens the dialog, and the place is derived
        // from the route for 1 to 7 alone. Route 45 is outside that range, so it sets the place at
        // take-off.
        if (route == 45) m_nPlace = PLACE_RANKING;
        break;
    case NAV_PHASE8:
        if (m_pScene) m_pScene->SetHallPhase(8);
        break;
    case NAV_PHASE2:
        if (m_pScene) m_pScene->SetHallPhase(2);
        break;
    // Routes 19, 24 and 33 set the ranking place here for the same reason as route 45.
    case NAV_PLACE0: m_nPlace = PLACE_RANKING; break;
    case NAV_NONE: break;
    }
}

// Follows a flight through m_nFlightState: 0 is idle, 1 is flying, and 2 means that the path has
// ended and the landing is still due. Overview routes are completed here, and the others go on to
// LandFlight.
void CStateCommunityHall::CheckFlightEnd() {
    const int route = NavRoute();
    if (m_nFlightState == 0 || !NavFind(route)) return;
    // A missing camera manager counts as an ended path, as does a flight without cameras, so that
    // neither can block the landing.
    const bool pathEnded = m_bPathless || !g_pCameraMgr || g_pCameraMgr->m_bStopped;
    // m_bFlightStarted is still 0 on the first call after take-off, because it is set at the
    // bottom, so a flight is tested for its end from the second call on.
    if (m_bFlightStarted && pathEnded) {
        m_bPathless = 0;
        CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
        // The gift notice is held back until a flight has ended. Flag and count are cleared
        // together so that it appears once per gift.
        if (badges && badges->m_bGiftFlag && badges->m_nGiftCount) {
            social::ShowBox(social::kBoxNotice, "恭喜获得天使大礼包，请去邮箱查看");
            badges->m_bGiftFlag = 0;
            badges->m_nGiftCount = 0;
        }
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
        m_nFlightState = 2;
        // These are the eight routes whose landing is kLandOverview. They finish here, because
        // ArriveAtPlace does nothing for that landing code.
        if ((route >= 9 && route <= 15) || route == 46) {
            RestartEffect("tranhallwin0_0");
            ShowTaskMarkers();
            const CFamilyShopData* family = CFamilyShopData::Instance();
            if (family && !family->m_shopInfo.empty()) ShowControl("BnBubble", true);
            m_nPlace = PLACE_OVERVIEW;
            if (CStateMgr* states = NavStates()) states->SetHallPage(PLACE_OVERVIEW);
            if (m_pScene) m_pScene->SetHallPhase(0);
            ShowGlows(true);
            NavSetRoute(0);
            // Going back to 0 keeps the last line of this method from marking the finished flight
            // as started. GoToPlace clears the old mark at the next take-off.
            m_nFlightState = 0;
        } else if (m_pScene) {
            // With a scene the landing is not done at once: phase 2 moves to 3 and phase 9 to 5,
            // and the flight stays in state 2 until LandFlight is called. Without a scene there
            // are no phases to wait for, so the hall lands directly.
            if (m_pScene->GetHallPhase() == 2) m_pScene->SetHallPhase(3);
            if (m_pScene->GetHallPhase() == 9) m_pScene->SetHallPhase(5);
        } else {
            LandFlight();
        }
    }
    // A flight without cameras ends on its next frame.
    if (m_nFlightState != 0) m_bFlightStarted = 1;
}

// May return without landing. While the fade into the dance place is still running nothing
// changes, so the caller has to call again until m_nFlightState is 0.
void CStateCommunityHall::LandFlight() {
    if (m_bFadeIntoDance) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        // Waits only while a fade is running and not yet fully dark. If no fade is active, the
        // landing goes ahead.
        if (ui && ui->IsFading() && !ui->IsFadedOut()) return;
        if (ui) ui->ReverseFade();
        m_bFadeIntoDance = 0;
    }
    // ArriveAtPlace reads the pending route, so it has to run before the route is cleared below.
    ArriveAtPlace();
    m_nFlightState = 0;
    m_bFlightStarted = 0;
    NavSetRoute(0);
    if (m_pScene) m_pScene->SetHallPhase(6);
}

// Turns the pending route into its result: a place with its panels, a dialog, or a switch to
// another state through m_nTargetState and m_bLeave. Landing codes without a case, such as
// kLandNothing, change nothing.
void CStateCommunityHall::ArriveAtPlace() {
    const int route = NavRoute();
    const NavRow* row = NavFind(route);
    if (!row) return;
    CStateMgr* states = NavStates();
    // The routes out of the overview are numbered one above their place: route 3 gives place 2,
    // the wedding place.
    if (route >= 1 && route <= 7) {
        m_nPlace = route - 1;
        if (states) states->SetHallPage(m_nPlace);
    }
    bool homeDone = false;
    // Another screen asked for its state through the hall: the flight was only the way there.
    if (states && states->m_nRouteViaHall) {
        // The request is cleared as it is taken up, so that it affects this landing alone.
        states->m_nRouteViaHall = 0;
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (ui && !NavIsFamilyOrHomeRoute(route)) ui->FadeOut(kNavFadeMs);
        if (route == 16 || route == 27 || route == 32) {
            HomeLanding(true, true);
            // Route 16 also has home as its landing in the table, so without this mark the switch
            // below would run HomeLanding a second time.
            homeDone = true;
        } else {
            if (ui) {
                ui->MessageBox(0, 1, 0, false);
                ui->SetMessageBoxString("");
            }
            // The deferred state becomes the target and is cleared. The return skips the switch,
            // so no panel of the place opens behind the state change.
            m_nTargetState = states->m_nDeferredStateId;
            states->m_nDeferredStateId = 0;
            m_bSetBackground = 1;
            m_bLeave = 1;
            return;
        }
    }
    switch (row->row.landing) {
    case PLACE_RANKING:
        // A dialog that already exists is kept, so landing here twice does not leak or stack one.
        if (!m_pRichListDlg) m_pRichListDlg = new CPlutocratDlg();
        break;
    case PLACE_DANCE: EnterDancePlace(); break;
    case PLACE_WEDDING:
        if (route == 3) SendToServer(CMsg(MSG_USER_INFO_REQ), 0);
        for (const char* effect : {"tranhallwin0_0", "tranwedding1", "tranwedding2"}) RestartEffect(effect);
        // Routes such as 20, 25 and 44 also land here but lie outside 1 to 7, so the place has not
        // been set for them yet.
        m_nPlace = PLACE_WEDDING;
        if (states) states->SetHallPage(m_nPlace);
        break;
    case PLACE_PLAYZONE: OpenCarnival(); break;
    case PLACE_AVATAR:
        RestartEffect("tranhallwin0_0");
        RestartEffect("transhop1");
        m_nPlace = PLACE_AVATAR;
        if (states) states->SetHallPage(m_nPlace);
        break;
    // The family has no panel in the hall. Landing there leaves the hall for state 23.
    case PLACE_FAMILY:
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
        m_nTargetState = 23;
        m_bSetBackground = 1;
        m_bLeave = 1;
        break;
    case PLACE_HOME:
        // Only the way home from the dance place skips the love-house check.
        if (!homeDone) HomeLanding(route != 42, false);
        break;
    // Shows the message and fades out, then falls through to the plain leave, so routes 8 and 47
    // both end in state 2.
    case kLandSelection:
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(0, 1, 0, false);
            ui->SetMessageBoxString("退回服务器选择界面……");
            NavSound(230);
            ui->FadeOut(kNavFadeMs);
        }
        [[fallthrough]];
    case kLandLeaveHall:
        m_nTargetState = 2;
        m_bLeave = 1;
        m_bSetBackground = 1;
        break;
    default: break;
    }
}

// Opens the home panel with at most one of its two buttons. With loveHouseCheck a waiting
// love-house request wins and the panel does not open; busyForm decides what happens while the
// house is still unknown.
void CStateCommunityHall::HomeLanding(bool loveHouseCheck, bool busyForm) {
    CRoomMemberData* house = CRoomMemberData::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The player asked to enter the love house before flying home: go there instead.
    if (loveHouseCheck && house && house->pendingByte != 0) {
        if (ui) ui->EnableMainScreen(false);
        LeaveForButton(kNavLoveHouseState);
        house->pendingByte = 0;
        return;
    }
    RestartEffect("tranhallwin0_0");
    RestartEffect("tranhouse1");
    HideControl("Createhouse");
    HideControl("Intohouse");
    // The house state is the cohabitation id: 0 no house yet, -1 not told yet, else a house.
    const int32_t houseState = house ? house->cohabit.id : -1;
    // Id 0 shows Createhouse and an id such as 57 shows Intohouse. With -1, Intohouse appears only
    // when busyForm is false; in the busy form both buttons stay hidden.
    if (houseState == 0) ShowControl("Createhouse", true);
    else if (houseState != -1 || !busyForm) ShowControl("Intohouse", true);
    m_nPlace = PLACE_HOME;
    if (CStateMgr* states = NavStates()) states->SetHallPage(m_nPlace);
}

void CStateCommunityHall::OnShortcutMove(Ctl2D::CCtlElement*, int32_t x, int32_t y) { OnHallHover(x, y); }

void CStateCommunityHall::OnShortcutDown(Ctl2D::CCtlElement*, int32_t x, int32_t y) { OnHallClick(x, y); }

// While a route is pending the hover is cleared, so that no glow or tip starts during a flight.
void CStateCommunityHall::OnHallHover(int32_t x, int32_t y) {
    if (!m_pScene) return;
    if (NavRoute() != 0) {
        m_pScene->SetHoveredObject(-1);
        return;
    }
    int32_t picked = -1;
    // A failed pick is set back to -1, whatever value it left in the variable.
    if (!m_pScene->PickObject(x, y, &picked, 0)) picked = -1;
    m_pScene->SetHoveredObject(picked);
}

void CStateCommunityHall::OnHallClick(int32_t x, int32_t y) {
    // Clicks count in phase 1 alone. GoToPlace moves the scene to phase 2, so a second click
    // cannot start another flight over the first.
    if (!m_pScene || m_pScene->GetHallPhase() != 1) return;
    int32_t c = -1;
    if (!m_pScene->PickObject(x, y, &c, 0)) return;
    OnHallPicked(c);
}

// Picked codes 0 to 6 are the places, 7 is the way back, and 32 to 38, 41 and 42 are task objects.
// Other codes are dropped.
void CStateCommunityHall::OnHallPicked(int32_t c) {
    const CRoomInfo* room = CRoomInfo::Instance();
    // In channel group 8 the dance place is the only object that reacts; even the way back and the
    // tasks are ignored.
    if (room && room->channelGroup == 8) {
        DisableControl("hallhouse");
        DisableControl("hallrank");
        if (c != PLACE_DANCE) return;
    }
    const bool task = (c >= 32 && c <= 38) || c == 41 || c == 42;
    if ((c >= 0 && c <= 7) || task) {
        const CPartnerMgr* partners = CPartnerMgr::Instance();
        // A player signed up for a match has to stay in the hall, so places, way back and tasks
        // are refused with a notice.
        if (partners && partners->IsSignedUp()) {
            social::ShowBox(social::kBoxNotice, "您正处于报名状态，请在大厅等候自动匹配对手。");
            return;
        }
    }
    if (task) {
        OpenDailyTask(c);
        return;
    }
    if (c == 7) {
        OnBack();
        return;
    }
    if (c < 0 || c > 6) return;
    // tranhallwin0_0 brings the hall bar in and tranhallwin0_1 takes it out. The first is stopped
    // so that the two do not run against each other.
    StopEffect("tranhallwin0_0");
    RestartEffect("tranhallwin0_1");
    HideTaskMarkers();
    HideControl("BnBubble");
    // The lobby panel opens on its list view the next time it is shown.
    ShowControl("ListShow", true);
    EnableControl("ListShow", true);
    HideControl("AvtShow");
    ShowControl("AvatarShow", true);
    if (c == PLACE_WEDDING) {
        CMsg use(MSG_USE_ITEM_REQ);
        CMsgWriteU32(use, 0);
        SendToServer(use, 0);
    }
    // The route is the place plus one: object 4 starts route 5, which lands at place 4.
    GoToPlace(c + 1);
}

// Arms a flight without moving the camera; PlayRouteFlight starts it once it sees m_bFlightStarted
// at 0. The route must be in kNavRoutes: for an unknown one CheckFlightEnd returns early,
// m_nFlightState stays 1 and OnBack refuses to act.
void CStateCommunityHall::GoToPlace(int route) {
    m_bFlightStarted = 0;
    m_nFlightState = 1;
    NavSetRoute(route);
    if (m_pScene) {
        m_pScene->SetHallPhase(2);
        m_pScene->SetHoveredObject(-1);
    }
    ShowGlows(false);
}

void CStateCommunityHall::GoToDance() { GoToPlaceOp(OP_DANCE); }

// Closes the four lobby windows and sets route 10 back to the overview. The target state is reset
// to 0 so that an earlier choice does not turn this into a change of state.
void CStateCommunityHall::LeaveDanceToOverview() {
    for (const char* effect : {"tranwin12", "tranwin22", "tranwin32", "tranwin42"}) RestartEffect(effect);
    NavSound(230);
    NavSetRoute(10);
    m_nTargetState = 0;
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // If the closing animation is missing there is no end to wait for, so the closing step runs at
    // once.
    if (!ui || !ui->FindAnimation("tranwin12")) OnLobbyClosed(nullptr);
}

// The lobby panel's opening and closing transitions, all four windows.
void CStateCommunityHall::StopPanelTransitions() {
    for (const char* effect : {"tranwin11", "tranwin12", "tranwin21", "tranwin22", "tranwin31", "tranwin32",
                               "tranwin41", "tranwin42"})
        StopEffect(effect);
}

void CStateCommunityHall::OnLobbyClosed(CUIEffect*) {
    m_bLobbyLeave = 1;
    StopPanelTransitions();
    const int route = NavRoute();
    // A flight that only leads to another screen keeps the take-off's phase.
    const CStateMgr* states = NavStates();
    const bool viaHall = states && states->m_nRouteViaHall;
    // Routes 41 and 44 and flights via the hall keep phase 2 from LeaveDanceTo; others, such as 10
    // or 42, switch the scene to phase 8.
    if (!viaHall && route != 41 && route != 44 && m_pScene) m_pScene->SetHallPhase(8);
}

// Each glow runs through four states: 0 hidden, 1 appearing, 2 shown, 3 disappearing. This method
// makes the steps 0 to 1 and 2 to 3, and OnEffectFinished makes the other two when the animation
// ends.
void CStateCommunityHall::UpdatePlaceGlows() {
    if (m_nPlace != PLACE_OVERVIEW || !m_pScene) return;
    const int h = m_pScene->GetHoveredObject();
    if (h >= 0 && h < GLOWS && m_glowStates[h] == 0) {
        RestartEffect("AlphaGuangyun" + std::to_string(h) + "Show");
        m_glowStates[h] = 1;
    }
    for (int i = 0; i < GLOWS; ++i) {
        // A glow that is still appearing is left alone, and starts to hide on a later call, once
        // it has reached state 2.
        if (i == h || m_glowStates[i] != 2) continue;
        RestartEffect("AlphaGuangyun" + std::to_string(i) + "Hide");
        m_glowStates[i] = 3;
    }
}

void CStateCommunityHall::OnEffectFinished(CUIEffect* effect) {
    if (!effect) return;
    const std::string name = effect->GetName();
    for (int i = 0; i < GLOWS; ++i) {
        const std::string n = std::to_string(i);
        // The state is checked because OnBack can reset the glows to 0 while an animation is
        // running; its late end must not mark a hidden glow as shown.
        if (name == "AlphaGuangyun" + n + "Show" && m_glowStates[i] == 1) m_glowStates[i] = 2;
        if (name == "AlphaGuangyun" + n + "Hide") m_glowStates[i] = 0;
    }
    // The place windows animate in two parts: the end of part 0 starts part 1.
    for (int i = 0; i < PLACES; ++i)
        if (name == "tranwin" + std::to_string(i) + "_0") RestartEffect("tranwin" + std::to_string(i) + "_1");
}

// A tip appears once the glow of the hovered place is fully shown. m_nTipPhase is 0 for none, 1
// for a place just chosen and 2 for its window animation started; phase 1 is handled before the
// loop, so the animation starts one call after the tip.
void CStateCommunityHall::UpdateTips() {
    static const char* const kTips[PLACES] = {"ranktips",  "playzonetips", "weddingtips", "shoptips",
                                              "dancetips", "familytips",   "housetips"};
    const int hovered = m_pScene ? m_pScene->GetHoveredObject() : -1;
    if (m_nTipPhase == 1) {
        m_nTipPhase = 2;
        RestartEffect("tranwin" + std::to_string(m_nTipPlace) + "_0");
    }
    for (int i = 0; i < PLACES; ++i) {
        if (m_glowStates[i] == 2 && i == hovered) {
            ShowControl(kTips[i], true);
            if (m_nTipPhase == 0) {
                m_nTipPlace = i;
                m_nTipPhase = 1;
            }
        } else {
            HideControl(kTips[i]);
        }
    }
    // Either part of the window animation may be running, so both are stopped. The next place is
    // picked up on a later call, when the phase is 0 again.
    if (m_nTipPhase != 0 && m_nTipPlace != hovered) {
        StopEffect("tranwin" + std::to_string(m_nTipPlace) + "_0");
        StopEffect("tranwin" + std::to_string(m_nTipPlace) + "_1");
        m_nTipPhase = 0;
    }
}

void CStateCommunityHall::HideTaskMarkers() { HideControlRange("task", 0, TASK_MARKERS - 1); }

// Each slot owns three markers, of which at most one is shown: 3k for a task not yet accepted,
// 3k+1 for an accepted one with doneState 0, and 3k+2 for progress 1. Slot 2, accepted with
// progress 1, shows task8. Ids -1 and 0 mark an empty slot.
void CStateCommunityHall::ShowTaskMarkers() {
    HideTaskMarkers();
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || !players->ownPlayer) return;
    for (int k = 0; k < CTaskState::TASK_SLOTS; ++k) {
        const TaskSlot& slot = players->taskSlots[k];
        if (slot.taskId == -1 || slot.taskId == 0) continue;
        int marker = 3 * k;
        if (slot.accepted > 1) continue;
        if (slot.accepted == 1) {
            // A finished task (progress 2) shows no marker: it cannot be taken again.
            if (slot.doneState > 1) continue;
            marker += slot.doneState == 0 ? 1 : 2;
        }
        ShowControl("task" + std::to_string(marker), true);
    }
}

// Several scene objects can stand for one task slot: 32 to 34 all give slot 0. Codes without a
// slot, such as 39, give -1.
int CStateCommunityHall::DailyTaskRecord(int picked) {
    if (picked >= 32 && picked <= 34) return 0;
    if (picked == 35 || picked == 36) return 1;
    if (picked == 37 || picked == 38) return 2;
    if (picked == 41) return 3;
    if (picked == 42) return 4;
    return -1;
}

void CStateCommunityHall::OpenDailyTask(int picked) {
    const int record = DailyTaskRecord(picked);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (record < 0 || !players) return;
    const int32_t task = players->taskSlots[record].taskId;
    // The limit also guards the index below: ids 1 to 499 divided by 100 give slots 0 to 4, for
    // example 217 gives slot 2.
    if (task <= 0 || task >= 500) return;
    if (players->taskSlots[task / 100].doneState == 2) {
        social::ShowBox(social::kBoxNotice, "任务已经完成，不能重复接受．");
        return;
    }
    // The old dialog is deleted and its pointer cleared before the check below. If another hall
    // dialog is open, the old one is gone and no new one is created.
    delete m_pDailyTaskDlg;
    m_pDailyTaskDlg = nullptr;
    // The hall's dialogs share one dialog layer.
    if (AnyHallDialogOpen()) return;
    m_pDailyTaskDlg = new CDailyTaskDlg(task);
}

void CStateCommunityHall::LeaveHomePlace() {
    if (m_nPlace != PLACE_HOME) return;
    RestartEffect("tranhouse2");
    RestartEffect("tranhallwin0_1");
    HideTaskMarkers();
    HideControl("BnBubble");
    NavSound(230);
    GoToPlace(12);
}

// Undoes one step, depending on the place. Nothing happens during a flight, and while a route is
// pending only the hover is cleared.
void CStateCommunityHall::OnBack() {
    if (m_nFlightState == 1) return;
    if (NavRoute() != 0) {
        if (m_pScene) m_pScene->SetHoveredObject(-1);
        return;
    }
    auto commonBack = [&] {
        RestartEffect("tranhallwin0_1");
        HideTaskMarkers();
        HideControl("BnBubble");
        NavSound(230);
    };
    switch (m_nPlace) {
    case PLACE_RANKING:
    case PLACE_AVATAR:
        RestartEffect("transhop2");
        commonBack();
        GoToPlace(m_nPlace == PLACE_RANKING ? 14 : 9);
        break;
    case PLACE_WEDDING:
    case PLACE_CLOSE_FRIEND:
    case PLACE_MARRIAGE:
        StopEffect("tranwedding1");
        StopEffect("tranwedding2");
        NavSound(230);
        // Route 13 is armed without GoToPlace, so m_bFlightStarted must already be 0, as
        // LandFlight leaves it. The scene phase comes from the route's own row at take-off.
        NavSetRoute(13);
        m_nFlightState = 1;
        break;
    case PLACE_DANCE:
        // One press closes one thing: the chain stops at the first dialog that accepts the close,
        // and the dance place is left only when nothing is open.
        if (CloseRoomDialog() || m_itemDialogs.RequestClose() || CloseEventCraftDialog() ||
            m_panelDialogs.RequestClose() || m_partnerDialogs.RequestClose())
            return;
        if (m_pEventsDlg || m_pTreasureDlg || m_pBossDlg) {
            // Several of these may be open; the first in this order is closed and the rest wait
            // for the next press.
            for (CDlgBase* dialog : std::initializer_list<CDlgBase*>{m_pTreasureDlg, m_pEventsDlg, m_pBossDlg})
                if (dialog) {
                    dialog->RequestClose();
                    break;
                }
            return;
        }
        LeaveDanceToOverview();
        break;
    case PLACE_HOME:
        // The home panel must have finished coming in, or its closing animation would start over
        // the opening one.
        if (!EffectPaused("tranhouse1")) return;
        LeaveHomePlace();
        break;
    // From the overview, back leaves the hall for state 2. Route 47 plays the flight out, and its
    // landing sets the same target again.
    default:
        commonBack();
        m_nTargetState = 2;
        NavSetRoute(47);
        m_nFlightState = 1;
        m_bFlightStarted = 0;
        if (m_pScene) {
            m_pScene->SetHallPhase(8);
            m_pScene->SetHoveredObject(-1);
        }
        ShowGlows(false);
        // The glows are hidden at once, without their closing animations, so their states are
        // reset here instead of in OnEffectFinished.
        std::fill(std::begin(m_glowStates), std::end(m_glowStates), 0);
        break;
    }
}
