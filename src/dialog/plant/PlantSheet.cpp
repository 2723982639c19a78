/*
 * Gives the plant dialogs their common ground: reading and clearing a pot, working out growth
 * points, opening screens, styling controls and sending byte messages. OwnHouse decides where a
 * pot lives: in the garden store, which holds a single one, or among the room's plant slots.
 * ReadPot and ClearPot hide that difference, so both branches of each must treat the same fields.
 * Missing stores, controls or pots are passed over quietly, with defaults returned where a value
 * is due.
 */
#include "dialog/plant/PlantSheet.h"

#include <initializer_list>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/plant/PlantTables.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "system/PackTable.h"

namespace plant_sheet {

uint8_t HouseFlag() {
    const CGardenStore* garden = CGardenStore::Instance();
    // Any stored value other than 1 gives 0, so requests carry just 0 or 1.
    return garden && garden->houseFlag == 1 ? 1 : 0;
}

std::string Layout(const char* file) { return std::string(OwnHouse() ? "MyHousePlant\\" : "Plant\\") + file; }

void OpenScreen(const std::string& layout) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // Selected first, so that the layout is looked up in this pack.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(layout.c_str(), true);
}

void CloseScreen() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

PlantPot ReadPot(int pot) {
    PlantPot out;
    if (OwnHouse()) {
        const CGardenStore* garden = CGardenStore::Instance();
        // Pots count from 1, and the own house knows only pot 1. Any other number returns the
        // untouched default.
        if (!garden || pot != 1) return out;
        const GardenRecord& r = garden->currentGarden;
        out.kind = r.kind;
        out.growth = static_cast<uint32_t>(r.value);
        for (int i = 0; i < 4; ++i) out.needs[i] = r.needs[i];
        out.stage = r.stage;
        return out;
    }
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || pot < 1 || pot > kLovePots) return out;
    // The slots count from 0, so pot 1 is slot 0; the range check above keeps the index valid.
    const HousePlantSlot& slot = house->plantSlots[static_cast<size_t>(pot - 1)];
    out.kind = slot.plant;
    out.growth = slot.value;
    for (int i = 0; i < 4; ++i) out.needs[i] = slot.status[i];
    out.stage = slot.lastByte;
    return out;
}

void ClearPot(int pot) {
    if (OwnHouse()) {
        CGardenStore* garden = CGardenStore::Instance();
        if (!garden || pot != 1) return;
        GardenRecord& r = garden->currentGarden;
        r.kind = 0;
        r.value = 0;
        r.stage = 0;
        // An empty pot has 255 in its needs, not 0 like the other fields. Only the local copy
        // changes; the server is told nothing.
        for (uint8_t& need : r.needs) need = 255;
        return;
    }
    CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || pot < 1 || pot > kLovePots) return;
    HousePlantSlot& slot = house->plantSlots[static_cast<size_t>(pot - 1)];
    slot.plant = 0;
    slot.value = 0;
    slot.lastByte = 0;
    for (uint8_t& need : slot.status) need = 255;
}

uint8_t PotKind() {
    const CGardenStore* garden = CGardenStore::Instance();
    const uint8_t gardenKind = garden ? garden->potStyle : 0;
    if (OwnHouse()) return gardenKind;
    // The house's own byte once the pot-style answer has set it; before that the plant list's.
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // A house byte above 2 counts as not set: with 1 there and 2 in the garden store the answer is
    // 1, with 255 there it is 2.
    return house && house->potKind <= 2 ? house->potKind : gardenKind;
}

int GrowthPercent(uint8_t potKind, uint8_t plantKind) {
    // Checked before the pot, so these four kinds gain nothing from a better one: kind 20 in pot
    // kind 2 still needs 100 percent, while kind 5 needs 50.
    if (plantKind >= 19 && plantKind <= 22) return 100;
    if (potKind == 1) return 75;
    if (potKind == 2) return 50;
    return 100;
}

int32_t PointsNeeded(int mappedKind, int percent) {
    if (mappedKind < 1 || mappedKind > plant_tables::kMappedKinds) return 0;
    // Multiplies before dividing, as 75 / 100 alone would be 0 in whole numbers. 250 points at 75
    // percent give 187, the fraction dropped. Kinds count from 1, the table from 0; a kind outside
    // gives 0, so callers must not divide by the result unchecked.
    return plant_tables::GrowPoints(mappedKind - 1) * percent / 100;
}

std::string OwnName() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnName() : std::string();
}

void StyleLabel(const std::string& name, uint32_t colour, int32_t height, bool bold) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetColor(colour);
        label->SetFontHeight(height);
        // Passing false leaves the weight as it is; it does not take bold away.
        if (bold) label->SetBold();
    }
}

void StyleLabel(const std::string& name, int32_t height, bool bold) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetFontHeight(height);
        if (bold) label->SetBold();
    }
}

CAvatar* PlantModel(const char* mesh) {
    if (!mesh) return nullptr;
    SelectPack("Datas\\scene\\Mapobj\\cohabitFirst\\Plant.bin");
    CAvatar* model = CreateFlowerAvatar(mesh);
    if (model) model->PlayHeldMotion("zhiwudaiji1.mot", 1, 0);
    // Comes after the motion, so that mesh and motion are both requested with the plant pack
    // selected, and runs even when no model was made.
    ResetPack();
    return model;
}

void SetChecked(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

bool IsChecked(const std::string& name) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    // A missing box, or a control of another type, reads as unchecked.
    return box && box->IsChecked();
}

void DeadClose() {
    HideControl("close");
    DisableControl("close");
}

void SendBytes(uint16_t id, std::initializer_list<uint8_t> bytes, int flag) {
    plat::CMsg msg(id);
    // Written one by one in list order with no count added, so the order at the call is the
    // message layout.
    for (uint8_t b : bytes) msg << b;
    SendToServer(msg, flag);
}

}  // namespace plant_sheet
