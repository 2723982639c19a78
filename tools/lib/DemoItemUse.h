// The demo server's answers to the item bag's uses. It keeps the demo bag: a use of an item it holds
// puts it in use, or takes it off when it is in use (an unknown one is refused); a deletion takes
// the item out; the bag space can be bought once before the bag counts as full. The first time the
// anti-kick card is taken off, the server offers unasked to buy it (5007): no request of the
// client starts a sale, so the offer comes from the server's side; an accepted sale (5004) sells it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HallMsgWriter.h"
#include "platform/net/Msg.h"

class CDemoItemUse {
public:
    static constexpr uint32_t kSpaceKind = 400;
    static constexpr uint32_t kSpaceCost = 1000;
    static constexpr uint16_t kSpaceStep = 8;
    static constexpr uint16_t kStartCapacity = 48;
    static constexpr uint16_t kMaxCapacity = 56;
    static constexpr uint32_t kSalePrice = 200;

    CDemoItemUse();

    // The answers to one request (7002, 7008, 7019, 5004); false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id) { return id == 7002 || id == 7008 || id == 7019 || id == 5004; }

    // The bag as it stands, its items in use marked.
    const std::vector<ItemBagRecord>& Bag() const { return m_bag; }
    uint16_t Capacity() const { return m_capacity; }
    // G coins spent on bag space less those earned by sales.
    int32_t CoinsSpent() const { return m_spent; }
    // What the last request did, for the server's log ("take-off of 100897").
    const std::string& LastAction() const { return m_lastAction; }

private:
    ItemBagRecord* Find(uint32_t itemId);
    ItemBagRecord* FindSlot(uint16_t slot);
    void Use(uint32_t itemId, std::vector<plat::CMsg>& out);
    void Sell(uint16_t slot, std::vector<plat::CMsg>& out);

    std::vector<ItemBagRecord> m_bag;
    uint16_t m_capacity = kStartCapacity;
    int32_t m_spent = 0;
    bool m_saleOffered = false;
    std::string m_lastAction;
    uint16_t m_offeredSlot = 0xFFFF;
};
