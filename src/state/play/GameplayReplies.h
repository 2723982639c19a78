// What the server relays during a song besides the start, the segment results and the song
// result: other players' combos, expressions and special dances, departures, the item battle, the
// PK walks and a few answers that only store a value. Each message is read whole by a reader
// below before the play changes anything; a short, long or damaged message is refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"
#include "system/TextureMgr.h"

class CDanceRoutine;
class CDancer;

// Ids of the play's notices and answers.
enum : uint16_t {
    GAMEPLAY_MSG_PLAY_RESULT_NTF = 2097,
    GAMEPLAY_MSG_LEAVE_ROOM_ACK = 3006,
    GAMEPLAY_MSG_PLAYER_LEFT = 3007,
    GAMEPLAY_MSG_PK_DANCER_DONE = 4020,
    GAMEPLAY_MSG_PK_NEXT_BOUT = 4022,
    GAMEPLAY_MSG_PEER_INPUT = 4024,
    GAMEPLAY_MSG_PK_PUNISH = 4026,
    GAMEPLAY_MSG_PLAY_FLAG = 4030,
    GAMEPLAY_MSG_PK_RESULT_MOTION = 4032,
    GAMEPLAY_MSG_PK_WALK_REQ = 4033,
    GAMEPLAY_MSG_PK_WALK = 4034,
    GAMEPLAY_MSG_COMBO_EFFECT = 4036,
    GAMEPLAY_MSG_EXPRESSION = 4045,
    GAMEPLAY_MSG_SPECIAL_DANCE = 4047,
    GAMEPLAY_MSG_ITEM_USE = 4049,
    GAMEPLAY_MSG_ITEM_END = 4051,
    GAMEPLAY_MSG_ITEM_SHOW = 4053,
    GAMEPLAY_MSG_DEFENCE_ITEM = 4055,
    GAMEPLAY_MSG_PLAY_VALUE = 4071,
    GAMEPLAY_MSG_DRUM_SPECIAL = 4072,
    GAMEPLAY_MSG_PET_PLAY2_ACK = 4075,
    GAMEPLAY_MSG_BUBBLE_ACK = 4109,
    GAMEPLAY_MSG_NOTE_EVENT_ACK = 4111,
    GAMEPLAY_MSG_MONSTER_ATTACK_ACK = 12301,
    GAMEPLAY_MSG_MONSTER_HP = 12302,
    GAMEPLAY_MSG_MONSTER_STRIKE = 12303,
    GAMEPLAY_MSG_CATCH_BALL_ACK = 12305,
    GAMEPLAY_MSG_SEAT_CATCH = 12306,
    GAMEPLAY_MSG_WEDDING_PHOTO = 22006,
    GAMEPLAY_MSG_INTIMACY = 58002,
};

inline constexpr size_t kGameplayPeerBlockBytes = 120;
inline constexpr size_t kGameplayVowBytes = 260;
inline constexpr int kGameplayIntimacyEntries = 5;

// One notice as read. Which fields a message fills is told by its reader.
struct GameplayNotice {
    uint16_t id = 0;
    int32_t result = 0;
    uint8_t seat = 255;      // the seat, the user's seat or the dancer index
    uint8_t target = 255;    // the target seat, the first segment or the direction
    uint8_t kind = 0;        // the item kind, the segment count, the mode or the motion
    uint8_t flag = 0;        // the item flag, the special level or the count
    int32_t value = 0;       // the effect, the expression, the start time or a stored value
    std::array<float, 3> pos{};
    std::vector<uint8_t> bytes;         // 4024's peer block, 4026's action bytes
    std::array<std::string, 2> texts;   // 22006's vows
    std::array<std::string, kGameplayIntimacyEntries> names;  // 58002
    std::array<uint8_t, kGameplayIntimacyEntries> levels{};
    uint32_t entries = 0;  // 58002: the entries read (at most five)
};

// Reads a message of the ids above (4026 needs the seated count: one byte a player). False,
// with `problem` set, for one that is short, longer than its fields, or carries a value its
// fields cannot hold (a text too long, a position that is not a finite number on the stage).
bool GameplayReadNotice(plat::CMsg& msg, int seatedCount, GameplayNotice& out, std::string& problem);
// Whether an id is one of them.
bool GameplayIsNoticeId(uint16_t id);

