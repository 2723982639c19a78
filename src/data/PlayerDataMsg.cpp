// Message 2001: the own player's full record, read field by field into a working copy that
// replaces the listed record only once the whole message has been read, so a short or damaged
// message changes nothing.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "platform/net/Msg.h"
#include "system/RecommendClient.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kEmptyWorn = CPlayerInfo::EMPTY_ID;

struct FlagRange {
    int flag;
    int32_t first;
    int32_t last;
};

// Worn items that change how the avatar moves or can be approached.
constexpr FlagRange kFlagRanges[] = {
    {0, 8448, 8448}, {0, 8449, 8449}, {0, 8483, 8483}, {0, 8484, 8484}, {0, 15100, 15100}, {0, 15120, 15120},
    {0, 15451, 15451}, {0, 15452, 15452}, {0, 17285, 17288}, {0, 17365, 17365}, {0, 17368, 17374}, {0, 20003, 20003},
    {0, 21023, 21023}, {0, 21024, 21024}, {0, 21091, 21091}, {0, 21092, 21092}, {0, 21723, 21723}, {0, 21724, 21724},
    {0, 21729, 21729}, {0, 21730, 21730}, {0, 22444, 22444}, {0, 22445, 22445}, {0, 22906, 22906}, {0, 22907, 22907},
    {0, 23087, 23087}, {0, 23088, 23088}, {0, 23099, 23099}, {0, 23100, 23100}, {0, 23211, 23214}, {0, 23316, 23316},
    {0, 23317, 23317}, {0, 23691, 23691}, {0, 23692, 23692}, {0, 23834, 23837}, {0, 23849, 23849}, {0, 23850, 23850},
    {0, 23920, 23920}, {0, 23921, 23921}, {0, 23978, 23978}, {0, 23979, 23979}, {0, 24028, 24028}, {0, 24029, 24029},
    {0, 24137, 24137}, {0, 24138, 24138}, {0, 24222, 24222}, {0, 24224, 24224}, {0, 24422, 24422}, {0, 24423, 24423},
    {0, 24610, 24610}, {0, 24611, 24611}, {0, 24738, 24738}, {0, 24739, 24739}, {0, 24747, 24747}, {0, 24748, 24748},
    {0, 24913, 24918}, {0, 25079, 25082}, {0, 25241, 25241}, {0, 25242, 25242}, {0, 25345, 25345}, {0, 25346, 25346},
    {0, 25351, 25351}, {0, 25352, 25352}, {0, 25372, 25372}, {0, 25373, 25373}, {0, 25534, 25534}, {0, 25535, 25535},
    {0, 25570, 25570}, {0, 25571, 25571}, {0, 25904, 25904}, {0, 25905, 25905}, {0, 25922, 25925}, {0, 26181, 26196},
    {0, 26387, 26392}, {0, 26654, 26657}, {0, 26839, 26839}, {0, 26840, 26840}, {0, 26845, 26847}, {0, 26849, 26851},
    {0, 27022, 27029}, {0, 27195, 27195}, {0, 27196, 27196}, {0, 27228, 27228}, {0, 27229, 27229}, {0, 27378, 27385},
    {0, 27475, 27475}, {0, 27476, 27476}, {0, 27621, 27624}, {0, 27685, 27692}, {0, 27904, 27909}, {0, 28194, 28194},
    {0, 28195, 28195}, {0, 28200, 28200}, {0, 28201, 28201}, {0, 28319, 28321}, {0, 28324, 28326}, {0, 28329, 28331},
    {0, 28334, 28344}, {0, 28347, 28347}, {0, 28348, 28348}, {0, 28467, 28472}, {0, 28924, 28931}, {0, 29152, 29155},
    {0, 29624, 29629}, {0, 29957, 29964}, {0, 30237, 30242}, {0, 30811, 30814}, {0, 31147, 31154}, {0, 31159, 31159},
    {0, 31160, 31160}, {0, 31319, 31326}, {0, 31637, 31644}, {0, 31823, 31830}, {0, 32001, 32006}, {0, 32009, 32009},
    {0, 32010, 32010}, {0, 32013, 32013}, {0, 32014, 32014}, {0, 32193, 32193}, {0, 32194, 32194}, {0, 32199, 32199},
    {0, 32200, 32200}, {0, 32203, 32208}, {0, 32380, 32383}, {0, 32392, 32397}, {0, 32412, 32412}, {0, 32413, 32413},
    {0, 32569, 32569}, {0, 32570, 32570}, {0, 32597, 32602}, {0, 32767, 32767}, {0, 32768, 32768}, {0, 32783, 32788},
    {0, 32977, 32977}, {0, 32978, 32978}, {0, 32989, 32993}, {0, 33000, 33000}, {0, 33011, 33011}, {0, 33012, 33012},
    {0, 33208, 33227}, {0, 33247, 33254}, {1, 11106, 11106}, {1, 11107, 11107}, {1, 26841, 26841}, {1, 26842, 26842},
    {2, 21274, 21277}, {3, 20752, 20752}, {3, 20754, 20754}, {4, 18058, 18058}, {4, 18062, 18062}, {5, 11114, 11114},
    {5, 11115, 11115}, {5, 15279, 15279}, {5, 15283, 15283}, {7, 16569, 16569}, {7, 16570, 16570}, {8, 17592, 17592},
    {8, 17594, 17594}, {9, 17379, 17381}, {9, 17537, 17539}, {9, 21743, 21743}, {9, 21744, 21744}, {10, 17697, 17697},
    {10, 17698, 17698}, {10, 21141, 21141}, {10, 21142, 21142}, {10, 27683, 27683}, {10, 27684, 27684},
    {11, 22434, 22434}, {11, 22435, 22435}, {11, 22964, 22964}, {11, 22965, 22965}, {12, 23877, 23877},
    {12, 23878, 23878}, {12, 25348, 25348}, {12, 26394, 26394}, {12, 26844, 26844}, {12, 27031, 27031},
    {12, 27910, 27910}, {12, 27911, 27911}, {12, 28198, 28198}, {12, 28199, 28199}, {12, 28349, 28354},
    {12, 28463, 28466}, {12, 28479, 28479}, {12, 28480, 28480}, {12, 28932, 28945}, {12, 29630, 29633},
    {12, 30253, 30258}, {12, 30576, 30579}, {12, 30815, 30818}, {12, 31135, 31140}, {12, 31349, 31352},
    {12, 31659, 31659}, {12, 31660, 31660}, {12, 31663, 31663}, {12, 31664, 31664}, {12, 31831, 31836},
    {12, 31839, 31839}, {12, 31840, 31840}, {12, 31997, 32000}, {12, 32007, 32007}, {12, 32008, 32008},
    {12, 32011, 32011}, {12, 32012, 32012}, {12, 32185, 32185}, {12, 32186, 32186}, {12, 32195, 32195},
    {12, 32196, 32196}, {12, 32201, 32201}, {12, 32202, 32202}, {12, 32211, 32214}, {12, 32400, 32403},
    {12, 32414, 32414}, {12, 32415, 32415}, {12, 32571, 32571}, {12, 32572, 32572}, {12, 32589, 32589},
    {12, 32590, 32590}, {12, 32603, 32603}, {12, 32604, 32604}, {12, 32759, 32759}, {12, 32760, 32760},
    {12, 32775, 32775}, {12, 32776, 32776}, {12, 32979, 32979}, {12, 32980, 32980}, {12, 32983, 32983},
    {12, 32984, 32984}, {12, 32994, 32994}, {12, 32995, 32995}, {12, 33001, 33001}, {12, 33002, 33002},
    {12, 33021, 33021}, {12, 33022, 33022}, {12, 33033, 33033}, {12, 33034, 33034}, {12, 33236, 33241},
    {13, 28355, 28358}, {13, 28473, 28473}, {13, 28474, 28474}, {13, 28948, 28948}, {13, 28949, 28949},
    {14, 28196, 28196}, {14, 28197, 28197}, {14, 28946, 28946}, {14, 28947, 28947}, {15, 29156, 29156},
    {15, 29157, 29157}, {16, 31653, 31653}, {16, 31654, 31654}, {17, 29973, 29973}, {17, 29974, 29974},
    {17, 32591, 32591}, {17, 32592, 32592}, {18, 27737, 27737}, {18, 27738, 27738}, {19, 28345, 28345},
    {19, 28346, 28346}, {20, 28475, 28475}, {20, 28476, 28476}, {21, 28477, 28477}, {21, 28478, 28478},
    {22, 23982, 23982}, {22, 23983, 23983}, {23, 26393, 26393}, {24, 25247, 25247}, {24, 25248, 25248},
    {25, 25249, 25249}, {25, 25250, 25250}, {26, 25347, 25347}, {26, 26843, 26843}, {26, 27030, 27030},
    {27, 910100, 910100}, {27, 910101, 910101}, {28, 26207, 26207}, {28, 26208, 26208}, {29, 23268, 23268},
    {29, 23269, 23269}, {30, 23314, 23314}, {30, 23315, 23315},
};

