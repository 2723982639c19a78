// The waiting room's characters each frame: the actors move, pose and carry their companions,
// held poses end, the name tags follow the heads and are drawn far ones first, the wings, trails
// and angel badges play, and each seated character is drawn into its seat's portrait.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "store/AngelBadgeMgr.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"
#include "system/TextureMgr.h"

namespace {

// The actor's effect slots of the angel badge and of the angel's own glow.
constexpr int kActorPassBadgeEffect = 9;
constexpr int kActorPassAngelEffect = 10;

// Falls back to the default camera while no current one is set. The result can still be null, so
// the caller must test it.
CCamera* ActorPassCamera() {
    if (!g_pCameraMgr) return nullptr;
    CCamera* camera = g_pCameraMgr->GetCurrentCamera();
    return camera ? camera : g_pCameraMgr->GetDefaultCamera();
}

// A missing avatar or animation player counts as stopped, so a pose whose body cannot play is
// ended by UpdateActors instead of being held for good.
bool ActorPassStopped(CAvatar* avatar) {
    CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
    return !anim || (anim->m_nFlags & ANIM_PLAYING) == 0;
}

std::string PortraitName(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}


}  // namespace

// The restore step comes first because it clears m_bTransformRunning, which ApplyHalfSize reads in
// the same frame to choose the scale. The tags are sorted after UpdateActors, which may free the
// actor of a place, so the order is built from the actors that remain.
void CStateRoom::StepAvatars() {
    StepTransformRestore();
    for (uint8_t p = 0; p < PLACES; ++p) ApplyHalfSize(p);
    UpdateActors();
    UpdateActorEffects();
    SortNameTags();
    UpdateAngelEffects();
}

void CStateRoom::UpdateActors() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CCamera* camera = ActorPassCamera();
    // Without a camera the eye counts as standing at z 0, and a tag then shows from an actor z of
    // 35 on.
    const float eyeZ = camera ? camera->GetEye().z : 0.0f;
    for (uint8_t p = 0; p < PLACES; ++p) {
        CAvatarActor* actor = GetPlaceActor(p);
        if (!actor) continue;
        // A refresh may have replaced the place's record under the actor.
        actor->player = room->seatPlayers[p];
        // ClearPlaceActor frees the actor, so the loop must leave this place at once: the local
        // pointer is dead afterwards.
        if (!actor->player) {
            ClearPlaceActor(p);
            continue;
        }
        actor->UpdateHaloEffects();
        if (p < SEATS) {
            actor->UpdateMovement();
            actor->UpdateNameTags();
            // A posing actor skips Update(); its companions' motions are stepped one by one
            // instead, and then the end of the pose is looked for.
            if (!actor->posing) {
                actor->Update();
                actor->UpdateAngel();
            } else {
                actor->UpdatePetMotion();
                actor->UpdateBabyMotion();
                actor->UpdateAngelMotion();
                if (ActorPassStopped(actor->avatar)) {
                    if (actor->IsInPairAction()) {
                        const uint8_t a = m_stagePair[0], b = m_stagePair[1];
                        // The first of the two to stop puts both back where they stood and clears
                        // both spots and the pair, so the partner is not moved a second time when
                        // its own pose ends. The range tests must stay ahead of the m_stageSpot
                        // lookups, which they keep inside the array.
                        if (!m_bOwnInPairMotion && a < PLACES && b < PLACES && m_stageSpot[a] && m_stageSpot[b]) {
                            for (uint8_t q : {a, b}) {
                                if (CAvatarActor* held = GetPlaceActor(q))
                                    held->SetPosition(m_stageSavedPos[q].x, m_stageSavedPos[q].y, m_stageSavedPos[q].z);
                                m_stageSpot[q] = 0;
                            }
                            m_stagePair = {NO_PLACE, NO_PLACE};
                        }
                        // An actor still linked to a partner keeps its present yaw; otherwise the
                        // yaw saved for this place comes back.
                        if (!actor->pairLinked) actor->yaw = m_pairSavedYaw[p];
                        RestoreSavedFlags(p);
                        actor->SetInPairAction(0);
                        actor->posing = 0;
                    }
                    actor->ReleaseHold();
                    m_bOwnInPairMotion = 0;
                    // The lock belongs to the actor that took it, so the main screen is enabled
                    // again just when that actor's hold ends, and once.
                    if (actor->uiLocked) {
                        actor->uiLocked = 0;
                        if (ui) ui->EnableMainScreen(true);
                    }
                }
            }
            // The pet and baby expressions stay away while the worm or plant game dialog exists.
            if (!m_dialogs[DLG_WORM_GAME] && !m_dialogs[DLG_PLANT_GAME]) {
                actor->ShowPetExpression();
                actor->ShowBabyExpression();
            }
        } else {
            // Watchers carry no angel or badge. This branch runs for them in every frame, so the
            // pointer must be nulled or the next pass would delete the angel twice.
            if (actor->angel) {
                delete actor->angel;
                actor->angel = nullptr;
            }
            actor->effects[kActorPassBadgeEffect].Stop();
            actor->effects[kActorPassAngelEffect].Stop();
            actor->angelBadgeOn = 0;
        }
        // Read after the movement step above, so the tag follows where the head is in this frame.
        // The casts drop the fraction of a pixel.
        const plat::D3DXVECTOR2 head = actor->GetNameTagScreenPos();
        if (CRoomSeatTag* tag = m_seatTags[p].get())
            tag->SetOrigin(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y));
        if (ui && !ui->IsDialogScreenOpen()) actor->HandleMouse();
        const bool visible = room_avatar::NameTagVisible(actor->position.z, eyeZ);
        if (Ctl2D::CCtlStatic* window = ui ? ui->GetSlotWindow(p) : nullptr) window->Show(visible);
        m_nameTagShown[p] = visible ? 1 : 0;
    }
}

