// The dancing character of the play screens, one per seat: the player's avatar and companion,
// the dance routine danced step by step in time with the song, the rest, action and result
// motions, the glide between the routine's places, the walk about the stage, the seat's meters
// and the effects, hand trails and result pictures around it. The play screen owns it, feeds it
// routine segments and judgements and calls its per-frame operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "scene/BoneTrail.h"

class CAvatar;
class CBillboardSet;
class CDanceRoutine;
class CMotionResource;
class CPlayerInfo;
struct BoneRecord;
struct DanceSegment;
struct DanceStep;
namespace Ctl2D {
class CCtlBase;
class CCtlLabel;
class CCtlStatic;
}  // namespace Ctl2D

// The room values a dancer reads, taken from the room object in one place.
struct DancerRoomView {
    uint8_t playMode = 0;  // 1 versus, 2 couple, 5 item battle, 6 pet dance, 7 family badge battle
    uint8_t keyType = 0;   // 3 move-up
    uint8_t roomKind = 0;  // 0 an ordinary room
    int32_t sceneId = 0;
};
DancerRoomView ReadDancerRoomView();

// {min x, min z, max x, max z} of the stage scene's walk bounds; null for a scene without a row.
const int32_t* DancerWalkBounds(int32_t sceneId);

class CDancer {
public:
    static constexpr int ROUTINES = 3;
    static constexpr int SPARKS = 20;
    static constexpr int HAND_BONES = 6;
    static constexpr int CAPTURE_MARKS = 6;
    static constexpr int TRAIL_POINTS = 16;
    static constexpr uint8_t NO_REST_POSE = 255;
    static constexpr int REST_POSES = 25;
    static constexpr int NAME_BYTES = 17;
    static constexpr int32_t LIFE_FLOOR = -150;
    // The pets whose level-3 form dances the routine on a remapped skeleton.
    static constexpr int32_t TWIN_PET_A = 1000122;
    static constexpr int32_t TWIN_PET_B = 1000123;

    // The rest group of each rest pose.
    static int RestPoseGroup(uint8_t restPose);

    CDancer(uint8_t male, CAvatar* avatar, CAvatar* companion);
    CDancer(uint8_t male, CAvatar* avatar);
    ~CDancer();
    CDancer(const CDancer&) = delete;
    CDancer& operator=(const CDancer&) = delete;

    // Routines (files of "Datas\Dance.bin", motions of "Datas\Motion.bin").
    void LoadRandomRoutines();
    // Null, with a log entry, for a difficulty above 2.
    CDanceRoutine* LoadRoutine(uint8_t difficulty, uint8_t fileNumber);
    CDanceRoutine* GetRoutine(int difficulty) const;
    const DanceSegment* SetRoutine(const DanceSegment* segment, float seconds);
    const DanceSegment* SetCompanionRoutine(const DanceSegment* segment, float seconds);
    void StepRoutine();
    void StepCompanionRoutine();
    void SeekRoutine(float seconds);
    void SeekCompanionRoutine(float seconds);

    // The routine driver and rest; `kind` is the room's play mode.
    void PlayIdle(uint8_t kind);
    void PlayRest();
    void PlayRestUnlessLocked();
    void StartReturnTween();
    uint8_t IsIdleReached() const { return idleReached; }
    void ClearIdleReached() { idleReached = 0; }

    // Action, result, transformation and companion motions.
    void PlayMotion(CMotionResource* motion);
    void PlayActionMotion(int group, uint8_t index, int32_t petId, uint8_t petLevelArg);
    void PlayResultMotion(uint32_t index);
    void PlayTransformWalk(uint32_t index);
    void PlayTransformIdle(int32_t kind);
    void EndResultMotion();
    void PlayCompanionRest(const CPlayerInfo& player);
    void EndPetExpression();

    // Frame.
    void Update();
    void GetNameTagScreenPos(float* out);

    // Stage movement.
    void SetFacing(int32_t direction);
    void StartWalk(int32_t direction);
    void UpdateEntrance(const float* target);
    void UpdateWalk();
    void ClampToWalkBounds(plat::D3DXVECTOR3& v) const;

    // Effects.
    void ShowFloorDisc();
    void HideFloorDisc();
    void ShowBodyStar();
    void HideBodyStar();
    void ShowSmoke();
    void HideSmoke();
    void ShowSmokeCloud();
    void HideSmokeCloud();
    void ShowCaptureEffect();
    void HideCaptureEffect();
    void ShowCaptureFailEffect();
    void HideCaptureFailEffect();
    void ShowNewCaptureEffect();
    void HideNewCaptureEffect();
    void ShowCaptureMark(const int32_t* index);
    void HideCaptureMark(const int32_t* index);
    void ShowHealEffect();
    void HideHealEffect();
    void ShowComboEffect(int32_t level);
    void ShowFinishedEffect();
    void FindBones();
    void StopItemEffects();
    void UpdateEffects();

