// Message 2001: the own player's full record, read field by field into a working copy that
// replaces the listed record only once the whole message has been read, so a short or damaged
// message changes nothing.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/PlayerMgr.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "data/WornItems.h"
#include "platform/net/Msg.h"
#include "store/FamilyShopData.h"
#include "system/RecommendClient.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kEmptyWorn = CPlayerInfo::EMPTY_ID;

// Reads the team block into a team that the caller hands over cleared. A team id of 0 is the whole
// block, so nothing more may be read after it.
bool ReadPartnerTeam(plat::CMsg& msg, const char* ownName, PartnerTeam& team) {
    msg >> team.teamId;
    if (msg.IsBad() || team.teamId == 0) return !msg.IsBad();
    uint8_t captain = 0;
    int32_t partnerId = 0;
    std::string teamName;
    msg >> teamName >> team.teamPoints >> captain >> team.exchangeA >> team.exchangeB >> partnerId;
    CopyTextCut(team.teamName, sizeof team.teamName, teamName);
    char partner[17] = {};
    // The name is in the message only when the id is not -1; reading it regardless would shift
    // every later field.
    if (partnerId != -1) {
        std::string text;
        msg >> text;
        CopyTextCut(partner, sizeof partner, text);
    }
    // The message names only the partner, so the own name fills the other role. With the flag set
    // the own player becomes captain and the partner, if there is one, the member; with 0 the
    // roles are swapped.
    if (captain != 0) {
        CopyTextCut(team.captainName, sizeof team.captainName, ownName);
        if (partner[0] != '\0') CopyTextCut(team.memberName, sizeof team.memberName, partner);
    } else {
        CopyTextCut(team.memberName, sizeof team.memberName, ownName);
        CopyTextCut(team.captainName, sizeof team.captainName, partner);
    }
    return !msg.IsBad();
}

// Results of the read that do not belong in the player record. They are held here so that
// OnUserInfo can act on them after the whole message has proved readable.
struct UserInfoExtras {
    PartnerTeam team;  // laid over a cleared team
    bool hasFamily = false;
    int newPets = 0;
};

// Fields 4 to 76 into `p`. False (the message bad) when it ends early or a count is impossible.
bool ReadUserInfo(plat::CMsg& msg, CPlayerInfo& p, UserInfoExtras& x, const PartTypeLookup& partType) {
    std::string text;
    msg >> p.gender >> p.coupleLevel >> text;
    CopyTextCut(p.partnerName, sizeof p.partnerName, text);
    msg >> p.profileByteB >> text;
    CopyTextCut(p.closeName, sizeof p.closeName, text);
    msg >> p.intimacy >> p.statusFlag >> p.experience >> p.winCount >> p.lossCount >> p.winCount2 >> p.lossCount2 >>
        p.charm >> p.profileByteH >> p.scoreValues[2] >> p.scoreValues[3] >> p.scoreValues[5] >> p.scoreValues[6] >>
        p.gCoins >> p.mCoins >> p.clothesCapacity >> p.itemCapacity >> p.creditPoints >> p.bodySize >> p.skinTone >>
        p.refreshIntA;
    // The level is worked out from the experience, so this must follow the read above.
    p.UpdateLevel();
    p.coupleLevelShown = p.coupleLevel;
    // Parts 0 and 4 are not in the message; if they are still empty, FillDefaultParts supplies
    // them further down.
    msg >> p.profileByteE >> p.baseParts[1] >> p.baseParts[2] >> p.baseParts[3] >> p.baseParts[5];
    if (msg.IsBad()) return false;
    // The working copy may stem from a listed record, so its old worn items must go before the ids
    // of this message are applied.
    std::fill(std::begin(p.wornItems), std::end(p.wornItems), kEmptyWorn);

    int32_t wornCount = 0;
    if (!ReadEntryCount(msg, 4, wornCount)) return false;
    std::fill(std::begin(p.itemFlags), std::end(p.itemFlags), uint8_t{0});
    for (int32_t i = 0; i < wornCount; ++i) {
        int32_t id = 0;
        msg >> id;
        ApplyWornItem(p, id, partType, WornRule::Full);
    }

    msg >> text;
    CopyTextCut(p.familyName, sizeof p.familyName, text);
    // The name decides the layout: when it is empty, the seven family fields are absent from the
    // message and must not be read.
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
        if (!ReadPetRecord(msg, pet)) return false;
        // The record holds sixteen pets; further blocks are read past.
        if (i >= CPlayerInfo::PET_SLOTS) continue;
        // The record owns its pets, so the one copied from the listed record is freed before the
        // slot is refilled. Slots past the number sent keep the pets they had.
        delete p.pets[i];
        p.pets[i] = new CPetInfo(pet);
        if (pet.petState == 1) p.currentPet = p.pets[i];
        p.maxPetLevel = std::max(p.maxPetLevel, pet.petLevel);
    }
    if (petCount > CPlayerInfo::PET_SLOTS) LOG_WARNING("CPlayerMgr::OnMessage", "more than 16 pets: the rest dropped");
    // With 20 pets sent, both newPets and petCount become 16, so later loops stay inside the
    // slots.
    x.newPets = std::min<int>(petCount, CPlayerInfo::PET_SLOTS);
    p.petCount = static_cast<uint8_t>(x.newPets);

    int32_t childId = -1;
    msg >> childId;
    if (msg.IsBad()) return false;
    // -1 sends no pet-child block; the record held before stays.
    p.petChildId = childId;
    if (childId != -1) {
        RoomPetChildForm form;
        if (!ReadRoomPetChildForm(msg, form)) return false;
        // The record takes ownership of the new child. The old one is freed only after the form
        // was read in full and the replacement exists.
        CPetChildInfo* child = NewPetChildRecord(childId, form);
        delete p.petChild;
        p.petChild = child;
    }

    msg >> p.guardianKind >> p.onlineHidden >> p.onlineMinutes >> p.tailByteB >> p.famePoints >> p.miscValues[7] >>
        p.miscValues[4] >> p.miscValues[5];
    if (!ReadPartnerTeam(msg, p.name, x.team)) return false;
    msg >> p.promoterFlag >> p.listByteB >> p.listByteA >> p.tailBytes[0] >> p.tailBytes[1] >> p.angelPoints >>
        p.stepIndex;
    // The step index is the angel rank the badge challenges and the rank views read.
    p.angelLevel = p.stepIndex;
    // Must come after the gender, the base parts and the worn items were read: it fills only slots
    // that are still empty and picks the part by gender.
    p.FillDefaultParts();
    msg >> p.tailIntB;
    std::vector<RoomKindEntry> kinds;
    if (!ReadKindEntries(msg, kinds)) return false;
    TakeKindEntries(p, kinds, false);
    msg >> p.goldLeaves >> p.valueEnd2;
    return !msg.IsBad();
}

}  // namespace

