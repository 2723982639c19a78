// The effects around a dancer, its hand trails and sparkles, its meters and the result pictures
// over its companion.
#include "scene/Dancer.h"

#include <algorithm>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "VogUIMgr.h"
#include "scene/Avatar.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"

using plat::D3DXVECTOR3;

namespace {

// Keeps the visuals around a dancer attached to its bones and runs its meters. An effect is
// started by a show call that raises its flag, and UpdateEffects then moves it to its bone on each
// call until the flag falls. FindBones has to fill the cached bone pointers first, since
// PlaceEffect skips a null bone; InitHandTrails does the same for the hand bones that
// UpdateHandTrails samples. Result pictures are created hidden, and a show call only arms the grow
// and hold phases that UpdateEffects carries out.
constexpr const char* kDancerHandBoneNames[CDancer::HAND_BONES] = {"Bip01_L_Hand",  "Bip01_L_Finger2",
                                                                   "Bip01_L_Finger21", "Bip01_R_Hand",
                                                                   "Bip01_R_Finger2", "Bip01_R_Finger21"};
// Indexed by combo level 0 to 4 and used for all three axes, so level 4 is drawn at 35.
constexpr float kDancerComboScales[5] = {30, 20, 30, 30, 35};
constexpr int32_t kDancerFloorDiscIds[4] = {0, 5, 6, 7};
constexpr const char* kDancerHuntFolder = "GamePlay\\PlayMonsterHunter\\";

// The fourth row of a Direct3D world matrix holds the translation. The bone is dereferenced
// unchecked, so callers test it first.
D3DXVECTOR3 DancerBonePos(const BoneRecord* bone) {
    return D3DXVECTOR3(bone->m_matWorld._41, bone->m_matWorld._42, bone->m_matWorld._43);
}

// Null when the character, its skeleton or the named bone is absent; callers rely on that instead
// of checking each stage themselves.
BoneRecord* DancerFindBone(CAvatar* who, const char* name) {
    CHierarchyResource* skeleton = who ? who->GetSkeleton() : nullptr;
    return skeleton ? skeleton->FindBone(name) : nullptr;
}

void DancerScalePicture(Ctl2D::CCtlLabel* picture, float scale) {
    if (!picture) return;
    picture->m_fScaleX = scale;
    picture->m_fScaleY = scale;
}

// A label of the hunt folder inside `parent`, hidden, its picture stretched to its rectangle.
Ctl2D::CCtlLabel* DancerMakePicture(const char* file, const plat::RECT& rect, Ctl2D::CCtlBase* parent) {
    auto* label = new Ctl2D::CCtlLabel();
    const std::string picture = Ctl2D::GetCurrentPicFolder() + file;
    if (!label->Create(picture.c_str(), &rect, parent, -1)) {
        // A picture that did not load still leaves a control, hidden like the others, so the
        // result pops stay harmless.
        if (!label->GetParent() && parent) parent->AddChild(label);
    }
    label->m_bStretch = 1;
    label->Show(false);
    return label;
}

// Scope guard for building pictures: the constructor saves the current picture folder before
// replacing it, and the destructor puts it back on every way out. The pack is not remembered, only
// reset. It must stay alive while pictures are created, because DancerMakePicture builds its path
// from the current folder. Copying is barred, as a second destructor would restore the folder
// twice.
class DancerUiFolder {
public:
    DancerUiFolder() : m_saved(Ctl2D::GetCurrentPicFolder()) {
        SelectPack("Datas\\UI.bin");
        Ctl2D::SetCurrentPicFolder(kDancerHuntFolder);
    }
    ~DancerUiFolder() {
        Ctl2D::SetCurrentPicFolder(m_saved);
        ResetPack();
    }
    DancerUiFolder(const DancerUiFolder&) = delete;
    DancerUiFolder& operator=(const DancerUiFolder&) = delete;

private:
    std::string m_saved;
};

}  // namespace

// --- effects -----------------------------------------------------------------------------------

void CDancer::ShowEffect(C3DEft& effect, uint8_t& shown, int32_t id, int32_t optionCheck, int32_t renderMode) {
    // An effect already shown is not restarted, so callers may ask on every frame.
    if (shown) return;
    effect.Play(id, optionCheck, renderMode);
    shown = 1;
}

void CDancer::HideEffect(C3DEft& effect, uint8_t& shown) {
    if (!shown) return;
    effect.Stop();
    shown = 0;
}

