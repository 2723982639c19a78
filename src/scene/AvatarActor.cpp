/*
 * Drives one character on the scene together with its pet, baby and angel, and picks the motions
 * that suit what it rides or wears. The player record is turned into ride flags once, in the
 * constructor; ChooseGroup then maps those flags, a priority order and an optional variant byte to
 * a motion group, which PlayGroup starts. Update is a small state machine over flags such as
 * posing, held and walking, and it mostly waits for the animation player to stop before it moves
 * on. PlayPose and StopPose enter and leave the posing state that Update watches.
 */
#include "scene/AvatarActor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR3;

namespace actor_motion {

namespace {

// One row per ride flag, and the row's position is the flag number used in the order tables and in
// tests such as rideFlags[28]. Moving a row therefore changes its meaning everywhere. Flag 23, for
// example, reads record byte 3, idles with group 105 and walks with group 104.
struct RideRow {
    int recordByte;
    int idle;  // -1: the flag changes only the walk
    int walk;
    float walkHeight;
    float placeHeight;
};

constexpr RideRow kRideRows[kRideFlags] = {
    {0, 45, 44, 10, 10},    {9, 46, 47, 2, 2},      {10, 102, 101, 10, 5},  {11, 50, 51, 10, 5},
    {12, 108, 109, 10, 5},  {13, 127, 127, 25, 30}, {14, 130, 131, 10, 5},  {15, 144, 145, 5, 5},
    {16, 147, 148, 5, 5},   {17, 146, 146, 5, 5},   {18, 134, 135, 10, 5},  {19, 132, 133, 5, 3},
    {20, 138, 139, 5, 3},   {21, 140, 141, 5, 3},   {22, 110, 111, 10, 5},  {23, 125, 126, 10, 5},
    {24, 114, 115, 10, 5},  {25, 116, 117, 10, 5},  {26, 118, 119, 10, 5},  {27, 120, 121, 10, 5},
    {28, 123, 124, 10, 5},  {29, 52, 53, 10, 5},    {30, 54, 55, 10, 5},    {3, 105, 104, 10, 10},
    {2, 107, 106, 0, 0},    {8, 48, 49, 0, 0},      {1, -1, 59, 0, 0},      {4, -1, 60, 0, 0},
    {7, -1, 56, 0, 0},      {5, -1, 61, 0, 0},
};

// Flags 26 to 29 have no idle group, so the three orders that are not for walking leave them out.
constexpr int kOrderIdle[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Flag 25 comes before 23 and 24 here. With 23 and 25 both set, the idle order gives group 105,
// this one group 48.
constexpr int kOrderUpdate[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 23, 24};
constexpr int kOrderLoveHouse[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   13, 14, 15, 16, 17, 18, 19, 20, 25, 21, 22, 23, 24};
// Flags 26, 27 and 28 outrank 25 when walking: with 25 and 28 both set the walk is group 56, not
// 49.
constexpr int kOrderWalk[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 25, 29};

// Indexed by the variant byte. Bytes 0 and 3 give the plain groups 0 and 6, the same as with no
// flag set; the others give 17 and 29.
constexpr int kVariantIdle[5] = {0, 17, 17, 0, 17};
constexpr int kVariantWalk[5] = {6, 29, 29, 6, 29};

// Only flag 0 depends on flyingAllowed; while that is off, the search passes on to the next flag
// in the order.
bool FlagSet(const uint8_t* flags, bool flyingAllowed, int flag) {
    return flags[flag] != 0 && (flag != 0 || flyingAllowed);
}

// The table length is deduced from the array, so the lists of 26 and of 30 flags share this
// search. -1 means that no listed flag counts.
template <size_t N>
int FirstIn(const uint8_t* flags, bool flyingAllowed, const int (&order)[N]) {
    for (int flag : order)
        if (FlagSet(flags, flyingAllowed, flag)) return flag;
    return -1;
}

}  // namespace

int RecordByteOfFlag(int flag) { return flag >= 0 && flag < kRideFlags ? kRideRows[flag].recordByte : -1; }
int IdleGroupOfFlag(int flag) { return flag >= 0 && flag < kRideFlags ? kRideRows[flag].idle : kNoGroup; }
int WalkGroupOfFlag(int flag) { return flag >= 0 && flag < kRideFlags ? kRideRows[flag].walk : kNoGroup; }

int FirstSetFlag(const uint8_t* flags, bool flyingAllowed, Order order) {
    switch (order) {
    case Order::Idle: return FirstIn(flags, flyingAllowed, kOrderIdle);
    case Order::Update: return FirstIn(flags, flyingAllowed, kOrderUpdate);
    case Order::LoveHouse: return FirstIn(flags, flyingAllowed, kOrderLoveHouse);
    case Order::Walk: return FirstIn(flags, flyingAllowed, kOrderWalk);
    }
    return -1;
}

// When a variant byte is present and not ignored, the result comes from the variant tables alone,
// and the flag only decides between idle and walk. With flag 1 set and byte 2, Restart gives idle
// group 17 but OneOff gives walk group 29.
int ChooseGroup(const uint8_t* flags, bool flyingAllowed, Order order, bool walk, int variantByte, Variant use) {
    const int flag = FirstSetFlag(flags, flyingAllowed, order);
    const int plain = flag < 0 ? (walk ? 6 : 0) : (walk ? WalkGroupOfFlag(flag) : IdleGroupOfFlag(flag));
    if (variantByte < 0 || use == Variant::Ignore) return plain;
    // Variant bytes beyond the table play as byte 0.
    const int v = variantByte < 5 ? variantByte : 0;
    switch (use) {
    case Variant::StartWalk: return kVariantWalk[v];
    case Variant::Restart: {
        const bool idle = flag < 0 || flag == 0 || flag == 1 || flag == 2 || flag == 23 || flag == 25;
        return idle ? kVariantIdle[v] : kVariantWalk[v];
    }
    case Variant::OneOff: return flag <= 0 ? kVariantIdle[v] : kVariantWalk[v];
    default: return flag < 0 ? kVariantIdle[v] : kVariantWalk[v];
    }
}

// Searches by flag number, not by the order tables, so with flags 4 and 5 set the height is 10,
// not 25. Flags from 24 up have height 0 in the table and need no search.
float WalkHeight(const uint8_t* flags, bool flyingAllowed) {
    for (int flag = 0; flag <= 23; ++flag)
        if (FlagSet(flags, flyingAllowed, flag)) return kRideRows[flag].walkHeight;
    return 0;
}

// A linked pair drops the ride's height but not the 2 added for flag 28. Flags 5 and 28 give 30 +
// 2 = 32 alone and 2 when linked.
float PlacementHeight(const uint8_t* flags, bool flyingAllowed, bool pairLinked) {
    float h = 0;
    if (!pairLinked)
        for (int flag = 0; flag <= 23; ++flag)
            if (FlagSet(flags, flyingAllowed, flag)) {
                h = kRideRows[flag].placeHeight;
                break;
            }
    if (flags[28]) h += 2;
    return h;
}

}  // namespace actor_motion

namespace {

uint32_t ActorNow() { return LocalTimeNow(); }

int ActorCurrentState() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

// A missing body or player counts as not stopped, so callers keep waiting instead of starting
// something on it.
bool ActorAnimStopped(CAvatar* body) {
    CAnimPlayer* player = body ? body->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) == 0;
}

void PlayActorSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index, 1, 0);
}

}  // namespace