// The texts are copied even when the message went bad, so a caller must discard the pet on false.
// ReadUserInfo does so by reading into a local pet first.
bool ReadPetRecord(plat::CMsg& msg, CPetInfo& pet) {
    // The message sends these 13 values in another order than the record holds them: the third
    // goes to petStatsA[9], the fourth to petStatsA[2]. Each index from 0 to 12 occurs once, so no
    // entry is left out.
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

void CPlayerMgr::ApplyWornItem(CPlayerInfo& player, int32_t itemId) const {
    ::ApplyWornItem(player, itemId, m_partType, WornRule::Full);
}

std::optional<int> CPlayerMgr::WornSlotOf(int32_t itemId) const {
    if (!m_partType) return std::nullopt;
    return WornSlotOfPartType(m_partType(itemId));
}

// The account id, the player list, the partner team and the follow-up requests are touched only
// after ReadUserInfo has succeeded. A nonzero or missing result ends quietly; damage after it is
// logged.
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
    // For a listed player the work starts from the present record, so fields that the message does
    // not carry keep their values.
    CPlayerInfo work = listed ? *listed : fresh;
    work.fromList = 0;
    UserInfoExtras extras;
    if (!ReadUserInfo(msg, work, extras, m_partType)) return LogDamaged(msg);

    accountId = account;
    if (!listed) {
        // The record added here holds little more than the name; the assignment below brings the
        // full data. The second lookup fetches the list's own entry, and without one the remaining
        // steps are skipped.
        AddPlayer(fresh, true, true);
        RequestPlayerInfo(fresh.name);
        Send(plat::CMsg(63003), 0);
        listed = FindPlayer(fresh.name);
        if (!listed) return;
    }
    *listed = work;
    // The pet that is out is one of the pets this message sent, or none.
    listed->currentPet = nullptr;
    // The assignment searches all slots, including those with older pets. If 3 pets were sent to a
    // record that held 5, slots 3 and 4 still hold old ones, so only slots 0 to 2 are considered
    // here.
    for (int i = 0; i < extras.newPets; ++i)
        if (listed->pets[i] && listed->pets[i]->petState == 1) listed->currentPet = listed->pets[i];

    CRecommendClient* recommend = CRecommendClient::Instance();
    if (recommend && !recommend->IsLoggedIn()) {
        // Written after the assignment above, which would otherwise overwrite it.
        CopyTextCut(listed->idText, sizeof listed->idText, std::to_string(accountId));
        recommend->StartLogIn();
    }
    if (CPartnerMgr* partner = CPartnerMgr::Instance()) {
        partner->ClearTeam();
        // When the message carried team id 0 this is an empty team, so a team the player no longer
        // has disappears as well.
        partner->GetTeam() = extras.team;
    }
    if (extras.hasFamily) {
        plat::CMsg detail(7545);
        detail << listed->familyName;
        Send(detail, 1);
        // The answer (7550) is appended to the member list: it starts empty.
        if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_ownFamily.m_vecMembers.clear();
        plat::CMsg data(7549);
        data << listed->familyId;
        Send(data, 1);
    }
    plat::CMsg vip(17008);
    vip << listed->name;
    Send(vip, 1);
}