// Handled apart from ShowEffect because floorDiscOn is an int32_t and cannot bind to its uint8_t
// reference. The mask keeps the table index within 0 to 3: team 2 gives effect 6, and team 5 wraps
// to 1 and gives effect 5.
void CDancer::ShowFloorDisc() {
    if (floorDiscOn) return;
    floorDisc.Play(kDancerFloorDiscIds[team & 3], 0, 1);
    floorDiscOn = 1;
}

void CDancer::HideFloorDisc() {
    if (!floorDiscOn) return;
    floorDisc.Stop();
    floorDiscOn = 0;
}

void CDancer::ShowBodyStar() { ShowEffect(bodyStar, bodyStarOn, 44, 0, 1); }
void CDancer::HideBodyStar() { HideEffect(bodyStar, bodyStarOn); }
void CDancer::ShowSmoke() { ShowEffect(smoke, smokeOn, 55, 2, 0); }
void CDancer::HideSmoke() { HideEffect(smoke, smokeOn); }
void CDancer::ShowSmokeCloud() { ShowEffect(smokeCloud, smokeCloudOn, 146, 2, 0); }
void CDancer::HideSmokeCloud() { HideEffect(smokeCloud, smokeCloudOn); }
void CDancer::ShowCaptureEffect() { ShowEffect(capture, captureOn, 152, 2, 0); }
void CDancer::HideCaptureEffect() { HideEffect(capture, captureOn); }
void CDancer::ShowCaptureFailEffect() { ShowEffect(captureFail, captureFailOn, 151, 2, 0); }
void CDancer::HideCaptureFailEffect() { HideEffect(captureFail, captureFailOn); }
void CDancer::ShowNewCaptureEffect() { ShowEffect(newCapture, newCaptureOn, 153, 2, 0); }
void CDancer::HideNewCaptureEffect() { HideEffect(newCapture, newCaptureOn); }
void CDancer::ShowHealEffect() { ShowEffect(heal, healOn, 155, 2, 0); }
void CDancer::HideHealEffect() { HideEffect(heal, healOn); }

void CDancer::ShowCaptureMark(const int32_t* index) {
    // The index is checked for null and for 0 to 5 before it reaches either array. Marks play the
    // same effect id as the new capture effect, but each has its own slot and flag, so several can
    // show together.
    if (index && *index >= 0 && *index < CAPTURE_MARKS) ShowEffect(captureMarks[*index], captureMarksOn[*index], 153, 2, 0);
}

void CDancer::HideCaptureMark(const int32_t* index) {
    if (index && *index >= 0 && *index < CAPTURE_MARKS) HideEffect(captureMarks[*index], captureMarksOn[*index]);
}

// Unlike the flagged effects, a new combo level replaces a running one, hence the Stop before
// Play. Level 3, for example, plays effect 15 at scale 30. It is placed at once so that it need
// not wait for the next UpdateEffects; a level outside 0 to 4 changes nothing.
void CDancer::ShowComboEffect(int32_t level) {
    if (level < 0 || level > 4) return;
    comboEffectOn = 1;
    comboEffect.Stop();
    comboEffect.Play(12 + level, 0, 1);
    comboEffectLevel = level;
    if (pelvisBone) PlaceEffect(comboEffect, pelvisBone, 0.1f, false, kDancerComboScales[level], kDancerComboScales[level],
                                kDancerComboScales[level]);
}

void CDancer::ShowFinishedEffect() {
    finishedEffectOn = 1;
    finishedEffect.Play(20, 0, 1);
    if (pelvisBone) PlaceEffect(finishedEffect, pelvisBone, 0.1f, false, 10, 10, 10);
}

// The pointers are cached and UpdateEffects reads them without looking them up again. A missing
// avatar or companion leaves its earlier pointers as they were.
void CDancer::FindBones() {
    if (avatar) {
        rootBone = DancerFindBone(avatar, "Bip01");
        pelvisBone = DancerFindBone(avatar, "Bip01_Pelvis");
        spineBone = DancerFindBone(avatar, "Bip01_Spine1");
    }
    if (companion) companionRootBone = DancerFindBone(companion, "Bip01");
}

void CDancer::StopItemEffects() {
    if (avatar) avatar->StopItemEffects();
}

// The effect at the bone: (x, dy, z) on the floor, or (x, y + dy, z) at the bone's height. A bone
// the avatar lacks leaves the effect where it is.
void CDancer::PlaceEffect(C3DEft& effect, const BoneRecord* bone, float dy, bool atBoneHeight, float sx, float sy,
                          float sz) {
    if (!bone) return;
    const D3DXVECTOR3 p = DancerBonePos(bone);
    // With atBoneHeight false the bone's own height is ignored, so a disc with dy 0.1 stays at 0.1
    // while the dancer jumps. With it true, a bone at height 30 and dy 70 gives 100.
    effect.SetTransform(p.x, atBoneHeight ? p.y + dy : dy, p.z, 0, 0, 0, sx, sy, sz);
}

