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

CCamera* ActorPassCamera() {
    if (!g_pCameraMgr) return nullptr;
    CCamera* camera = g_pCameraMgr->GetCurrentCamera();
    return camera ? camera : g_pCameraMgr->GetDefaultCamera();
}

bool ActorPassStopped(CAvatar* avatar) {
    CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
    return !anim || (anim->m_nFlags & ANIM_PLAYING) == 0;
}

constexpr float kPortraitFov = 0.7853982f, kPortraitAspect = 1.2375f, kPortraitNear = 5, kPortraitFar = 75000;
// The portrait camera, relative to the character's head: a head-and-shoulders picture.
const plat::D3DXVECTOR3 kPortraitEye(0, 5, -25), kPortraitAt(0, 3, 0), kPortraitUp(0, 1, 0);

// Where the portrait camera is aimed from: the head bone, or the feet of a body without one.
plat::D3DXVECTOR3 PortraitHead(const CAvatar& avatar) {
    CHierarchyResource* skeleton = avatar.GetSkeleton();
    if (const BoneRecord* head = skeleton ? skeleton->FindBone("Bip01_Head") : nullptr)
        return plat::D3DXVECTOR3(head->m_matWorld._41, head->m_matWorld._42, head->m_matWorld._43);
    return plat::D3DXVECTOR3(avatar.m_matWorld._41, avatar.m_matWorld._42, avatar.m_matWorld._43);
}

std::string PortraitName(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}


}  // namespace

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
    const float eyeZ = camera ? camera->GetEye().z : 0.0f;
    for (uint8_t p = 0; p < PLACES; ++p) {
        CAvatarActor* actor = GetPlaceActor(p);
        if (!actor) continue;
        // A refresh may have replaced the place's record under the actor.
        actor->player = room->seatPlayers[p];
        if (!actor->player) {
            ClearPlaceActor(p);
            continue;
        }
        actor->UpdateHaloEffects();
        if (p < SEATS) {
            actor->UpdateMovement();
            actor->UpdateNameTags();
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
                        if (!m_bOwnInPairMotion && a < PLACES && b < PLACES && m_stageSpot[a] && m_stageSpot[b]) {
                            for (uint8_t q : {a, b}) {
                                if (CAvatarActor* held = GetPlaceActor(q))
                                    held->SetPosition(m_stageSavedPos[q].x, m_stageSavedPos[q].y, m_stageSavedPos[q].z);
                                m_stageSpot[q] = 0;
                            }
                            m_stagePair = {NO_PLACE, NO_PLACE};
                        }
                        if (!actor->pairLinked) actor->yaw = m_pairSavedYaw[p];
                        RestoreSavedFlags(p);
                        actor->SetInPairAction(0);
                        actor->posing = 0;
                    }
                    actor->ReleaseHold();
                    m_bOwnInPairMotion = 0;
                    if (actor->uiLocked) {
                        actor->uiLocked = 0;
                        if (ui) ui->EnableMainScreen(true);
                    }
                }
            }
            if (!m_dialogs[DLG_WORM_GAME] && !m_dialogs[DLG_PLANT_GAME]) {
                actor->ShowPetExpression();
                actor->ShowBabyExpression();
            }
        } else {
            if (actor->angel) {
                delete actor->angel;
                actor->angel = nullptr;
            }
            actor->effects[kActorPassBadgeEffect].Stop();
            actor->effects[kActorPassAngelEffect].Stop();
            actor->angelBadgeOn = 0;
        }
        const plat::D3DXVECTOR2 head = actor->GetNameTagScreenPos();
        if (CRoomSeatTag* tag = m_seatTags[p].get())
            tag->SetOrigin(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y));
        if (ui && !ui->IsDialogScreenOpen()) actor->HandleMouse();
        const bool visible = room_avatar::NameTagVisible(actor->position.z, eyeZ);
        if (Ctl2D::CCtlStatic* window = ui ? ui->GetSlotWindow(p) : nullptr) window->Show(visible);
        m_nameTagShown[p] = visible ? 1 : 0;
    }
}

void CStateRoom::SortNameTags() {
    bool hasActor[PLACES];
    float depth[PLACES];
    for (int p = 0; p < PLACES; ++p) {
        hasActor[p] = m_placeActors[p] != nullptr;
        depth[p] = hasActor[p] ? m_placeActors[p]->headDepth : 0.0f;
    }
    const std::array<uint8_t, PLACES> before = m_nameTagOrder;
    room_avatar::SortNameTagOrder(m_nameTagOrder.data(), hasActor, depth);
    if (before == m_nameTagOrder) return;
    // The sub-windows are chained in that order: the first drawn first, under the others.
    CVogUIMgr* ui = CVogUIMgr::Instance();
    Ctl2D::CCtlStatic* first = ui ? ui->GetSlotWindow(0) : nullptr;
    Ctl2D::CCtlBase* layer = first ? first->GetParent() : nullptr;
    if (!layer) return;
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
        const plat::D3DXMATRIX& at = bone->m_matWorld;
        actor->effects[kActorPassAngelEffect].SetTransform(at._41, at._42, at._43, 0, 0, 0, 10, 10, 10);
    }
}

// --- seat portraits ---------------------------------------------------------------------------
// Every frame each seated player's character is drawn alone into a picture of its own ("Surface0"
// to "Surface5", 99 x 80) that the seat's portrait control shows; the pictures' surfaces are given
// up while the device is lost and taken again once it is back.


