// The dancer on the stage: facing, walking inside the stage's bounds, walk targets, the flying
// height and where the companion stands.
#include "scene/Dancer.h"

#include <algorithm>

#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "system/AnimPlayer.h"
#include "system/LocalClock.h"

using plat::D3DXVECTOR3;

namespace {

// {min x, min z, max x, max z} per stage: rows 0-31 for scene ids 0-31, then 256 and 257. Rows 31
// and 32 have min z above max z, so any walk there ends at max z.
constexpr int32_t kDancerWalkBounds[34][4] = {
    {-130, -6, 130, 220},   {-160, 5, 160, 310},   {-122, 18, 125, 144},  {-105, 0, 168, 120},
    {-168, -2, 168, 255},   {-130, -5, 125, 240},  {-150, 15, 150, 130},  {-160, 18, 185, 144},
    {-160, 10, 160, 90},    {-130, 10, 130, 120},  {-122, 10, 103, 100},  {-150, 12, 160, 148},
    {-150, 12, 160, 148},   {-489, 0, 440, 484},   {-489, 0, 440, 484},   {-126, 64, 126, 148},
    {-251, 0, 184, 264},    {-200, 200, 160, 270}, {-132, 177, 135, 223}, {-114, 194, 112, 314},
    {-100, 100, 70, 174},   {-131, 188, 191, 260}, {-113, 110, 62, 178},  {-127, 113, 110, 174},
    {-150, 170, 110, 225},  {-184, 81, 116, 197},  {-184, 81, 116, 197},  {-141, 114, 136, 201},
    {-200, 84, 198, 200},   {-186, 160, 136, 270}, {62, 278, 250, 442},   {-177, 110, 155, -43},
    {-148, 334, 218, 199},  {-100, 110, 98, 152},
};

// The first flag set wins, so the order is the priority: a flying dancer walks with group 44
// whatever other flags it carries, and 6 is left for a dancer with none.
int DancerWalkGroup(const CDancer& d) {
    if (d.flying) return 44;
    if (d.walkGroup59) return 59;
    if (d.walkGroup60) return 60;
    if (d.walkGroup104) return 104;
    if (d.walkGroup106) return 106;
    if (d.altPose) return 49;
    if (d.walkGroup61) return 61;
    return 6;
}

// True once `value` has passed `target` going in `direction`.
bool DancerPassed(int32_t direction, const D3DXVECTOR3& at, const D3DXVECTOR3& target) {
    switch (direction) {
        case 0: return at.z > target.z;
        case 1: return at.x < target.x;
        case 2: return at.z < target.z;
        case 3: return at.x > target.x;
        default: return false;
    }
}

// The coordinate of the walking direction taken from `target`.
void DancerTakeCoordinate(int32_t direction, D3DXVECTOR3& at, const D3DXVECTOR3& target) {
    if (direction == 0 || direction == 2) at.z = target.z;
    if (direction == 1 || direction == 3) at.x = target.x;
}

bool DancerCompanionBeside(uint8_t playMode) { return playMode == 1 || playMode == 2 || playMode == 7; }

}  // namespace

// Scenes 256 and 257 share the table's tail as rows 32 and 33. Null means the scene has no bounds,
// so callers test for it before reading the four numbers.
const int32_t* DancerWalkBounds(int32_t sceneId) {
    if (sceneId >= 0 && sceneId <= 31) return kDancerWalkBounds[sceneId];
    if (sceneId == 256) return kDancerWalkBounds[32];
    if (sceneId == 257) return kDancerWalkBounds[33];
    return nullptr;
}

void CDancer::SetFacing(int32_t direction) {
    // Indexed by walking direction: 0 is towards +z, 1 towards -x, 2 towards -z and 3 towards +x,
    // as UpdateWalk moves. Another value keeps the present facing.
    static constexpr float yaws[4] = {180, 90, 0, 270};
    if (direction >= 0 && direction < 4) facingYaw = yaws[direction];
}

void CDancer::ClampToWalkBounds(D3DXVECTOR3& v) const {
    // Stages without a row (the stage scenes 32 to 38 among them) leave the walk unbounded.
    const int32_t* b = DancerWalkBounds(ReadDancerRoomView().sceneId);
    if (!b) return;
    // The upper bound is applied last, which is why it wins in a row whose min lies above its max.
    v.x = std::min(std::max(v.x, static_cast<float>(b[0])), static_cast<float>(b[2]));
    v.z = std::min(std::max(v.z, static_cast<float>(b[1])), static_cast<float>(b[3]));
}