void CDancer::UpdateEffects() {
    if (!avatar) return;
    // The hunt picture grows by 0.1 per step, at most one step per call and gated by 5 ms, so it
    // goes from 0 to full size in ten steps. It then holds until the 1000 ms interval passes and
    // is hidden.
    if (huntGrowing) {
        if (LocalIntervalPassed(&huntStamp, 5)) {
            huntScale += 0.1f;
            DancerScalePicture(shownHuntPic, huntScale);
            if (huntScale >= 1) {
                huntGrowing = 0;
                huntHolding = 1;
            }
        }
    }
    if (huntHolding && LocalIntervalPassed(&huntStamp, 1000)) {
        if (shownHuntPic) shownHuntPic->Show(false);
        huntHolding = 0;
    }
    // The critical picture has no time gate: it grows one step per call, so its speed follows the
    // frame rate.
    if (critGrowing) {
        critScale += 0.1f;
        DancerScalePicture(critPic, critScale);
        if (critScale >= 1) {
            critGrowing = 0;
            critHolding = 1;
        }
    }
    // Growth does not touch critStamp, so the 1000 ms run from ShowCritPicture and include the
    // growing time.
    if (critHolding && LocalIntervalPassed(&critStamp, 1000)) {
        if (critPic) critPic->Show(false);
        critHolding = 0;
    }

    if (healOn) PlaceEffect(heal, rootBone, 0.1f, false, 30, 30, 30);
    if (floorDiscOn) PlaceEffect(floorDisc, rootBone, 0.1f, false, 20, 20, 20);
    if (bodyStarOn) PlaceEffect(bodyStar, rootBone, 40, false, 20, 20, 20);
    if (smokeOn) PlaceEffect(smoke, companionRootBone, 0.1f, false, 20, 20, 20);
    if (smokeCloudOn) PlaceEffect(smokeCloud, companionRootBone, 0.1f, false, 15, 15, 15);
    if (captureOn) PlaceEffect(capture, companionRootBone, 0, true, 50, 50, 50);
    if (captureFailOn) PlaceEffect(captureFail, DancerFindBone(companion, "Bip01_Spine"), 20, true, 50, 50, 50);
    if (newCaptureOn) PlaceEffect(newCapture, companionRootBone, 60, true, 40, 40, 40);
    for (int i = 0; i < CAPTURE_MARKS; ++i)
        if (captureMarksOn[i]) PlaceEffect(captureMarks[i], companionRootBone, 70, true, 30, 30, 30);
    // The auras reposition the same smoke effect as smokeOn, so the last flag set decides. Index
    // 0, the level 3 aura, is tested last and wins with the largest scale.
    if (petAuraOn[2]) PlaceEffect(smoke, companionRootBone, 10, true, 30, 40, 40);
    if (petAuraOn[1]) PlaceEffect(smoke, companionRootBone, 10, true, 50, 60, 60);
    if (petAuraOn[0]) PlaceEffect(smoke, companionRootBone, 10, true, 60, 80, 80);
    if (comboEffectOn) {
        // ShowComboEffect stores only 0 to 4, but the level is a public field, so the clamp keeps
        // any other value inside the table.
        const float s = kDancerComboScales[std::clamp(comboEffectLevel, 0, 4)];
        PlaceEffect(comboEffect, pelvisBone, 0.1f, false, s, s, s);
    }
    if (finishedEffectOn) PlaceEffect(finishedEffect, pelvisBone, 0.1f, false, 5, 5, 5);
    if (flyEffectOn) PlaceEffect(flyEffect, spineBone, 0, false, 9, 9, 9);

    if (huntPanel && companion) {
        // Seeded with the present position because GetCompanionBoneScreenPos leaves its output
        // untouched when the bone is missing; the panel then stays put.
        float at[2] = {huntPanel->m_fX, huntPanel->m_fY};
        GetCompanionBoneScreenPos(at, "Bip01_Spine");
        huntPanel->m_fX = at[0];
        huntPanel->m_fY = at[1];
    }
}

// --- hand trails -------------------------------------------------------------------------------

void CDancer::InitHandTrails(uint32_t texture, uint8_t kind) {
    trailKind = kind;
    if (!avatar) return;
    leftTrail.Init(TRAIL_POINTS, texture, 0xFFFFFFFF);
    rightTrail.Init(TRAIL_POINTS, texture, 0xFFFFFFFF);
    // Slots 0 to 2 are the left hand and 3 to 5 the right, each ordered hand, finger, fingertip;
    // UpdateHandTrails depends on this order.
    for (int i = 0; i < HAND_BONES; ++i) handBones[i] = DancerFindBone(avatar, kDancerHandBoneNames[i]);
}

