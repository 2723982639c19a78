// Everything the client knows about one player, as the server reports it. Plain data apart from
// the pet records and the pet-child record, which the record owns.
#pragma once

#include <cstdint>

struct CPetInfo {
    int32_t petId = -1;
    char petName[20] = {};
    char petText[32] = {};
    uint8_t petState = 255;
    int32_t petValueA = 0;
    uint8_t petLevel = 0;
    int32_t petValueB = 0;
    int16_t petShorts[3] = {};  // satiety, mood, a third value
    uint8_t petByteA = 0;
    int32_t petStatsA[13];
    int32_t petStatsB[13];
    uint8_t petByteB = 255;
    int32_t petValueC = -1;
    int32_t petValueD = -1;
    int32_t petTail[3] = {0, 0, -1};

    CPetInfo();
};

struct CPetChildInfo {
    char childName[20] = {};
    int32_t childId = -1;
    int32_t childValueA = 0;
    uint8_t childLevel = 0;
    uint16_t childShortA = 0;
    uint8_t childByteB = 0;
    uint8_t childByteC = 0;
    int32_t childStatsA[13];
    int32_t childStatsB[13];

    CPetChildInfo();
};

// An item in use: its number in the item bag (-1 none) and its id.
struct ItemUseSlot {
    int16_t bagIndex = -1;
    int32_t itemId = 2147483647;
};

// The record's fields, copied as plain values; CPlayerInfo adds the ownership of the pets.
struct PlayerRecordFields {
    static constexpr int PART_SLOTS = 21;
    static constexpr int PET_SLOTS = 16;
    static constexpr int ITEM_FLAGS = 31;

    // Identity and personal profile.
    char idText[12] = {};
    char name[17]{};
    char subName[16]{};
    uint8_t gender{};
    uint8_t coupleLevel{};
    uint8_t profileByteB{};
    char partnerName[17]{};
    char closeName[19] = {};
    int32_t intimacy = 0;
    uint8_t coupleLevelShown{};
    uint8_t age{};
    uint8_t resultByteA{};
    uint8_t openBill{};
    uint8_t openInvite{};
    uint8_t openInfo{};
    uint8_t resultByteB{};
    uint8_t skinTone{};
    uint8_t team{};
    uint8_t readyFlag{};
    uint8_t statusFlag{};
    uint8_t fromList{};
    uint8_t profileByteE = 0;

    // Looks, levels and results.
    int32_t baseParts[PART_SLOTS]{};
    uint16_t level{};
    uint16_t fameLevel = 0;
    int32_t experience{};
    int32_t resultIntA{};
    int32_t gamesTotal{};
    int32_t winCount{};
    int32_t otherCount{};
    int32_t lossCount{};
    int16_t resultShorts[4]{};
    uint8_t detailBytes[2]{};
    int32_t winCount2 = 0;
    int32_t lossCount2 = 0;
    int32_t emblemWins{};
    int32_t emblemLosses{};
    uint8_t charm{};
    int32_t charmPoints = 0;
    int32_t scoreValues[11]{};
    uint8_t resultBytes[3]{};
    int32_t gCoins{};
    int32_t mCoins{};
    int32_t coinValue{};
    // The festival gifts of the local player: the red bag worn (item id, 0 none), the small and
    // big red bags and the festival gifts left to give.
    uint32_t equippedRedBag{};
    int32_t smallRedBags{};
    int32_t bigRedBags{};
    int32_t festivalGifts{};
    int32_t privity{};
    int32_t costEnergyTwt{};
    int32_t costEnergyKey{};

    // Family.
    int32_t familyId = 0;
    char familyName[13]{};
    int16_t familyValueA{};
    uint8_t familyByteA{};
    int32_t familyContribution{};
    uint8_t familyByteB{};
    char familyText[260]{};
    uint8_t familyByteC{};
    int32_t valueBlockInt{};
    uint16_t valueBlockShorts[8] = {};
    char longText[260]{};

    // Worn items, capacities and item counts.
    int32_t wornItems[PART_SLOTS]{};
    int32_t trailItem = 2147483647;  // the hand-trail item the play draws; the largest id for none
    int32_t resultInts[2]{};
    uint8_t bodySize = 0;
    int32_t replayInts[2] = {};
    uint8_t roomNumber{};
    int32_t itemCount100000{};
    uint8_t profileByteH{};
    int32_t mvpPoints = 0;
    int32_t itemCounts[17] = {};
    int32_t miscValues[8]{};
    char city[13]{};
    char imNumber[13] = {};
    char profileText[401]{};
    char constellation[7] = {};
    uint8_t isFriend{};
    uint8_t inChannel{};
    uint16_t clothesCapacity = 0;
    uint16_t itemCapacity = 0;
    int16_t replayShort = 0;
    int32_t replayInts2[2] = {};
    int32_t refreshIntA = 0;
    int32_t itemCounts2[5]{};  // 100140, 100070, 100072, 100071, 100891
    int32_t goldLeaves{};
    int32_t creditPoints{};
    int32_t valueEnd2 = 0;
    // Written by the item list updates: the count of item 100876, and per option item
    // 100979-100984 its room option bit while the player holds it (0 otherwise).
    uint16_t itemCount100876 = 0;
    int32_t optionItemFlags[6] = {};

