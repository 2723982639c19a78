// The per-frame placement of a character: body offset, facings, the follow camera of the own
// character, the first placement and the following of the companions, the tags over the heads
// and the billboards over the companions.
#include "scene/AvatarActor.h"

#include <algorithm>
#include <cmath>

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR2;
using plat::D3DXVECTOR3;

namespace {

// The new orientation replaces the old one instead of adding to it, so callers pass the absolute
// angle in radians about the y axis. A null node is ignored, which lets UpdateNameTags turn pet,
// baby and angel without checking which of them exist.
void PlacementTurnNode(CSceneNode* node, float radians) {
    if (!node) return;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQUATERNION q;
    plat::D3DXQuaternionRotationAxis(&q, &up, radians);
    node->SetOrientation(q);
    node->m_bDirty = 1;
}

void PlacementMoveControl(Ctl2D::CCtlBase* control, const D3DXVECTOR2& point) {
    if (!control) return;
    control->m_fX = point.x;
    control->m_fY = point.y;
}

// The spot beside or behind the owner where a companion goes.
D3DXVECTOR3 PlacementFollowTarget(const D3DXVECTOR3& at, bool walking, uint32_t direction, int32_t side) {
    // A walking owner is trailed by 20 units on the axis of travel, and the side is ignored.
    // Direction 1 walks towards smaller x, so an owner at x 100 gives a target at x 120. Direction
    // 3 and anything above it share the default branch.
    if (walking) {
        switch (direction) {
        case 0: return D3DXVECTOR3(at.x, at.y, at.z - 20);
        case 1: return D3DXVECTOR3(at.x + 20, at.y, at.z);
        case 2: return D3DXVECTOR3(at.x, at.y, at.z + 20);
        default: return D3DXVECTOR3(at.x - 20, at.y, at.z);
        }
    }
    // Standing still, the side alone decides: 0 is 20 towards smaller x, 1 is 20 towards larger x,
    // and the rest go 20 towards smaller z. UpdateWalkTarget draws this side as 0 to 2 when the
    // actor comes to rest.
    switch (side) {
    case 0: return D3DXVECTOR3(at.x - 20, at.y, at.z);
    case 1: return D3DXVECTOR3(at.x + 20, at.y, at.z);
    default: return D3DXVECTOR3(at.x, at.y, at.z - 20);
    }
}

}  // namespace

// The point is transformed twice because two different results are needed: the view matrix alone
// gives the distance along the view axis for depth, and view times projection gives the place on
// the screen. Without a camera manager neither output is touched.
bool CAvatarActor::ProjectPoint(const D3DXVECTOR3& point, D3DXVECTOR2* screen, float* depth) const {
    if (!g_pCameraMgr) return false;
    D3DXVECTOR3 inView;
    plat::D3DXVec3TransformCoord(&inView, &point, &g_pCameraMgr->GetView());
    *depth = inView.z;
    D3DXMATRIX viewProjection;
    plat::D3DXMatrixMultiply(&viewProjection, &g_pCameraMgr->GetView(), &g_pCameraMgr->GetProjection());
    D3DXVECTOR3 p;
    plat::D3DXVec3TransformCoord(&p, &point, &viewProjection);
    // Projected x and y run from -1 to 1 and are stretched over 800 by 600 with y turned over,
    // since screen y grows downwards. A projected (0.25, 0.5) becomes (500, 150). Truncation
    // leaves whole pixels.
    screen->x = std::trunc((p.x + 1) * 400);
    screen->y = std::trunc(300 - p.y * 300);
    return true;
}

// The names are alternatives for differently built skeletons, and the first bone found is used.
// The lift is added in world units before projecting, so its size on screen shrinks with distance.
// On failure the screen point is (0, 0), or stays so without a camera manager, and depth keeps its
// earlier value.
bool CAvatarActor::BonePoint(CAvatar* body, const char* const* names, size_t count, float lift, D3DXVECTOR2* screen,
                             float* depth) {
    *screen = D3DXVECTOR2(0, 0);
    CHierarchyResource* skeleton = body ? body->GetSkeleton() : nullptr;
    if (!skeleton) return false;
    BoneRecord* bone = nullptr;
    for (size_t i = 0; i < count && !bone; ++i) bone = skeleton->FindBone(names[i]);
    if (!bone) return false;
    const D3DXVECTOR3 head(bone->m_matWorld._41, bone->m_matWorld._42 + lift, bone->m_matWorld._43);
    return ProjectPoint(head, screen, depth);
}

// Besides returning the point, this refreshes headDepth as a side effect. The callers ignore
// whether a bone was found, so a missing skeleton shows up as (0, 0).
D3DXVECTOR2 CAvatarActor::GetNameTagScreenPos() {
    static const char* const kHead[] = {"Bip01_Head"};
    D3DXVECTOR2 point;
    BonePoint(avatar, kHead, 1, 15, &point, &headDepth);
    return point;
}

