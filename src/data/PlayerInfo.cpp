/*
 * Manages the life of a player record: emptying it, copying it together with its pets, freeing
 * them, and deriving levels, default parts and the win rate from its fields. The record owns the
 * objects behind pets and petChild, while currentPet is only a second pointer to one of those
 * pets. The base class copies the plain fields and with them the raw pointers, so CopyOwned must
 * run straight afterwards to put own copies in their place. The derived levels are stored values
 * and change only when their update methods are called.
 */
#include "data/PlayerInfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/LevelTables.h"

namespace {

constexpr int32_t kNoItem = CPlayerInfo::EMPTY_ID;

void EmptySlots(ItemUseSlot* begin, ItemUseSlot* end) { std::fill(begin, end, ItemUseSlot{}); }

}  // namespace

CPetInfo::CPetInfo() {
    std::fill(std::begin(petStatsA), std::end(petStatsA), kNoItem);
    std::fill(std::begin(petStatsB), std::end(petStatsB), kNoItem);
}

CPetChildInfo::CPetChildInfo() {
    std::fill(std::begin(childStatsA), std::end(childStatsA), kNoItem);
    std::fill(std::begin(childStatsB), std::end(childStatsB), kNoItem);
}

CPlayerInfo::CPlayerInfo() { Clear(); }

// After the base copy both records point at the same pets; without CopyOwned both destructors
// would delete them.
CPlayerInfo::CPlayerInfo(const CPlayerInfo& other) : PlayerRecordFields(other) { CopyOwned(other); }

CPlayerInfo& CPlayerInfo::operator=(const CPlayerInfo& other) {
    // Without this test, ReleasePets would delete the very pets that are about to be copied.
    if (this == &other) return *this;
    // Must run before the base assignment, which overwrites the pointers and would leave the old
    // pets with no owner.
    ReleasePets();
    PlayerRecordFields::operator=(other);
    CopyOwned(other);
    // The copy's own pet that is out, whichever slot held the source's pointer.
    currentPet = nullptr;
    // The first pet in slot order with petState 1 is taken; if there is none, currentPet stays
    // null even where the source pointed at a pet. The copy constructor differs in that it follows
    // the source's pointer.
    for (CPetInfo* pet : pets)
        if (pet && pet->petState == 1) {
            currentPet = pet;
            break;
        }
    return *this;
}

CPlayerInfo::~CPlayerInfo() { ReleasePets(); }

// Called right after the fields were copied: the pointers still name the source's objects.
void CPlayerInfo::CopyOwned(const CPlayerInfo& other) {
    currentPet = nullptr;
    for (int i = 0; i < PET_SLOTS; ++i) {
        pets[i] = other.pets[i] ? new CPetInfo(*other.pets[i]) : nullptr;
        // Carries the choice over by slot: if the source's currentPet is its pets[2], this
        // record's becomes its own pets[2], not the source's object.
        if (other.pets[i] && other.pets[i] == other.currentPet) currentPet = pets[i];
    }
    petChild = other.petChild ? new CPetChildInfo(*other.petChild) : nullptr;
}

void CPlayerInfo::ReleasePets() {
    // The loop takes references so that the slots themselves become null, which makes a second
    // call harmless.
    for (CPetInfo*& pet : pets) {
        delete pet;
        pet = nullptr;
    }
    currentPet = nullptr;
    delete petChild;
    petChild = nullptr;
}

