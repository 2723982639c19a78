// The team effect that the avatar item effects show on a partner-team member.
#include "data/PartnerMgr.h"

#include "StateMgr.h"
#include "scene/3DEft.h"

namespace {

constexpr int32_t kOptionCheckNone = 2;
constexpr int32_t kRenderFollowOwner = 3;
constexpr int32_t kRenderFree = 4;
constexpr int kShopState = 14;

// Without a state manager this is false, so PlaceTeamEffect uses the values for outside the shop.
bool CurrentStateIsShop() {
    CStateMgr* states = CStateMgr::Instance();
    return states && states->GetCurStateId() == kShopState;
}

}  // namespace

void CPartnerMgr::PlayTeamEffect(C3DEft& effect, int level, bool attached, const IRenderable* owner) {
    // Other levels start nothing and leave the effect object as it was.
    if (level < 2 || level > 14) return;
    // Level 2 has an effect of its own; levels 3 to 14 use 105 to 116.
    const int32_t effectId = level == 2 ? 117 : 102 + level;
    if (attached)
        effect.Play(effectId, kOptionCheckNone, kRenderFollowOwner, 0, nullptr, nullptr, owner);
    else
        effect.Play(effectId, kOptionCheckNone, kRenderFree);
}

void CPartnerMgr::PlaceTeamEffect(const IPartnerEffectAvatar& avatar, C3DEft& effect, bool attached) {
    float bx = 0, by = 0, bz = 0;
    // Without the bone the effect keeps its previous transform; the avatar's position is not used
    // as a substitute.
    if (!avatar.GetBoneTranslation("Bip01_Spine", bx, by, bz)) return;
    const float x = avatar.GetPositionX();
    // The attached case adds the avatar's x to the bone's x, while the free one uses the bone's
    // alone. In both, y and z come from the bone, with a fixed lift on y.
    if (!attached) {
        effect.SetTransform(bx, by + 10, bz, 0, 0, 0, 5, 5, 5);
        return;
    }
    if (CurrentStateIsShop())
        effect.SetTransform(x + bx, by + 10, bz, 0, 0, 0, 3, 3, 3);
    else
        effect.SetTransform(x + bx, by + 25, bz, 0, 0, 0, 10, 10, 10);
}