    // Items in use, by item kind.
    ItemUseSlot useSlots[14]{};  // kinds 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 8, 12, 13, 14
    ItemUseSlot spareSlots[3]{};  // kinds 15, 16, and one the result screens read
    int32_t item100985State{};
    int32_t item100985{};
    int32_t avatarExtraItem{};   // kind 48
    ItemUseSlot useSlots2[7]{};  // kinds 18, 19, 24, 25, 26, 27, 28
    int32_t kindItems29[3]{};    // kinds 29, 30, 31
    int32_t kindItems39[7] = {};  // kinds 39, 40, 41, 42, 44, 45, 71
    int32_t roomIntA = 0;      // kind 72
    // The mood card and the background card in use (0 none), each with its flag.
    int32_t moodCard{};
    uint8_t moodCardFlag{};
    int32_t backgroundCard{};
    uint8_t backgroundCardFlag{};
    ItemUseSlot keptSlots[11]{};  // kinds 52, 53, 54, 61, 62, 63, 64, 65, 66, 55, 73
    int32_t kindItems33[4]{};     // kinds 33, 34, 35, 36
    ItemUseSlot useSlots3[2]{};   // kinds 20, 17
    int32_t roomStatA{};          // kind 32
    int32_t kindItems37[2] = {};  // kinds 37, 38
    int32_t looseItems[5] = {};
    int32_t kindItems56[2]{};     // kinds 56, 57
    int32_t statCountA{};         // kind 58
    int32_t roomStatB{};          // kind 59
    int32_t looseItems2[2]{};
    int32_t statCountB{};         // kind 60
    int32_t looseItems3[3]{};
    int32_t kindItems67[4] = {};  // kinds 67, 68, 69, 70
    int32_t looseItems4[2]{};

