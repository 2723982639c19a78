// The team effect shown on a partner-team member's avatar.
#include <gtest/gtest.h>

#include <string>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PartnerMgr.h"
#include "scene/3DEft.h"

namespace {

class SpineAvatar : public IPartnerEffectAvatar {
public:
    bool GetBoneTranslation(const char* bone, float& x, float& y, float& z) const override {
        // When the bone is not found the output coordinates are left unwritten.
        if (!hasSpine || std::string(bone) != "Bip01_Spine") return false;
        x = 1;
        y = 50;
        z = -3;
        return true;
    }
    float GetPositionX() const override { return 100; }
    bool hasSpine = true;
};

void ExpectTransform(const C3DEft& effect, float x, float y, float z, float scale) {
    EXPECT_FLOAT_EQ(effect.GetPosition().x, x);
    EXPECT_FLOAT_EQ(effect.GetPosition().y, y);
    EXPECT_FLOAT_EQ(effect.GetPosition().z, z);
    EXPECT_FLOAT_EQ(effect.GetScale().x, scale);
    EXPECT_FLOAT_EQ(effect.GetScale().y, scale);
    EXPECT_FLOAT_EQ(effect.GetScale().z, scale);
    EXPECT_FLOAT_EQ(effect.GetRotation().y, 0);
}

TEST(PartnerTeamEffect, LevelsChooseTheirEffect) {
    const struct {
        int level;
        // From level 3 to 14 the id is the level plus 102, so 9 gives 111. Level 2 breaks the
        // pattern.
        int32_t effectId;
    } cases[] = {{0, -1}, {1, -1}, {2, 117}, {3, 105}, {9, 111}, {14, 116}, {15, -1}};
    for (const auto& c : cases) {
        // A fresh effect for each level keeps an earlier id from hiding a level that starts none.
        C3DEft effect;
        CPartnerMgr::PlayTeamEffect(effect, c.level, c.level % 2 == 0, nullptr);
        EXPECT_EQ(effect.GetEffectId(), c.effectId) << c.level;
    }
}

TEST(PartnerTeamEffect, PlacementFollowsTheSpine) {
    SpineAvatar avatar;
    C3DEft effect;
    CPartnerMgr::PlaceTeamEffect(avatar, effect, false);
    ExpectTransform(effect, 1, 60, -3, 5);
    CPartnerMgr::PlaceTeamEffect(avatar, effect, true);
    // With the flag, the avatar's x is added to the bone's, 1 + 100 = 101, and y is 50 + 25 = 75.
    ExpectTransform(effect, 101, 75, -3, 10);

    // In the shop the attached effect sits lower and smaller.
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    ASSERT_TRUE(ui.RunUntilState(14));
    CPartnerMgr::PlaceTeamEffect(avatar, effect, true);
    ExpectTransform(effect, 101, 60, -3, 3);

    // Without the bone the effect stays where it was.
    avatar.hasSpine = false;
    // Without the flag x would become 1, so the unchanged 101 proves that nothing moved.
    CPartnerMgr::PlaceTeamEffect(avatar, effect, false);
    ExpectTransform(effect, 101, 60, -3, 3);
}

}  // namespace
