// Replay files of any of the thirteen versions, written byte by byte from an explicit shape (the
// widths and parts that version has), so that a test states the version table it expects and the
// readers must find their way through what the builder laid down.
#pragma once

#include <cstdint>
#include <string>

#include "replay/ReplayReader.h"

struct OldReplayShape {
    int version = 13;
    bool oldGameInfo = false;     // 364 bytes
    bool petAfterEvents = true;
    bool qkScoreData = false;     // groups and singles instead of the 56-byte lists
    bool wideFields = false;      // level, profile bytes 10, 12, 13 as i32
    bool wideByte11 = false;
    bool narrowWords = false;     // profile words 1 and 2 as u8
    int items = 21;
    bool pet = true;
    bool petFlag = true;
    int petSlots = 13;
    bool petModeByte = false;
    bool baby = true;
    bool value24 = true;
    bool value25 = true;
    bool bytes16And17 = true;
};

// The file of `content` in `shape`: its game info (byte 20 is the number of blocks), the score
// lists of its segments or its arrow-sequence groups, its events, its game pet and pet-mode byte,
// and a block for every seat that holds a player.
std::string BuildReplayBytes(const OldReplayShape& shape, const ReplayFileData& content);

// Content with `players` sample players (pets on even seats, babies on odd ones), a few score
// records, arrow-sequence groups and events.
void FillReplayContent(ReplayFileData& content, int players, uint8_t playKind, uint8_t playMode);

// Checks with EXPECT that `read` holds what `written` held in the fields `shape` carries, and the
// record's empty values elsewhere.
void ExpectSameReplayPlayer(const CPlayerInfo& written, const CPlayerInfo& read, const OldReplayShape& shape);