D3DXVECTOR2 CAvatarActor::GetPetTagScreenPos() {
    static const char* const kHeads[] = {"Bip01_Head", "Bip01_Head01", "Bone02"};
    D3DXVECTOR2 point;
    BonePoint(pet, kHeads, 3, 19, &point, &petTag.depth);
    return point;
}

D3DXVECTOR2 CAvatarActor::GetBabyTagScreenPos() {
    static const char* const kHeads[] = {"Bip01_Head", "Bip01_Head01"};
    D3DXVECTOR2 point;
    BonePoint(baby, kHeads, 2, 15, &point, &babyTag.depth);
    return point;
}

// Reads cameraLastPosition as the actor's position of the previous update, so UpdateNameTags must
// call this before it overwrites that field. Otherwise the movement would come out as zero.
void CAvatarActor::UpdateCamera() {
    CCamera* camera = g_pCameraMgr ? g_pCameraMgr->GetCurrentCamera() : nullptr;
    if (!camera) return;
    // Only the y of this sum survives, because x and z are replaced just below. The camera
    // therefore keeps its height and rises or sinks with the actor, while staying 280 behind on z.
    D3DXVECTOR3 eye = camera->GetEye() + (position - cameraLastPosition);
    eye.x = position.x;
    eye.z = position.z - 280;
    D3DXVECTOR3 at(position.x, position.y + 70, position.z);
    actor_walk::CameraLimits limits;
    // Eye and look-at point are limited separately, on x from both sides and on z only from below.
    // Near an edge the actor can then leave the middle of the picture while the camera stands
    // still. Scenes without a row are followed freely.
    if (actor_walk::FindCameraLimits(sceneId, &limits)) {
        eye.x = std::clamp(eye.x, limits.eyeMinX, limits.eyeMaxX);
        eye.z = std::max(eye.z, limits.eyeMinZ);
        at.x = std::clamp(at.x, limits.atMinX, limits.atMaxX);
        at.z = std::max(at.z, limits.atMinZ);
    }
    camera->InitLookAt(eye, at);
    g_pCameraMgr->Update();
    // Despite the name this holds the world position of the eye after the limits, not a difference
    // from the actor.
    cameraOffset = eye;
}

// The first tag is dereferenced here, so the caller must have checked nameTag. The second tag may
// be null.
void CAvatarActor::PlaceNameTags(const D3DXVECTOR2& head) {
    // The speech bubbles keep the offset they were made with above the head; the second tag sits on it.
    const plat::RECT& corner = nameTag->GetAnchor();
    PlacementMoveControl(nameTag, D3DXVECTOR2(head.x + static_cast<float>(corner.left), head.y + static_cast<float>(corner.top)));
    PlacementMoveControl(secondTag, head);
}

void CAvatarActor::PlaceCompanionTag(ActorCompanionTag& tag, const D3DXVECTOR2& point) {
    PlacementMoveControl(tag.label, D3DXVECTOR2(point.x - 60, point.y - 20));
}

// Both sets are dereferenced, so callers test them first. The mark sits 0.01 closer to the follow
// camera, which looks from smaller z, so that the two billboards do not share one plane.
void CAvatarActor::PlaceCompanionBillboards(ActorCompanionTag& tag, const D3DXVECTOR3& at, float h) {
    tag.markSet->SetPositionXYZ(at.x, at.y + h, at.z - 0.01f);
    tag.levelSet->SetPositionXYZ(at.x, at.y + h, at.z);
}