// Keeps m_nameTagOrder sorted from frame to frame and touches the windows just when the order has
// changed.
void CStateRoom::SortNameTags() {
    bool hasActor[PLACES];
    float depth[PLACES];
    for (int p = 0; p < PLACES; ++p) {
        hasActor[p] = m_placeActors[p] != nullptr;
        // The 0 of an empty place is a filler: the sort looks at hasActor before it compares
        // depths.
        depth[p] = hasActor[p] ? m_placeActors[p]->headDepth : 0.0f;
    }
    // The sort works in place, so a copy is needed to tell whether anything moved.
    const std::array<uint8_t, PLACES> before = m_nameTagOrder;
    room_avatar::SortNameTagOrder(m_nameTagOrder.data(), hasActor, depth);
    if (before == m_nameTagOrder) return;
    // The sub-windows are chained in that order: the first drawn first, under the others.
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The parent of slot 0's window serves as the layer for all the slot windows.
    Ctl2D::CCtlStatic* first = ui ? ui->GetSlotWindow(0) : nullptr;
    Ctl2D::CCtlBase* layer = first ? first->GetParent() : nullptr;
    if (!layer) return;
    // Runs from the last entry to the first, so the window to be drawn first is the last one
    // added.
    for (int i = PLACES - 1; i >= 0; --i)
        if (Ctl2D::CCtlStatic* window = ui->GetSlotWindow(m_nameTagOrder[static_cast<size_t>(i)]))
            layer->AddChild(window);
}

void CStateRoom::UpdateActorEffects() {
    const CRoomInfo* room = CRoomInfo::Instance();
    for (uint8_t p = 0; p < PLACES; ++p) {
        CAvatarActor* actor = GetPlaceActor(p);
        if (!actor) continue;
        actor->UpdateHandTrail();
        actor->UpdateStepEffects();
        actor->UpdatePropEffect();
        const CPlayerInfo* record = room ? room->seatPlayers[p] : nullptr;
        if (!record) continue;
        // A rate of 0 means the worn wings give off nothing. Item 17379 gives 10 and item 17380
        // gives 20.
        if (const int32_t rate = room_avatar::WingParticleRate(record->wornItems[8])) actor->UpdateCloudPuffs(rate);
    }
}

