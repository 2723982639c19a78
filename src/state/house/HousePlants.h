// The plant answers of the two houses and of a love house's waiting room: planting, the garden
// list, care, raising together (love house), the mini-game results, harvest, removal, the claim,
// the growth notice and the love house's pot kind. Each screen hands its plant messages here and
// lends its plant sheets, its scene and the pot it selected through hooks, so a sheet is driven
// alike wherever it is open. The love house and its room keep six pots in the room member data,
// the own house its one pot in the garden store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/net/Msg.h"

using plat::CMsg;

class CDlgBase;
class CScene;

namespace house_plants {

// The screens that answer plant messages.
enum class Screen {
    OwnHouse,
    LoveHouse,
    // The waiting room of a love house: the love house's pots, where a visitor may also water.
    LoveRoom,
};

// The plant sheets a screen owns, one slot each (only the room shows another player's result).
enum class Sheet { Planting, Care, Result, OtherResult, Harvest, Claim, WormGame, PlantGame };

// One pot as both houses keep it.
struct PotRecord {
    uint8_t kind = 0;
    uint32_t growth = 0;
    uint8_t needs[4] = {255, 255, 255, 255};
    uint8_t allClear = 0;
    uint8_t stage = 0;
};

// The house's pots: 6 in the love house, 1 in the own house.
int PotCount(bool ownHouse);
// False (out untouched) for a pot the house does not have.
bool ReadPot(bool ownHouse, int pot, PotRecord& out);
bool WritePot(bool ownHouse, int pot, const PotRecord& record);

// The product item of a harvested kind; -1 when the house's table has none.
int32_t ProductItem(bool ownHouse, uint8_t kind);
// The fruit picture (1 to 4) of a kind raised together; 0 for others.
int32_t FruitNumber(uint8_t kind);
int PricePercent(uint8_t priceClass);

// The failure texts; null for codes without one (they show nothing).
const char* AddText(bool ownHouse, int32_t result);
const char* CareText(bool ownHouse, int32_t result);
const char* RaiseText(int32_t result);
const char* HarvestText(bool ownHouse, int32_t result);

}  // namespace house_plants

class CHousePlantReplies {
public:
    struct Hooks {
        // Deletes what the slot holds, then stores the new sheet there.
        std::function<void(house_plants::Sheet, CDlgBase*)> replaceSheet;
        std::function<void(house_plants::Sheet)> deleteSheet;
        std::function<CScene*()> scene;
        std::function<int()> selectedPot;
    };

    CHousePlantReplies(house_plants::Screen screen, Hooks hooks);

    // True when the message is one of the screen's plant answers (it is then handled).
    bool OnMessage(CMsg& msg);

    // The message box callbacks (button codes 1 OK, 2 Cancel, 3 Yes, 4 No).
    void OnHarvestConfirm(int answer, int selected);
    void OnWaterConfirm(int answer, int selected);
    void OnPlantInviteCancel(int answer);
    void OnPlantInviteAnswer(int answer);

    bool SkipsNextSheet() const { return m_bSkipSheet != 0; }

private:
    void OnPlantAddAck(CMsg& msg);
    void OnPlantListAck(CMsg& msg);
    void OnPlantCareAck(CMsg& msg);
    void OnPlantInviteAck(CMsg& msg);
    void OnPlantInviteNtf(CMsg& msg);
    void OnPlantRaiseAck(CMsg& msg);
    void OnPlantRaise2Ack(CMsg& msg);
    void OnPlantHarvestAck(CMsg& msg);
    void OnPlantStateNtf(CMsg& msg);
    void OnPlantDeleteAck(CMsg& msg);
    void OnPlantClaimAck(CMsg& msg);
    void OnPotKindNtf(CMsg& msg);
    // The room's visitor may only water the selected pot: a ripe one is refused, a growing one asked.
    void OfferWatering(int selected, const house_plants::PotRecord& pot);

    // Deletes the sheet the slot holds, then builds the new one with `make`.
    void Replace(house_plants::Sheet sheet, const std::function<CDlgBase*()>& make);
    void Delete(house_plants::Sheet sheet);
    CScene* Scene() const;
    bool ValidPot(uint8_t pot, const char* function) const;
    // Opens the result sheet of a care and stamps the pot's care time.
    void CareDone(uint8_t pot, uint8_t careKind, uint32_t points, uint32_t growth, uint8_t luck);

    bool m_bOwnHouse;
    bool m_bRoom;
    Hooks m_hooks;
    // The own house's first list answer (asked for on entering) opens no sheet.
    uint8_t m_bSkipSheet;
    uint8_t m_inviteBytes[2] = {};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
