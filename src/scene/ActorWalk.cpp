// Walking in four directions under the scene's walk mask, the two ways of stopping, the pet
// walking after its owner, and the mouse clicks on a character or its pet.
#include "scene/AvatarActor.h"

#include <cmath>
#include <cstdio>

#include "StateMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/core/LogSink.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "scene/MotionLib.h"
#include "system/InputActionMap.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"

using plat::D3DXVECTOR3;

namespace actor_walk {

namespace {

// Describes how a group of scenes turns world x and z into a column u and a row v of its walk
// mask. Row numbers fall as z grows, hence the subtraction for v.
struct Geometry {
    // Unused places are 0, which FindGeometry refuses as a scene id.
    uint8_t ids[4];
    float du, dv;  // u = x + du, v = dv - z
    // The lower bounds belong to the range and the upper ones do not.
    int32_t uMin, uEnd, vMin, vEnd;
    int32_t rowWidth;  // 0: the ranges alone decide
};

// For scenes 46 to 48 the ranges reach to 2000 but a row is only 548 wide, so there the row width
// is what limits the column.
const Geometry kGeometries[] = {
    {{38, 41, 0, 0}, 348.3f, 192.0f, 0, 724, 0, 485, 724},
    {{39, 0, 0, 0}, 373.024f, 220.789f, 0, 563, 0, 602, 563},
    {{40, 0, 0, 0}, 350.721f, 219.019f, 0, 633, 0, 564, 633},
    {{44, 45, 0, 0}, 564.4f, 247.0f, 307, 796, 200, 589, 0},
    {{46, 47, 48, 0}, 278.0f, 279.0f, 0, 2000, 0, 2000, 548},
    {{50, 0, 0, 0}, 767.4f, 600.0f, 0, 1535, 0, 1199, 1535},
    {{52, 53, 60, 61}, 468.0f, 540.7f, 45, 720, 360, 754, 778},
};

const Geometry* FindGeometry(uint8_t sceneId) {
    // Without this test scene 0 would match the zero padding of the first row and get the geometry
    // of scene 38.
    if (sceneId == 0) return nullptr;
    for (const Geometry& g : kGeometries)
        for (uint8_t id : g.ids)
            if (id == sceneId) return &g;
    return nullptr;
}

struct LimitRow {
    uint8_t ids[7];
    CameraLimits limits;
};

// Rows with fewer than seven ids are filled up with zeros, which is why FindCameraLimits turns
// scene 0 away before searching.
const LimitRow kLimits[] = {
    {{38, 41}, {-250, 265, -432, -255, 270, -103}},
    {{39}, {-300, 115, -482, -305, 120, -103}},
    {{40}, {-270, 195, -492, -275, 200, -103}},
    {{44, 45}, {-215, 195, -421, -215, 195, -181}},
    {{46, 47, 48, 52, 53, 60, 61}, {-340, 180, -300, -340, 180, -201}},
    {{50}, {-6, 659, -502, -6, 659, -115}},
};

}  // namespace

Cell MapPoint(uint8_t sceneId, float x, float z) {
    Cell cell;
    const Geometry* g = FindGeometry(sceneId);
    if (!g) return cell;
    cell.test = g->rowWidth ? Test::Mask : Test::Ranges;
    cell.u = x + g->du;
    cell.v = g->dv - z;
    // Truncated towards zero, so -0.5 is column 0; the ranges below refuse anything further out.
    if (!(std::fabs(cell.u) < 2.0e9f) || !(std::fabs(cell.v) < 2.0e9f)) return cell;
    // The magnitude test above keeps this cast within 32 bits, where an oversized float would be
    // undefined behaviour. It is written negated so that NaN is refused as well.
    const int32_t u = static_cast<int32_t>(cell.u);
    const int32_t v = static_cast<int32_t>(cell.v);
    cell.accepted = u >= g->uMin && u < g->uEnd && v >= g->vMin && v < g->vEnd;
    // A column at or beyond the row width would wrap into the next row: no cell there.
    if (g->rowWidth && u >= g->rowWidth) cell.accepted = false;
    // The index is filled in only for an accepted cell of a masked scene, so test accepted before
    // using it.
    if (cell.accepted && g->rowWidth) cell.index = v * g->rowWidth + u;
    return cell;
}

// Scenes with ranges only never look at the mask and may pass null. For masked scenes a missing
// mask means that nowhere can be walked.
bool IsWalkable(uint8_t sceneId, const CIdBitSet* mask, float x, float z) {
    const Cell cell = MapPoint(sceneId, x, z);
    if (cell.test == Test::Never) return false;
    if (cell.test == Test::Ranges) {
        char line[96];
        // The leading 2 marks an accepted point and 1 a refused one. The numbers printed as x and
        // z are the shifted u and v, not world coordinates.
        std::snprintf(line, sizeof line, cell.accepted ? "2. x: %f, z: %f\n" : "1. x: %f, z: %f\n",
                      static_cast<double>(cell.u), static_cast<double>(cell.v));
        plat::OutputDebugStringA(line);
        return cell.accepted;
    }
    return cell.accepted && mask && mask->IsWalkable(cell.index);
}

// Covers one hundredth of the remaining x and z gap per call, so a follower slows down as it
// closes in: 100 away it moves 1, 50 away it moves 0.5. Height is taken from the target at once.
// Under a distance of 5 next equals from, and the returned distance is the one before the step.
FollowStep StepTowards(const D3DXVECTOR3& from, const D3DXVECTOR3& target, float& facing) {
    const float dx = from.x - target.x;
    const float dz = from.z - target.z;
    // atan covers only half a turn, so half a turn is added when the target has the larger z.
    // Equal z is handled apart to avoid dividing by zero: from x 0 to x 20 gives -1.5708. If x is
    // equal too, facing keeps its old value.
    if (dz < 0) facing = std::atan(dx / dz) + 3.14159265f;
    else if (dz > 0) facing = std::atan(dx / dz);
    else if (dx > 0) facing = 1.57079633f;
    else if (dx < 0) facing = -1.57079633f;
    const D3DXVECTOR3 gap = target - from;
    // Height counts in this distance although the facing ignores it.
    FollowStep step{from, std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z)};
    if (step.distance >= 5) {
        step.next.x = from.x + (target.x - from.x) * 0.001f * 10;
        step.next.z = from.z + (target.z - from.z) * 0.001f * 10;
        step.next.y = target.y;
    }
    return step;
}

