// The fixed texts of the item-use answers: the refusals of a use, the drinks, the alchemy
// materials and the reward items named in the notices.
#pragma once

#include <cstdint>
#include <string>

namespace item_use_texts {

// The refusal text of a negative use result; empty for a result without one.
const char* ActionRefusal(int32_t result);
// The refusal -21 by the pot the roommate has: 1 the love pot, 2 the royal pot, else empty.
const char* RoommatePotRefusal(uint8_t potKind);
// The notices of results 11 to 13 (a box whose mail holds the reward); empty for other results.
const char* ActionMailNotice(int32_t result);
// The notices a successful use shows before the in-use panel turns; empty for other items.
const char* UseNoticeBefore(uint32_t itemId);
// The same after the panel turned (the wardrobe card 100866 is worded by its caller).
const char* UseNoticeAfter(uint32_t itemId);
// 101000 to 101002; empty for any other id.
const char* DrinkName(uint32_t itemId);
// The notice of a drink with the value it gave ("" for an id that is no drink).
std::string DrinkNotice(uint32_t itemId, int32_t value);
// An alchemy material's name; "精灵之翼" for an id not in the list.
const char* AlchemyMaterialName(uint32_t itemId);
// A reward item's name; null for a code not in the list.
const char* RewardItemName(uint32_t code);
// The notice of a reward value of a kind (0 to 7) with its value; "" for other kinds.
std::string RewardValueNotice(uint8_t kind, uint32_t value);
// The word of a treasure-chest value kind (4 to 7); null for other kinds.
const char* ChestValueWord(uint8_t kind);

}  // namespace item_use_texts
