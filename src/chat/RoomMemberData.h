// What the server reports about the love house the player shares with a partner: the house's
// values, the couple's two seats, the cohabitation record, the couple photo and the six plant
// slots of its garden. It reads messages only; it never sends or draws.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace plat {
class CMsg;
}

class CPlayerInfo;

struct CCohabitInfo {
    int32_t id = -1;
    uint8_t byteA = 255;
    uint8_t byteB = 255;
    char textA[11] = {};
    char textB[25] = {};
    char textC[17] = {};
    uint8_t byteC = 255;
    int32_t value = 65535;
};

struct HousePlantSlot {
    uint8_t plant = 0;
    uint32_t value = 0;
    uint8_t status[4] = {255, 255, 255, 255};
    uint8_t idle = 0;  // 1 when the four status bytes are all 0
    uint8_t lastByte = 0;
};

// One plant entry of a message: its slot number as sent and the record.
struct HousePlantEntry {
    uint8_t slot = 0;
    HousePlantSlot record;
};

// The couple photo hung in the house: one half for each figure.
struct HousePhoto {
    static constexpr int WORN_SLOTS = 21;
    static constexpr int SENT_IDS = 10;

    int32_t positions[2][3] = {};   // first figure, second figure
    int32_t placements[2][3] = {};  // the further placement values of each figure
    uint8_t figureFlags[2] = {};
    uint32_t motionIds[2] = {};
    uint32_t extraValue = 0;
    int32_t wornIds[2][WORN_SLOTS];
    uint8_t looks[2][3] = {};  // gender and two appearance bytes per figure

    HousePhoto();
};

class CRoomMemberData {
public:
    static constexpr int SEATS = 2;
    static constexpr int PLANT_SLOTS = 6;
    static constexpr uint8_t NO_SEAT = 255;

    CRoomMemberData();
    ~CRoomMemberData();
    CRoomMemberData(const CRoomMemberData&) = delete;
    CRoomMemberData& operator=(const CRoomMemberData&) = delete;

    static CRoomMemberData* Instance();

    // Every message passes through; only the house messages are read. Always true.
    bool OnMessage(plat::CMsg& msg);
    // A photo block; false (nothing stored, the message bad) when it is short.
    bool ReadPhoto(plat::CMsg& msg);

    // The room's join replies carry the house's plants and photo too; they read them whole
    // before they store anything.
    static bool ParsePhoto(plat::CMsg& msg, uint8_t& present, HousePhoto& read);
    void StorePhoto(uint8_t present, const HousePhoto& read);
    static bool ParsePlantEntries(plat::CMsg& msg, int32_t count, std::vector<HousePlantEntry>& entries);
    // Slot numbers count from `firstSlot`; those outside the six slots are dropped.
    void StorePlantEntries(const std::vector<HousePlantEntry>& entries, int firstSlot, bool resetFirst);
    // The pots' stages (13089: u8 count, then pot 1 to 6 and stage bytes), which both the waiting
    // room and the love house receive: read whole, then each named pot's stage stored (a pot
    // outside 1 to 6 dropped with a log entry). False, and nothing stored, for a count past six
    // or past the message's end.
    bool ReadPotStages(plat::CMsg& msg);

    char houseText[25] = {};
    CPlayerInfo* seats[SEATS] = {};  // the player manager's records
    uint8_t ownSeatIndex = NO_SEAT;
    std::array<HousePlantSlot, PLANT_SLOTS> plantSlots{};
    uint8_t houseKind = 255;
    uint8_t partnerSeatIndex = NO_SEAT;
    // The seat whose walk message the love-house screens handle (the own seat before they stop
    // the own character).
    uint8_t walkSeat = NO_SEAT;
    // The entry answer's style byte: the house's district (1 to 4).
    uint8_t style = 255;
    uint8_t styleByte2 = 0;
    // The house's flowerpots (0 plain, 1 new, 2 royal), as the flowerpot notice sets them; 255
    // until then (the plant list's kind in the garden store stands in).
    uint8_t potKind = 255;
    int32_t styleValue1 = INT_MAX;
    int32_t styleValue2 = INT_MAX;
    CCohabitInfo cohabit;
    uint8_t pendingByte = 0;  // the social states' own flag
    uint8_t photoPresent = 0;
    HousePhoto photo;

private:
    void OnIntoRoomAck(plat::CMsg& msg);
    void OnIntoRoomBCAck(plat::CMsg& msg);
    void OnCohabitInfo(plat::CMsg& msg);
    void OnHouseValue(plat::CMsg& msg);
    void OnPartnerLeft(plat::CMsg& msg);
    void OnPlantList(plat::CMsg& msg);
    void OnStyleAck(plat::CMsg& msg);
    void OnStyleNtf(plat::CMsg& msg);
};
