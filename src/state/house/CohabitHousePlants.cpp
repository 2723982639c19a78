// The love house's plant answers and its pot clicks: six pots in the room member data, the
// sheets in the house's slots.
#include <memory>

#include "DlgBase.h"
#include "MsgHelpers.h"
#include "data/GardenStore.h"
#include "scene/Scene.h"
#include "state/house/HousePlants.h"
#include "state/house/StateCohabitHouse.h"

namespace {

// Maps the shared plant code's sheets to this house's dialog slots. Result and OtherResult share
// CHECKOUT_SHEET, so opening one replaces the other.
CStateCohabitHouse::Slot LovePlantSlot(house_plants::Sheet sheet) {
    switch (sheet) {
    case house_plants::Sheet::Planting: return CStateCohabitHouse::PLANT_SHEET;
    case house_plants::Sheet::Care: return CStateCohabitHouse::CARE_SHEET;
    case house_plants::Sheet::Result:
    case house_plants::Sheet::OtherResult: return CStateCohabitHouse::CHECKOUT_SHEET;
    case house_plants::Sheet::Harvest: return CStateCohabitHouse::FRUIT_SHEET;
    case house_plants::Sheet::Claim: return CStateCohabitHouse::CLAIM_SHEET;
    case house_plants::Sheet::WormGame: return CStateCohabitHouse::WORM_GAME;
    case house_plants::Sheet::PlantGame: return CStateCohabitHouse::PLANT_GAME;
    }
    // Reached only by a value the switch does not name; it gives the function a defined result.
    return CStateCohabitHouse::PLANT_SHEET;
}

}  // namespace

// Built at the first use and kept afterwards. The hooks capture this, so the reply object must not
// outlive the state that owns it.
CHousePlantReplies& CStateCohabitHouse::Plants() {
    if (!m_plants) {
        CHousePlantReplies::Hooks hooks;
        // The slot is emptied before the new dialog goes in, so a repeated answer replaces its
        // sheet.
        hooks.replaceSheet = [this](house_plants::Sheet sheet, CDlgBase* dialog) {
            DeleteDialog(LovePlantSlot(sheet));
            OpenDialog(LovePlantSlot(sheet), dialog);
        };
        hooks.deleteSheet = [this](house_plants::Sheet sheet) { DeleteDialog(LovePlantSlot(sheet)); };
        // Read at each call and not copied at creation, so a later change of scene or selected pot
        // is seen.
        hooks.scene = [this] { return m_pScene; };
        hooks.selectedPot = [this] { return m_nSelectedPot; };
        m_plants = std::make_unique<CHousePlantReplies>(house_plants::Screen::LoveHouse, std::move(hooks));
    }
    return *m_plants;
}

void CStateCohabitHouse::OnPlantReply(CMsg& msg) { Plants().OnMessage(msg); }