void CStateRoom::CreatePortraitSurfaces() {
    if (!g_pRenderSys || !g_pTextureMgr) return;
    for (int s = 0; s < SEATS; ++s) {
        PicRecord& frame = m_portraitFrames[static_cast<size_t>(s)];
        if (frame.handle) continue;
        frame = g_pTextureMgr->CreatePic(PortraitName("Surface%d", s), PORTRAIT_WIDTH, PORTRAIT_HEIGHT,
                                         TEXTURE_RENDER_TARGET, plat::D3DFMT_A8R8G8B8);
        frame.left = frame.top = 0;
        frame.right = PORTRAIT_WIDTH;
        frame.bottom = PORTRAIT_HEIGHT;
        frame.rectSet = 1;
    }
    AcquirePortraitSurfaces();
}

void CStateRoom::AcquirePortraitSurfaces() {
    ReleasePortraitSurfaces();
    if (!g_pRenderSys || !g_pTextureMgr) return;
    g_pRenderSys->GetRenderTarget(0, &m_pMainTarget);
    for (int s = 0; s < SEATS; ++s) {
        const size_t k = static_cast<size_t>(s);
        // A picture that no longer resolves (a reset that failed) keeps its seat blank.
        plat::CD3DTexture* texture = g_pTextureMgr->GetD3DTexture(m_portraitFrames[k].handle);
        if (texture && plat::FAILED(texture->GetSurfaceLevel(0, &m_portraitSurfaces[k]))) m_portraitSurfaces[k] = nullptr;
    }
    m_bPortraitReacquire = 0;
}

void CStateRoom::ReleasePortraitSurfaces() {
    for (plat::CD3DSurface*& surface : m_portraitSurfaces) {
        if (surface) surface->Release();
        surface = nullptr;
    }
    if (m_pMainTarget) m_pMainTarget->Release();
    m_pMainTarget = nullptr;
}

void CStateRoom::ReleasePortraits() {
    ReleasePortraitSurfaces();
    for (PicRecord& frame : m_portraitFrames) {
        if (frame.handle && g_pTextureMgr) g_pTextureMgr->Release(frame.handle);
        frame = PicRecord();
    }
}

int CStateRoom::HeldPortraitSurfaces() const {
    int held = 0;
    for (const plat::CD3DSurface* surface : m_portraitSurfaces) held += surface ? 1 : 0;
    return held;
}

void CStateRoom::StepSeatPortraits() {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device) return;
    // A lost device must have every surface of ours back before it can be reset.
    const plat::HRESULT level = device->TestCooperativeLevel();
    if (level != plat::D3D_OK) {
        ReleasePortraitSurfaces();
        m_bPortraitReacquire = 1;
        if (level == plat::D3DERR_DEVICENOTRESET) g_pRenderSys->RestoreLostDevice();
        return;
    }
    RenderSeatPortraits();
}

void CStateRoom::RenderSeatPortraits() {
    if (!g_pRenderSys || !m_portraitFrames[0].handle) return;
    if (m_bPortraitReacquire) AcquirePortraitSurfaces();
    const CRoomInfo* room = CRoomInfo::Instance();
    CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
    plat::D3DXMATRIX projection;
    plat::D3DXMatrixPerspectiveFovLH(&projection, kPortraitFov, kPortraitAspect, kPortraitNear, kPortraitFar);
    const RenderLight light = room_avatar::RoomLight();
    for (int s = 0; s < SEATS; ++s) {
        const size_t k = static_cast<size_t>(s);
        auto* portrait = dynamic_cast<Ctl2D::CCtlStatic*>(Control(PortraitName("AvatarView%d", s + 1)));
        auto* angel = dynamic_cast<Ctl2D::CCtlStatic*>(Control(PortraitName("AvatarAngelIcon%d", s)));
        CAvatar* avatar = GetPlaceAvatar(s);
        if (!avatar) {
            if (portrait) portrait->Show(false);
            if (angel) angel->Show(false);
            continue;
        }
        if (plat::CD3DSurface* surface = m_portraitSurfaces[k]) {
            // The character is seen as if its head were at the origin: the camera moves to the head
            // instead, so the body is not posed a second time in the frame.
            const plat::D3DXVECTOR3 at = PortraitHead(*avatar);
            const plat::D3DXVECTOR3 eye = at + kPortraitEye, target = at + kPortraitAt;
            plat::D3DXMATRIX view;
            plat::D3DXMatrixLookAtLH(&view, &eye, &target, &kPortraitUp);
            g_pRenderSys->SetRenderTarget(0, surface);
            const plat::D3DVIEWPORT9 viewport{0, 0, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0.0f, 1.0f};
            g_pRenderSys->SetViewport(&viewport);
            g_pRenderSys->SetViewTransform(&view);
            g_pRenderSys->SetProjectionTransform(&projection);
            g_pRenderSys->SetLight(0, &light);
            g_pRenderSys->Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            avatar->Draw();
        }
        if (portrait) {
            portrait->SetFrame(m_portraitFrames[k]);
            portrait->Show(true);
        }
        if (!angel) continue;
        const CPlayerInfo* record = room ? room->seatPlayers[k] : nullptr;
        const uint8_t kind = record ? record->angelKind : 0;
        if (badges && badges->m_bActive && kind >= 1 && kind <= CAngelBadgeMgr::kTopLevel &&
            badges->ShowSmallBadge(kind, angel)) {
            angel->Show(true);
        } else {
            angel->SetFrames({});
            angel->Show(false);
        }
    }
    // The screen again, whatever was drawn.
    if (m_pMainTarget) g_pRenderSys->SetRenderTarget(0, m_pMainTarget);
    {
        uint32_t width = 800, height = 600;
        GetUiScreenSize(&width, &height);
        const plat::D3DVIEWPORT9 screen{0, 0, width, height, 0.0f, 1.0f};
        g_pRenderSys->SetViewport(&screen);
        g_pRenderSys->SetLight(0, nullptr);
    }
}
