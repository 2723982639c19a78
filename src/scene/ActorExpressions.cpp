// The expression bubbles over the pet and the pet child: a bubble grows, a picture of how the
// companion feels plays in it, holds for a second and goes. Each companion runs its own timer and
// counters, so both may show at once.
#include "scene/AvatarActor.h"

#include <cstdio>

#include "data/PlayerInfo.h"
#include "platform/core/Rand.h"
#include "sound/SoundPlayer.h"
#include "system/BillboardSet.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

namespace {

constexpr char kExpressionEmpty[] = "room\\empty.an";

void LoadExpressionFrames(const std::string& picture, std::vector<PicRecord>& frames) {
    SelectPack("Datas\\UI.bin");
    frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(picture, &frames);
    ResetPack();
}

std::string ExpressionPicture(const char* format, int value) {
    char name[64];
    std::snprintf(name, sizeof name, format, value);
    return name;
}

void ExpressionAttachToRoot(CBillboardSet* set) {
    CSceneNode* root = g_pSceneMgr ? g_pSceneMgr->GetRoot() : nullptr;
    if (set && root && set->m_pParent != root) root->AttachChild(set);
}

void ExpressionDetach(CBillboardSet* set) {
    if (set && set->m_pParent) set->m_pParent->RemoveChild(set);
}

}  // namespace

void CAvatarActor::ResetCompanionTag(ActorCompanionTag& tag) {
    SetCompanionFrames(tag, kExpressionEmpty, false);
    SetCompanionFrames(tag, kExpressionEmpty, true);
    if (tag.markSet && !tag.tagFrames.empty()) tag.markSet->SetFrame(tag.tagFrames[0]);
    if (tag.levelSet && !tag.levelFrames.empty()) tag.levelSet->SetFrame(tag.levelFrames[0]);
}

void CAvatarActor::ClearPetExpression() {
    if (pet) ResetCompanionTag(petTag);
}

void CAvatarActor::ClearBabyExpression() {
    if (baby) ResetCompanionTag(babyTag);
}

bool CAvatarActor::StepExpression(ActorExpression& run, ActorCompanionTag& tag, int32_t& stage, bool forPet) {
    ExpressionAttachToRoot(tag.markSet);
    ExpressionAttachToRoot(tag.levelSet);
    if (stage == 1) {
        LoadExpressionFrames(ExpressionPicture("PetExpr\\expr%d.an", 0), tag.levelFrames);
        run.frameCount = static_cast<int32_t>(tag.levelFrames.size());
        run.timer = LocalTimeNow();
        run.frame = 0;
        run.choices.clear();
        stage = 2;
    }
    if (stage == 2 && LocalIntervalPassed(&run.timer, 500)) {
        if (run.frame < run.frameCount && tag.levelSet) tag.levelSet->SetFrame(tag.levelFrames[run.frame]);
        if (++run.frame >= run.frameCount) {
            run.frame = 0;
            stage = 3;
        }
    }
    if (stage == 3) {
        if (forPet) {
            if (petFullness >= 0 && petFullness <= 39) run.choices.push_back(2);
            else if (petFullness > 90) run.choices.push_back(1);
            if (petMood >= 0 && petMood <= 29) run.choices.push_back(4);
            else if (petMood > 90) run.choices.push_back(3);
        } else {
            run.choices.push_back(babyStamina < 40 ? 0 : babyStamina <= 90 ? 3 : 1);
            run.choices.push_back(babyMood < 30 ? 2 : babyMood <= 70 ? 3 : 4);
        }
        stage = 4;
    }
    if (stage == 4) {
        // A companion with nothing to say (a value below 0) ends its expression quietly.
        if (run.choices.empty()) {
            stage = 8;
        } else {
            const int32_t v = run.choices[static_cast<size_t>(plat::rand()) % run.choices.size()];
            if (v == 3 || v == 4)
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(v == 3 ? 140 : 141, 1, 0);
            LoadExpressionFrames(ExpressionPicture(forPet ? "PetExpr\\expr1%d.an" : "PetExpr\\Babyexpr%d.an", v),
                                 tag.tagFrames);
            run.frameCount = static_cast<int32_t>(tag.tagFrames.size());
            stage = 5;
        }
    }
    if (stage == 5 && LocalIntervalPassed(&run.timer, 100)) {
        if (run.frame < run.frameCount && tag.markSet) tag.markSet->SetFrame(tag.tagFrames[run.frame]);
        if (++run.frame >= run.frameCount) {
            run.frame = 0;
            stage = 6;
        }
    }
    if (stage == 6) {
        run.timer = LocalTimeNow();
        stage = 7;
    }
    if (stage == 7 && LocalIntervalPassed(&run.timer, 1000)) stage = 8;
    if (stage == 8) {
        ResetCompanionTag(tag);
        ExpressionDetach(tag.markSet);
        ExpressionDetach(tag.levelSet);
        stage = 1;
        return true;
    }
    return false;
}

void CAvatarActor::ShowPetExpression() {
    if (!pet || !petExpressionRequest) return;
    if (petMood >= 30 && petMood <= 90 && petFullness >= 40 && petFullness <= 90) return;
    if (StepExpression(petExpression, petTag, petExpressionStage, true)) petExpressionRequest = 0;
}

void CAvatarActor::ShowBabyExpression() {
    if (!baby || !babyExpressionRequest) return;
    if (StepExpression(babyExpression, babyTag, babyExpressionStage, false)) babyExpressionRequest = 0;
}