// 0 stands both for a gender of 0 and for an own player that is not there.
uint8_t ActorOwnGender() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own ? own->gender : 0;
}

// Takes over the body, which the destructor deletes, but only borrows the record and the mask.
// Without a record, the flags and the name keep their initial values.
CAvatarActor::CAvatarActor(CPlayerInfo* record, CAvatar* body, const CIdBitSet* mask, uint8_t scene)
    : avatar(body),
      trailA(new C3DEft[kTrailHandles]),
      trailB(new C3DEft[kTrailHandles]),
      sceneId(scene),
      walkMask(mask),
      player(record) {
    if (player) {
        male = player->gender != 0 ? 1 : 0;
        direction = player->walkDirection;
        for (int flag = 0; flag < actor_motion::kRideFlags; ++flag)
            rideFlags[flag] = player->itemFlags[actor_motion::RecordByteOfFlag(flag)] != 0 ? 1 : 0;
        // Kept apart from rideFlags[0], which Update may clear later.
        flyingAtStart = player->itemFlags[0];
        std::strncpy(name, player->name, kNameChars);
        // strncpy writes no terminator when the name fills all kNameChars, so the last byte is set
        // by hand.
        name[kNameChars] = '\0';
    }
    flyingAllowed = 1;
    pairActionRunning = 0;
    const uint32_t now = ActorNow();
    trailTimer = now;
    angelChoiceTime = now;
    angelOrbitTime = now;
    // In state 27 the actor is made without pet, baby or angel, so their pointers must be tested
    // before use.
    if (ActorCurrentState() != 27) {
        CreatePet();
        CreateBaby();
        SetZodiacAngel();
    }
    FindBones();
}