    // Levels, pets and the tail.
    uint8_t isBlacklisted{};
    uint8_t motionByte{};
    uint16_t level3{};
    int32_t level3Points = 0;
    int32_t weeklyScore{};
    int32_t tailValuesA[3]{};
    int16_t medalMask{};
    int32_t tailValuesB[2]{};
    int32_t miniDancerMinutes{};
    int16_t luck{};
    uint8_t tailBytesA[4]{};
    uint8_t petCount{};
    int32_t petValue{};
    CPetInfo* pets[PET_SLOTS] = {};
    CPetInfo* currentPet = nullptr;
    uint8_t maxPetLevel{};
    // The pet storage spaces enlarged by 11009: kinds 1100, 1200, 1300 and 1000 in this order.
    uint8_t petSpaces[4]{};
    int32_t petChildId{};
    int32_t roomIntB{};
    CPetChildInfo* petChild = nullptr;
    uint8_t seatByteA{};
    uint8_t seatByteB{};
    int32_t seatIntA{};
    int32_t seatIntB{};
    int32_t seatIntC{};
    uint8_t onlineHidden{};
    int32_t onlineMinutes{};
    int32_t resultInts2[2]{};
    uint8_t tailByteA{};
    int32_t tailValuesC[3]{};
    uint8_t modeLevel{};
    uint8_t modeByte{};
    int32_t modeExp{};
    int32_t modeValue{};
    uint8_t tailByteB{};
    uint8_t hasKindIds{};
    int32_t kindIds[6]{};
    int32_t famePoints{};
    char detailText[260] = {};
    int32_t detailInt = 0;
    char detailName[17] = {};
    uint8_t detailByte = 0;
    int32_t tailValueD{};
    uint8_t itemFlags[ITEM_FLAGS]{};
    int32_t tailValuesE[8]{};
    int32_t roomOptionValue = 0;
    int16_t tailShort{};
    uint8_t tailByteC{};
    int32_t angelPoints{};
    uint8_t stepIndex{};
    int32_t tailValueF{};
    uint8_t roomByteA{};
    uint8_t listByteB{};
    uint8_t promoterFlag{};
    uint8_t listByteA{};
    int32_t tailValueG{};
    int32_t sortKey{};
    uint8_t tailBytes[2] = {};
    int32_t tailIntB{};
    uint8_t tailByteD{};
    int32_t roomValue{};
    int32_t tailValueH{};
    uint8_t tailByteE{};
    uint8_t tailBytes24[24]{};
    uint8_t guardianKind{};
    int32_t tailValueI{};
    uint8_t roomByteB{};
    uint8_t roomByteC{};
    uint8_t roomByteD{};
    uint8_t roomByteE{};
    // References the room object sets; not owned.
    const void* roomRefs[3] = {};
    uint8_t tailByteF{};
    // The own player has a wedding to hold (the hall's value notice sets and clears it).
    uint8_t hallFlag{};
    // Cleared when the server refuses the player room creation.
    uint8_t roomCreateRight{1};
    // Puzzles exchanged, and the title worn (0 none; from 180 a title of a title table).
    int32_t puzzlePoints{};
    uint8_t wornTitle{};
    // Set by the screens from the worn ids before they build the avatar: 1 when the wings worn
    // are angel wings (the avatar hovers, and its wings may be an animated follower).
    uint8_t angelFlag = 0;
    // The costume transformation the avatar is built in: 0 to 4, 255 or 254 none.
    uint8_t transformKind = 255;
    // The walk state the room screens keep from the walk messages: the last direction (0 to 3).
    uint8_t walkDirection = 0;
    // Non-zero while the character is drawn at half size in the rooms.
    int32_t halfSize = 0;
    // Angel rank (0 to 10; angelPoints is its experience), hunting points and the hunting ball
    // worn (its item id, the empty id when none), read by the angel badge and monster-hunting
    // managers.
    uint8_t angelLevel = 0;
    int32_t huntPoints = 0;
    int32_t huntBallItemId = 2147483647;
    // The angel description shown in an angel room of the third kind (0 to 14).
    uint8_t angelKind = 0;
    // The love-house bed or sofa place the player sits on (0-7), 255 standing. Kept in the record
    // so a rebuilt room puts the sitters back on their seats.
    uint8_t furniturePlace = 255;
    // The rings owned, by choice index 0-7: the ring's flag, or 0 when not owned (0 and 4 are
    // the no-ring choices of the two rings).
    uint32_t ringEntries[8] = {};
    // The seat values by name (2141): a non-zero level mask hides the level in the rooms.
    int32_t levelMask = 0;
    int32_t seatValueB = 0;
    int32_t seatValueC = 0;
    // A worn 100965 or 100966 whose slot kind keeps no worn item (the empty id when none).
    int32_t wornExtraItem = 2147483647;
    // The outfit update (3024): a byte and two values kept as they come, the item icon beside
    // the seat (the empty id when none) and the aura that may choose a halo.
    uint8_t avatarByte = 0;
    int32_t avatarValueA = 0;
    int32_t iconItemId = 2147483647;
    int32_t avatarValueB = 0;
    int32_t auraValue = 0;
    // The battle items of play modes 5 and 11: the chosen attack code (0 none, 1 to 12) and
    // defend code (0 none, 1 to 3), the role (0 attack, else defend) and 1 when the player fires
    // the items himself with the space bar.
    uint8_t attackItem = 0;
    uint8_t defendItem = 0;
    uint8_t battleRole = 0;
    uint8_t manualRelease = 0;
    // The prop item held for use in the room (the empty id when none) and its count.
    int32_t propItemId = 2147483647;
    int32_t propItemCount = 0;
    // The own item pack that periodically replaces the tag over the player: on, and its item.
    uint8_t itemPackOn = 0;
    int32_t itemPackItem = 0;
    // Counters the item list updates keep beside `itemCounts`: items 100965, 100966, 100970 and
    // 202102 (a male player) or 202103 (a female one); the pair-motion cards 101291 and 101292.
    int32_t useCounts[4] = {};
    int32_t pairCardCounts[2] = {};
};

class CPlayerInfo : public PlayerRecordFields {
public:
    static constexpr int32_t EMPTY_ID = 2147483647;

    // Members start as a cleared record; the fields that Clear keeps start at zero.
    CPlayerInfo();
    CPlayerInfo(const CPlayerInfo& other);
    CPlayerInfo& operator=(const CPlayerInfo& other);
    ~CPlayerInfo();

    // Stores every reset value. The owned pets are not deleted, only forgotten: call it on a
    // fresh record or after releasing them (ReleasePets).
    void Clear();
    void ReleasePets();
    void FillDefaultParts();
    void UpdateLevel();
    void UpdateLevel2();
    void UpdateLevel3();
    // The record's counter of a counted item (every item any item list update counts), null for
    // an item without one. 202102 counts for a male record, 202103 for a female one.
    int32_t* ItemCounter(uint32_t itemId);
    int MotionVariant() const { return (motionByte & 0x80) == 0 ? 1 : 0; }
    // (wins of both kinds) x 100 / every game counted; 0 with no games.
    float WinRate() const;
    bool OwnsMedal(int k) const { return k >= 0 && k < 16 && ((static_cast<uint16_t>(medalMask) >> k) & 1) != 0; }
    // The four balance words of a balance answer, in their wire order: the first word, M coins,
    // G coins, the P balance.
    void SetBalances(const uint32_t (&words)[4]) {
        valueEnd2 = static_cast<int32_t>(words[0]);
        mCoins = static_cast<int32_t>(words[1]);
        gCoins = static_cast<int32_t>(words[2]);
        coinValue = static_cast<int32_t>(words[3]);
    }

private:
    void CopyOwned(const CPlayerInfo& other);
};