// The output is written only when a row is found, so on false the caller's struct is unchanged.
bool FindCameraLimits(uint8_t sceneId, CameraLimits* out) {
    if (sceneId == 0) return false;
    for (const LimitRow& row : kLimits)
        for (uint8_t id : row.ids)
            if (id == sceneId) {
                *out = row.limits;
                return true;
            }
    return false;
}

}  // namespace actor_walk

namespace {

int WalkCurrentState() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}

// Whether the stop point still lies ahead on the walking axis (equal counts as reached).
bool WalkStopAhead(uint32_t dir, const D3DXVECTOR3& stop, const D3DXVECTOR3& at) {
    // Direction 0 walks towards larger z, 1 smaller x, 2 smaller z and the rest larger x.
    // UpdateMovement passes the next point as stop and the stop point as at, which turns the
    // question into whether the step would overshoot.
    switch (dir) {
    case 0: return stop.z > at.z;
    case 1: return stop.x < at.x;
    case 2: return stop.z < at.z;
    default: return stop.x > at.x;
    }
}

// Only the coordinate along the walk is taken over; the sideways one stays as the actor has it.
void WalkSetAxis(uint32_t dir, D3DXVECTOR3& at, const D3DXVECTOR3& stop) {
    if (dir == 0 || dir == 2) at.z = stop.z;
    else at.x = stop.x;
}

// These angles agree with what StepTowards computes for a target straight ahead in each direction,
// so a companion that settles looks the way its owner last walked. Directions above 3 give 0.
float WalkYawOfDirection(uint32_t dir) {
    static constexpr float kYaws[4] = {3.14159265f, 1.57079633f, 0.0f, 4.712389f};
    return dir < 4 ? kYaws[dir] : 0.0f;
}

}  // namespace