void CDancer::UpdateHandTrails() {
    if (!avatar) return;
    CAnimPlayer* player = avatar->GetAnimPlayer();
    // The sampling interval shrinks as the animation speeds up: speed 0.02 gives 40 ms and 0.04
    // gives 20 ms, so samples stay about equally spaced along the motion.
    const float speed = player ? player->m_fSpeed : 0;
    // A standing player (speed 0) samples once a second rather than dividing by zero.
    const float interval = speed > 0 ? 0.8f / speed : 1000.0f;
    // Converting a float beyond the range of uint32_t is undefined, so a tiny speed whose interval
    // reaches 4.0e9 falls back to one second.
    const uint32_t intervalMs = interval < 4.0e9f ? static_cast<uint32_t>(interval) : 1000u;
    if (LocalIntervalPassed(&trailStamp, intervalMs)) {
        leftTrail.Shift();
        rightTrail.Shift();
        // A hand without its bones keeps its ribbon where it was.
        if (handBones[0] && handBones[1] && handBones[2]) {
            const D3DXVECTOR3 tip = DancerBonePos(handBones[2]), hand = DancerBonePos(handBones[0]);
            leftTrail.SetHead(nullptr, &tip.x, &hand.x);
        }
        if (handBones[3] && handBones[4] && handBones[5]) {
            const D3DXVECTOR3 tip = DancerBonePos(handBones[5]), hand = DancerBonePos(handBones[3]);
            rightTrail.SetHead(nullptr, &tip.x, &hand.x);
        }
        if (trailKind != 0) {
            // Kinds 2, 3 and 4 have their own sparkle; any other nonzero kind uses 81, and kind 0
            // leaves only the ribbons.
            const int32_t id = trailKind == 2 ? 82 : trailKind == 3 ? 83 : trailKind == 4 ? 235 : 81;
            const auto sparkAt = [&](C3DEft& spark, const BoneRecord* hand, const BoneRecord* finger) {
                // The slots form a ring, so this one may still be playing the sparkle from 20
                // samples ago; it is stopped before being reused.
                spark.Stop();
                spark.Play(id, 2, 1);
                if (!hand || !finger) return;
                const D3DXVECTOR3 mid = (DancerBonePos(hand) + DancerBonePos(finger)) * 0.5f;
                spark.SetTransform(mid.x, mid.y, mid.z, 0, 0, 0, 1, 1, 1);
            };
            sparkAt(leftSparks[sparkIndex], handBones[0], handBones[1]);
            sparkAt(rightSparks[sparkIndex], handBones[3], handBones[4]);
        }
        ++sparkIndex;
    }
    // The index is wrapped in the same call that raises it to 20, so the next sample cannot index
    // past the spark arrays.
    if (sparkIndex >= SPARKS) sparkIndex = 0;
}

void CDancer::ResetHandTrails() {
    leftTrail.Reset();
    rightTrail.Reset();
}

void CDancer::DrawHandTrails(plat::CD3DDevice* device) {
    if (trailsHidden) return;
    leftTrail.Draw(device);
    rightTrail.Draw(device);
}

// --- meters ------------------------------------------------------------------------------------

void CDancer::AddMeter(int32_t delta) {
    if (ReadDancerRoomView().playMode == 5) return;
    if (finishState == 0) life += delta;
    life = std::min(life, lifeMax);
    if (life < LIFE_FLOOR) life = LIFE_FLOOR;
}

// Outside key type 3, -1 and -2 are codes for a light and a heavy penalty that grows with the
// power held before the change. With levels 100, 200 and 300 and power 150, the band is 1, so -1
// costs 15 and leaves 135, while -2 costs 40 and leaves 110. Other values, and both codes in key
// type 3, are added as they are. The result is kept between 0 and the top level.
void CDancer::ChangePower(int32_t value) {
    if (ReadDancerRoomView().keyType != 3 && (value == -1 || value == -2)) {
        static constexpr int32_t penalties[2][4] = {{-10, -15, -20, -1}, {-30, -40, -50, -2}};
        const int band = power <= powerLevels[0] ? 0 : power <= powerLevels[1] ? 1 : power <= powerLevels[2] ? 2 : 3;
        value = penalties[value == -1 ? 0 : 1][band];
    }
    power += value;
    power = std::min(power, powerLevels[2]);
    if (power < 0) power = 0;
}