CAvatarActor::~CAvatarActor() {
    for (C3DEft& effect : effects) effect.Stop();
    delete avatar;
    delete pet;
    delete baby;
    delete angel;
    delete customerAvatar;
    // The name tag is not touched: its owner detached it before it freed the tag or this actor.
    for (int i = 0; i < kTrailHandles; ++i) {
        trailA[i].Stop();
        trailB[i].Stop();
    }
    for (C3DEft& puff : puffs) puff.Stop();
    DeleteCompanionTag(petTag);
    DeleteCompanionTag(babyTag);
}

// -1 tells ChooseGroup that there is no variant, and it then returns the flag's own group.
int CAvatarActor::VariantByte() const { return player && player->MotionVariant() ? player->motionByte : -1; }

int CAvatarActor::Group(actor_motion::Order order, bool walk, actor_motion::Variant use) const {
    return actor_motion::ChooseGroup(rideFlags, flyingAllowed != 0, order, walk, VariantByte(), use);
}

// Start and end of 0 play the whole motion, and the pair of -1 means no retargeting.
void CAvatarActor::PlayGroup(int group, bool loop, bool restart) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, male, &index), loop ? 1 : 0, restart ? 1 : 0, 0, 0, -1,
                       -1);
}

uint32_t CAvatarActor::PetId() const {
    return player && player->currentPet ? static_cast<uint32_t>(player->currentPet->petValueA) : 0;
}

uint8_t CAvatarActor::PetLevel() const {
    return player && player->currentPet ? player->currentPet->petByteB : 0;
}

// Half-open range: low fits, end does not. A missing pet has id 0, so a range that starts at 0
// would accept it.
bool CAvatarActor::PetIdFits(uint32_t low, uint32_t end) const {
    const uint32_t id = PetId();
    return id >= low && id < end;
}

int32_t CAvatarActor::BabyId() const { return player && player->petChild ? player->petChild->childId : -1; }

uint8_t CAvatarActor::ZodiacByte() const { return player ? player->guardianKind : 255; }

// Pet and baby start 20 units lower in z: an actor at z 100 puts them at z 80. The angel is
// updated last, once the new position is stored.
void CAvatarActor::SetPosition(float x, float y, float z) {
    position = D3DXVECTOR3(x, y, z);
    petPosition = D3DXVECTOR3(x, y, z - 20);
    babyPosition = D3DXVECTOR3(x, y, z - 20);
    positionSet = 1;
    babyPlacePending = 1;
    babyPositionSet = 1;
    UpdateAngelMotion();
}