bool CAvatarActor::IsWalkable(float x, float, float z) const { return actor_walk::IsWalkable(sceneId, walkMask, x, z); }

// May be called again in mid-walk to turn. The flags of the companions are set before the early
// return, so they start following again even when the walking animation is left running.
void CAvatarActor::StartWalk(uint32_t dir) {
    using actor_motion::Order;
    using actor_motion::Variant;
    walkRequested = 0;
    petArrivalIdlePending = 1;
    petBlockedIdleDone = 0;
    petMayFollow = 1;
    petFollowing = 1;
    babyArrivalIdlePending = 1;
    babyBlockedIdleDone = 0;
    babyMayFollow = 1;
    babyFollowing = 1;
    angelChoice = 1;
    angelArrivalPending = 1;
    angelStuck = 0;
    StopPose();
    direction = dir;
    // A walk with a stop pending goes on past this line: the stop is dropped and the walk starts
    // afresh.
    if (walking == 1 && stopPending == 0) return;
    walking = 1;
    stopPending = 0;
    // Reset here so that the first step does not include the time spent standing.
    lastStepTime = LocalTimeNow();
    PlayGroup(Group(Order::Walk, true, Variant::StartWalk), true, true);
    const uint32_t id = PetId();
    // Low ids draw a random motion from the motion library, and ids from kNamedPetFirst up use the
    // pet pack and the pet's level. A pet that meets neither condition keeps its current motion.
    if (pet && id < kPlainPetLimit) {
        int32_t index = 0;
        if (g_pMotionLib) pet->PlayMotion(g_pMotionLib->GetRandomPetMotion(2, id, &index), 1, 1, 0, 0, -1, -1);
    } else if (pet && id >= kNamedPetFirst) {
        SelectPack("Datas\\petmotion.bin");
        pet->PlayPetMotion(2, id, PetLevel(), 1, 1, 0);
    }
    idleVariationPending = 0;
    const int32_t babyId = BabyId();
    if (baby && g_pMotionLib && babyId >= kBabyFirst && babyId < kBabyEnd)
        baby->PlayMotion(g_pMotionLib->GetRandomBabyMotion(2, static_cast<uint32_t>(babyId)), 1, 1, 0, 0, -1, -1);
    if (angel || !effects[10].IsStopped()) UpdateAngelMotion();
}

// Advances the logical position by elapsed time and then places the body. It does nothing unless
// walking is exactly 1 and the actor is neither held nor locked.
void CAvatarActor::UpdateMovement() {
    using actor_motion::Order;
    using actor_motion::Variant;
    if (walking != 1 || held || uiLocked) return;
    SetFacing(direction);
    const bool fast = (rideFlags[26] || rideFlags[29]) && !rideFlags[0] && VariantByte() < 0;
    speed = fast ? 5.0f : 3.0f;
    const uint32_t now = LocalTimeNow();
    // Unsigned subtraction gives the right span even when the millisecond clock wraps around to 0
    // between two steps.
    const uint32_t elapsed = now - lastStepTime;
    lastStepTime = now;
    // At speed 3 a frame of 16 ms moves 16 * 0.02 * 3 = 0.96 units, at speed 5 it moves 1.6.
    const float step = static_cast<float>(elapsed) * 0.02f * speed;
    D3DXVECTOR3 next = position;
    bool moved = true;
    switch (direction) {
    case 0: next.z += step; break;
    case 1: next.x -= step; break;
    case 2: next.z -= step; break;
    case 3: next.x += step; break;
    default: moved = false; break;
    }
    if (moved) {
        // The step went past the pending stop point: the actor stands on it.
        if (stopPending && WalkStopAhead(direction, next, stopTarget)) {
            // Overshooting is tested before walkability, so SnapToStop makes its own floor test.
            // The walk ends here even if that test refuses the point.
            SnapToStop(stopTarget);
            walking = 0;
            stopPending = 0;
            const Order order = direction == 0 || direction == 2 ? Order::Update : Order::Idle;
            PlayGroup(Group(order, false, Variant::Plain), true, true);
        } else if (IsWalkable(next.x, next.y, next.z)) {
            // On a blocked cell the actor stays put but remains walking, so the next update tries
            // again. The blocked time is not saved up, because lastStepTime has already moved on.
            position = next;
        }
    }
    PlaceAvatarNode(VariantByte() < 0 ? actor_motion::WalkHeight(rideFlags, flyingAllowed != 0) : 0.0f);
}

