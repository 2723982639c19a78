// The single effects under and beside a character: the halo of 37 kinds, the item-use show (a
// flash, then two followers) and the angel badge.
#include "scene/AvatarActor.h"

#include "StateMgr.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"

namespace {

struct HaloRow {
    int32_t effect;
    int32_t optionCheck;
    bool stopFirst;
    float scale;
    float heightSpinning;
    float heightStill;
    bool turns;
};

constexpr HaloRow kHalos[37] = {
    {37, 0, false, 20, 0.1f, 1.3f, true},     {37, 0, false, 20, 0.1f, 1.3f, true},
    {37, 0, false, 20, 0.1f, 1.3f, true},     {37, 0, false, 20, 0.1f, 1.3f, true},
    {88, 2, false, 0, 0, 0, false},           {89, 2, false, 0, 0, 0, false},
    {160, 2, false, 58, 0.1f, 1.3f, true},    {173, 2, false, 27, 0.1f, 1.3f, true},
    {175, 2, false, 27, 0.1f, 1.3f, true},    {177, 2, false, 27, 0.1f, 1.3f, true},
    {176, 0, false, 20, 0.1f, 1.3f, true},    {177, 0, false, 20, 0.1f, 1.3f, true},
    {178, 0, false, 20, 0.1f, 1.3f, true},    {233, 0, false, 20, 0.1f, 1.3f, true},
    {253, 0, false, 20, 0.1f, 1.3f, true},    {254, 0, false, 20, 0.1f, 1.3f, true},
    {255, 0, false, 30, 0.1f, 1.3f, true},    {270, 0, false, 15, 0.1f, 1.3f, true},
    {301, 2, true, 47, 1.1f, 1.1f, false},    {319, 2, false, 52, 1.1f, 1.1f, true},
    {320, 2, false, 52, 1.1f, 1.1f, true},    {321, 2, false, 52, 1.1f, 1.1f, true},
    {334, 2, false, 103, 1.1f, 1.1f, false},  {335, 2, false, 103, 1.1f, 1.1f, false},
    {344, 0, false, 102, 1.1f, 1.1f, false},  {344, 2, true, 102, 1.1f, 1.1f, false},
    {427, 2, false, 102, 1.1f, 1.1f, false},  {429, 2, false, 102, 1.1f, 1.1f, false},
    {430, 2, false, 102, 1.1f, 1.1f, false},  {431, 2, false, 102, 1.1f, 1.1f, false},
    {443, 2, false, 102, 1.1f, 1.1f, false},  {444, 2, false, 102, 1.1f, 1.1f, false},
    {445, 2, false, 102, 1.1f, 1.1f, false},  {1014, 2, false, 102, 1.1f, 1.1f, false},
    {1015, 2, false, 102, 1.1f, 1.1f, false}, {1110, 2, false, 102, 1.1f, 1.1f, false},
    {1111, 2, false, 102, 1.1f, 1.1f, false},
};

struct ItemFollowers {
    uint32_t item;
    int32_t slot6, slot7;
    bool stopFirst;
};

constexpr ItemFollowers kItemFollowers[] = {
    {100928, 65, 66, false}, {100929, 67, 69, false}, {100930, 68, 69, false},
    {101150, 182, 183, true}, {101151, 182, 184, true},
};

const ItemFollowers* FindFollowers(uint32_t item) {
    for (const ItemFollowers& row : kItemFollowers)
        if (row.item == item) return &row;
    return nullptr;
}

}  // namespace

void CAvatarActor::ShowHaloEffect(int32_t kind, int32_t spin) {
    if (haloOn) {
        haloValue = spin;
        return;
    }
    // Kinds beyond the table show nothing and are not recorded.
    if (kind >= 0 && kind < 37) {
        const HaloRow& row = kHalos[kind];
        if (row.stopFirst) effects[0].Stop();
        effects[0].Play(row.effect, row.optionCheck, 1);
        if (kind != 4 && kind != 5) haloKind = kind;
    }
    haloOn = 1;
    if (spin != 0) effects[0].SetAutoRotate(0, 0.5f, 0);
    haloValue = spin;
}

