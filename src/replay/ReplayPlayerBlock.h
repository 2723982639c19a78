// A replay file's player block: the numbered profile fields mapped to the player record's fields
// (one table for the writer and both readers), and the block's layout in every version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/PlayerInfo.h"
#include "replay/ReplayRules.h"

class CByteReader;

// One numbered field of the block and the player-record field it carries.
struct ReplayProfileField {
    const char* member;
    size_t offset;  // in PlayerRecordFields
    size_t size;    // of the record's field
};

constexpr int REPLAY_PROFILE_BYTES = 17;
constexpr int REPLAY_PROFILE_VALUES = 27;
constexpr int REPLAY_PROFILE_WORDS = 3;
// The texts in file order: first and second profile text, short texts 1 and 2, the long text,
// short text 3.
constexpr int REPLAY_PROFILE_TEXTS = 6;
constexpr size_t REPLAY_PROFILE_TEXT_WIDTHS[REPLAY_PROFILE_TEXTS] = {260, 260, 13, 13, 401, 7};

// Indexed by number - 1.
extern const ReplayProfileField REPLAY_PROFILE_BYTE_FIELDS[REPLAY_PROFILE_BYTES];
extern const ReplayProfileField REPLAY_PROFILE_VALUE_FIELDS[REPLAY_PROFILE_VALUES];
extern const ReplayProfileField REPLAY_PROFILE_WORD_FIELDS[REPLAY_PROFILE_WORDS];
extern const ReplayProfileField REPLAY_PROFILE_TEXT_FIELDS[REPLAY_PROFILE_TEXTS];

// The block after its seat, as the writer lays it out.
void AppendPlayerBlock(std::string& out, const CPlayerInfo& player, const PlayerBlockLayout& layout,
                       uint8_t petModeByte);
// Reads the block after its seat into `player` (a cleared record); the pet-mode byte, when the
// layout has one, into `petModeByte`. Throws CVogException when the bytes end early or a text has
// no terminator.
void ReadPlayerBlock(CByteReader& reader, CPlayerInfo& player, const PlayerBlockLayout& layout, uint8_t& petModeByte);
