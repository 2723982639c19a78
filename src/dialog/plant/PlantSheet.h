// What the plant sheets share: the house flag that picks the own house's or the love house's
// layouts and pots, the pot records they read, the pot kind and the growth it scales, the own
// player's name and purse, and building a plant model for a view.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class CAvatar;

namespace plant_sheet {

constexpr uint16_t MSG_PLANT_ADD_REQ = 13039;
constexpr uint16_t MSG_PLANT_CARE_REQ = 13043;
constexpr uint16_t MSG_PLANT_RAISE_TOGETHER_REQ = 13046;
constexpr uint16_t MSG_PLANT_RAISE_REQ = 13048;
constexpr uint16_t MSG_PLANT_HARVEST_REQ = 13050;
constexpr uint16_t MSG_PLANT_DESTROY_REQ = 13074;
constexpr uint16_t MSG_PLANT_CLAIM_REQ = 13082;
constexpr uint16_t MSG_PLANT_CLAIM_DONE_REQ = 13084;
constexpr int kLovePots = 6;

// One pot as the sheets read it.
struct PlantPot {
    uint8_t kind = 0;  // 0 an empty pot
    uint32_t growth = 0;
    uint8_t needs[4] = {255, 255, 255, 255};  // insects, unhappy, fertiliser, water
    uint8_t stage = 0;
};

// The house flag: 1 while the own house runs.
uint8_t HouseFlag();
inline bool OwnHouse() { return HouseFlag() == 1; }
// The layout `file` of the house's folder ("MyHousePlant\" or "Plant\").
std::string Layout(const char* file);
// Builds the layout of the UI pack as a dialog screen over a disabled main screen.
void OpenScreen(const std::string& layout);
void CloseScreen();

// Pot `pot` (from 1) of the house; an empty record for a pot the house does not have.
PlantPot ReadPot(int pot);
// Empties the pot's record (destroyed plants): kind, growth and stage 0, every need cleared.
void ClearPot(int pot);
// The house's pot kind: 0 plain, 1 better, 2 royal.
uint8_t PotKind();
// Per cent of the growth points a plant needs in that pot kind; the four flowers always 100.
int GrowthPercent(uint8_t potKind, uint8_t plantKind);
// Growth points a mapped kind (1 to 18) needs at that percentage; 0 outside.
int32_t PointsNeeded(int mappedKind, int percent);

std::string OwnName();
// A label's colour, font height and weight (700 draws bold).
void StyleLabel(const std::string& name, uint32_t colour, int32_t height, bool bold);
void StyleLabel(const std::string& name, int32_t height, bool bold);
// A plant model on the plant skeleton from the love house's plant pack, its standing motion
// looped; null for no mesh.
CAvatar* PlantModel(const char* mesh);
// A check box of the layout ticked or cleared; whether it is ticked (false when absent).
void SetChecked(const std::string& name, bool checked);
bool IsChecked(const std::string& name);
// The harvest and reward sheets' "close": hidden and disabled for the sheet's life (Escape still
// closes through it).
void DeadClose();
// A closing request that does not wait (`flag` 0) or waits for its answer (1).
void SendBytes(uint16_t id, std::initializer_list<uint8_t> bytes, int flag);

}  // namespace plant_sheet
