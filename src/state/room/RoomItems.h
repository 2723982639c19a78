// The battle items of the waiting room's play modes 5 and 11: fifteen items by type index (0 to 2
// defend items, 3 to 14 attack items), what they cost in mode 5 and what their tooltips say.
#pragma once

#include <cstdint>
#include <string>

struct RoomBattleItem {
    uint8_t defend;  // 1 for the defend items
    int32_t price;   // G, mode 5 only
    const char* tip;
};

class RoomBattleItems {
public:
    static constexpr int COUNT = 15;
    static constexpr int FIRST_ATTACK = 3;
    static constexpr uint8_t MAX_ATTACK_CODE = 12;
    static constexpr uint8_t MAX_DEFEND_CODE = 3;

    // Null outside 0..14.
    static const RoomBattleItem* At(int index);
    // The wire code of a type index (defend: index + 1, attack: index - 2).
    static uint8_t CodeOf(int index);
    // The type index of an attack or defend code; -1 for a code outside its range (0 included).
    static int AttackIndex(uint8_t code);
    static int DefendIndex(uint8_t code);
    // "Room\ItemType%d_a.an" of a type index; the empty slot's picture for -1.
    static std::string Picture(int index);
    // The item's text of an index, empty for -1.
    static const char* Tip(int index);
};
