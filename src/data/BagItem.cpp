/*
 * Reads one owned-item record in wire order, checking the message once, before the count and the
 * texts are stored.
 */
#include "data/BagItem.h"

#include <string>

#include "data/RoomWire.h"
#include "platform/net/Msg.h"

bool ReadBagItem(plat::CMsg& msg, CBagItem& item, bool withBagSlot) {
    std::string expiry;
    std::string name;
    if (withBagSlot) msg >> item.bagSlot;
    uint16_t count = 0;
    msg >> item.itemId >> count >> item.expired >> expiry >> item.currency >> name >> item.levelLimit >> item.inUse;
    if (msg.IsBad()) return false;
    // The wire value is unsigned: 65535 becomes -1, not counted.
    item.count = static_cast<int16_t>(count);
    CopyTextCut(item.expiry, sizeof item.expiry, expiry);
    CopyTextCut(item.name, sizeof item.name, name);
    return true;
}