void CAvatarActor::SetFacing(uint32_t dir) {
    static constexpr float kYaws[4] = {180, 90, 0, 270};
    // Degrees for directions 0 to 3; any other value leaves the yaw as it was.
    if (dir < 4) yaw = kYaws[dir];
}

void CAvatarActor::SetScale(float x, float y, float z) {
    if (!avatar) return;
    avatar->SetScale(D3DXVECTOR3(x, y, z));
    avatar->m_bDirty = 1;
}

CAvatar* CAvatarActor::CreateCustomerAvatar(int32_t index) {
    // The actor keeps the figure it made; a second call must not leave the first behind.
    delete customerAvatar;
    SelectPack("Datas\\customeravatar.bin");
    // The leading :: is needed, since the plain name would find this method and call it again. The
    // actor owns the result, so a pointer from an earlier call is dead after the next one.
    customerAvatar = ::CreateCustomerAvatar(index);
    if (customerAvatar) {
        customerAvatar->SetScale(D3DXVECTOR3(1.3f, 1.3f, 1.3f));
        customerAvatar->m_bDirty = 1;
    }
    ResetPack();
    return customerAvatar;
}

// The bones are pointers into the avatar's skeleton and are valid only as long as it is. Without a
// skeleton they are left as they were.
void CAvatarActor::FindBones() {
    if (!avatar || !avatar->GetSkeleton()) return;
    CHierarchyResource* skeleton = avatar->GetSkeleton();
    rootBone = skeleton->FindBone("Bip01");
    pelvisBone = skeleton->FindBone("Bip01_Pelvis");
    handBone = skeleton->FindBone("Bip01_R_Hand");
}

// Plain pets loop their idle; named pets play theirs once, and UpdatePetMotion starts it again
// when it stops. Ids between the two limits play nothing.
void CAvatarActor::PlacePetIdle(bool selectPack) {
    if (!pet) return;
    const uint32_t id = PetId();
    if (id < kPlainPetLimit) {
        int32_t index = 0;
        if (g_pMotionLib) pet->PlayMotion(g_pMotionLib->GetRandomPetMotion(0, id, &index), 1, 1, 0, 0, -1, -1);
    } else if (id >= kNamedPetFirst) {
        if (selectPack) SelectPack("Datas\\petmotion.bin");
        pet->PlayPetMotion(0, id, PetLevel(), 0, 1, 0);
    }
}

void CAvatarActor::PlayBabyIdle() {
    const int32_t id = BabyId();
    // The range test also makes the cast to unsigned below valid, as BabyId gives -1 when there is
    // no child.
    if (!baby || !g_pMotionLib || id < kBabyFirst || id >= kBabyEnd) return;
    baby->PlayMotion(g_pMotionLib->GetRandomBabyMotion(1, static_cast<uint32_t>(id)), 1, 1, 0, 0, -1, -1);
}

// At most one branch of the chain runs per call, in order of priority, so a pose is not
// interrupted by the idle logic. The walking branch is empty on purpose of order: it keeps the two
// idle branches below from replacing the walk.
void CAvatarActor::Update() {
    using actor_motion::Order;
    using actor_motion::Variant;
    // Flag 0 heads every order table, so it would hide flag 28 if it stayed set.
    if (rideFlags[28] && flyingAtStart) rideFlags[0] = 0;
    CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
    const bool stopped = anim && (anim->m_nFlags & ANIM_PLAYING) == 0;
    if (pairActionRunning) {
        if (stopped) pairActionRunning = 0;
    } else if (posing) {
        if (stopped) {
            posing = 0;
            if (uiLocked) {
                uiLocked = 0;
                if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
            }
        }
    } else if (held) {
        if (stopped) {
            // Flag 0 may count again in the choice of motions once the held motion has ended.
            flyingAllowed = 1;
            held = 0;
        }
    } else if (pairLinked) {
        if (stopped) {
            flyingAllowed = 1;
            held = 0;
        }
    } else if (walking) {
    } else if (idleVariationPending) {
        if (stopped) {
            // The one-off has played out, so the looping idle comes back.
            PlayGroup(Group(Order::Update, false, Variant::Restart), true, true);
            idleVariationPending = 0;
        }
    } else if (anim && anim->m_fTime == anim->m_fStart && (anim->m_nFlags & ANIM_RESTART) == 0) {
        // The looping idle has just begun a new cycle: now and then a one-off plays instead.
        if (plat::rand() % 100 > 50) {
            // Reached for remainders 51 to 99, so for 49 of 100 values. The pending flag makes the
            // next calls wait for the one-off to end instead of drawing again.
            idleVariationPending = 1;
            PlayGroup(Group(Order::Update, false, Variant::OneOff), false, true);
        }
    }
    UpdatePetMotion();
}