constexpr int FLAG_EXCLUSIVE = 23;  // its id sets no other flag
constexpr int FLAG_MOUNT = 9;
constexpr int FLAG_HELD = 7;

// Flags of one worn id, with the mount's undoing of a held item in part slot 4.
void ApplyWornFlags(CPlayerInfo& p, int32_t id) {
    for (const FlagRange& r : kFlagRanges)
        if (r.flag == FLAG_EXCLUSIVE && id >= r.first && id <= r.last) {
            p.itemFlags[FLAG_EXCLUSIVE] = 1;
            return;
        }
    for (const FlagRange& r : kFlagRanges) {
        if (id < r.first || id > r.last) continue;
        p.itemFlags[r.flag] = 1;
        if (r.flag == FLAG_MOUNT && (p.wornItems[4] == 16569 || p.wornItems[4] == 16570)) {
            p.wornItems[4] = p.baseParts[4];
            p.itemFlags[FLAG_HELD] = 0;
        }
    }
}

// The worn part slot of a part type, or -1.
int SlotOfPartType(int32_t partType) {
    static constexpr int kHighSlots[10] = {7, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const int32_t r = partType % 100;
    if (r == 50) return 2;
    if (r == 51) return 1;
    if (r >= 57 && r <= 66) return kHighSlots[r - 57];
    if (r >= 0 && r <= 20) return static_cast<int>(r);
    return -1;
}

void ApplyWornItem(CPlayerInfo& p, int32_t id, const std::function<int32_t(int32_t)>& partType) {
    ApplyWornFlags(p, id);
    const int slot = partType ? SlotOfPartType(partType(id)) : -1;
    if (slot >= 0) p.wornItems[slot] = id;
}

bool ReadPet(plat::CMsg& msg, CPetInfo& pet) {
    static constexpr int kStatOrder[13] = {0, 1, 9, 2, 4, 5, 8, 11, 3, 10, 7, 6, 12};
    std::string name;
    std::string text;
    msg >> pet.petId >> name >> pet.petValueA >> text >> pet.petState >> pet.petLevel >> pet.petValueB;
    for (int16_t& s : pet.petShorts) msg >> s;
    msg >> pet.petByteB;
    for (int index : kStatOrder) msg >> pet.petStatsA[index];
    msg >> pet.petByteA >> pet.petValueC >> pet.petValueD;
    CopyTextCut(pet.petName, sizeof pet.petName, name);
    CopyTextCut(pet.petText, sizeof pet.petText, text);
    return !msg.IsBad();
}

bool ReadPartnerTeam(plat::CMsg& msg, const char* ownName, PartnerTeam& team) {
    msg >> team.teamId;
    if (msg.IsBad() || team.teamId == 0) return !msg.IsBad();
    uint8_t captain = 0;
    int32_t partnerId = 0;
    std::string teamName;
    msg >> teamName >> team.teamPoints >> captain >> team.exchangeA >> team.exchangeB >> partnerId;
    CopyTextCut(team.teamName, sizeof team.teamName, teamName);
    char partner[17] = {};
    if (partnerId != -1) {
        std::string text;
        msg >> text;
        CopyTextCut(partner, sizeof partner, text);
    }
    if (captain != 0) {
        CopyTextCut(team.captainName, sizeof team.captainName, ownName);
        if (partner[0] != '\0') CopyTextCut(team.memberName, sizeof team.memberName, partner);
    } else {
        CopyTextCut(team.memberName, sizeof team.memberName, ownName);
        CopyTextCut(team.captainName, sizeof team.captainName, partner);
    }
    return !msg.IsBad();
}

struct UserInfoExtras {
    PartnerTeam team;  // laid over a cleared team
    bool hasFamily = false;
    int newPets = 0;
};

// Fields 4 to 76 into `p`. False (the message bad) when it ends early or a count is impossible.
bool ReadUserInfo(plat::CMsg& msg, CPlayerInfo& p, UserInfoExtras& x, const std::function<int32_t(int32_t)>& partType) {
    std::string text;
    msg >> p.gender >> p.coupleLevel >> text;
    CopyTextCut(p.partnerName, sizeof p.partnerName, text);
    msg >> p.profileByteB >> text;
    CopyTextCut(p.closeName, sizeof p.closeName, text);
    msg >> p.intimacy >> p.statusFlag >> p.experience >> p.winCount >> p.lossCount >> p.winCount2 >> p.lossCount2 >>
        p.charm >> p.profileByteH >> p.scoreValues[2] >> p.scoreValues[3] >> p.scoreValues[5] >> p.scoreValues[6] >>
        p.gCoins >> p.mCoins >> p.clothesCapacity >> p.itemCapacity >> p.creditPoints >> p.bodySize >> p.skinTone >>
        p.refreshIntA;
    p.UpdateLevel();
    p.coupleLevelShown = p.coupleLevel;
    msg >> p.profileByteE >> p.baseParts[1] >> p.baseParts[2] >> p.baseParts[3] >> p.baseParts[5];
    if (msg.IsBad()) return false;
    std::fill(std::begin(p.wornItems), std::end(p.wornItems), kEmptyWorn);

    int32_t wornCount = 0;
    if (!ReadEntryCount(msg, 4, wornCount)) return false;
    std::fill(std::begin(p.itemFlags), std::end(p.itemFlags), uint8_t{0});
    for (int32_t i = 0; i < wornCount; ++i) {
        int32_t id = 0;
        msg >> id;
        ApplyWornItem(p, id, partType);
    }

    msg >> text;
    CopyTextCut(p.familyName, sizeof p.familyName, text);
    x.hasFamily = p.familyName[0] != '\0';
    if (x.hasFamily) {
        msg >> p.familyId >> p.familyValueA >> p.familyByteA >> p.familyContribution >> p.familyByteB >> text >>
            p.familyByteC;
        CopyTextCut(p.familyText, sizeof p.familyText, text);
    }
    msg >> p.level3Points >> p.weeklyScore >> p.medalMask >> p.valueBlockInt;
    for (uint16_t& v : p.valueBlockShorts) msg >> v;
    msg >> p.luck;
    p.UpdateLevel3();
    uint8_t petCount = 0;
    msg >> p.petValue >> petCount;
    if (msg.IsBad()) return false;
    p.currentPet = nullptr;
    for (int i = 0; i < petCount; ++i) {
        CPetInfo pet;
        if (!ReadPet(msg, pet)) return false;
        // The record holds sixteen pets; further blocks are read past.
        if (i >= CPlayerInfo::PET_SLOTS) continue;
        delete p.pets[i];
        p.pets[i] = new CPetInfo(pet);
        if (pet.petState == 1) p.currentPet = p.pets[i];
        p.maxPetLevel = std::max(p.maxPetLevel, pet.petLevel);
    }
    if (petCount > CPlayerInfo::PET_SLOTS) LOG_WARNING("CPlayerMgr::OnMessage", "more than 16 pets: the rest dropped");
    x.newPets = std::min<int>(petCount, CPlayerInfo::PET_SLOTS);
    p.petCount = static_cast<uint8_t>(x.newPets);

    int32_t childId = -1;
    msg >> childId;
    if (msg.IsBad()) return false;
    if (childId != -1) {
        RoomPetChildForm form;
        if (!ReadRoomPetChildForm(msg, form)) return false;
        CPetChildInfo* child = NewPetChildRecord(childId, form);
        delete p.petChild;
        p.petChild = child;
        p.petChildId = childId;
    }

    msg >> p.guardianKind >> p.onlineHidden >> p.onlineMinutes >> p.tailByteB >> p.famePoints >> p.miscValues[7] >>
        p.miscValues[4] >> p.miscValues[5];
    if (!ReadPartnerTeam(msg, p.name, x.team)) return false;
    msg >> p.promoterFlag >> p.listByteB >> p.listByteA >> p.tailBytes[0] >> p.tailBytes[1] >> p.angelPoints >>
        p.stepIndex;
    p.FillDefaultParts();
    msg >> p.tailIntB;
    std::vector<RoomKindEntry> kinds;
    if (!ReadKindEntries(msg, kinds)) return false;
    TakeKindEntries(p, kinds, false);
    msg >> p.goldLeaves >> p.valueEnd2;
    return !msg.IsBad();
}

}  // namespace

