// The mall's messages: its own handlers by id, the rest to the open dialog that waits for the
// id, and every message once more, rewound, to an open exchange-award panel.
#include <algorithm>
#include <initializer_list>

#include "DlgBase.h"
#include "state/shop/StateShop.h"

namespace {

// Ids the mall takes itself; a dialog never sees them.
constexpr uint16_t kShopOwnIds[] = {2001, 2058,  2087,  3003,  4504,  4506,  4507,  4514,  4516,  4517,  4528, 5001,
                                    5022, 5024,  5026,  5027,  5029,  6501,  6505,  6507,  6511,  7001,  7003, 7009,
                                    11013, 11019, 13001, 13002, 13006, 13056, 59003, 59005, 63020, 63443};

constexpr uint16_t kShopSwallowedId = 7001;

}  // namespace

bool CStateShop::HandlesMessage(uint16_t id) {
    return std::find(std::begin(kShopOwnIds), std::end(kShopOwnIds), id) != std::end(kShopOwnIds);
}

bool CStateShop::SlotWaitsFor(Slot slot, uint16_t id) {
    auto among = [id](std::initializer_list<uint16_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    switch (slot) {
    case SLOT_BUY: return among({5002, 5003, 5016, 5017, 59001, 2032});
    case SLOT_PACK: return among({5002, 5003, 5016, 5017, 2032});
    case SLOT_GIFT:
    case SLOT_PET_GIFT: return among({5008, 5009, 5016, 5017, 59006, 59007, 2032});
    case SLOT_PACK_GIFT: return among({5008, 5009, 5016, 5017, 2032});
    case SLOT_ONSALE: return among({5002, 5003, 5016, 5017, 2032});
    case SLOT_BUY_ALL: return among({5020, 5021, 5016, 5017, 2032});
    case SLOT_BAG: return among({5021, 2086, 2032});
    // The events panel asks for its own lists and reads every answer it does not know as none.
    case SLOT_EVENTS: return true;
    default: return false;
    }
}

void CStateShop::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (HandlesMessage(id)) {
        if (id != kShopSwallowedId) OnShopMessage(id, msg);
    } else {
        // The first open dialog that waits for the id: a bag answer never reaches a buy dialog.
        for (Slot slot : {SLOT_BUY, SLOT_GIFT, SLOT_PET_GIFT, SLOT_PACK, SLOT_PACK_GIFT, SLOT_ONSALE, SLOT_BUY_ALL,
                          SLOT_BAG, SLOT_EVENTS}) {
            if (!m_dialogs[slot] || !SlotWaitsFor(slot, id)) continue;
            m_dialogs[slot]->OnMessage(msg);
            break;
        }
    }
    if (CDlgBase* exchange = m_dialogs[SLOT_EXCHANGE]) {
        msg.Clear();
        exchange->OnMessage(msg);
    }
}
