// The companions that go with a character: the pet and the pet child (bodies, name labels and
// expression billboards) and the zodiac angel, which hovers, circles or follows.
#include "scene/AvatarActor.h"

#include <algorithm>
#include <cmath>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "scene/MotionLib.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

using plat::D3DXQUATERNION;
using plat::D3DXVECTOR2;
using plat::D3DXVECTOR3;

namespace {

constexpr char kEmptyPicture[] = "room\\empty.an";
constexpr float kCompanionPi = 3.14159265f;

// False also when there is no body or no animation player, so callers do not try to start a motion
// on a missing companion.
bool CompanionStopped(CAvatar* body) {
    CAnimPlayer* anim = body ? body->GetAnimPlayer() : nullptr;
    return anim && (anim->m_nFlags & ANIM_PLAYING) == 0;
}

void CompanionFrames(const char* picture, std::vector<PicRecord>& frames) {
    // Cleared first, so without a picture manager the caller gets an empty list, not the previous
    // frames.
    frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(picture, &frames);
}

// The caller owns the set. On failure the result is null and the mark pointer is left unchanged.
// With no frames the set is still made, just without a picture.
CBillboardSet* MakeExpressionSet(const std::vector<PicRecord>& frames, Billboard** mark) {
    CBillboardSet* set = CreateBillboardSet();
    if (!set) return nullptr;
    *mark = set->CreateBillboard(D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(30, 30));
    set->m_eBlendSrc = RBF_SRCALPHA;
    set->m_eBlendDst = RBF_INVSRCALPHA;
    set->m_nQueueIndex = 2;
    if (!frames.empty()) set->SetFrame(frames[0]);
    return set;
}

void TurnCompanion(CSceneNode* node, float radians) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQUATERNION q;
    plat::D3DXQuaternionRotationAxis(&q, &up, radians);
    node->SetOrientation(q);
    node->m_bDirty = 1;
}

// Yaw in radians for directions 0 to 3: 180, 90, 0 and 270 degrees. Any other value gives 0.
float AngelYawOfDirection(uint32_t dir) {
    static constexpr float kYaws[4] = {kCompanionPi, kCompanionPi / 2, 0.0f, 4.712389f};
    return dir < 4 ? kYaws[dir] : 0.0f;
}

}  // namespace

// --- pet and baby -------------------------------------------------------------------------

void CAvatarActor::SetCompanionFrames(ActorCompanionTag& tag, const char* picture, bool bubble) {
    std::vector<PicRecord>& frames = bubble ? tag.levelFrames : tag.tagFrames;
    CompanionFrames(picture, frames);
    // One field serves both frame lists, so the latest call decides it; after MakeCompanionTag it
    // holds the first level frame, or an empty record if there was none.
    tagPicture = frames.empty() ? PicRecord{} : frames[0];
}

// The billboard sets are rebuilt on every call, while the window and its label are created once
// and afterwards only get new text.
void CAvatarActor::MakeCompanionTag(ActorCompanionTag& tag, const std::string& text) {
    SetCompanionFrames(tag, kEmptyPicture, false);
    if (tag.markSet) {
        // Taken off its parent before deletion, otherwise the parent would keep a pointer to a
        // deleted child.
        if (tag.markSet->m_pParent) tag.markSet->m_pParent->RemoveChild(tag.markSet);
        delete tag.markSet;
    }
    tag.markSet = MakeExpressionSet(tag.tagFrames, &tag.mark);
    if (tag.window) {
        tag.label->SetText(text);
    } else {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        const plat::RECT rect{0, 0, 120, 24};
        tag.window = new Ctl2D::CCtlStatic();
        tag.window->Create(nullptr, &rect, ui ? ui->GetSlotWindow(0) : nullptr, 0);
        tag.label = new Ctl2D::CCtlLabel();
        tag.label->Create(nullptr, &rect, tag.window, 0);
        tag.label->SetColor(0xFFFFFFFF);
        tag.label->SetFontHeight(14);
        tag.label->SetBold();
        tag.label->SetShadowMode(2);
        tag.label->m_dwShadowColor = 0xFF2B2B2B;
        tag.label->SetText(text);
    }
    // Needed for a reused label, which RemovePet or RemoveBaby may have hidden.
    tag.label->Show(true);
    SetCompanionFrames(tag, kEmptyPicture, true);
    if (tag.levelSet) {
        if (tag.levelSet->m_pParent) tag.levelSet->m_pParent->RemoveChild(tag.levelSet);
        delete tag.levelSet;
    }
    tag.levelSet = MakeExpressionSet(tag.levelFrames, &tag.levelMark);
}

