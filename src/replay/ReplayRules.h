// The two rule sets by which the replay files of the thirteen versions are read: the dance
// replay's (versions 1 to 13, some widths by the date in the file name) and the arrow-sequence
// replay's (versions 5 to 13). They read the same tags differently, so each is its own table.
#pragma once

#include <cstdint>
#include <string_view>

enum class ReplayRules : uint8_t { Dance, Qk };

// How a player block of one version is laid out.
struct PlayerBlockLayout {
    bool wideFields = false;    // level, profile byte 10 and profile bytes 12, 13 stored as i32
    bool wideByte11 = false;    // profile byte 11 stored as i32
    bool narrowWords = false;   // profile words 1 and 2 stored as u8
    int itemCount = 21;         // item ids of the second set
    bool hasPet = true;         // the current pet id (and the pet when it is not -1)
    bool petFlag = true;        // the pet carries its flag
    int petSlots = 13;          // part slots of the pet
    bool petModeByte = false;   // the pet-mode byte follows the current pet
    bool hasBaby = true;        // the baby id (and the baby when it is not -1)
    bool hasValue24 = true;
    bool hasValue25 = true;
    bool hasBytes16And17 = true;
    bool clampByte11 = false;   // a profile byte 11 above 4 reads as 0
};

struct ReplayFileRules {
    int version = 13;
    bool gameInfoOld = false;     // the 364-byte game info
    bool zeroTimeOffset = false;  // version 1: the stored offset is not one
    bool eventC255 = false;       // version 1: byte c of every event reads as 255
    bool petAfterEvents = true;   // the game's pet id and flag after the events
    bool qkScoreData = false;     // the arrow-sequence groups instead of the 56-byte lists
    bool musicDataRequest = false;  // the Zantu replay asks the server for its charts (2069)
    PlayerBlockLayout block;
};

// The version of a tag "REPLAY000001" to "REPLAY000013", or 0.
int ReplayTagVersion(std::string_view tag);
// The date number of a file name: its first six characters (yymmdd) read as a decimal number.
int32_t ReplayNameDate(std::string_view name);

// False when the rule set does not read `version`. `playKind` and `playMode` are game info bytes
// 144 and 42.
bool DanceReplayRules(int version, int32_t date, uint8_t playKind, uint8_t playMode, ReplayFileRules& out);
bool QkReplayRules(int version, uint8_t playKind, ReplayFileRules& out);
// The layout the writer writes (version 13); the pet-mode byte by the game info it writes.
PlayerBlockLayout WriterBlockLayout(uint8_t playKind, uint8_t playMode);