// The equality test for level 3 relies on ChangePower capping power at the top threshold. With
// levels 100, 200 and 300, a power of 299 is still level 2. A value equal to a lower threshold
// already counts as that level here, whereas the penalty bands of ChangePower put it in the lower
// band.
uint8_t CDancer::GetPowerLevel() const {
    if (power == powerLevels[2]) return 3;
    if (power >= powerLevels[1]) return 2;
    if (power >= powerLevels[0]) return 1;
    return 0;
}

// While gaugeMax is 0, its initial value, the gauge cannot rise above 0.
void CDancer::AddGauge(int32_t delta) {
    gauge = std::min(gauge + delta, gaugeMax);
    if (gauge < 0) gauge = 0;
}

void CDancer::UpdateMaxCombo() {
    if (combo > maxCombo) maxCombo = combo;
}

// --- result pictures ---------------------------------------------------------------------------

void CDancer::CreateHuntPictures() {
    if (huntPanel || !companion) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    Ctl2D::CCtlStatic* window = ui ? ui->GetSlotWindow(0) : nullptr;
    // Must precede the path built below, which reads the current picture folder.
    DancerUiFolder folder;
    huntPanel = new Ctl2D::CCtlStatic();
    const plat::RECT panel{-50, -50, 126, 12};
    const std::string empty = Ctl2D::GetCurrentPicFolder() + "cr_empty.an";
    // A panel whose picture failed to load is still attached to the window, so the two result
    // labels have a parent in the interface.
    if (!huntPanel->Create(empty.c_str(), &panel, window, -1) && !huntPanel->GetParent() && window)
        window->AddChild(huntPanel);
    huntPanel->Show(true);
    huntSuccessPic = DancerMakePicture("cr_success.an", plat::RECT{-70, 90, 106, 152}, huntPanel);
    huntFailedPic = DancerMakePicture("cr_failed.an", plat::RECT{-70, 90, 106, 152}, huntPanel);
}

void CDancer::CreateCritPicture() {
    if (critPic) return;
    DancerUiFolder folder;
    // The panel is the parent only if CreateHuntPictures ran earlier; otherwise the label is
    // created without one and is not moved into a later panel.
    critPic = DancerMakePicture("cri_atk.an", plat::RECT{-70, 90, 119, 159}, huntPanel);
}

void CDancer::ReleaseResultPictures() {
    // The pictures hang in the panel, the panel in the interface's sub-window; a critical picture
    // made without a panel stands alone.
    if (critPic && critPic->GetParent() != huntPanel) {
        critPic->Detach();
        delete critPic;
    }
    if (huntPanel) {
        huntPanel->Detach();
        delete huntPanel;
    }
    huntPanel = nullptr;
    // Both create methods test these pointers, so clearing them lets the pictures be built again
    // and makes the show methods return early until then.
    huntSuccessPic = huntFailedPic = critPic = shownHuntPic = nullptr;
}

// 0 shows the success picture and 1 the failure picture. A request during a running pop is
// dropped, not queued. The chosen picture starts at scale 0 so that it does not flash at full size
// before the first growth step.
void CDancer::ShowHuntResult(const int32_t* which) {
    if (!which || (*which != 0 && *which != 1)) return;
    if (huntGrowing || huntHolding || !huntSuccessPic || !huntFailedPic) return;
    huntScale = 0;
    Ctl2D::CCtlLabel* shown = *which == 0 ? huntSuccessPic : huntFailedPic;
    Ctl2D::CCtlLabel* hidden = *which == 0 ? huntFailedPic : huntSuccessPic;
    shown->Show(true);
    hidden->Show(false);
    DancerScalePicture(shown, 0);
    shownHuntPic = shown;
    huntGrowing = 1;
    huntHolding = 0;
    huntStamp = LocalTimeNow();
}

void CDancer::ShowCritPicture() {
    // The same pop as the hunt result with its own state, so both can run at once; a second
    // critical hit during the pop is ignored.
    if (critGrowing || critHolding || !critPic) return;
    critScale = 0;
    critPic->Show(true);
    DancerScalePicture(critPic, 0);
    critGrowing = 1;
    critHolding = 0;
    critStamp = LocalTimeNow();
}

void CDancer::GetCompanionBoneScreenPos(float* out, const char* boneName) {
    const BoneRecord* bone = DancerFindBone(companion, boneName);
    if (!bone) return;
    // Height 40 replaces the bone's own, so the panel follows the companion across the stage
    // without bobbing with its motion.
    ProjectToScreen(D3DXVECTOR3(bone->m_matWorld._41, 40, bone->m_matWorld._43), out);
}