void CAvatarActor::StopHaloEffects() {
    if (haloOn) {
        effects[0].Stop();
        haloOn = 0;
    }
    if (itemEffectStage[0]) {
        effects[6].Stop();
        effects[7].Stop();
        effects[8].Stop();
        itemEffectStage[0] = 0;
    }
}

void CAvatarActor::StartItemFollowers() {
    const ItemFollowers* row = FindFollowers(itemEffectId);
    if (!row) return;
    if (row->stopFirst) {
        effects[6].Stop();
        effects[7].Stop();
    }
    effects[6].Play(row->slot6, 2, 0);
    effects[7].Play(row->slot7, 2, 0);
}

void CAvatarActor::PlaceItemFollowers(float x, float z) {
    const float h = ActorOwnGender() != 0 ? 50.0f : 40.0f;
    switch (itemEffectId) {
    case 100928:
        effects[7].SetTransform(x, h, z, 0, 0, 0, 30, 40, 40);
        effects[6].SetTransform(x, h + 10, z, 0, 0, 0, 30, 40, 40);
        break;
    case 100929:
        effects[7].SetTransform(x, h, z, 0, 0, 0, 40, 40, 40);
        effects[6].SetTransform(x, h + 20, z, 0, 0, 0, 30, 30, 30);
        break;
    case 100930:
        effects[7].SetTransform(x, h, z, 0, 0, 0, 40, 40, 40);
        effects[6].SetTransform(x, h + 25, z, 0, 0, 0, 13, 30, 20);
        effects[6].SetAutoRotate(0, 0.3f, 0);
        break;
    case 101150:
    case 101151:
        effects[6].SetTransform(x, h, z, 0, 0, 0, 40, 40, 40);
        effects[7].SetTransform(x, h, z - 100, 0, 0, 0, 40, 40, 40);
        break;
    default: break;
    }
}

void CAvatarActor::UpdateHaloEffects() {
    // Without a root bone there is no place to put them: they keep their last transform.
    if (!avatar || !rootBone) return;
    const float x = rootBone->m_matWorld._41;
    const float z = rootBone->m_matWorld._43;
    if (haloOn) {
        const HaloRow& row = kHalos[haloKind >= 0 && haloKind < 37 ? haloKind : 0];
        const float s = row.scale;
        if (haloValue != 0) {
            effects[0].SetTransform(x, row.heightSpinning, z, 0, 0, 0, s, s, s);
        } else {
            float r = 0;
            if (row.turns) r = direction == 0 ? 180.0f : direction == 1 ? 90.0f : direction == 3 ? 270.0f : 0.0f;
            effects[0].SetTransform(x, row.heightStill, z, 0, r, 0, s, s, s);
        }
    }
    if (itemEffectStage[0]) {
        const uint32_t t = LocalTimeNow() - itemEffectStart;
        if (itemEffectStage[1]) {
            if (itemEffectId == 101150 || itemEffectId == 101151) {
                effects[5].SetTransform(x - 80, 30, z, 0, 0, 0, 30, 30, 30);
                effects[5].SetAutoRotate(0, 0.3f, 0);
            } else {
                effects[5].SetTransform(x, 70, z, 0, 0, 0, 8, 5, 8);
            }
        }
        if (t > 2000 && itemEffectStage[1]) {
            itemEffectStage[1] = 0;
            effects[5].Stop();
        }
        if (t > 600 && !itemEffectStage[2]) {
            StartItemFollowers();
            itemEffectStage[2] = 1;
        }
        if (itemEffectStage[2]) PlaceItemFollowers(x, z);
        if (t > 8000) {
            effects[6].Stop();
            effects[7].Stop();
            effects[8].Stop();
            itemEffectStage[0] = 0;
        }
    }
    if (angelBadgeOn) {
        CStateMgr* states = CStateMgr::Instance();
        const int state = states ? states->GetCurStateId() : 0;
        const bool small = player && player->halfSize != 0 && state != 15 && state != 26;
        effects[9].SetTransform(x - 20, small ? 40.0f : 70.0f, z, 0, 0, 0, 20, 20, 20);
    }
}

void CAvatarActor::ShowAngelEffect(int32_t index) {
    effects[9].Stop();
    if (index >= 1 && index <= 15) {
        effects[9].Play(128 + index, 2, 0);
        angelBadgeOn = 1;
    } else {
        angelBadgeOn = 0;
    }
}