// Handles a partly filled tag. The pointers are nulled, so a second call does nothing and
// MakeCompanionTag builds a new window instead of using the deleted one.
void CAvatarActor::DeleteCompanionTag(ActorCompanionTag& tag) {
    for (CBillboardSet** set : {&tag.markSet, &tag.levelSet}) {
        if (!*set) continue;
        if ((*set)->m_pParent) (*set)->m_pParent->RemoveChild(*set);
        delete *set;
        *set = nullptr;
    }
    if (tag.window) {
        tag.window->Detach();
        delete tag.window;  // its label with it
        tag.window = nullptr;
        tag.label = nullptr;
    }
}

void CAvatarActor::CreatePet() {
    if (!player) return;
    // Without a current pet only the label is hidden; an existing body is left to RemovePet.
    if (!player->currentPet) {
        if (petTag.window) petTag.label->Show(false);
        return;
    }
    // A screen that builds again without removing first must not leave the old body behind.
    delete pet;
    // The selected pack has to stay in force while the body is created; ResetPack at the end
    // undoes the selection.
    SelectPack("Datas\\petavatar.bin");
    pet = CreatePetAvatar(*player->currentPet, false, 0);
    MakeCompanionTag(petTag, player->currentPet->petName);
    // A new body starts with fresh expression state, so nothing from the previous pet carries
    // over.
    petExpressionStage = 1;
    petMood = 0;
    petFullness = 0;
    petExpressionRequest = 0;
    petExpression = ActorExpression{};
    ResetPack();
}

void CAvatarActor::CreateBaby() {
    if (!player) return;
    if (!player->petChild) {
        if (babyTag.window) babyTag.label->Show(false);
        return;
    }
    delete baby;
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    baby = CreateBabyAvatar(*player->petChild);
    MakeCompanionTag(babyTag, player->petChild->childName);
    // The expression mark sits 10 units above the level mark and slightly off its plane in z.
    if (babyTag.markSet) babyTag.markSet->SetPositionXYZ(0, 40, -0.05f);
    if (babyTag.levelSet) babyTag.levelSet->SetPositionXYZ(0, 30, 0);
    babyExpressionStage = 1;
    babyValue = 0;
    babyStamina = 0;
    babyMood = 0;
    babyExpressionRequest = 0;
    babyExpression = ActorExpression{};
    ResetPack();
}

// Changes the data record and the place only; CreatePet builds the body.
void CAvatarActor::SetPet(CPetInfo* record) {
    if (!player) return;
    player->currentPet = record;
    posing = 0;
    uiLocked = 0;
    petMayFollow = 0;
    positionSet = 0;
    petPlacePending = 1;
    petArrivalIdlePending = 1;
    // The place is 20 units back along z whatever way the character faces: from z = 100 the pet
    // goes to 80. If that point is not walkable, the pet shares the character's position.
    const D3DXVECTOR3 behind(position.x, position.y, position.z - 20);
    petPosition = IsWalkable(behind.x, behind.y, behind.z) ? behind : position;
    positionSet = 1;
}

void CAvatarActor::SetBaby(CPetChildInfo* record) {
    if (!player) return;
    player->petChild = record;
    posing = 0;
    uiLocked = 0;
    babyBusy = 0;
    babyMayFollow = 0;
    positionSet = 0;
    babyPlacePending = 1;
    babyArrivalIdlePending = 1;
    const D3DXVECTOR3 behind(position.x, position.y, position.z - 20);
    babyPosition = IsWalkable(behind.x, behind.y, behind.z) ? behind : position;
    babyPositionSet = 1;
    babyPlacePending = 1;
}

