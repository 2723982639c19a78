// One player's character in the screens where characters stand and walk about freely (waiting and
// contest rooms, the houses, the star agency): the dressed body with its floor position and
// facing, idle and walk motions chosen by the worn ride items, walking under the scene's walk
// mask, the name tag and follow camera, poses, emotes, voices, pair-action flags, hand effects,
// halos, the item-use show and the angel badge, the word actions typed into the own name tag,
// and the companions: pet, pet child and zodiac angel with their expression bubbles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/Delegate.h"
#include "SoundClip.h"
#include "chat/ChatActor.h"
#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "system/TextureMgr.h"

class CAvatar;
class CBillboardSet;
class CIdBitSet;
class CPlayerInfo;
struct Billboard;
struct BoneRecord;
struct CPetChildInfo;
struct CPetInfo;

namespace Ctl2D {
class CCtlBase;
class CCtlChatBubble;
class CCtlLabel;
class CCtlStatic;
}  // namespace Ctl2D

class CAvatarActor;
// The gender byte of the local player's record (0 without one).
uint8_t ActorOwnGender();
using ActorListeners = Ctl2D::CListenerVector<CAvatarActor*>;

// Motion groups and heights of the ride flags, and the flag orders the operations search.
namespace actor_motion {

constexpr int kRideFlags = 30;
constexpr int kNoGroup = -1;

enum class Order { Idle, Update, LoveHouse, Walk };
// What the motion variant does to the chosen group.
enum class Variant { Ignore, Plain, StartWalk, Restart, OneOff };

// Record ride byte copied into each flag (byte 6 is not copied).
int RecordByteOfFlag(int flag);
int IdleGroupOfFlag(int flag);
int WalkGroupOfFlag(int flag);
// The first set flag in the order (flag 0 only while `flyingAllowed`), or -1.
int FirstSetFlag(const uint8_t* flags, bool flyingAllowed, Order order);
// The group played: the first set flag's idle (or walk) group, else 0 (or 6); under the motion
// variant with variant byte `variant` (nullopt-like -1 when it is not in force) as the Part rules.
int ChooseGroup(const uint8_t* flags, bool flyingAllowed, Order order, bool walk, int variantByte, Variant use);
// Height of the first set flag of 0 to 23 while walking, or at placement (flag 28 adds 2).
float WalkHeight(const uint8_t* flags, bool flyingAllowed);
float PlacementHeight(const uint8_t* flags, bool flyingAllowed, bool pairLinked);

}  // namespace actor_motion

// The floor geometry of a scene's walk mask: a point becomes a column and a row; a scene id
// without geometry walks nowhere.
namespace actor_walk {

enum class Test { Never, Ranges, Mask };
struct Cell {
    Test test = Test::Never;
    bool accepted = false;  // inside the accepted ranges (and the row)
    int32_t index = -1;     // mask cell, for Test::Mask
    float u = 0, v = 0;
};
Cell MapPoint(uint8_t sceneId, float x, float z);
bool IsWalkable(uint8_t sceneId, const CIdBitSet* mask, float x, float z);

// One step of a companion towards its target: `facing` turns towards the target (kept when the
// two stand on one spot), and the step goes a hundredth of the way there with the target's
// height, or nowhere within 5 units.
struct FollowStep {
    plat::D3DXVECTOR3 next;
    float distance;
};
FollowStep StepTowards(const plat::D3DXVECTOR3& from, const plat::D3DXVECTOR3& target, float& facing);

// Camera limits of a scene: false for a scene without limits.
struct CameraLimits {
    float eyeMinX, eyeMaxX, eyeMinZ, atMinX, atMaxX, atMinZ;
};
bool FindCameraLimits(uint8_t sceneId, CameraLimits* out);

}  // namespace actor_walk

// One companion expression run: the bubble, the drawn picture and a second of holding it. The pet
// and the baby each keep their own, so both may show at once.
struct ActorExpression {
    int32_t stage = 1;
    uint32_t timer = 0;
    std::vector<int32_t> choices;
    int32_t frame = 0;
    int32_t frameCount = 0;
};

// The two billboard sets and the name label of a pet or pet child.
struct ActorCompanionTag {
    std::vector<PicRecord> tagFrames;  // the expression picture
    CBillboardSet* markSet = nullptr;
    Billboard* mark = nullptr;
    std::vector<PicRecord> levelFrames;  // the expression bubble
    CBillboardSet* levelSet = nullptr;
    Billboard* levelMark = nullptr;
    Ctl2D::CCtlStatic* window = nullptr;
    Ctl2D::CCtlLabel* label = nullptr;
    float depth = 0;
};

