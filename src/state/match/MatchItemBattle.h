// The item battle of a contest (play mode 5): items won on marked notes are sent at the player
// ranked directly above or below, or used on oneself; an attack on the local player waits two
// seconds for a defence item before it acts. What the match state keeps of it, and its rules that
// need no screen.
#pragma once

#include <array>
#include <cstdint>

namespace Ctl2D {
class CCtlBase;
class CCtlProgressBar;
}  // namespace Ctl2D

namespace MatchItem {
constexpr uint8_t NONE = 255;
constexpr uint32_t ATTACK_WAIT_MS = 2000;
constexpr uint32_t FIRST_ITEM_MS = 8000;
constexpr uint32_t SECOND_ITEM_MS = 20000;
constexpr uint32_t INTRO_MS = 5000;
constexpr int SOUND_BLOCKED = 94;
constexpr int SOUND_ATTACKED = 100;
// The item-target view: its idle, and the motion group whose index is the item's kind.
constexpr int TARGET_IDLE_GROUP = 21;
constexpr int TARGET_MOTION_GROUP = 34;

inline bool IsAttack(uint32_t kind) { return kind >= 1 && kind <= 11; }
inline bool IsSelf(uint32_t kind) { return kind >= 12 && kind <= 15; }
inline bool IsKind(uint32_t kind) { return kind >= 1 && kind <= 15; }
// A self item that answers an attack: 12 keeps it, 13 passes it up, 14 sends it back.
inline bool IsDefence(uint32_t kind) { return kind >= 12 && kind <= 14; }
}  // namespace MatchItem

// The seat whose rank row is one above the own row (`up`) or one below, in seat order; NONE when
// nobody is there. `rowOfSeat` holds NONE for a seat without a player.
uint8_t MatchItemTarget(const std::array<uint8_t, 6>& rowOfSeat, uint8_t ownRow, bool up);
// The share of the notes hit while the first item acted, in percent (0 without notes).
uint8_t MatchItemHitPercent(int32_t notes, int32_t hits);
// The item a rank row shows: the self item in use, else the attack item, else none.
inline uint8_t MatchItemShown(uint8_t first, uint8_t second) { return second != 0 ? second : first; }

struct MatchItemBattle {
    // An attack on the local player that waits to act.
    uint32_t pendingTime = 0;
    uint8_t pendingKind = 0;
    uint8_t pendingFrom = MatchItem::NONE;
    uint8_t pendingReflected = 0;
    // Start times of the local player's first (attack) and second (self) item.
    uint32_t itemTime = 0;
    uint32_t item2Time = 0;
    // Notes and hits while the first item acts.
    int32_t itemNotes = 0;
    int32_t itemHits = 0;
    // The picture each rank row shows ("item%d"), the kind; and each seat's target view.
    std::array<uint8_t, 6> rowPicture{};
    std::array<uint8_t, 6> targetShown{};

    // Screen ("gameplay\PlayItem\GamePlayItem.xml").
    std::array<Ctl2D::CCtlBase*, 4> banner{};  // "ItemBattle", "ItemBattle1" .. "ItemBattle3"
    std::array<Ctl2D::CCtlBase*, 6> stars{};   // "ItemStar1" .. "ItemStar6"
    std::array<Ctl2D::CCtlProgressBar*, 2> timerBars{};
    std::array<Ctl2D::CCtlBase*, 6> rowItems{};  // "item0" .. "item5"
    std::array<Ctl2D::CCtlBase*, 6> targets{};   // "avttarget0" .. "avttarget5"
    Ctl2D::CCtlBase* itemAvatar = nullptr;        // "itemavtar"
    Ctl2D::CCtlBase* itemTimer = nullptr;         // "itemtimer"
    Ctl2D::CCtlBase* roundWindow = nullptr;       // "winitemgame"
    Ctl2D::CCtlBase* timeBack1 = nullptr;

};