// The label is hidden, not deleted, so the next CreatePet can reuse it. Nulling the pointer makes
// a repeated call harmless and lets CreatePet delete it again without effect.
void CAvatarActor::RemovePet() {
    if (!pet) return;
    if (petTag.label) petTag.label->Show(false);
    delete pet;
    pet = nullptr;
}

void CAvatarActor::RemoveBaby() {
    if (!baby) return;
    if (babyTag.label) babyTag.label->Show(false);
    delete baby;
    baby = nullptr;
}

namespace {

// A companion's label shows its name while it has one, and hides without.
template <class Label>
void ActorRefreshCompanionTag(Label* label, const char* name) {
    if (!label) return;
    if (name) label->SetText(name);
    label->Show(name != nullptr);
}

}  // namespace

void CAvatarActor::CreatePetNameTag() {
    // The name needs both a body and a data record; if either is missing, null is passed and the
    // label hides.
    ActorRefreshCompanionTag(petTag.label, pet && player && player->currentPet ? player->currentPet->petName : nullptr);
}

void CAvatarActor::CreateBabyNameTag() {
    ActorRefreshCompanionTag(babyTag.label, baby && player && player->petChild ? player->petChild->childName : nullptr);
}

// While busy, the running motion is left to finish. The call that finds it stopped only clears the
// flag; the idle motion starts on a later call, and only if the baby is not following.
void CAvatarActor::UpdateBabyMotion() {
    if (babyBusy && baby) {
        if (CompanionStopped(baby)) babyBusy = 0;
        return;
    }
    if (babyFollowing || !baby || !CompanionStopped(baby)) return;
    PlayBabyIdle();
    idleVariationPending = 0;
}

// --- zodiac angel ---------------------------------------------------------------------------

void CAvatarActor::PlaceAngelEffect(const D3DXVECTOR3& at, float rotationY) {
    // A stopped effect is left alone. The scale of 3.5 repeats the one in SetZodiacAngel, because
    // each call sets the whole transform.
    if (!effects[10].IsStopped()) effects[10].SetTransform(at.x, at.y, at.z, 0, rotationY, 0, 3.5f, 3.5f, 3.5f);
}

// Only kinds 12 and 13 have a body to animate. For other kinds this returns at once, so callers
// need not check.
void CAvatarActor::PlayAngelIdle(uint32_t action, bool loop, bool restart) {
    const uint8_t kind = ZodiacByte();
    if (!angel || !g_pMotionLib || (kind != 12 && kind != 13)) return;
    angel->PlayMotion(g_pMotionLib->GetRandomAngelMotion(static_cast<int>(action), kind), loop ? 1 : 0,
                      restart ? 1 : 0, 0, 0, -1, -1);
}

// The old angel goes first, then the kind decides the form: 0 to 11 are pure effects in slot 10,
// while 12 and 13 get a body plus an effect in slot 11. Other values show nothing.
void CAvatarActor::SetZodiacAngel() {
    if (!player) return;
    if (angel) {
        delete angel;
        angel = nullptr;
        effects[11].Stop();
    }
    if (!effects[10].IsStopped()) effects[10].Stop();
    angelPosition = position + D3DXVECTOR3(6, 10, 6);
    const uint8_t kind = ZodiacByte();
    if (kind <= 11) {
        // The effect id follows from the kind: kind 5 plays 215, and 11 plays 221.
        effects[10].Play(210 + kind, 2, 1);
        effects[10].SetTransform(angelPosition.x, angelPosition.y, angelPosition.z, 0, 0, 0, 3.5f, 3.5f, 3.5f);
    } else if (kind == 12 || kind == 13) {
        SelectPack("Datas\\Baby\\ZodiacAngel\\Avatar.bin");
        angel = CreateAngelAvatar(kind);
        ResetPack();
        if (angel) {
            angel->SetPosition(angelPosition);
            angel->m_bDirty = 1;
        }
        effects[11].Play(kind == 12 ? 224 : 225, 2, 0);
    }
    angelNewChoice = 0;
}