void CAvatarActor::UpdatePetMotion() {
    if (petBusy && pet) {
        // A busy pet only loses its flag here; its idle starts on a later call.
        if (ActorAnimStopped(pet)) petBusy = 0;
        return;
    }
    if (petFollowing || !pet || !ActorAnimStopped(pet)) return;
    PlacePetIdle(true);  // pets 1000120 and 1000121 have no idle to replay
    idleVariationPending = 0;
}

void CAvatarActor::PlayIdleMotion() {
    using actor_motion::Order;
    using actor_motion::Variant;
    if (ActorAnimStopped(avatar)) {
        // Must be set before Group reads it, or flag 0 would be passed over in the choice of idle.
        flyingAllowed = 1;
        PlayGroup(Group(Order::Idle, false, Variant::Ignore), true, true);
    }
    if (pet && ActorAnimStopped(pet)) PlacePetIdle(true);
}

// Does nothing while another action, pose or hold runs or the interface is locked. Update ends the
// pose when it finds the avatar's motion stopped.
void CAvatarActor::PlayPose(int32_t kind, uint8_t isMale) {
    if (pairActionRunning || posing || held || uiLocked) return;
    walking = 0;
    posing = 1;
    if (kind == 16) {
        effects[1].Stop();
        effects[1].Play(237, 2, 0);
        StartPropEffectTimer(216);
        if (handBone) {
            D3DXMATRIX back, at;
            plat::D3DXMatrixTranslation(&back, -40, 0, 0);
            // The shift is applied before the hand's matrix, so it runs along the hand's own x
            // axis and turns with it. For an unrotated hand at (100, 50, 30) the effect lands at
            // (60, 50, 30).
            plat::D3DXMatrixMultiply(&at, &back, &handBone->m_matWorld);
            effects[1].SetTransform(at._41, at._42, at._43, 0, 0, 0, 10, 10, 10);
        }
        return;
    }
    // Played without a loop, so that it stops and Update can clear posing.
    if (avatar && g_pMotionLib) avatar->PlayMotion(g_pMotionLib->GetMotion(36, kind, isMale), 0, 1, 0, 0, -1, -1);
    int sound = 0;
    // Four kinds have a sound, with the female one numbered one above the male: kind 10 plays 183
    // or 184. Other kinds stay at 0, which plays nothing.
    if (kind == 3) sound = isMale ? 189 : 190;
    else if (kind == 7) sound = isMale ? 187 : 188;
    else if (kind == 10) sound = isMale ? 183 : 184;
    else if (kind == 11) sound = isMale ? 185 : 186;
    if (sound) PlayActorSound(sound);
}

// Clears just the playing bit, which makes both figures count as stopped, so the idle calls can
// start a new motion. A running pair action is not reset here; the next Update sees the stopped
// player and ends it.
void CAvatarActor::StopPose() {
    for (CAvatar* body : {avatar, pet})
        if (CAnimPlayer* anim = body ? body->GetAnimPlayer() : nullptr) anim->m_nFlags &= ~ANIM_PLAYING;
    posing = 0;
    uiLocked = 0;
    held = 0;
}