class CAvatarActor : public IChatActor {
public:
    static constexpr int kTrailHandles = 200;
    static constexpr int kPuffs = 20;
    static constexpr int kEffectSlots = 12;
    static constexpr size_t kNameChars = 18;
    static constexpr uint32_t kPlainPetLimit = 1000120;   // pets below play library motions
    static constexpr uint32_t kNamedPetFirst = 1000122;   // pets from here play named motions
    static constexpr int32_t kBabyFirst = 1100000;
    static constexpr int32_t kBabyEnd = 1110000;

    // Takes the avatar (built from the record); the record and the mask stay the caller's.
    CAvatarActor(CPlayerInfo* player, CAvatar* avatar, const CIdBitSet* walkMask, uint8_t sceneId);
    // Touches no name tag: the owner detaches it (DetachNameTag) before freeing either.
    ~CAvatarActor() override;
    CAvatarActor(const CAvatarActor&) = delete;
    CAvatarActor& operator=(const CAvatarActor&) = delete;

    // --- placement and appearance
    void SetPosition(float x, float y, float z);
    void SetFacing(uint32_t direction);
    void SetScale(float x, float y, float z);
    void FindBones();
    // The star agency's customer figure of that index (0 to 59) at 1.3 scale, replacing an earlier
    // one; null when the figure cannot be built.
    CAvatar* CreateCustomerAvatar(int32_t index);
    CAvatar* GetCustomerAvatar() const { return customerAvatar; }
    CAvatar* GetAvatar() const { return avatar; }

    // --- motions
    void Update();
    void PlayIdleMotion();
    void PlayPose(int32_t kind, uint8_t male);
    void StopPose();

    // --- walking and mouse
    void StartWalk(uint32_t direction);
    void UpdateMovement();
    void UpdateWalkTarget(const plat::D3DXVECTOR3& stop);
    bool IsWalkable(float x, float y, float z) const;
    bool IsOnWalkableGround() const { return IsWalkable(position.x, position.y, position.z); }
    void UpdatePetFollow(plat::D3DXVECTOR3& petPoint, const plat::D3DXVECTOR3& target);
    void HandleMouse();

    // --- placement, camera and tags
    void UpdateNameTags();
    plat::D3DXVECTOR2 GetNameTagScreenPos();
    plat::D3DXVECTOR2 GetPetTagScreenPos();
    plat::D3DXVECTOR2 GetBabyTagScreenPos();
    void AttachNameTag(Ctl2D::CCtlChatBubble* widget);
    // Takes the actor's listener off the tag; the owner calls it before it frees the tag.
    void DetachNameTag();
    void SetNameTagsVisible(const bool* visible);

    // --- emotes, voices, pair actions and hand effects
    void PlayEmote(int32_t kind, uint8_t male);
    void PlayEmoteByName(const std::string& text) override;
    void PlayCheerByWord(const std::string& text);
    void PlayVoice(int32_t kind, uint8_t male);
    void HoldForPairAction();
    void ReleaseHold() { held = 0; }
    bool IsHeld() const { return held != 0; }
    void SetWalking() { pairLinked = 1; }
    bool IsInPairAction() const { return inPairAction != 0; }
    void SetInPairAction(uint32_t value) { inPairAction = value; }
    void StartPropEffectTimer(int32_t kind);
    void UpdatePropEffect();
    void StartHandTrail();
    void StartHandTrailB();
    void UpdateHandTrail();
    void UpdateStepEffects();
    void UpdateCloudPuffs(int32_t rate);
    void StartItemUseEffect(uint32_t itemId, int32_t value);

    // --- word actions of the own name tag
    void OnMenuCommand(Ctl2D::CCtlChatBubble* tag, const std::string& line);

    // --- halo, item-use and angel badge
    void ShowHaloEffect(int32_t kind, int32_t spin);
    void StopHaloEffects();
    void UpdateHaloEffects();
    void ShowAngelEffect(int32_t index);