void CAvatarActor::UpdateAngelMotion() {
    // Nothing to move: neither a body nor a running effect.
    if (!angel && effects[10].IsStopped()) return;
    if (walking == 1) {
        PlayAngelIdle(1, true, true);
        return;
    }
    const uint32_t now = LocalTimeNow();
    // The interval is a whole number of seconds from 0 to 9; after a 0 the next call chooses
    // again. The unsigned difference survives a wrap of the clock.
    if (now - angelChoiceTime >= angelChoiceInterval) {
        angelChoiceTime = now;
        const int r = plat::rand() % 100;
        angelChoiceInterval = static_cast<uint32_t>(plat::rand() % 10) * 1000;
        // Of 100 values, 20 give choice 0, 30 give 2, 30 give 3 and 20 give 4. Choices 0 and 4
        // hover in place, 2 and 3 circle in opposite senses.
        angelChoice = r < 20 ? 0 : r < 50 ? 2 : r < 80 ? 3 : 4;
        angelNewChoice = 1;
    }
    if (angelChoice == 0 || angelChoice == 4) {
        if (angel) {
            angel->SetPosition(angelPosition);
            TurnCompanion(angel, 0);
            // A motion starts once per new choice and again when it has stopped; without this test
            // it would restart on every update and stay at its first frame.
            if (angelNewChoice || CompanionStopped(angel)) {
                PlayAngelIdle(angelChoice == 0 ? 0 : 2, true, true);
                angelNewChoice = 0;
            }
        } else {
            PlaceAngelEffect(angelPosition, 0);
        }
    } else if (angelChoice == 2 || angelChoice == 3) {
        const float a = OrbitAngel(angelChoice == 2 ? 1 : -1);
        if (angel) {
            angel->SetPosition(angelPosition);
            TurnCompanion(angel, angelChoice == 2 ? kCompanionPi - a : a);
            if (angelNewChoice || CompanionStopped(angel)) {
                PlayAngelIdle(0, true, true);
                angelNewChoice = 0;
            }
        } else {
            PlaceAngelEffect(angelPosition, a);
        }
    }
}

// Turns the offset from the character into an angle and a radius, advances both and the height by
// the elapsed time, and stores the new position. The result is the new angle in radians, from
// which the caller derives the yaw. k is 1 or -1 and sets the sense of rotation.
float CAvatarActor::OrbitAngel(int32_t k) {
    const uint32_t now = LocalTimeNow();
    // The later of the two stamps, compared as unsigned distances from now.
    const uint32_t t0 = (now - angelChoiceTime) < (now - angelOrbitTime) ? angelChoiceTime : angelOrbitTime;
    // Seconds since the later stamp. With now at 1000, the choice at 700 and the last orbit at 900
    // this is 0.1. Right after a new choice, time spent hovering before it is left out, so the
    // angel does not jump.
    const float dt = static_cast<float>(now - t0) * 0.001f;
    const float s = GetAngelRadiusStep();
    const float dx = angelPosition.x - position.x;
    const float dz = angelPosition.z - position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Drawn anew on each call: 0 to 5 times 18 degrees per second, so at most a quarter turn per
    // second.
    const float w = static_cast<float>(plat::rand() % 6) * 0.31415927f;
    // Straight above the character the angle is undefined: circle on from angle 0.
    const float a = d > 0 ? (dx >= 0 ? std::asin(std::clamp(dz / d, -1.0f, 1.0f))
                                     : kCompanionPi - std::asin(std::clamp(dz / d, -1.0f, 1.0f)))
                          : 0.0f;
    // The arcsine covers only the half with dx >= 0, so the other half is mirrored: for dx = -3
    // and dz = 4, d is 5, asin(0.8) is 0.927 and a is 2.214. The clamp keeps rounding from pushing
    // the ratio past 1, where asin gives NaN.
    const float angle = a + static_cast<float>(k) * w * dt;
    float radius = d + s * dt;
    // Keeps the radius within 5 to 25 by stepping back: with d = 24.9, s = 10 and dt = 0.02 it
    // becomes 25.1 and returns to 24.9. A zero step, or one of the wrong sign, cannot get there,
    // so after ten corrections the radius is set to 25; without the count the loop would not end.
    for (int corrections = 0; std::fabs(radius) < 5 || std::fabs(radius) > 25;) {
        if (++corrections > 10) {
            radius = 25;
            break;
        }
        radius += std::fabs(radius) > 25 ? -s * dt : s * dt;
    }
    const float h = GetAngelHeightStep();
    float y = angelPosition.y + h * dt;
    // The same scheme for the height, in world units from 30 to 70 and not relative to the
    // character. From y = 10 with h * dt = 0.3, ten corrections reach only 13.3, so y is set to
    // 30.
    for (int corrections = 0; std::fabs(y) < 30 || std::fabs(y) > 70;) {
        if (++corrections > 10) {
            y = 30;
            break;
        }
        y += std::fabs(y) > 70 ? -h * dt : h * dt;
    }
    // Cosine goes with x and sine with z, matching the arcsine of dz / d above; swapping them
    // would make the angle jump on each call.
    angelPosition = D3DXVECTOR3(position.x + std::cos(angle) * radius, y, position.z + std::sin(angle) * radius);
    angelOffset = angelPosition - position;
    angelOrbitTime = now;
    return angle;
}

