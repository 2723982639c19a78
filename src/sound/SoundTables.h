// The sound player's fixed tables: numbered sound effects, background music and pet voices.
#pragma once

#include <cstdint>

constexpr int EFFECT_COUNT = 355;
constexpr int BGM_COUNT = 20;
constexpr int BGM_RANDOM = -1;
constexpr int BGM_NONE = -2;

// Relative path of an effect (0..354) or background-music entry (0..19); null outside the table.
const char* EffectPath(int index);
const char* BgmPath(int entry);
// The display title of a background-music entry; empty outside the table.
const char* BgmTitle(int entry);

// The background-music entry for a kind: an entry, BGM_RANDOM (one of 15..19 is drawn), or
// BGM_NONE for a kind past the table's end.
int BgmEntryForKind(int kind);

// The effect index of a pet's voice (from the pet and emote voice tables); an emote voice of a
// pet without emote voices is -1.
int PetVoiceEffect(uint32_t petItemId, int variant);
int EmoteVoiceEffect(int kind, uint32_t petItemId, int variant);
