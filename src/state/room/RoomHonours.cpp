// The waiting room's honour panel: moving the pointer over a seated player opens a small window
// beside the player with the honours that player has completed, ten at a time with a scroll bar.
#include "state/room/RoomHonours.h"

#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlScrollBar.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"

namespace {

// Answers pointer moves over the room scene by hit-testing the panel and the seats, then placing,
// filling or hiding the honour panel. BindHonourControls has to run first, as it hooks up the move
// and scroll handlers. A move goes through HitTestSeats, which gathers the control rectangles for
// RoomHonourHitTest and passes back a name for ShowHonourList. A scroll calls ShowHonourList again
// for the remembered name, so both paths share m_honourName and m_honourOffset.
constexpr int kHonoursShown = 10;
constexpr int kHonoursCompletedList = 2;
constexpr int32_t kHonoursWheelStep = 5;

bool HonoursInside(const plat::RECT& r, int32_t x, int32_t y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

// Takes only the size from m_rcDisplay and lets the control map a rectangle starting at 0, 0 to
// the screen. A null control gives an all-zero rectangle, which the strict comparisons of
// HonoursInside never match, so a missing view cannot be hit.
plat::RECT HonoursScreenRect(const Ctl2D::CCtlBase* control) {
    if (!control) return plat::RECT{};
    return control->LocalRectToScreen(plat::RECT{0, 0, control->m_rcDisplay.right - control->m_rcDisplay.left,
                                                 control->m_rcDisplay.bottom - control->m_rcDisplay.top});
}

}  // namespace

RoomHonourHit RoomHonourHitTest(const RoomHonourScene& scene, int32_t x, int32_t y) {
    RoomHonourHit result;
    if (scene.panelShown && HonoursInside(scene.panel, x, y)) {
        result.hit = true;
        return result;
    }
    const int32_t width = scene.panel.right - scene.panel.left;
    for (int s = 0; s < 6; ++s) {
        const plat::RECT& view = scene.views[static_cast<size_t>(s)];
        if (!scene.withActor[static_cast<size_t>(s)] || !HonoursInside(view, x, y)) continue;
        result.hit = true;
        result.seat = s;
        result.panelX = view.left + (view.right - view.left) / 2;
        result.panelY = view.top + (view.bottom - view.top) / 2;
        // With a view from 600 to 700 the centre is 650; a panel 200 wide would end at 850, past
        // 800, so its left edge becomes 450.
        if (result.panelX + width > RoomHonourScene::SCREEN_WIDTH) result.panelX -= width;
    }
    return result;
}

void CStateRoom::BindHonourControls() {
    if (Ctl2D::CCtlBase* scene = Control("win1"))
        scene->Listeners<Ctl2D::CTL_EVT_MOVE>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnScenePointerMove));
    if (auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(Control("Scr_HonourFullList"))) {
        bar->SetPageSize(kHonoursShown);
        bar->SetLineStep(kHonoursWheelStep);
        bar->AddPosListener(Ctl2D::MakeDelegate(this, &CStateRoom::OnHonourScroll));
    }
    ClearHonourList();
}

void CStateRoom::OnScenePointerMove(Ctl2D::CCtlElement*, int32_t x, int32_t y) {
    // Only while the interface is shown.
    if (m_nSidePanelState != 2) return;
    std::string name;
    int32_t panelX = 0, panelY = 0;
    if (!HitTestSeats(x, y, panelX, panelY, name)) {
        ShowControl("Win_HonourPanel", false);
        return;
    }
    // The name stays empty when the pointer is inside the open panel itself; the list is then left
    // as it is and not rebuilt on every move.
    if (!name.empty()) ShowHonourList(name);
    ShowControl("Win_HonourPanel", true);
}

bool CStateRoom::HitTestSeats(int32_t x, int32_t y, int32_t& panelX, int32_t& panelY, std::string& name) {
    const CRoomInfo* room = CRoomInfo::Instance();
    Ctl2D::CCtlBase* panel = Control("Win_HonourPanel");
    RoomHonourScene scene;
    scene.panel = HonoursScreenRect(panel);
    scene.panelShown = panel && panel->IsShown();
    for (int s = 0; s < SEATS; ++s) {
        scene.views[static_cast<size_t>(s)] = HonoursScreenRect(Control(RoomNumbered("AvatarView%d", s + 1)));
        scene.withActor[static_cast<size_t>(s)] = GetPlaceActor(s) != nullptr;
    }
    const RoomHonourHit hit = RoomHonourHitTest(scene, x, y);
    if (!hit.hit) return false;
    if (hit.seat < 0) return true;
    panelX = hit.panelX;
    panelY = hit.panelY;
    if (room && room->seatPlayers[hit.seat]) name = room->seatPlayers[hit.seat]->name;
    // With the corner at 100 and a target of 450, m_fX grows by 350.
    if (panel) {
        // The panel's own position moves by what its screen corner has to move.
        panel->m_fX += static_cast<float>(panelX - scene.panel.left);
        panel->m_fY += static_cast<float>(panelY - scene.panel.top);
    }
    return true;
}

void CStateRoom::ClearHonourList() {
    m_honourShown.clear();
    for (int i = 0; i < kHonoursShown; ++i) {
        Ctl2D::CCtlBase* view = Control(RoomNumbered("Avt_HonourFull_%d", i));
        if (auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(view)) show->ClearModels();
        if (view) view->Show(false);
    }
    ShowControl("Scr_HonourFullList", false);
}

void CStateRoom::ShowHonourList(const std::string& name) {
    if (name.empty()) return;
    m_honourName = name;
    // Cleared before the lookup, so a player without a count leaves an empty list and no scroll
    // bar rather than the previous player's honours.
    ClearHonourList();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    uint32_t count = 0;
    if (!players || !players->GetCompletedCount(name, count)) return;
    if (count <= static_cast<uint32_t>(kHonoursShown)) {
        m_honourOffset = 0;
    } else {
        // 13 honours give a last offset of 3, which covers entries 3 to 12. An offset left over
        // from a longer list is pulled back to that limit.
        const int32_t last = static_cast<int32_t>(count) - kHonoursShown;
        if (m_honourOffset > last) m_honourOffset = last;
        if (auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(Control("Scr_HonourFullList"))) {
            bar->SetRange(0, last);
            bar->Show(true);
        }
    }
    int next = 0;
    for (int32_t i = m_honourOffset; i < static_cast<int32_t>(count) && next < kHonoursShown; ++i) {
        int32_t id = 0, value = 0;
        // A failed entry is skipped before next advances, so the views fill from 0 without gaps.
        if (!players->GetHonourEntry(name, i, kHonoursCompletedList, id, value)) continue;
        Ctl2D::CCtlBase* view = Control(RoomNumbered("Avt_HonourFull_%d", next++));
        if (auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(view)) show->ShowItem(id, 1);
        if (view) view->Show(true);
        m_honourShown.push_back(id);
    }
}

void CStateRoom::OnHonourScroll(Ctl2D::CCtlElement*, int32_t position) {
    // Negative positions become 0 here; the upper limit is applied in ShowHonourList, where the
    // count is known.
    m_honourOffset = position < 0 ? 0 : position;
    ShowHonourList(m_honourName);
}