// Radial speed of 0 to 10 units per second whose sign leans toward the allowed ring. Up to d = 6
// it does not point inward, at d = 15 it does in 9 of 20 draws, and beyond 25 in all of them.
float CAvatarActor::GetAngelRadiusStep() {
    const float g = 2.0f * static_cast<float>(plat::rand() % 6);
    const float dx = angelPosition.x - position.x;
    const float dz = angelPosition.z - position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    return static_cast<float>(plat::rand() % 20) > 25 - d ? -g : g;
}

// Vertical speed of 0 to 15 with the same kind of lean: up to y = 31 it does not point down, at y
// = 50 it does in 19 of 40 draws, and above 70 in all of them.
float CAvatarActor::GetAngelHeightStep() {
    const float g = 3.0f * static_cast<float>(plat::rand() % 6);
    return static_cast<float>(plat::rand() % 40) > 70 - angelPosition.y ? -g : g;
}

void CAvatarActor::UpdateAngelFollow(D3DXVECTOR3& angelPoint, const D3DXVECTOR3& target) {
    // Choice 0 suspends following. The blocked and arrival branches below set it, and it lasts
    // until UpdateAngelMotion draws another choice.
    if (angelChoice == 0) return;
    const actor_walk::FollowStep step = actor_walk::StepTowards(angelPoint, target, angelYaw);
    const D3DXVECTOR3 next = step.next;
    const float d = step.distance;
    if (IsWalkable(next.x, next.y, next.z)) {
        angelPoint = next;
        if (angel) {
            angel->SetPosition(next);
            angel->m_bDirty = 1;
        } else {
            PlaceAngelEffect(next, 0);
        }
        // A walkable step rearms the blocked branch, which otherwise plays its idle motion only
        // once per obstacle.
        angelStuck = 0;
    } else if (angel && !angelStuck && !walking) {
        // The motion pack is selected only around this call and reset afterwards. The angel then
        // takes the yaw of the character's direction.
        SelectPack("Datas\\Baby\\ZodiacAngel\\mot.bin");
        PlayAngelIdle(0, true, true);
        ResetPack();
        angelStuck = 1;
        angelChoice = 0;
        angelYaw = AngelYawOfDirection(direction);
    }
    // Arrival means within 5 units. The pending flag makes the idle motion start once per arrival
    // and not on each update near the target.
    if (d <= 5 && angel && angelArrivalPending && !walking) {
        SelectPack("Datas\\Baby\\ZodiacAngel\\mot.bin");
        PlayAngelIdle(0, true, true);
        ResetPack();
        angelArrivalPending = 0;
        angelChoice = 0;
        angelYaw = AngelYawOfDirection(direction);
    }
}

void CAvatarActor::UpdateAngel() {
    // While the character walks the angel is not placed here.
    if (walking) return;
    if (angel) {
        angel->SetPosition(angelPosition);
        angel->m_bDirty = 1;
        // Played without looping, so the body stops at the end of a motion and the next call asks
        // for another one.
        if (CompanionStopped(angel)) PlayAngelIdle(0, false, false);
    } else {
        PlaceAngelEffect(angelPosition, 0);
    }
}