// The expression bubble of a dancer slot: its animation, since when it shows, its frames (copied
// once per expression) and the frame shown.
struct GameplayEmote {
    int32_t expression = -1;
    std::string animation;
    uint32_t start = 0;
    std::vector<PicRecord> frames;
    int32_t frame = 0;
};
// The animation of a bubble expression (0 to 8), null for any other.
const char* GameplayEmoteAnimation(int32_t expression);
// Starts `expression` on the bubble from its first frame; false (the bubble unchanged) for an
// expression without an animation.
bool StartGameplayEmote(GameplayEmote& emote, int32_t expression);
// Gives the dancer the billboard its bubbles show on, at `at` above its avatar (left detached
// until a bubble shows); nothing without an avatar or when it has one.
void MakeGameplayEmoteBoard(CDancer& dancer, const plat::D3DXVECTOR3& at);
// One 200 ms step of a bubble: the next frame shows under the dancer's avatar; once the bubble
// has shown for 3000 ms and reached its last frame, the billboard goes blank and is detached.
void StepGameplayEmote(GameplayEmote& emote, CDancer& dancer, uint32_t now);

// Members of the play the notices keep.
struct GameplayReplyState {
    static constexpr int SLOTS = 6;
    uint8_t leaveAcked = 0;
    std::array<uint8_t, SLOTS> specialActive{};
    std::array<uint32_t, SLOTS> specialFirstSegment{};
    std::array<uint32_t, SLOTS> specialLastSegment{};
    std::array<uint32_t, SLOTS> peerSpecialMs{};
    std::array<uint8_t, SLOTS> peerSpecialFrom{};
    std::array<uint8_t, SLOTS> peerSpecialTo{};
    std::array<uint32_t, SLOTS> peerSpecialStart{};
    std::array<uint8_t, SLOTS> peerSpecialLevel{255, 255, 255, 255, 255, 255};
    std::array<uint8_t, SLOTS> itemKind{};   // per slot, kinds 1 to 11
    std::array<uint8_t, SLOTS> itemKind2{};  // per slot, kinds 12 to 15
    uint32_t itemEffectStart = 0;  // when the own item effect began, then when it ended
    uint32_t itemLongStart = 0;    // when the own 20-second effect began
    uint32_t itemDuration = 0;
    std::array<uint8_t, SLOTS> itemClass{};  // per seat, from the room's start
    std::array<GameplayEmote, SLOTS> emotes;
    uint32_t emoteTimer = 0;
    uint8_t catchPending = 0;
    uint8_t catchSucceeded = 0;
    uint32_t catchTimer = 0;
    uint8_t attackBlocked = 0;
    uint8_t monsterState = 0;  // 0 at large, 1 caught, 2 down
    uint8_t monsterBlink = 0;  // the monster's hit blink runs
    std::array<uint8_t, SLOTS> seatCaught{};
    int32_t ballCount = 0;
    std::array<std::string, 2> weddingVows;
    uint8_t wheelOpen = 0;
    int32_t punishment = -1;
    // Values the play keeps for the own player and the room: one the server keeps for the play
    // (4071), the battle item kind (2 dodge, 3 rebound, from the room's start), the defence items
    // left (4055) and each seat's punishment-wheel action. The revive card's count (4075) lives in
    // the own record, beside the count the item list gives.
    int32_t playValue = 0;
    uint8_t defenceItemKind = 0;
    uint8_t defenceItemCount = 0;
    std::array<uint8_t, SLOTS> actionBytes{255, 255, 255, 255, 255, 255};
};

// The drum keys' special of the own player and the hold flags of every slot.
struct GameplayDrumState {
    uint32_t specialMs = 0;
    uint32_t flashMs = 0;
    uint32_t flashStart = 0;
    int32_t lastCheck = 0;  // the hit count at the last special's start
    std::array<uint8_t, 6> hold{};
    std::array<uint8_t, 6> started{};
};

// The answer to the own catch throw (12305; `result` 0 caught, -2 carries no ball count): the
// monster and the own seat are marked caught and the attack key is blocked. The ball count to
// show, or nothing for -2.
void GameplayTakeCatchAnswer(GameplayReplyState& s, int32_t result, uint8_t ownSeat, uint32_t now);

// How long an item runs on the own notes, by the item class of its user (-1 none) and the own.
uint32_t GameplayItemDuration(int userClass, int ownClass);

// The slot packing of a departure in the normal and couple modes: slot `freed` is emptied, the
// last slot in use (`count` - 1 before the departure) moves into it, the seat table follows.
// Answers the slot that moved (255 when none did).
uint8_t GameplayPackSlots(std::array<uint8_t, 6>& seatSlot, uint8_t freed, int countBefore);

// The segments a special dance covers: from segment `first` + 1 on, segment values times the
// unit are added while they are not 0 until `limitMs` is reached. Answers the milliseconds and
// the last segment added (`first` when none).
struct GameplaySpecialReach {
    uint32_t ms = 0;
    uint32_t lastSegment = 0;
};
GameplaySpecialReach GameplaySpecialSpan(const CDanceRoutine& routine, uint32_t first, uint32_t unitMs, uint32_t limitMs);