// The order of the steps matters: the camera moves before points are projected, and the body is
// placed before its tag is. Companions take their follow step last, so a new petYaw or babyYaw
// from that step reaches the node on the next call.
void CAvatarActor::UpdateNameTags() {
    if (posing) {
        // A posing body stays where it is; only its tag follows the head.
        if (avatar && nameTag) PlaceNameTags(GetNameTagScreenPos());
        return;
    }
    if (avatar) {
        // The blend runs down to 0 and never below it. At 1 the body has offsetStart, at 0 exactly
        // offsetRest, and it is linear between: from 10 to 0 with a blend of 0.25 the offset is
        // 2.5.
        if (offsetBlend > 0) offsetBlend = std::max(0.0f, offsetBlend - offsetBlendRate * LocalFrameTime());
        bodyOffset = offsetBlend > 0 ? offsetRest + (offsetStart - offsetRest) * offsetBlend : offsetRest;
        // The actor's own yaw is kept in degrees and converted here, 90 becoming about 1.5708. The
        // yaws of the companions are already in radians.
        PlacementTurnNode(avatar, yaw * 0.017453292f);
        PlacementTurnNode(pet, petYaw);
        PlacementTurnNode(baby, babyYaw);
        PlacementTurnNode(angel, angelYaw);
        if (ownActor) UpdateCamera();
        cameraLastPosition = position;
        // The first placement waits until a position has been set. The flag is cleared even when
        // there is no pet node, so this runs once per request.
        if (petPlacePending && positionSet) {
            if (pet) {
                pet->SetPosition(petPosition);
                pet->m_bDirty = 1;
                PlacePetIdle(true);
            }
            petPlacePending = 0;
        }
        // The baby waits for its own position flag, independently of the pet.
        if (babyPlacePending && babyPositionSet) {
            if (baby) {
                baby->SetPosition(babyPosition);
                baby->m_bDirty = 1;
                PlayBabyIdle();
            }
            babyPlacePending = 0;
        }
        // The height goes into the scene node only. The logical position stays on the floor, which
        // is what the walk test and the camera use.
        const float height =
            VariantByte() < 0 ? actor_motion::PlacementHeight(rideFlags, flyingAllowed != 0, pairLinked != 0) : 0.0f;
        PlaceAvatarNode(height);
        if (nameTag) PlaceNameTags(GetNameTagScreenPos());
        if (pet) PlaceCompanionTag(petTag, GetPetTagScreenPos());
        if (baby) PlaceCompanionTag(babyTag, GetBabyTagScreenPos());
        // Following is held back until the first placement is done, because the steps start from
        // petPosition. A standing owner is followed only while petMayFollow is set, which
        // StartWalk does.
        if (!petPlacePending && pet && (walking || petMayFollow)) {
            D3DXVECTOR3 target = PlacementFollowTarget(position, walking != 0, direction, petSide);
            UpdatePetFollow(petPosition, target);
        }
        if (!babyPlacePending && baby && (walking || babyMayFollow)) {
            D3DXVECTOR3 target = PlacementFollowTarget(position, walking != 0, direction, petSide);
            UpdateBabyFollow(babyPosition, target);
        }
        if (walking) {
            // A running effect 10 counts as an angel even when there is no angel node.
            if (angel || !effects[10].IsStopped()) {
                const D3DXVECTOR3 target = position + angelOffset;
                UpdateAngelFollow(angelPosition, target);
            }
        } else {
            UpdateAngelMotion();
        }
    }
    // Reached without a body too, but not while posing. Levels 0 to 3 pick heights 30 to 60; a
    // higher level leaves the billboards where they were. The id test comes second so that its
    // height of 60 overrides the one chosen by level.
    if (petTag.markSet && petTag.levelSet && player && player->currentPet) {
        static constexpr float kLevelHeights[4] = {30, 40, 50, 60};
        const uint8_t level = PetLevel();
        if (level < 4) PlaceCompanionBillboards(petTag, petPosition, kLevelHeights[level]);
        if (PetIdFits(1000137, 1000141)) PlaceCompanionBillboards(petTag, petPosition, 60);
    }
    const int32_t babyId = BabyId();
    if (babyTag.markSet && babyTag.levelSet && player && player->petChildId != -1 && babyId >= kBabyFirst &&
        babyId < kBabyEnd)
        PlaceCompanionBillboards(babyTag, babyPosition, 30);
}

// The old tag is released first, so this actor listens to one tag at a time; passing null only
// detaches. Input is enabled for the own actor alone, while the listener is added in either case.
void CAvatarActor::AttachNameTag(Ctl2D::CCtlChatBubble* widget) {
    DetachNameTag();
    nameTag = widget;
    if (!widget) return;
    widget->SetOwnActor(ownActor);
    if (Ctl2D::CCtlEdit* edit = widget->GetEdit()) edit->Enable(ownActor != 0);
    widget->TextListeners().PushBack(Ctl2D::MakeDelegate(this, &CAvatarActor::OnMenuCommand));
}

// The delegate is built again from the same object and method so that it matches the one added on
// attaching. The widget is used here, so it must still exist when this is called.
void CAvatarActor::DetachNameTag() {
    if (!nameTag) return;
    nameTag->TextListeners().Remove(Ctl2D::MakeDelegate(this, &CAvatarActor::OnMenuCommand));
    nameTag = nullptr;
}

// A null pointer means no change. Only the labels of pet and baby are switched; nameTag and
// secondTag are not touched.
void CAvatarActor::SetNameTagsVisible(const bool* visible) {
    if (!visible) return;
    if (petTag.label) petTag.label->Show(*visible);
    if (babyTag.label) babyTag.label->Show(*visible);
}

void CAvatarActor::ShowChatBubble(const std::string& text) {
    if (!nameTag) return;
    // A line arriving while the player types puts the input away; the typed text stays.
    if (Ctl2D::CCtlEdit* edit = nameTag->GetEdit(); edit && edit->IsShown()) {
        edit->Show(false);
        nameTag->HighlightBubble(-1);
    }
    nameTag->ShowBubble(text);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(236, 0, 0);
}