void CDancer::StartWalk(int32_t direction) {
    emoteOn = 0;
    StopAvatarMotion();
    PlayRest();
    resultMotionOn = 0;
    walkDirection = direction;
    // A free walk already under way only takes the new direction, and its stamp stays so that the
    // time since the last update still counts as movement. A walk towards a target starts over and
    // drops that target.
    if (walking && !hasWalkTarget) return;
    walking = 1;
    hasWalkTarget = 0;
    // The first UpdateWalk measures from here; an older stamp would make the dancer leap on its
    // first step.
    walkStamp = LocalTimeNow();
    if (avatar) DancerMotions().Play(avatar, DancerMotions().RandomMotion(DancerWalkGroup(*this), male), 1, 1, 0, 0, -1, -1);
}

void CDancer::UpdateWalk() {
    if (!walking) return;
    SetFacing(walkDirection);
    const uint32_t now = LocalTimeNow();
    const uint32_t elapsed = now - walkStamp;
    walkStamp = now;
    // Distance follows the clock and not the number of calls: 50 clock units at walkSpeed 1 move
    // the dancer by 1.
    const float step = static_cast<float>(elapsed) * 0.02f * walkSpeed;
    switch (walkDirection) {
        case 0: stageOffset.z += step; break;
        case 1: stageOffset.x -= step; break;
        case 2: stageOffset.z -= step; break;
        case 3: stageOffset.x += step; break;
        default: break;
    }
    // Clamping comes before the target test, so a target has to lie inside the bounds along the
    // walking direction to count as passed.
    ClampToWalkBounds(stageOffset);
    if (hasWalkTarget && DancerPassed(walkDirection, stageOffset, walkTarget)) {
        // Takes back the overshoot of the last step: walking in direction 0 to z 100, an offset of
        // 101.5 ends at 100.
        DancerTakeCoordinate(walkDirection, stageOffset, walkTarget);
        walking = 0;
        hasWalkTarget = 0;
        PlayPoseRest(1);
    }
    const DancerRoomView room = ReadDancerRoomView();
    if (avatar) avatar->SetPosition(routinePos + stageOffset + D3DXVECTOR3(0, 1, 0));
    if (companion) {
        const float dx = DancerCompanionBeside(room.playMode) ? 0.0f : -15.0f;
        companion->SetPosition(routinePos + D3DXVECTOR3(stageOffset.x + dx, stageOffset.y + 1, stageOffset.z - 10));
    }
}

// Gives a walk under way its end point; `target` must hold three floats. A target still ahead is
// stored for UpdateWalk to reach, while one already reached or passed ends the walk here, with the
// offset set to it along the walking direction.
void CDancer::UpdateEntrance(const float* target) {
    if (!walking) return;
    const D3DXVECTOR3 to(target[0], target[1], target[2]);
    bool ahead = false;
    switch (walkDirection) {
        case 0: ahead = to.z > stageOffset.z; break;
        case 1: ahead = to.x < stageOffset.x; break;
        case 2: ahead = to.z < stageOffset.z; break;
        case 3: ahead = to.x > stageOffset.x; break;
        default: break;
    }
    if (ahead) {
        walkTarget = to;
        hasWalkTarget = 1;
    } else {
        DancerTakeCoordinate(walkDirection, stageOffset, to);
        walking = 0;
    }
    if (!hasWalkTarget && !walking) PlayPoseRest(1);
}

void CDancer::PlaceCompanion(uint8_t playMode, uint8_t roomKind) {
    if (!companion) return;
    const D3DXVECTOR3& s = stageOffset;
    float cx = s.x - 30, cz = s.z - 10;
    // Here the companion stays straight behind the dancer, and an approach or retreat has no
    // effect on its place.
    if (DancerCompanionBeside(playMode) && roomKind == 0) {
        cx = s.x;
        cz = s.z - 10;
    } else if (companionApproaching || companionRetreating) {
        const uint32_t now = LocalTimeNow();
        // Capped at 300 clock units, so a finished move holds its end point until the flags
        // change.
        const int32_t t = static_cast<int32_t>(std::min<uint32_t>(now - companionMoveStart, 300));
        companionMoveNow = now;
        if (companionApproaching) {
            // The approach runs from (0, -30) to (-15, +20) in x and z relative to the dancer. The
            // divisions are integer ones: t = 150 gives 7 and 25, hence (-7, -5).
            cx = s.x - static_cast<float>(15 * t / 300);
            cz = s.z + static_cast<float>(50 * t / 300) - 30;
        } else {
            // The approach reversed, from (-15, +20) back to (0, -30), so a retreat begins where a
            // completed approach ended.
            cx = s.x - static_cast<float>(15 - 15 * t / 300);
            cz = s.z + 20 - static_cast<float>(50 * t / 300);
        }
    }
    float cy = 0;
    // A flying companion follows the dancer's height, except that it keeps flyHeight when airborne
    // beside a dancer at height 0. One that does not fly stays at 0.
    if (companionFlies) cy = companionAirborne && s.y == 0 ? flyHeight : s.y;
    companion->SetPosition(routinePos + D3DXVECTOR3(cx, cy, cz));
}
