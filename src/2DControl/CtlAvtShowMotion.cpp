// The avatar view's motions: what each view mode plays when a model stands still, the special
// idles of flagged items, the pets' and babies' motions and the couple dance of view mode 8.
#include "2DControl/CtlAvtShow.h"

#include "StateMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarItemFlags.h"
#include "scene/MotionLib.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"

namespace Ctl2D {

namespace {

constexpr int kAvtShopStateId = 14;
constexpr int32_t kAvtFirstGrownPet = 1000120;
// The dance index 0 to 2 is added to the first value, so groups 76, 77 and 78 must stay together.
constexpr int kAvtPairDanceGroup = 76, kAvtPairStandGroup = 0;
// Which of the three couple dances the next pair starts with; shared by every view.
int g_avtPairDance = 0;

// A missing model or player counts as not playing. Callers may therefore go on to PlayGroup with a
// null model, which ignores it.
bool IsPlaying(CAvatar* model) {
    CAnimPlayer* player = model ? model->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

void PlayGroup(CAvatar* model, int32_t group, uint8_t gender, bool loop) {
    // A negative group plays nothing and leaves the model as it is.
    if (!model || !g_pMotionLib || group < 0) return;
    if (CMotionResource* motion = g_pMotionLib->GetRandomMotion(group, gender, nullptr))
        model->PlayMotion(motion, loop ? 1 : 0, 1, 0, 0, -1, -1);
}

}  // namespace

// Like the other setters here, this only stores the request; UpdateMotions starts the motion once
// the model stands still, so a motion already running is not cut off.
void CCtlAvtShow::SetMotion(int32_t group, bool on) {
    m_nActionMotion = group;
    m_bMotionOn = on ? 1 : 0;
}

void CCtlAvtShow::SetMotionLook(int32_t group, const CPetInfo& look, bool on) {
    SetMotion(group, on);
    m_nItemMotionItem = look.petValueA;
    m_nPetVariant = look.petByteB;
}

void CCtlAvtShow::SetMotionBaby(int32_t group, const CPetChildInfo& equipSet, bool on) {
    SetMotion(group, on);
    // The group is stored twice, as the avatar's action and as the baby's motion, because view
    // mode 7 plays both side by side.
    m_nBabyMotion = group;
    m_nBabyId = equipSet.childId;
}

void CCtlAvtShow::SetMotionParams(int32_t babyMotion, int32_t babyId, bool on, bool blend) {
    m_nBabyMotion = babyMotion;
    m_nBabyId = babyId;
    m_bBabyMotionOn = on ? 1 : 0;
    m_bMotionBlend = blend ? 1 : 0;
}

void CCtlAvtShow::SetMotionByItem(int32_t index, int32_t itemId, bool on, bool blend) {
    m_nItemMotionIndex = index;
    m_nItemMotionItem = itemId;
    m_bItemMotionOn = on ? 1 : 0;
    m_bMotionBlend = blend ? 1 : 0;
}

void CCtlAvtShow::SetMotionByItemEx(int32_t index, int32_t itemId, bool on, bool blend, int32_t variant) {
    SetMotionByItem(index, itemId, on, blend);
    m_nPetVariant = variant;
}

void CCtlAvtShow::UpdateIdleGroup() {
    if (!m_pAvatar) return;
    // Groups 3 and 21 are the ordinary idles. The first flag set in the order of kItemFlagGroups
    // replaces them with its own group, so that order decides between several flagged items; with
    // no flag set, the idle stays.
    if (m_nActionMotion == 3 || m_nActionMotion == 21) {
        for (const ItemFlagGroup& entry : kItemFlagGroups)
            if (m_pAvatar->m_itemFlags[entry.flag]) {
                m_nActionMotion = entry.group;
                return;
            }
        return;
    }
    CStateMgr* states = CStateMgr::Instance();
    const bool shop = states && states->GetCurStateId() == kAvtShopStateId;
    // The way back: when the current group belongs to a flag that is no longer set, the ordinary
    // idle returns, 21 in state 14 and 3 elsewhere.
    for (const ItemFlagGroup& entry : kItemFlagGroups)
        if (m_nActionMotion == entry.group && !m_pAvatar->m_itemFlags[entry.flag]) {
            m_nActionMotion = shop ? 21 : 3;
            return;
        }
}

// A pet motion for the item motion's pet: below the grown pets a random one of the action (its
// loop left as it was when `randomLoopKept`), else the named file, once.
void CCtlAvtShow::PlayItemPetMotion(CAvatar* model, int32_t index, bool randomLoopKept) {
    if (!model || !g_pMotionLib) return;
    const int32_t petId = m_nItemMotionItem;
    // Pets 1000120 and 1000121 get a random motion only when the loop is kept; otherwise they use
    // the named file.
    const int32_t randomBelow = randomLoopKept ? 1000122 : kAvtFirstGrownPet;
    if (petId < randomBelow) {
        if (CMotionResource* motion = g_pMotionLib->GetRandomPetMotion(index, static_cast<uint32_t>(petId), nullptr)) {
            CAnimPlayer* player = model->GetAnimPlayer();
            // Read before PlayMotion starts the new motion, so the old loop setting can be passed
            // on.
            const int32_t loop = randomLoopKept && player ? static_cast<int32_t>(player->m_bLoop) : 0;
            model->PlayMotion(motion, loop, m_bMotionBlend, 0, 0, -1, -1);
            return;
        }
        // With the loop kept there is no fallback to a named file; in the other case a missing
        // random motion goes on to it.
        if (randomLoopKept) return;
    }
    SelectPack("Datas\\petmotion.bin");
    model->PlayHeldMotion(g_pMotionLib->GetPetMotionName(static_cast<uint8_t>(index), static_cast<uint32_t>(petId),
                                                         static_cast<uint8_t>(m_nPetVariant), m_nGender),
                          0, m_bMotionBlend);
}

void CCtlAvtShow::PlayBabyMotion(CAvatar* model, int32_t babyId) {
    if (!model || !g_pMotionLib) return;
    SelectPack("Datas\\Baby\\BabyMotion.bin");
    if (CMotionResource* motion = g_pMotionLib->GetRandomBabyMotion(m_nBabyMotion, static_cast<uint32_t>(babyId)))
        model->PlayMotion(motion, 0, m_bMotionBlend, 0, 0, -1, -1);
}

void CCtlAvtShow::StartPairPhase(CAvatar* model, bool avatar, bool dancing) {
    const uint8_t gender = avatar ? m_nGender : m_nCompanionGender;
    const float x = dancing ? 0.0f : (avatar ? -9.0f : 15.0f);
    // Both stand at x 0 for the dance and move apart to -9 and 15 in between.
    model->SetPositionXYZ(x, -37, 0);
    PlayGroup(model, dancing ? kAvtPairDanceGroup + g_avtPairDance : kAvtPairStandGroup, gender, false);
}

// Alternates dancing and standing for the couple. Whichever model stops first flips its flag, and
// both then start the new phase together, even if the other was still moving.
void CCtlAvtShow::UpdatePairDance() {
    if (!m_pAvatar || !m_pCompanion) return;
    bool dancing = false;
    if (!IsPlaying(m_pAvatar)) {
        dancing = m_bAvatarDancing = !m_bAvatarDancing;
    } else if (!IsPlaying(m_pCompanion)) {
        dancing = m_bCompanionDancing = !m_bCompanionDancing;
    } else {
        return;
    }
    // Both flags are made equal, so the next flip gives the same answer whichever model stops
    // first.
    m_bAvatarDancing = m_bCompanionDancing = dancing;
    StartPairPhase(m_pAvatar, true, dancing);
    StartPairPhase(m_pCompanion, false, dancing);
    // Advanced only after both have started, so that the partners share one dance; the groups then
    // run 76, 77, 78 and 76 again.
    if (dancing) g_avtPairDance = (g_avtPairDance + 1) % 3;
}

// Starts a new motion only for a model that has stopped, so it can be called again and again
// without restarting anything. Which models move, and whether the motion loops, depends on the
// view mode.
void CCtlAvtShow::UpdateMotions() {
    CAvatar* avatar = m_pAvatar;
    if (!avatar) return;
    switch (m_nViewMode) {
        case 2:
            if (m_bMotionOn && !IsPlaying(avatar)) PlayGroup(avatar, m_nActionMotion, m_nGender, false);
            break;
        case 3:
            if (!m_bMotionOn) break;
            if (!IsPlaying(avatar)) PlayGroup(avatar, m_nActionMotion, m_nGender, true);
            if (!IsPlaying(m_pCompanion)) PlayGroup(m_pCompanion, m_nActionMotion, m_nCompanionGender, true);
            break;
        case 5:
            if (IsPlaying(avatar)) break;
            // The item motion wins when both are on, which is why ShowBaby switches it off.
            if (m_bItemMotionOn)
                PlayItemPetMotion(avatar, m_nItemMotionIndex, false);
            else if (m_bBabyMotionOn)
                PlayBabyMotion(avatar, m_nBabyId);
            break;
        case 7:
            if (!m_bMotionOn) break;
            if (!IsPlaying(avatar)) PlayGroup(avatar, m_nActionMotion, m_nGender, false);
            if (m_pSecond && !IsPlaying(m_pSecond)) PlayItemPetMotion(m_pSecond, 0, true);
            // The third model moves only while the stored id lies in the baby range.
            if (m_pExtra && !IsPlaying(m_pExtra) && m_nBabyId >= 1100000 && m_nBabyId <= 1109999)
                PlayBabyMotion(m_pExtra, m_nBabyId);
            break;
        case 8:
            if (!m_bMotionOn) break;
            // Only a pair of different genders dances; two of the same gender fall through to the
            // looped motions of mode 9.
            if (m_nGender != m_nCompanionGender) {
                UpdatePairDance();
                break;
            }
            [[fallthrough]];
        case 9:
            if (!m_bMotionOn) break;
            if (!IsPlaying(avatar)) PlayGroup(avatar, m_nActionMotion, m_nGender, true);
            // The companion plays the group after the avatar's, so the two halves of a paired
            // motion must have neighbouring numbers.
            if (!IsPlaying(m_pCompanion)) PlayGroup(m_pCompanion, m_nActionMotion + 1, m_nCompanionGender, true);
            break;
        case 11:
            if (!m_bMotionOn) break;
            // Both models use gender 0 here, whatever genders are stored.
            if (!IsPlaying(avatar)) PlayGroup(avatar, m_nActionMotion, 0, true);
            if (!IsPlaying(m_pCompanion)) PlayGroup(m_pCompanion, m_nActionMotion, 0, true);
            break;
        default: break;
    }
}

}  // namespace Ctl2D
