#include "DemoItemUse.h"

#include "DemoItemBag.h"

namespace {

// The demo bag's record of an item (with the three cards in use), or null.
const ItemBagRecord* DemoUseFind(const std::vector<ItemBagRecord>& bag, uint32_t itemId) {
    for (const ItemBagRecord& record : bag)
        if (record.itemId == itemId) return &record;
    return nullptr;
}

}  // namespace

bool CDemoItemUse::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    uint32_t value = 0;
    msg >> value;
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "the request is not one u32";
        return false;
    }
    const std::vector<ItemBagRecord> bag = DemoBagItems();
    const ItemBagRecord* record = DemoUseFind(bag, value);
    switch (msg.GetID()) {
    case 7002: {
        plat::CMsg answer(7003);
        if (!record) {
            answer << int32_t{-3};  // no such item
        } else {
            // The item as it stands after the use: in use.
            answer << int32_t{0} << uint32_t{1} << static_cast<uint16_t>(record->slot) << record->itemId << record->count
                   << record->term << record->text << record->valueC << uint8_t{1};
        }
        out.push_back(answer);
        return true;
    }
    case 7008: {
        if (value != kSpaceKind) {
            problem = "bag space of kind " + std::to_string(value);
            return false;
        }
        plat::CMsg answer(7009);
        answer << kSpaceKind;
        if (m_capacity >= kMaxCapacity) {
            answer << int32_t{1};  // the bag is at its largest
        } else {
            m_capacity = static_cast<uint16_t>(m_capacity + kSpaceStep);
            answer << int32_t{0} << kSpaceCost << static_cast<uint32_t>(m_capacity);
        }
        out.push_back(answer);
        return true;
    }
    case 7019: {
        plat::CMsg answer(7020);
        answer << static_cast<uint8_t>(record ? 0 : 1);
        out.push_back(answer);
        return true;
    }
    default: problem = "not an item use"; return false;
    }
}
