// Worn items' 3D effects: started by item id when a part is dressed, carried on the bones of the
// current pose every frame, then the partner level's effect on handle 22.
#include <cstdint>

#include "data/PartnerMgr.h"
#include "scene/Avatar.h"
#include "scene/ItemEffectPlacement.h"
#include "scene/ItemEffectTable.h"
#include "system/HierarchyResource.h"

namespace {

constexpr int32_t kItemEftShowAlways = 2;
constexpr int32_t kItemEftWithOwner = 3;
constexpr int32_t kItemEftFree = 4;
constexpr int kItemEftPartnerEntry = CAvatar::EXTRA_EFFECT_ENTRY;
constexpr int kItemEftPartnerHandle = 22;
// The longest chain of cases one item runs (its own and two neighbours').
constexpr int kItemEftMaxChain = 3;

// The partner service reads the avatar's spine and place through this view of it.
class PartnerViewOfAvatar final : public IPartnerEffectAvatar {
public:
    explicit PartnerViewOfAvatar(CAvatar& avatar) : m_avatar(avatar) {}
    bool GetBoneTranslation(const char* bone, float& x, float& y, float& z) const override {
        const BoneRecord* record = m_avatar.FindAvatarBone(bone);
        if (!record) return false;
        x = record->m_matWorld._41;
        y = record->m_matWorld._42;
        z = record->m_matWorld._43;
        return true;
    }
    float GetPositionX() const override { return m_avatar.m_vLocalPosition.x; }

private:
    CAvatar& m_avatar;
};

}  // namespace

void CAvatar::StopItemEffect(uint8_t handle) {
    if (handle < EFFECT_ENTRIES) m_itemEffects[handle].Stop();
}

void CAvatar::StartItemEffect(uint8_t handle, int16_t effectId) {
    if (handle >= EFFECT_ENTRIES || effectId < 0) return;
    C3DEft& effect = m_itemEffects[handle];
    // Stopped first, so a set-up always restarts the effect even on a handle that shows it.
    effect.Stop();
    if (m_nEffectMode != 0)
        effect.Play(effectId, kItemEftShowAlways, kItemEftWithOwner, 0, nullptr, nullptr, this);
    else
        effect.Play(effectId, kItemEftShowAlways, kItemEftFree);
}

void CAvatar::SetupItemEffect(uint32_t mode, int entry, uint8_t flag) {
    m_nEffectMode = static_cast<uint8_t>(mode & 0xFF);
    m_nEffectFlag = flag;
    if (entry < 0 || entry >= EFFECT_ENTRIES) return;
    const int32_t itemId = m_effectItemIds[entry];
    if (itemId == 0 && m_nEffectMode != 0 && flag == 0) return;
    if (const ItemEffectRow* row = itemId != 0 ? FindItemEffectRow(itemId) : nullptr) {
        switch (row->kind) {
            case ItemEffectRow::Starts:
                StartItemEffect(row->handle, row->effect);
                StartItemEffect(row->handle2, row->effect2);
                StopItemEffect(row->stop);
                StopItemEffect(row->stop2);
                break;
            case ItemEffectRow::ByMode:
                StartItemEffect(row->handle, m_nEffectMode != 0 ? row->effect2 : row->effect);
                break;
            case ItemEffectRow::Trail:
                m_nTrailMode = m_nEffectMode;
                break;
        }
    }
    // Not stopped first: a level effect that already runs goes on running.
    const int32_t level = m_effectItemIds[kItemEftPartnerEntry];
    if (level != 0)
        CPartnerMgr::PlayTeamEffect(m_itemEffects[kItemEftPartnerHandle], level, m_nEffectMode != 0, this);
}

void CAvatar::PlaceOnBone(CAvatar& source, C3DEft& handle, const char* bone, const float* offset,
                          const float* rotation, const float* scale, bool fixedHeight) {
    const BoneRecord* record = source.FindAvatarBone(bone);
    if (!record) return;
    plat::D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    m._41 = offset[0];
    m._42 = offset[1];
    m._43 = offset[2];
    plat::D3DXMatrixMultiply(&m, &m, &record->m_matWorld);
    // Only the carried point counts: the bone's turn and scale never reach the effect.
    const float y = fixedHeight ? 2.0f : m._42;
    handle.SetTransform(m._41, y, m._43, rotation[0], rotation[1], rotation[2], scale[0], scale[1], scale[2]);
}

void CAvatar::RunItemEffectCase(int32_t itemId) {
    const ItemEffectCase* c = FindItemEffectCase(itemId);
    for (int step = 0; c && step < kItemEftMaxChain; ++step) {
        const bool checked = c->check == ItemEffectCase::NO_CHECK ||
                             (c->check >= 0 && c->check < EFFECT_ENTRIES && m_effectItemIds[c->check] != 0);
        if (checked) {
            for (int16_t index : {c->placement, c->placement2}) {
                if (index < 0) continue;
                const ItemEffectPlacement& p = GetItemEffectPlacement(index);
                if (p.handle >= EFFECT_ENTRIES) continue;
                PlaceOnBone(*this, m_itemEffects[p.handle], p.bone, p.offset, p.rotation, p.scale, p.fixedHeight);
            }
        }
        c = c->chain ? FindItemEffectCase(c->chain) : nullptr;
    }
}

void CAvatar::UpdateItemEffects(const uint8_t* modeFlag) {
    const uint8_t mode = modeFlag ? *modeFlag : 0;
    for (int entry = 0; entry < EFFECT_ENTRIES; ++entry) {
        const int32_t itemId = m_effectItemIds[entry];
        // No item below 1424 has a placement: empty entries and partner levels are skipped here.
        if (itemId < 1424) continue;
        if (!RunSpecialItemEffect(itemId, mode)) RunItemEffectCase(itemId);
    }
    if (m_effectItemIds[kItemEftPartnerEntry] != 0)
        CPartnerMgr::PlaceTeamEffect(PartnerViewOfAvatar(*this), m_itemEffects[kItemEftPartnerHandle], mode != 0);
}