void CStateRoom::UpdateAngelEffects() {
    for (uint8_t p = 0; p < SEATS; ++p) {
        CAvatarActor* actor = GetPlaceActor(p);
        CAvatar* angel = actor ? actor->GetAngelAvatar() : nullptr;
        if (!angel) continue;
        const BoneRecord* bone = angel->FindAvatarBone("Bip01");
        if (!bone || actor->effects[kActorPassAngelEffect].IsStopped()) continue;
        // Just the translation of the bone's world matrix is used: the glow follows the angel's
        // place but does not take over its turn.
        const plat::D3DXMATRIX& at = bone->m_matWorld;
        actor->effects[kActorPassAngelEffect].SetTransform(at._41, at._42, at._43, 0, 0, 0, 10, 10, 10);
    }
}

// --- seat portraits ---------------------------------------------------------------------------
// Drawn by the shared portrait pictures ("Surface0" to "Surface5"); the room adds the angel badges
// of the seated players beside them.

CSeatPortraits::Bodies CStateRoom::PortraitBodies() const {
    CSeatPortraits::Bodies bodies{};
    for (int s = 0; s < SEATS; ++s) bodies[static_cast<size_t>(s)] = GetPlaceAvatar(s);
    return bodies;
}

CSeatPortraits::Views CStateRoom::PortraitViews() const {
    CSeatPortraits::Views views{};
    // These controls count from 1 while seats count from 0: seat 0 uses "AvatarView1" and seat 5
    // "AvatarView6". A missing control, or one of another type, leaves null in its entry.
    for (int s = 0; s < SEATS; ++s)
        views[static_cast<size_t>(s)] = dynamic_cast<Ctl2D::CCtlStatic*>(Control(PortraitName("AvatarView%d", s + 1)));
    return views;
}

void CStateRoom::CreatePortraitSurfaces() { m_portraits.Create(0); }

void CStateRoom::ReleasePortraits() { m_portraits.Release(); }

// The badges are refreshed when the portraits report true, not in every frame; RenderSeatPortraits
// keeps the same rule.
void CStateRoom::StepSeatPortraits() {
    if (m_portraits.Step(PortraitBodies(), PortraitViews())) ShowAngelIcons();
}

void CStateRoom::RenderSeatPortraits() {
    if (m_portraits.Render(PortraitBodies(), PortraitViews())) ShowAngelIcons();
}

void CStateRoom::ShowAngelIcons() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
    for (int s = 0; s < SEATS; ++s) {
        // Unlike the portrait views, the badge icons count from 0, as the seats do.
        auto* angel = dynamic_cast<Ctl2D::CCtlStatic*>(Control(PortraitName("AvatarAngelIcon%d", s)));
        if (!angel) continue;
        // The conditional binds last: a seat without a body gets no record even if the room still
        // holds one, and so ends up with kind 0.
        const CPlayerInfo* record = room && GetPlaceAvatar(s) ? room->seatPlayers[static_cast<size_t>(s)] : nullptr;
        const uint8_t kind = record ? record->angelKind : 0;
        // ShowSmallBadge stands last because it works on the icon itself; it must not be called
        // with a kind outside 1 to kTopLevel.
        if (badges && badges->m_bActive && kind >= 1 && kind <= CAngelBadgeMgr::kTopLevel &&
            badges->ShowSmallBadge(kind, angel)) {
            angel->Show(true);
        } else if (!GetPlaceAvatar(s)) {
            // An empty seat's icon is just hidden and keeps its frames, while an occupied seat
            // without a badge loses them too.
            angel->Show(false);
        } else {
            angel->SetFrames({});
            angel->Show(false);
        }
    }
}
