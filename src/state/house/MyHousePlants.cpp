// The own house's plant answers: its one pot in the garden store, the sheets in the house's slots.
#include <memory>

#include "DlgBase.h"
#include "state/house/HousePlants.h"
#include "state/house/StateMyHouse.h"

namespace {

CStateMyHouse::Slot OwnPlantSlot(house_plants::Sheet sheet) {
    switch (sheet) {
    case house_plants::Sheet::Planting: return CStateMyHouse::PLANT_SHEET;
    case house_plants::Sheet::Care: return CStateMyHouse::CARE_SHEET;
    // Both results share one slot, so opening either replaces the other.
    case house_plants::Sheet::Result:
    case house_plants::Sheet::OtherResult: return CStateMyHouse::CHECKOUT_SHEET;
    case house_plants::Sheet::Harvest: return CStateMyHouse::FRUIT_SHEET;
    case house_plants::Sheet::Claim: return CStateMyHouse::CLAIM_SHEET;
    case house_plants::Sheet::WormGame: return CStateMyHouse::WORM_GAME;
    case house_plants::Sheet::PlantGame: return CStateMyHouse::PLANT_GAME;
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return CStateMyHouse::PLANT_SHEET;
}

}  // namespace

CHousePlantReplies& CStateMyHouse::Plants() {
    // Built on first use and then kept, because the object carries state from one message to the
    // next, such as the skipped first list sheet and the invite bytes.
    if (!m_plants) {
        CHousePlantReplies::Hooks hooks;
        hooks.replaceSheet = [this](house_plants::Sheet sheet, CDlgBase* dialog) { ReplaceDialog(OwnPlantSlot(sheet), dialog); };
        hooks.deleteSheet = [this](house_plants::Sheet sheet) { DeleteDialog(OwnPlantSlot(sheet)); };
        // Read through the house at each call, so a scene or pot that changes later is seen; the
        // hooks must not outlive the house.
        hooks.scene = [this] { return m_pScene; };
        hooks.selectedPot = [this] { return m_nSelectedPot; };
        m_plants = std::make_unique<CHousePlantReplies>(house_plants::Screen::OwnHouse, std::move(hooks));
    }
    return *m_plants;
}

// The handled result is dropped, so callers cannot tell whether the message was taken.
void CStateMyHouse::OnPlantReply(CMsg& msg) { Plants().OnMessage(msg); }