void CAvatarActor::SnapToStop(const D3DXVECTOR3& stop) {
    // The server's stop point is taken only where the floor may be walked: a point behind a
    // blocked cell or off the mask leaves the actor where it stands.
    D3DXVECTOR3 snapped = position;
    WalkSetAxis(direction, snapped, stop);
    if (IsWalkable(snapped.x, snapped.y, snapped.z)) position = snapped;
}

// Offset and height are added to the node only and position is left alone, so calling this
// repeatedly does not add them up.
void CAvatarActor::PlaceAvatarNode(float height) {
    if (!avatar) return;
    avatar->SetPositionXYZ(position.x + bodyOffset.x, position.y + bodyOffset.y + height, position.z + bodyOffset.z);
    avatar->m_bDirty = 1;
}

// Takes a stop point for a walking actor. For an actor that is not local, a point still ahead is
// stored for UpdateMovement to finish, and one already reached or passed is snapped to at once.
void CAvatarActor::UpdateWalkTarget(const D3DXVECTOR3& stop) {
    using actor_motion::Order;
    using actor_motion::Variant;
    const int state = WalkCurrentState();
    CRoomMemberData* house = CRoomMemberData::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    const bool localHouse = (house && house->walkSeat == house->ownSeatIndex) || state == 15 || state == 6;
    const bool localRoom = (room && room->walkTarget == room->ownSeat) || state == 15 || state == 26;
    // The two passes differ in which local test they use and which group they play. State 15 is
    // local in both, so a standing actor gets the Idle group last. Since they share walking and
    // stopPending, the second pass sees what the first one decided.
    for (int pass = 0; pass < 2; ++pass) {
        const bool local = pass == 0 ? localHouse : localRoom;
        walkRequested = 0;
        posing = 0;
        uiLocked = 0;
        held = 0;
        // A direction above 3 counts as standing.
        const bool walkingNow = walking == 1 && direction < 4;
        const bool ahead = walkingNow && WalkStopAhead(direction, stop, position);
        if (!local) {
            if (!walkingNow) continue;
            if (ahead) {
                stopPending = 1;
                stopTarget = stop;
            } else {
                SnapToStop(stop);
                walking = 0;
            }
            continue;
        }
        if (walkingNow) {
            if (ahead) stopPending = 1;
            else walking = 0;
        }
        if (stopPending == 0 && walking == 0) {
            PlayGroup(Group(pass == 0 ? Order::LoveHouse : Order::Idle, false, Variant::Plain), true, true);
            // Rearms the arrival flags so the companions may play their idle once more, and draws
            // a new side for them to stand on.
            petArrivalIdlePending = 1;
            babyArrivalIdlePending = 1;
            angelArrivalPending = 1;
            petSide = plat::rand() % 3;
            idleVariationPending = 0;
        }
    }
}

