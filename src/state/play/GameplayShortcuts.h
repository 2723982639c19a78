// The play screen's shortcut keys: which action a key press takes in a given play, as one table,
// and what the play keeps for them.
#pragma once

#include <cstdint>

enum class GameplayKeyAction : uint8_t {
    None,
    PkCheer,          // keys 1 to 0 in the PK modes
    SpectatorLeave,   // Q with modifier bit 8, watchers only
    ItemSlots,        // Enter in the item battle
    LifeRefill,       // Enter or Space
    SpecialDance,     // Enter in show-time play: no power test
    SpecialDancePower,  // Space in show-time play: the power must reach the level
    ExtraKey,         // Shift in the new-lean room
    MonsterAttack,    // Space in the monster hunt
    FreeItem,         // Space in the item battle and the free mode
    CameraCycle,      // F2
    ViewDown,         // F3
    ViewUp,           // F4
    SpeedUp,          // F5
    SpeedDown,        // F6
    PkMove,           // the arrow keys
    ChatFocus,        // Enter in a room of the first song list: arms, then focuses the chat line
};

// What decides a key's action.
struct GameplayKeyContext {
    int playMode = 0;
    uint8_t subMode = 0;  // 1 show-time
    uint8_t keyType = 0;
    uint8_t roomType = 0;
    int phase = 0;
    bool spectator = false;
    uint8_t ownSeat = 0;
    bool ceremony = false;        // a result ceremony runs
    bool attackBlocked = false;   // the monster is caught
    bool monsterCamerasOn = false;
    bool resultDialog = false;
    int gameOverShow = 0;
    uint8_t danceAction = 0;      // the finish motions: 0 until the song has ended
    bool listFlag = false;        // the room plays from the first song list
};

// Scan codes of the keys the play handles.
enum : uint32_t {
    GAMEPLAY_KEY_Q = 16,
    GAMEPLAY_KEY_ENTER = 28,
    GAMEPLAY_KEY_LSHIFT = 42,
    GAMEPLAY_KEY_RSHIFT = 54,
    GAMEPLAY_KEY_SPACE = 57,
    GAMEPLAY_KEY_F2 = 60,
    GAMEPLAY_KEY_F3 = 61,
    GAMEPLAY_KEY_F4 = 62,
    GAMEPLAY_KEY_F5 = 63,
    GAMEPLAY_KEY_F6 = 64,
    GAMEPLAY_KEY_UP = 200,
    GAMEPLAY_KEY_LEFT = 203,
    GAMEPLAY_KEY_RIGHT = 205,
    GAMEPLAY_KEY_DOWN = 208,
};

GameplayKeyAction GameplayShortcutAction(uint32_t key, uint32_t modifiers, const GameplayKeyContext& c);

// Members of the play the keys use. The item-battle byte comes with the room's start (the own
// player's record); free mode's item charges are the scoring's.
struct GameplayKeyState {
    uint8_t shortcutsEnabled = 1;
    int cameraIndex = -1;
    uint8_t monsterCamerasOn = 0;
    uint8_t specialIndex = 255;  // the chosen special level 0 to 2, 255 none
    uint32_t specialMs = 0;
    int32_t powerAfterSpecial = 0;
    uint8_t itemBattle = 0;
    // The own dancer's walk key: set when an arrow key asks the server for a walk, so the key's
    // release stops it even before the server's echo started it.
    uint8_t walkKey = 0;
    // The first Enter arms the chat line, the next one focuses it; an empty line sent disarms it.
    uint8_t chatArmed = 0;
};