void CPlayerMgr::ApplyWornItem(CPlayerInfo& player, int32_t itemId) const {
    ::ApplyWornItem(player, itemId, m_partType);
}

std::optional<int> CPlayerMgr::WornSlotOf(int32_t itemId) const {
    if (!m_partType) return std::nullopt;
    return SlotOfPartType(m_partType(itemId));
}

bool IsWornFlagItem(int flag, int32_t itemId) {
    for (const FlagRange& r : kFlagRanges)
        if (r.flag == flag && itemId >= r.first && itemId <= r.last) return true;
    return false;
}

void CPlayerMgr::OnUserInfo(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    int32_t account = 0;
    std::string nameText;
    msg >> account >> nameText;
    if (msg.IsBad()) return LogDamaged(msg);

    CPlayerInfo fresh;
    fresh.fromList = 0;
    CopyTextCut(fresh.name, sizeof fresh.name, nameText);
    CPlayerInfo* listed = FindPlayer(fresh.name);
    CPlayerInfo work = listed ? *listed : fresh;
    work.fromList = 0;
    UserInfoExtras extras;
    if (!ReadUserInfo(msg, work, extras, m_partType)) return LogDamaged(msg);

    accountId = account;
    if (!listed) {
        AddPlayer(fresh, true, true);
        RequestPlayerInfo(fresh.name);
        Send(plat::CMsg(63003), 0);
        listed = FindPlayer(fresh.name);
        if (!listed) return;
    }
    *listed = work;
    // The pet that is out is one of the pets this message sent, or none.
    listed->currentPet = nullptr;
    for (int i = 0; i < extras.newPets; ++i)
        if (listed->pets[i] && listed->pets[i]->petState == 1) listed->currentPet = listed->pets[i];

    CRecommendClient* recommend = CRecommendClient::Instance();
    if (recommend && !recommend->IsLoggedIn()) {
        CopyTextCut(listed->idText, sizeof listed->idText, std::to_string(accountId));
        recommend->StartLogIn();
    }
    if (CPartnerMgr* partner = CPartnerMgr::Instance()) {
        partner->ClearTeam();
        partner->GetTeam() = extras.team;
    }
    if (extras.hasFamily) {
        plat::CMsg detail(7545);
        detail << listed->familyName;
        Send(detail, 1);
        plat::CMsg data(7549);
        data << listed->familyId;
        Send(data, 1);
    }
    plat::CMsg vip(17008);
    vip << listed->name;
    Send(vip, 1);
}