    // --- companions
    CAvatar* GetPetAvatar() const { return pet; }
    CAvatar* GetBabyAvatar() const { return baby; }
    CAvatar* GetAngelAvatar() const { return angel; }
    void CreatePet();
    void CreateBaby();
    void SetPet(CPetInfo* record);
    void SetBaby(CPetChildInfo* record);
    void RemovePet();
    void RemoveBaby();
    // The companions' name labels brought in line with what is there now: the shown pet's or
    // baby's name, or hidden without one.
    void CreatePetNameTag();
    void CreateBabyNameTag();
    void UpdatePetMotion();
    void UpdateBabyMotion();
    void UpdateBabyFollow(plat::D3DXVECTOR3& babyPoint, const plat::D3DXVECTOR3& target);
    void SetZodiacAngel();
    void UpdateAngelMotion();
    void UpdateAngelFollow(plat::D3DXVECTOR3& angelPoint, const plat::D3DXVECTOR3& target);
    void UpdateAngel();
    float OrbitAngel(int32_t direction);
    float GetAngelRadiusStep();
    float GetAngelHeightStep();

    // --- expression bubbles
    void ShowPetExpression();
    void ShowBabyExpression();
    void ClearPetExpression();
    void ClearBabyExpression();

    // --- what the chat manager asks of a seat's character
    void ShowChatBubble(const std::string& text) override;
    void PlayMotionByWord(const std::string& text) override { PlayCheerByWord(text); }
    uint32_t GetLastActionTime() const override { return lastWordActionTime; }
    bool IsBusy() const override { return posing != 0; }

