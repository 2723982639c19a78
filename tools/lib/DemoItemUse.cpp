/*
 * Keeps the demo bag and answers its use, sale, space and deletion requests. Handle reads and
 * checks a request, then changes the bag and queues the answers; uses and sales go on to Use and
 * Sell. Those two are tied by the offered slot: the first take-off of the anti-kick card records
 * it, and a later sale succeeds just for that slot. Each handled request also leaves a line of log
 * text in m_lastAction.
 */
#include "DemoItemUse.h"

#include <algorithm>
#include <string>

#include "DemoItemBag.h"

CDemoItemUse::CDemoItemUse() : m_bag(DemoBagItems()) {}

ItemBagRecord* CDemoItemUse::Find(uint32_t itemId) {
    for (ItemBagRecord& record : m_bag)
        if (record.itemId == itemId) return &record;
    return nullptr;
}

ItemBagRecord* CDemoItemUse::FindSlot(uint16_t slot) {
    for (ItemBagRecord& record : m_bag)
        if (static_cast<uint16_t>(record.slot) == slot) return &record;
    return nullptr;
}

void CDemoItemUse::Use(uint32_t itemId, std::vector<plat::CMsg>& out) {
    plat::CMsg answer(7003);
    ItemBagRecord* record = Find(itemId);
    if (!record) {
        answer << int32_t{-3};  // no such item
        out.push_back(answer);
        m_lastAction = "use of " + std::to_string(itemId) + " refused: not in the bag";
        return;
    }
    // A use of an item in use takes it off.
    const bool takenOff = record->valueF != 0;
    m_lastAction = (takenOff ? "take-off of " : "use of ") + std::to_string(itemId);
    // The flag flips and the count stays, so a use consumes nothing. The anti-kick card starts
    // with 1, so its first use answers 0 and brings the offer.
    record->valueF = takenOff ? 0 : 1;
    answer << int32_t{0} << uint32_t{1} << static_cast<uint16_t>(record->slot) << record->itemId << record->count
           << record->term << record->text << record->valueC << record->valueF;
    out.push_back(answer);
    // The offer is made once per object: putting the card on and taking it off again brings no
    // second one.
    if (takenOff && itemId == kDemoAntiKickCard && !m_saleOffered) {
        m_saleOffered = true;
        m_offeredSlot = static_cast<uint16_t>(record->slot);
        m_lastAction += ", sale offered";
        plat::CMsg offer(5007);
        offer << int32_t{0} << record->text << kSalePrice;
        out.push_back(offer);
    }
}

void CDemoItemUse::Sell(uint16_t slot, std::vector<plat::CMsg>& out) {
    plat::CMsg answer(5005);
    const ItemBagRecord* record = FindSlot(slot);
    // Only the item the server offered to buy is bought.
    const bool sold = record && slot == m_offeredSlot;
    answer << slot << uint32_t{sold ? 0u : 1u};
    m_lastAction = "sale of slot " + std::to_string(slot) + (sold ? "" : " refused");
    if (sold) {
        // Slots are stored in the records, so closing the gap leaves the other items' slot numbers
        // as they were.
        m_bag.erase(m_bag.begin() + (record - m_bag.data()));
        m_spent -= static_cast<int32_t>(kSalePrice);
        // 0xFFFF stands for no offer; the bag's slots start at 74 and stay far below it, so a
        // repeated sale is refused.
        m_offeredSlot = 0xFFFF;
    }
    out.push_back(answer);
}

bool CDemoItemUse::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    // The sale is read apart from the others because its body is a u16; the rest carry one u32.
    if (msg.GetID() == 5004) {
        uint16_t slot = 0;
        msg >> slot;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "the sale is not one u16";
            return false;
        }
        Sell(slot, out);
        return true;
    }
    uint32_t value = 0;
    msg >> value;
    if (msg.IsBad() || msg.GetRemaining() != 0) {
        problem = "the request is not one u32";
        return false;
    }
    switch (msg.GetID()) {
    case 7002: Use(value, out); return true;
    case 7008: {
        if (value != kSpaceKind) {
            problem = "bag space of kind " + std::to_string(value);
            return false;
        }
        plat::CMsg answer(7009);
        answer << kSpaceKind;
        // 48 plus one step of 8 reaches 56, so the second purchase is refused and costs nothing.
        if (m_capacity >= kMaxCapacity) {
            answer << int32_t{1};  // the bag is at its largest
            m_lastAction = "bag space refused: full";
        } else {
            m_capacity = static_cast<uint16_t>(m_capacity + kSpaceStep);
            m_spent += static_cast<int32_t>(kSpaceCost);
            answer << int32_t{0} << kSpaceCost << static_cast<uint32_t>(m_capacity);
            m_lastAction = "bag space bought: " + std::to_string(m_capacity);
        }
        out.push_back(answer);
        return true;
    }
    case 7019: {
        const ItemBagRecord* record = Find(value);
        if (record) m_bag.erase(m_bag.begin() + (record - m_bag.data()));
        plat::CMsg answer(7020);
        answer << static_cast<uint8_t>(record ? 0 : 1);
        m_lastAction = "deletion of " + std::to_string(value) + (record ? "" : " refused");
        out.push_back(answer);
        return true;
    }
    default: problem = "not an item use"; return false;
    }
}