    // Hand trails.
    void InitHandTrails(uint32_t texture, uint8_t kind);
    void UpdateHandTrails();
    void ResetHandTrails();
    // Both ribbons, unless the play screen hides them.
    void DrawHandTrails(plat::CD3DDevice* device);

    // Meters.
    void AddMeter(int32_t delta);
    void ChangePower(int32_t value);
    uint8_t GetPowerLevel() const;
    void AddGauge(int32_t delta);
    void UpdateMaxCombo();

    // Scoring (DancerScore.cpp). AddMisses answers the milestone crossed (0 to 3 for 10, 20,
    // 50 and 100 misses, the lowest crossed mark) or -1; a knocked-out dancer still counts.
    int16_t AddMisses(uint32_t n);
    void MarkVoiceTime();
    int StopDance();
    // Good and best judgements in percent of all the song's judgements; 0 before any.
    float GetAccuracy() const;
    float GetPerfectRate() const;

    // Result pictures.
    void CreateHuntPictures();
    void CreateCritPicture();
    void ShowHuntResult(const int32_t* which);
    void ShowCritPicture();
    void GetCompanionBoneScreenPos(float* out, const char* boneName);

    // The player name, cut to 16 bytes on a character boundary.
    void SetName(const char* text, size_t length);

    CBillboardSet* expressionBoard = nullptr;
    void* expressionBillboard = nullptr;
    int32_t life = 0;
    int32_t lifeMax = 0;
    int32_t power = 0;
    int32_t powerLevels[3] = {};
    int32_t gauge = 0;
    int32_t gaugeMax = 0;
    uint32_t bestCount = 0;
    uint32_t secondCount = 0;
    uint32_t thirdCount = 0;
    uint32_t missCount = 0;
    uint32_t combo = 0;
    uint32_t maxCombo = 0;
    int32_t score = 0;
    // Scoring: 0 dancing, 1 knocked out this frame, 2 and 3 off the dance.
    uint8_t stageState = 0;
    uint32_t lastVoiceTime = 0;
    int32_t shownScore = 0;  // the score the server last confirmed
    int32_t checkpointHit = 0;
    uint8_t routinePending = 0;     // 0 none, 1 results queued, 2 set late
    uint8_t petRoutinePending = 0;  // the same for the companion
    uint8_t danceRunning = 0;
    uint8_t danceQueued = 0;
    uint8_t danceFinished = 0;
    uint8_t danceStopped = 0;
    float facingYaw = 0;
    CAvatar* avatar;
    const DanceSegment* segment = nullptr;
    const DanceSegment* companionSegment = nullptr;
    uint32_t stepIndex = 0;
    uint32_t companionStepIndex = 0;
    float companionBudget = 0;
    int32_t companionSync = 0;
    float budget = 0;
    int32_t sync = 0;
    plat::D3DXVECTOR3 stageOffset{0, 0, 0};
    plat::D3DXVECTOR3 routinePos{0, 0, 0};
    plat::D3DXVECTOR3 restPos{0, 0, 0};
    float tweenFactor = 0;
    float tweenRate = 0.002f;
    plat::D3DXVECTOR3 tweenFrom{0, 0, 0};
    plat::D3DXVECTOR3 tweenTo{0, 0, 0};
    uint8_t trailKind = 0;
    CBoneTrail leftTrail;
    CBoneTrail rightTrail;
    C3DEft leftSparks[SPARKS];
    C3DEft rightSparks[SPARKS];
    int32_t sparkIndex = 0;
    BoneRecord* handBones[HAND_BONES] = {};
    C3DEft floorDisc;
    C3DEft comboEffect;
    C3DEft finishedEffect;
    BoneRecord* rootBone = nullptr;
    BoneRecord* pelvisBone = nullptr;
    C3DEft bodyStar;
    int32_t comboEffectOn = 0;
    uint8_t finishedEffectOn = 0;
    int32_t comboEffectLevel = 0;
    int32_t finishState = 0;
    uint32_t finishTime = 0;
    int32_t exitSlot = 0;
    int32_t trailsHidden = 0;
    uint32_t trailStamp;
    int32_t walking = 0;
    int32_t walkDirection = 2;
    float walkSpeed = 3.0f;
    uint32_t walkStamp = 0;
    plat::D3DXVECTOR3 walkTarget{0, 0, 0};
    uint8_t hasWalkTarget = 0;
    uint8_t resultMotionOn = 0;
    uint32_t markTime = 0;
    int32_t floorDiscOn = 0;
    uint8_t bodyStarOn = 0;
    uint8_t smokeOn = 0;
    C3DEft smoke;
    BoneRecord* companionRootBone = nullptr;
    uint8_t petAuraOn[3] = {};  // levels 3, 2 and 1
    uint8_t emoteOn = 0;
    uint8_t idleReached = 0;
    uint8_t restLocked = 0;
    CDanceRoutine* routines[ROUTINES] = {};
    uint8_t lastPick = 0;
    float flyHeight = 15.0f;
    uint8_t flyEffectOn = 0;
    C3DEft flyEffect;
    BoneRecord* spineBone = nullptr;
    uint8_t liftPending = 0;
    uint8_t airborne = 0;
    uint8_t companionAirborne = 0;
    uint8_t flying = 0;
    // The play raises the dancer of an angel-winged player; the finale brings it down.
    uint8_t heightFlag = 0;
    // Until the finish has shown its companion, the closing show brings the companion in smoke.
    uint8_t entranceSmoke = 1;
    uint8_t altPose = 0;
    uint8_t walkGroup59 = 0;
    uint8_t walkGroup106 = 0;
    uint8_t walkGroup60 = 0;
    uint8_t walkGroup104 = 0;
    uint8_t walkGroup61 = 0;
    uint8_t companionFlies = 0;
    uint8_t companionApproaching = 0;
    uint8_t companionRetreating = 0;
    uint8_t companionSettled = 0;
    uint32_t companionMoveStart = 0;
    uint32_t companionMoveNow = 0;
    float viewDepth = 0;
    uint8_t male;
    uint8_t team = 0;
    uint8_t side = 0;
    int32_t petId = 0;
    uint8_t petLevel = 255;
    int32_t babyId = 0;
    uint8_t itemStatus[2] = {};
    uint8_t restPose = NO_REST_POSE;
    char name[NAME_BYTES] = {};
    Ctl2D::CCtlBase* nameLabel = nullptr;
    Ctl2D::CCtlBase* nameTagGroup = nullptr;
    Ctl2D::CCtlStatic* huntPanel = nullptr;
    Ctl2D::CCtlLabel* huntSuccessPic = nullptr;
    Ctl2D::CCtlLabel* huntFailedPic = nullptr;
    Ctl2D::CCtlLabel* critPic = nullptr;
    Ctl2D::CCtlLabel* shownHuntPic = nullptr;
    uint32_t huntStamp = 0;
    uint8_t huntGrowing = 0;
    uint8_t huntHolding = 0;
    float huntScale = 0;
    uint8_t critGrowing = 0;
    uint8_t critHolding = 0;
    float critScale = 0;
    uint32_t critStamp = 0;
    CAvatar* companion;
    plat::D3DXVECTOR3 seatPos{0, 0, 0};
    uint8_t smokeCloudOn = 0;
    C3DEft smokeCloud;
    uint8_t captureOn = 0;
    C3DEft capture;
    uint8_t captureFailOn = 0;
    C3DEft captureFail;
    uint8_t newCaptureOn = 0;
    C3DEft newCapture;
    uint8_t captureMarksOn[CAPTURE_MARKS] = {};
    C3DEft captureMarks[CAPTURE_MARKS];
    uint8_t healOn = 0;
    C3DEft heal;

protected:
    // The motion of routine step `step` for the dancer or the companion, with its skeleton pair;
    // false when the step is to be passed over without a motion.
    bool RoutineStepMotion(bool forCompanion, const DanceStep& step, CMotionResource*& motion, int32_t& from,
                           int32_t& to);
    // Starts a glide from where the routine has moved the dancer.
    void StartGlide(const plat::D3DXVECTOR3& to, const CMotionResource* motion);
    // The rest group of the dancer's pose (45 flying, 48 second pose, 21 standing).
    int PoseRestGroup() const;
    void PlayPoseRest(int32_t loop);
    void PlayRestMotion();
    // A result or transformation motion, unless one is on already.
    void TakeResultPose(CMotionResource* motion);
    void StopAvatarMotion();
    bool AvatarMotionPlaying() const;
    bool CompanionMotionPlaying() const;
    void PlaceCompanion(uint8_t playMode, uint8_t roomKind);
    void PlaceEffect(C3DEft& effect, const BoneRecord* bone, float dy, bool atBoneHeight, float sx, float sy,
                     float sz);
    void MoveNameTag();
    // The screen point of a world point, with its view depth in `viewDepth`.
    void ProjectToScreen(const plat::D3DXVECTOR3& point, float* out);
    void ShowEffect(C3DEft& effect, uint8_t& shown, int32_t id, int32_t optionCheck, int32_t renderMode);
    void HideEffect(C3DEft& effect, uint8_t& shown);
    void ReleaseResultPictures();

    // The hunt pictures are created once per dancer and released with it.
    bool m_bMissingRoutineLogged = false;
};