    // Fields the owning screens read and write (and the tests inspect).
    CAvatar* avatar;
    plat::D3DXVECTOR3 position{0, 0, 0};
    plat::D3DXVECTOR3 bodyOffset{0, 0, 0};
    float offsetBlend = 0;
    float offsetBlendRate = 0.002f;
    plat::D3DXVECTOR3 offsetStart{0, 0, 0};
    plat::D3DXVECTOR3 offsetRest{0, 0, 0};
    uint8_t male = 0;
    float yaw = 0;
    BoneRecord* handBone = nullptr;
    uint32_t propEffectStart = 0;
    int32_t haloKind = 0;
    BoneRecord* rootBone = nullptr;
    uint8_t itemEffectStage[3] = {0, 0, 0};
    uint32_t itemEffectId = 0;
    uint32_t itemEffectStart = 0;
    uint8_t angelBadgeOn = 0;
    uint32_t trailTimer = 0;
    uint32_t walking = 0;
    uint32_t petFollowing = 0;
    uint8_t petBusy = 0;
    uint32_t direction = 0;
    float speed = 3.0f;
    uint32_t lastStepTime = 0;
    plat::D3DXVECTOR3 stopTarget{0, 0, 0};
    uint8_t stopPending = 0;
    uint8_t stopRequested = 0;
    uint8_t posing = 0;
    uint32_t haloOn = 0;
    int32_t haloValue = 1;
    uint32_t petHit = 0;
    uint8_t avatarHit = 0;
    uint8_t walkRequested = 0;
    plat::D3DXVECTOR3 petPosition{0, 0, 0};
    float petYaw = 0;
    int32_t petSide = 0;
    ActorCompanionTag petTag;
    PicRecord tagPicture;
    int32_t petExpressionStage = 1;
    int32_t petMood = 0;
    int32_t petFullness = 0;
    uint8_t petExpressionRequest = 0;
    int32_t babyExpressionStage = 1;
    uint16_t babyValue = 0;
    uint8_t babyStamina = 0;
    uint8_t babyMood = 0;
    uint8_t babyExpressionRequest = 0;
    std::unique_ptr<C3DEft[]> trailA;
    int32_t trailAIndex = 0;
    uint8_t trailAOn = 0, trailAFading = 0;
    uint32_t trailAFadeStart = 0;
    std::unique_ptr<C3DEft[]> trailB;
    int32_t trailBIndex = 0;
    uint8_t trailBOn = 0, trailBFading = 0;
    uint32_t trailBFadeStart = 0;
    C3DEft puffs[kPuffs];
    int32_t puffIndex = 0;
    BoneRecord* pelvisBone = nullptr;
    uint32_t idleVariationPending = 0;
    CSoundClip voice;
    uint8_t sceneId;
    ActorListeners doubleClickListeners, avatarRightClickListeners, avatarClickListeners, petRightClickListeners;
    uint8_t ownActor = 0;
    uint8_t rideFlags[actor_motion::kRideFlags] = {};
    uint8_t flyingAtStart = 0;
    uint8_t flyingAllowed = 1;
    uint8_t pairActionRunning = 0;
    const CIdBitSet* walkMask;
    CPlayerInfo* player;
    char name[kNameChars + 1] = {};
    plat::D3DXVECTOR3 cameraLastPosition{0, 0, 0};
    CAvatar* pet = nullptr;
    uint32_t petPlacePending = 1, petMayFollow = 0, petArrivalIdlePending = 1, petBlockedIdleDone = 0;
    ActorExpression petExpression;
    CAvatar* baby = nullptr;
    uint32_t babyPlacePending = 1, babyPositionSet = 0, babyMayFollow = 0, babyArrivalIdlePending = 1,
             babyBlockedIdleDone = 0;
    plat::D3DXVECTOR3 babyPosition{0, 0, -20};
    float babyYaw = 0;
    uint32_t babyFollowing = 0;
    uint8_t babyBusy = 0;
    ActorCompanionTag babyTag;
    ActorExpression babyExpression;
    plat::D3DXVECTOR3 cameraOffset{0, 90, -240};
    Ctl2D::CCtlChatBubble* nameTag = nullptr;
    Ctl2D::CCtlBase* secondTag = nullptr;
    uint32_t lastWordActionTime = 0;
    float headDepth = 0;
    int32_t propEffectKind = 0;
    uint8_t uiLocked = 0;
    uint32_t held = 0;
    uint32_t inPairAction = 0;
    uint32_t pairLinked = 0;
    uint32_t pairMark = 0;
    uint32_t positionSet = 0;
    CAvatar* customerAvatar = nullptr;  // owned
    CAvatar* angel = nullptr;
    float angelYaw = 0;
    uint32_t angelArrivalPending = 1, angelStuck = 0;
    uint32_t angelChoice = 0;
    plat::D3DXVECTOR3 angelPosition{0, 0, 0};
    plat::D3DXVECTOR3 angelOffset{6, 10, 6};
    uint8_t angelNewChoice = 0;
    uint32_t angelChoiceTime = 0;
    uint32_t angelChoiceInterval = 0;
    uint32_t angelOrbitTime = 0;
    C3DEft effects[kEffectSlots];

private:
    int VariantByte() const;
    int Group(actor_motion::Order order, bool walk, actor_motion::Variant use) const;
    void PlayGroup(int group, bool loop, bool restart);
    void PlacePetIdle(bool selectPack);
    void PlayBabyIdle();
    void PlayAngelIdle(uint32_t action, bool loop, bool restart);
    float FacingAngle() const;
    bool PetIdFits(uint32_t low, uint32_t end) const;
    uint32_t PetId() const;
    uint8_t PetLevel() const;
    int32_t BabyId() const;
    uint8_t ZodiacByte() const;
    void PlaceAvatarNode(float height);
    void SnapToStop(const plat::D3DXVECTOR3& stop);
    void PlaceNameTags(const plat::D3DXVECTOR2& head);
    void PlaceCompanionTag(ActorCompanionTag& tag, const plat::D3DXVECTOR2& point);
    void PlaceCompanionBillboards(ActorCompanionTag& tag, const plat::D3DXVECTOR3& at, float h);
    bool ProjectPoint(const plat::D3DXVECTOR3& point, plat::D3DXVECTOR2* screen, float* depth) const;
    bool BonePoint(CAvatar* body, const char* const* names, size_t count, float lift, plat::D3DXVECTOR2* screen,
                   float* depth);
    void UpdateCamera();
    void MakeCompanionTag(ActorCompanionTag& tag, const std::string& text);
    void SetCompanionFrames(ActorCompanionTag& tag, const char* picture, bool bubble);
    void ResetCompanionTag(ActorCompanionTag& tag);
    void DeleteCompanionTag(ActorCompanionTag& tag);
    bool StepExpression(ActorExpression& run, ActorCompanionTag& tag, int32_t& stage, bool pet);
    void PlaceAngelEffect(const plat::D3DXVECTOR3& at, float rotationY);
    void StepTrail(std::unique_ptr<C3DEft[]>& handles, int32_t& index, uint8_t& on, uint8_t& fading,
                   uint32_t& fadeStart, bool avatarFlag, bool onlyUnfinished, uint32_t fadeMs, uint32_t intervalMs,
                   int32_t firstUsed, int32_t effectId, const plat::D3DXVECTOR3& local);
    void PlaceItemFollowers(float x, float z);
    void StartItemFollowers();
    void PlayPetWordMotion(uint8_t action, bool withOwner);
};
