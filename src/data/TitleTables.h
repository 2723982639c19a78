// The eight title categories a player may display beside the name: their names, the condition
// that unlocks each, the title card that opens each, and how many of a category's titles a
// statistic unlocks. Seat tags show a worn title id through the id ranges of TitleTextOf.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class TitleCategory : uint8_t { Level, Pet, Spirit, Love, Dancer, Fame, Festival, Charm };
constexpr int kTitleCategoryCount = 8;

struct TitleText {
    std::string text;
    uint32_t colour = 0;
    uint32_t shadowColour = 0;
    bool coloured = false;  // false: the label keeps its colours
};

// Names and conditions of a category, index 0 first ("不显示" and "无").
std::span<const char* const> TitleNames(TitleCategory category);
std::span<const char* const> TitleConditions(TitleCategory category);
// The category a title card item opens; false for any other item.
bool TitleCategoryOfCard(int32_t itemId, TitleCategory& category);
// Leading titles of the category (index 0 included) that a statistic value unlocks.
int32_t UnlockedTitleCount(TitleCategory category, int64_t value);
// The text and colours of a worn title id by the seat tags' id ranges (a later range overwrites an
// earlier one); `badgeText` is the level badge's text for ids from 180 (null: none). Ids 0 and
// 255 give an empty text; an id past its table's end gives no text and is logged.
TitleText TitleTextOf(int32_t titleId, const char* badgeText);
