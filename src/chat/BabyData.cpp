/*
 * Decodes the two baby messages into the public fields of CBabyData. OnMessage picks a handler by
 * id; the handler parses the whole message into locals and only then overwrites the fields, so a
 * damaged message leaves the previous data standing. The info message replaces both records and
 * carriedIndex, the item message replaces both lists and both counters, and neither touches the
 * other's fields.
 */
#include "chat/BabyData.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

#include "data/RoomWire.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

CBabyData* g_pBabyData = nullptr;

enum : uint16_t {
    MSG_BABY_INFO_ACK = 11501,
    MSG_BABY_DATA_ACK = 11513,
};

constexpr uint32_t kOutfitFirst = 1110000;
constexpr uint32_t kOutfitLast = 1119999;
constexpr uint32_t kCountedA = 1120001;
constexpr uint32_t kCountedB = 1120002;
// The terms follow the read order in ReadBaby and add up to 19 bytes. OnBabyInfo divides the bytes
// left by this: with 40 left, 40 / 19 = 2, so a count of 3 is refused.
constexpr size_t kBabyMinWireSize = 4 + 4 + 3 + 2 + 1 + 1 + 2 + 1 + 1;  // with an empty name

void BabyDataLogDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CBabyData::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Reads in wire order, which is not the member order of BabyRecord. The stream is checked once at
// the end, so on false the record may be half filled and must be dropped. The part ids are not on
// the wire and keep what Reset gave them.
bool ReadBaby(plat::CMsg& msg, BabyRecord& baby) {
    std::string name;
    msg >> baby.id >> baby.modelItemId >> baby.state >> baby.firstParentValue >> baby.secondParentValue >> name >>
        baby.carried >> baby.level >> baby.experience >> baby.stamina >> baby.charm;
    CopyTextCut(baby.name, sizeof baby.name, name);
    return !msg.IsBad();
}

}  // namespace

void BabyRecord::Reset() {
    name[0] = '\0';
    id = -1;
    modelItemId = 0;
    spareByte = level = charm = stamina = carried = state = firstParentValue = secondParentValue = 0;
    experience = 0;
    std::fill(std::begin(partIdsA), std::end(partIdsA), INT_MAX);
    std::fill(std::begin(partIdsB), std::end(partIdsB), INT_MAX);
}

CBabyData::CBabyData() { g_pBabyData = this; }

CBabyData::~CBabyData() {
    // If a newer object has taken over the pointer, destroying the older one must not unhook it.
    if (g_pBabyData == this) g_pBabyData = nullptr;
}

CBabyData* CBabyData::Instance() { return g_pBabyData; }

void CBabyData::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_BABY_INFO_ACK: OnBabyInfo(msg); break;
        case MSG_BABY_DATA_ACK: OnBabyItems(msg); break;
        default: break;
    }
}

void CBabyData::OnBabyInfo(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return BabyDataLogDamaged(msg);
    BabyRecord read[BABIES];
    int32_t carried = 0;
    if (result == 0) {
        uint8_t count = 0;
        msg >> count;
        if (msg.IsBad() || count > msg.GetRemaining() / kBabyMinWireSize) return BabyDataLogDamaged(msg);
        for (int i = 0; i < count; ++i) {
            // Babies past the two records are read to the end of the message and not kept.
            BabyRecord extra;
            BabyRecord& baby = i < BABIES ? read[i] : extra;
            if (!ReadBaby(msg, baby)) return BabyDataLogDamaged(msg);
            // When both records are flagged, the later one wins; when neither is, the index stays
            // 0.
            if (i < BABIES && baby.carried == 1) carried = i;
        }
        if (count > BABIES)
            LOG_WARNING("CBabyData::OnBabyInfo", std::to_string(count) + " babies: those past the second dropped");
    }
    // A refusal leaves both records reset.
    std::copy(std::begin(read), std::end(read), std::begin(babies));
    carriedIndex = carried;
}

void CBabyData::OnBabyItems(plat::CMsg& msg) {
    int32_t count = 0;
    msg >> count;
    // The count is held against the bytes left before the vector is sized, so a corrupt count
    // cannot ask for a huge allocation.
    if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / BagItemMinWireSize(false))
        return BabyDataLogDamaged(msg);
    std::vector<CBagItem> items(static_cast<size_t>(count));
    for (CBagItem& item : items)
        if (!ReadBagItem(msg, item, false)) return BabyDataLogDamaged(msg);

    itemCount1120001 = itemCount1120002 = 0;
    babyItems.clear();
    outfitItems.clear();
    for (const CBagItem& item : items) {
        // The two counted ids are tested first because they also lie above kOutfitLast and would
        // otherwise land in babyItems. An id below kOutfitFirst, such as 1109999, matches no
        // branch and is dropped.
        if (item.itemId == kCountedA) {
            itemCount1120001 = static_cast<uint16_t>(item.count);
        } else if (item.itemId == kCountedB) {
            itemCount1120002 = static_cast<uint16_t>(item.count);
        } else if (item.itemId >= kOutfitFirst && item.itemId <= kOutfitLast) {
            outfitItems.push_back(item);
        } else if (item.itemId > kOutfitLast) {
            babyItems.push_back(item);
        }
    }
}