// Gives the fields their starting values, which for many are not 0. The pet pointers are set to
// null without deleting anything, so a record that owns pets must go through ReleasePets first.
// The constructor calls this before any pet exists.
void CPlayerInfo::Clear() {
    // These texts are emptied by their first character alone; the bytes behind it may hold
    // anything, so read them only as terminated strings.
    name[0] = subName[0] = partnerName[0] = '\0';
    gender = coupleLevel = profileByteB = 0;
    coupleLevelShown = age = resultByteA = 0;
    openBill = openInvite = 1;
    openInfo = resultByteB = skinTone = team = readyFlag = 0;
    statusFlag = fromList = 1;

    // FillDefaultParts looks for this value: a slot still at kNoItem there receives a default
    // part, whereas 0 would be taken for a real one.
    std::fill(std::begin(baseParts), std::end(baseParts), kNoItem);
    level = 0;
    experience = resultIntA = gamesTotal = winCount = otherCount = lossCount = 0;
    std::fill(std::begin(resultShorts), std::end(resultShorts), int16_t{0});
    detailBytes[0] = detailBytes[1] = 255;
    emblemWins = emblemLosses = 0;
    charm = 0;
    std::fill(std::begin(scoreValues), std::end(scoreValues), 0);
    std::fill(std::begin(resultBytes), std::end(resultBytes), uint8_t{0});
    gCoins = mCoins = coinValue = privity = costEnergyTwt = costEnergyKey = 0;
    equippedRedBag = 0;
    smallRedBags = bigRedBags = festivalGifts = 0;

    std::memset(familyName, 0, sizeof familyName);
    familyValueA = -1;
    familyByteA = 255;
    familyContribution = 0;
    familyByteB = 0;
    familyText[0] = '\0';
    familyByteC = 0;
    valueBlockInt = 0;
    valueBlockShorts[0] = 0;
    longText[0] = '\0';

    std::fill(std::begin(wornItems), std::end(wornItems), kNoItem);
    resultInts[0] = resultInts[1] = 0;
    roomNumber = 255;
    itemCount100000 = 0;
    profileByteH = 0;
    std::fill(itemCounts, itemCounts + 11, 0);
    std::fill(std::begin(miscValues), std::end(miscValues), 0);
    city[0] = '\0';
    profileText[0] = '\0';
    isFriend = inChannel = 0;
    std::fill(std::begin(itemCounts2), std::end(itemCounts2), 0);
    std::fill(std::begin(useCounts), std::end(useCounts), 0);
    std::fill(std::begin(pairCardCounts), std::end(pairCardCounts), 0);
    goldLeaves = creditPoints = 0;

    EmptySlots(std::begin(useSlots), std::end(useSlots));
    EmptySlots(std::begin(spareSlots), std::end(spareSlots));
    item100985State = item100985 = 0;
    avatarExtraItem = kNoItem;
    EmptySlots(std::begin(useSlots2), std::end(useSlots2));
    std::fill(std::begin(kindItems29), std::end(kindItems29), kNoItem);
    moodCard = backgroundCard = 0;
    moodCardFlag = backgroundCardFlag = 0;
    std::fill(std::begin(kindItems33), std::end(kindItems33), kNoItem);
    EmptySlots(std::begin(useSlots3), std::end(useSlots3));
    roomStatA = kNoItem;
    kindItems37[1] = kNoItem;
    looseItems[1] = looseItems[2] = looseItems[3] = kNoItem;
    kindItems56[0] = kindItems56[1] = kNoItem;
    statCountA = 0;
    roomStatB = kNoItem;
    looseItems2[0] = looseItems2[1] = kNoItem;
    statCountB = 0;
    std::fill(std::begin(looseItems3), std::end(looseItems3), kNoItem);
    kindItems67[0] = kindItems67[1] = kindItems67[3] = kNoItem;
    looseItems4[0] = looseItems4[1] = kNoItem;

    isBlacklisted = 0;
    motionByte = 255;
    level3 = 0;
    weeklyScore = 0;
    std::fill(std::begin(tailValuesA), std::end(tailValuesA), 0);
    medalMask = 0;
    tailValuesB[0] = tailValuesB[1] = 0;
    miniDancerMinutes = 0;
    luck = 0;
    std::fill(std::begin(tailBytesA), std::end(tailBytesA), uint8_t{0});
    petCount = 0;
    petValue = -1;
    std::fill(std::begin(pets), std::end(pets), nullptr);
    currentPet = nullptr;
    maxPetLevel = 0;
    // The player data message uses -1 in the same sense: no pet child is sent with it.
    petChildId = -1;
    roomIntB = 0;
    petChild = nullptr;
    seatByteA = seatByteB = 1;
    seatIntA = seatIntB = seatIntC = 0;
    onlineHidden = 0;
    onlineMinutes = 0;
    resultInts2[0] = resultInts2[1] = 0;
    tailByteA = 0;
    std::fill(std::begin(tailValuesC), std::end(tailValuesC), 0);
    modeLevel = 0;
    modeByte = 255;
    modeExp = modeValue = 0;
    tailByteB = 255;
    hasKindIds = 0;
    std::fill(std::begin(kindIds), std::end(kindIds), -1);
    famePoints = 0;
    tailValueD = 0;
    std::fill(std::begin(itemFlags), std::end(itemFlags), uint8_t{0});
    std::fill(std::begin(tailValuesE), std::end(tailValuesE), 0);
    tailShort = 0;
    tailByteC = 0;
    angelPoints = 0;
    angelLevel = 0;
    huntPoints = 0;
    huntBallItemId = kNoItem;
    stepIndex = 0;
    tailValueF = 0;
    roomByteA = 255;
    listByteB = promoterFlag = listByteA = 0;
    tailValueG = 0;
    sortKey = 0;
    tailIntB = 0;
    tailByteD = 0;
    roomValue = kNoItem;
    tailValueH = 0;
    tailByteE = 0;
    std::fill(std::begin(tailBytes24), std::end(tailBytes24), uint8_t{255});
    guardianKind = 255;
    tailValueI = 0;
    roomByteB = roomByteC = roomByteD = roomByteE = 0;
    std::fill(std::begin(roomRefs), std::end(roomRefs), nullptr);
    tailByteF = 0;
    hallFlag = 0;
    puzzlePoints = 0;
    wornTitle = 0;
    angelFlag = 0;
    transformKind = 255;
}

// Fills the gaps in the first six slots and leaves set ones alone, so gender must be known by
// then. A nonzero gender gives parts 900001 to 900006, 0 gives 900007 to 900012; slot 3, for
// example, gets 900004 or 900010.
void CPlayerInfo::FillDefaultParts() {
    for (int k = 0; k < 6; ++k) {
        if (baseParts[k] == kNoItem) baseParts[k] = (gender ? 900001 : 900007) + k;
        // Comes second because an empty worn slot takes over the base part, which the line above
        // may just have supplied.
        if (wornItems[k] == kNoItem) wornItems[k] = baseParts[k];
    }
}

// Call this after each change of experience; until then level keeps its old value.
void CPlayerInfo::UpdateLevel() { level = LevelFromExperience(experience); }

void CPlayerInfo::UpdateLevel2() { fameLevel = LevelFromFame(famePoints); }

void CPlayerInfo::UpdateLevel3() { level3 = LevelFromGradePoints(level3Points); }

// The share of wins in percent over both pairs of win and loss counts. otherCount enlarges the
// total without counting as a win: 30 and 10 wins, 5 others, 12 and 3 losses give 4000 / 60, about
// 66.7. A player without games gets 0 instead of a division by zero.
float CPlayerInfo::WinRate() const {
    // Widening the first term makes the whole sum run in 64 bits, so large counts cannot overflow;
    // the product with 100 below is widened for the same reason.
    const int64_t total = int64_t{winCount} + otherCount + lossCount + winCount2 + lossCount2;
    if (total == 0) return 0.0f;
    return static_cast<float>((int64_t{winCount} + winCount2) * 100) / static_cast<float>(total);
}
