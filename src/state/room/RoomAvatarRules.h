// The rules the waiting room applies to the characters of its places: the outfit update (3024)
// and the flags it leaves, the motion groups chosen from those flags, the halo, the half-size
// drawing, the name-tag order and visibility, and the stage bounds of the own watcher.
#pragma once

#include <cstdint>

#include "data/WornItems.h"
#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"

class CAvatar;
class CPlayerInfo;
class CRoomInfo;
struct RenderLight;

namespace room_avatar {

constexpr int kPlaces = 16;
constexpr int kSeats = 6;
constexpr int kNoHalo = -1;

// The room's own light (white, from above, left and behind), so that a character drawn alone into
// a picture looks as it does on the stage.
RenderLight RoomLight();

// 3024 read into the room's record of its place. False when the message is ignored: a place of
// 16 or more, a place without a record, or a message shorter than it says or counting more items
// than it holds (the record keeps what it had).
bool ReadAvatarUpdate(plat::CMsg& msg, CRoomInfo& room, const PartTypeLookup& partType, uint8_t& place);

// Takes every part and the four followers off a body before it is dressed anew.
void StripAvatar(CAvatar& avatar);

// Items in the wings slot that ride or are ridden: they unseat a seated player and a watcher
// shows no wings with them.
bool IsCostumeWingItem(int32_t itemId);
// The same for a watcher built by the room's rebuild, which also leaves off 22444 and 22445.
bool IsRebuiltWatcherWingItem(int32_t itemId);

// The halo of a record: the kind (kNoHalo for none) and whether the worn items chose it.
struct HaloChoice {
    int32_t kind = kNoHalo;
    bool byItem = false;
};
HaloChoice ChooseHalo(const CPlayerInfo& record);

// Idle groups. `actorFlags` are an actor's ride flags (CAvatarActor::rideFlags order).
int IdleGroupAfterUpdate(const uint8_t* actorFlags);
int RestoreIdleGroup(const CPlayerInfo& record);
int SeatIdleGroup(const CPlayerInfo& record);
int PetShowGroup(const uint8_t* actorFlags);
// Copies a record's worn-item flags into an actor's ride flags.
void CopyFlagsToActor(const CPlayerInfo& record, uint8_t* actorFlags);

// Half-size drawing of a place: whether to change, and to what.
struct SizeChoice {
    bool change = false;
    float scale = 1.0f;
    float speed = 0.03f;
};
SizeChoice ChooseSize(int place, int32_t halfSize, bool posed, bool transforming, bool specialEffect,
                      bool danceLinked, bool fullSize);

// A name tag shows from 35 units beyond the eye.
bool NameTagVisible(float actorZ, float eyeZ);
// Re-sorts the order (16 places) in place: places without an actor first, then the deeper head
// first; equal ones keep their order.
void SortNameTagOrder(uint8_t* order, const bool* hasActor, const float* depth);

// Wing particles a second for the wings slot item (0 none).
int32_t WingParticleRate(int32_t wingItem);

// The own watcher's point kept on the stage (x and z).
void ClampToStage(plat::D3DXVECTOR3& point);

}  // namespace room_avatar