// The point is a reference to the caller's stored position and is advanced here. Following ends in
// two ways, blocked or arrived, and both need a standing owner; while the owner walks the pet
// keeps trying. StartWalk switches it on again.
void CAvatarActor::UpdatePetFollow(D3DXVECTOR3& petPoint, const D3DXVECTOR3& target) {
    if (!petFollowing) return;
    const actor_walk::FollowStep step = actor_walk::StepTowards(petPoint, target, petYaw);
    const D3DXVECTOR3 next = step.next;
    const float d = step.distance;
    if (IsWalkable(next.x, next.y, next.z)) {
        // Point and node move together, and only onto walkable floor. A free step also clears the
        // blocked mark.
        petPoint = next;
        if (pet) {
            pet->SetPosition(next);
            pet->m_bDirty = 1;
        }
        petBlockedIdleDone = 0;
    } else if (!petBlockedIdleDone && !walking) {
        SelectPack("Datas\\petmotion.bin");
        PlacePetIdle(false);
        petBlockedIdleDone = 1;
        petFollowing = 0;
        petBusy = 0;
        petYaw = WalkYawOfDirection(direction);
    }
    // The distance was measured before this step and matches the limit of 5 in StepTowards. The
    // pending flag lets the arrival idle play once per stop.
    if (d <= 5 && pet && petArrivalIdlePending && !walking) {
        PlacePetIdle(true);
        petArrivalIdlePending = 0;
        petFollowing = 0;
        petBusy = 0;
        // Replaces the angle towards the target, which StepTowards has just written.
        petYaw = WalkYawOfDirection(direction);
    }
}

// Works like the pet's following, except that the idle needs a player whose petChildId is not -1.
// The flags and the yaw are settled even when no idle is played.
void CAvatarActor::UpdateBabyFollow(D3DXVECTOR3& babyPoint, const D3DXVECTOR3& target) {
    if (!babyFollowing) return;
    const actor_walk::FollowStep step = actor_walk::StepTowards(babyPoint, target, babyYaw);
    const D3DXVECTOR3 next = step.next;
    const float d = step.distance;
    if (IsWalkable(next.x, next.y, next.z)) {
        babyPoint = next;
        if (baby) {
            baby->SetPosition(next);
            baby->m_bDirty = 1;
        }
        babyBlockedIdleDone = 0;
    } else if (!babyBlockedIdleDone && !walking) {
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        if (player && player->petChildId != -1) PlayBabyIdle();
        babyBlockedIdleDone = 1;
        babyFollowing = 0;
        babyBusy = 0;
        babyYaw = WalkYawOfDirection(direction);
    }
    if (d <= 5 && baby && babyArrivalIdlePending && !walking) {
        if (player && player->petChildId != -1) PlayBabyIdle();
        babyArrivalIdlePending = 0;
        babyFollowing = 0;
        babyBusy = 0;
        babyYaw = WalkYawOfDirection(direction);
    }
}

void CAvatarActor::HandleMouse() {
    CInputActionMap* map = CInputActionMap::Instance();
    if (!map) return;
    // A listener may change the events (a dialog it opens reads input): walk a copy.
    const std::vector<InputEvent> events = map->GetEvents();
    for (const InputEvent& event : events) {
        // Both coordinates are packed into one value, x in the low 16 bits and y in the high 16:
        // 0x012C0190 is x 400, y 300.
        const int32_t x = static_cast<int32_t>(event.param2 & 0xFFFF);
        const int32_t y = static_cast<int32_t>(event.param2 >> 16);
        // Hits are worked out anew for each event and cleared after it, so listeners may read
        // petHit and avatarHit only while they are being called.
        petHit = pet && pet->HitTest(x, y) ? 1 : 0;
        avatarHit = avatar && avatar->HitTest(x, y) ? 1 : 0;
        switch (event.type) {
        case INPUT_LBUTTON_UP:
            if (avatarHit && !petHit) avatarClickListeners.Fire(this);
            break;
        case INPUT_RBUTTON_UP:
            if (petHit && !avatarHit) petRightClickListeners.Fire(this);
            else if (avatarHit && !petHit) avatarRightClickListeners.Fire(this);
            else if (petHit && avatarHit) {
                // Where both overlap, the one with the smaller z is nearer to the follow camera
                // and gets the click. With equal z nobody is told.
                if (position.z > petPosition.z) petRightClickListeners.Fire(this);
                else if (position.z < petPosition.z) avatarRightClickListeners.Fire(this);
            }
            break;
        case INPUT_LBUTTON_DBLCLK:
            if (avatarHit && petHit) doubleClickListeners.Fire(this);
            break;
        default: break;
        }
        petHit = 0;
        avatarHit = 0;
    }
}
