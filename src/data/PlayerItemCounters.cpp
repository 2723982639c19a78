/*
 * Maps a counted item id to the record field that holds its count, so callers can read or change
 * the count through one pointer.
 */
#include <cstdint>

#include "data/PlayerInfo.h"

namespace {

// The action cards in the order of `itemCounts` from its second entry; 101227 adds to the last.
constexpr uint32_t kPicCardIds[] = {100895, 100896, 100907, 100908, 100909, 100910, 100911, 100916,
                                    100917, 100918, 100931, 100932, 100933, 100934, 100963, 100964};

}  // namespace

int32_t* CPlayerInfo::ItemCounter(uint32_t itemId) {
    switch (itemId) {
    case 100000: return &itemCount100000;
    case 100140: return &itemCounts2[0];
    case 100070: return &itemCounts2[1];
    case 100072: return &itemCounts2[2];
    case 100071: return &itemCounts2[3];
    case 100891: return &itemCounts2[4];
    case 100889: return &itemCounts[0];
    case 101227: return &itemCounts[16];
    case 100965: return &useCounts[0];
    case 100966: return &useCounts[1];
    case 100970: return &useCounts[2];
    // Both ids share useCounts[3]; the record's gender decides which one counts there, and the
    // other gets null.
    case 202102: return gender != 0 ? &useCounts[3] : nullptr;
    case 202103: return gender != 0 ? nullptr : &useCounts[3];
    case 101291: return &pairCardCounts[0];
    case 101292: return &pairCardCounts[1];
    default: break;
    }
    // Entry 0 belongs to 100889, so card i uses entry i + 1: 100895 gives 1, 100964 gives 16.
    for (int i = 0; i < 16; ++i)
        if (kPicCardIds[i] == itemId) return &itemCounts[i + 1];
    return nullptr;
}
