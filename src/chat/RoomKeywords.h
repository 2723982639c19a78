// The chat words that make the player's avatar or pet act in the rooms and the love house: pet
// words, action words and transformation words with the worn items they need. Pure lookups over
// the own record, shared by every chat input of those screens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CPlayerInfo;

namespace RoomKeywords {

constexpr int32_t kNoPetWord = 12;
constexpr int32_t kNoWord = -1;
constexpr int32_t kSeats = 6;

enum class Place { Room, House };

// Index of an exact pet word, or kNoPetWord.
int32_t FindPetWord(const std::string& line);
// Action code of the gender's action word (ASCII letters of any case), or kNoWord.
int32_t FindActionWord(const std::string& line, bool male);
// Code of the first matching transformation word (ASCII letters of any case), or kNoWord.
int32_t FindTransformWord(const std::string& line);

// Whether the player owns the action of a code (its action item is set).
bool HasActionItem(const CPlayerInfo& own, int32_t code);
// None of the special-outfit flags is on.
bool IsPlainOutfit(const CPlayerInfo& own);
// The worn item the code needs is worn (the place's requirement table); false for codes the
// place does not know.
bool MeetsTransformRequirement(const CPlayerInfo& own, int32_t code, Place place);

// The request a met transformation word sends: the code after the worn-item variants and the seat
// mask (bit n = seat n). `occupied` tells which seats hold a player; `random` is the C library
// generator, which draws the targets of the mirror item.
struct TransformRequest {
    uint8_t code = 0;
    uint32_t targets = 0;
};
// The mirror item's targets: the own seat (30 in 100), one random occupied seat (30 in 100) or
// every other occupied seat (the own one when nobody else sits).
uint32_t DrawMirrorTargets(int32_t ownSeat, const std::function<bool(int32_t seat)>& occupied,
                           const std::function<int()>& random);
TransformRequest PlanTransform(const CPlayerInfo& own, int32_t code, Place place, int32_t ownSeat,
                               const std::function<bool(int32_t seat)>& occupied, const std::function<int()>& random);

}  // namespace RoomKeywords
