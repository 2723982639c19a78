// The agency screen's own server replies. Each is read whole before anything is stored; a
// damaged one is dropped with one log entry. Replies of the street, the friend bar and the agency
// dialogs join ReplyTable as those parts of the screen are built.
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/CountdownMgr.h"
#include "dialog/DialogControls.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "system/RuntimeLog.h"

namespace {

void LogDamagedReply(const CMsg& msg) {
    LOG_WARNING("CStateDodozStar::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// One shelf as the server sends it: four 32-bit values, which is where the 16 bytes of
// kShelfEntryBytes come from. A starId of 0 means an empty shelf.
struct ShelfEntry {
    uint32_t shelf = 0, starId = 0, kind = 0, count = 0;
};
constexpr size_t kShelfEntryBytes = 16;

// A count and its entries; false (message bad) when the message cannot hold them.
bool ReadShelfList(CMsg& msg, uint32_t& shelfCount, std::vector<ShelfEntry>& entries) {
    CMsgReadU32(msg, shelfCount);
    // Tested before the resize, with a 64-bit product, so a wrong count can neither wrap nor cause
    // a huge allocation. A count of 5 needs 80 bytes.
    if (msg.IsBad() || static_cast<uint64_t>(shelfCount) * kShelfEntryBytes > msg.GetRemaining()) return false;
    entries.resize(shelfCount);
    for (ShelfEntry& e : entries) {
        CMsgReadU32(msg, e.shelf);
        CMsgReadU32(msg, e.starId);
        CMsgReadU32(msg, e.kind);
        CMsgReadU32(msg, e.count);
    }
    return !msg.IsBad();
}

CCountdownMgr* Countdowns() { return CCountdownMgr::Instance(); }

}  // namespace

// Pairs each message number with the member function that reads it. The table is built once, on
// the first call, and the same one is returned afterwards. A new reply needs a row here as well as
// its handler.
const std::vector<CStateDodozStar::ReplyRow>& CStateDodozStar::ReplyTable() {
    static const std::vector<ReplyRow> rows = {
        {63002, &CStateDodozStar::OnInfoAck},       {63030, &CStateDodozStar::OnDevelopListAck},
        {63036, &CStateDodozStar::OnShelvesAck},    {63038, &CStateDodozStar::OnRecordListAck},
        {63048, &CStateDodozStar::OnCollectAck},    {63059, &CStateDodozStar::OnSettleAck},
        {63061, &CStateDodozStar::OnFacilityAck},
        {63022, &CStateDodozStar::OnSchoolAck},     {63028, &CStateDodozStar::OnStudyNtf},
        {63034, &CStateDodozStar::OnResearchDoneAck}, {63044, &CStateDodozStar::OnStudyEndAck},
        {63046, &CStateDodozStar::OnProduceEndAck}, {63050, &CStateDodozStar::OnCollect2Ack},
        {63053, &CStateDodozStar::OnProduceNtf},    {63055, &CStateDodozStar::OnCustomerAck},
        {63057, &CStateDodozStar::OnCustomerOpenAck}, {63063, &CStateDodozStar::OnUpgrade2Ack},
        {63065, &CStateDodozStar::OnResearchEndAck}, {63071, &CStateDodozStar::OnFacilityEndAck},
        {63077, &CStateDodozStar::OnStreetAck},     {63089, &CStateDodozStar::OnSpeedUpAck},
        {63090, &CStateDodozStar::OnValueNtf},      {63093, &CStateDodozStar::OnSatisfy2Ack},
        // The friend bar, the visits and the help with studies.
        {2032, &CStateDodozStar::OnFriendListAck},  {63067, &CStateDodozStar::OnFriendPageAck},
        {63073, &CStateDodozStar::OnVisitStarsAck}, {63026, &CStateDodozStar::OnHelpStudyAck},
        // The star wardrobe's answers belong to the star manager.
        {CDodozStarMgr::MSG_WEAR_ACK, &CStateDodozStar::OnStarWardrobeAck},
        {CDodozStarMgr::MSG_TAKE_OFF_ACK, &CStateDodozStar::OnStarWardrobeAck},
        {CDodozStarMgr::MSG_ITEM_ACK, &CStateDodozStar::OnStarWardrobeAck},
    };
    return rows;
}

void CStateDodozStar::OnStarWardrobeAck(CMsg& msg) {
    // The message is passed on unread, so the star manager starts from its first field.
    if (CDodozStarMgr* stars = CDodozStarMgr::Instance()) stars->OnMessage(msg);
}

// Begins the loading of the player's own agency. The requests form a chain: this reply leads to
// the facilities, those to the development list, and that one to the school, records and shelves.
// A failed or damaged info reply therefore stops the chain at its start.
void CStateDodozStar::OnInfoAck(CMsg& msg) {
    uint32_t result = 0;
    auto record = std::make_unique<AgencyRecord>();
    CMsgReadU32(msg, result);
    // The values are read only for result 0; other results are dropped below without being taken
    // for a short message.
    if (result == 0) {
        CMsgReadU32(msg, record->starCoins);
        CMsgReadU32(msg, record->level);
        CMsgReadU32(msg, record->experience);
        CMsgReadU32(msg, record->satisfaction);
        CMsgReadU32(msg, record->evaluation);
    }
    if (msg.IsBad()) return LogDamagedReply(msg);
    if (result != 0) return;
    CAgencyStore* store = CAgencyStore::Instance();
    if (!store) return;
    const std::string own = CDodozStarMgr::OwnName();
    // The name is cut to NAME_SIZE - 1 characters, leaving the last byte of the array untouched.
    std::strncpy(record->name, own.c_str(), AgencyRecord::NAME_SIZE - 1);
    // The store takes the record over, so the local pointer is empty from here on. It is handed
    // over before the stage and header are drawn.
    store->SetShown(std::move(record));
    BuildStage();
    ShowHeaderValues();
    agency::SendPlain(agency::MSG_FACILITY_REQ);
    agency::SendPlain(agency::MSG_CUSTOMER_REQ);
    RefreshHeader();
}

// Takes level and remaining seconds for scouting, academy and research, in that order. A refused
// reply changes no level, but the development list is requested all the same; only a damaged
// message stops the loading here.
void CStateDodozStar::OnFacilityAck(CMsg& msg) {
    uint32_t result = 0;
    uint32_t levels[3] = {}, seconds[3] = {};
    CMsgReadU32(msg, result);
    if (result == 0)
        for (int i = 0; i < 3; ++i) {
            CMsgReadU32(msg, levels[i]);
            CMsgReadU32(msg, seconds[i]);
        }
    if (msg.IsBad()) return LogDamagedReply(msg);
    CAgencyStore* store = CAgencyStore::Instance();
    AgencyRecord* shown = store ? store->GetShown() : nullptr;
    if (result == 0 && shown) {
        shown->scoutLevel = static_cast<int32_t>(levels[0]);
        shown->academyLevel = static_cast<int32_t>(levels[1]);
        shown->researchLevel = static_cast<int32_t>(levels[2]);
        for (int i = 0; i < 3; ++i)
            if (seconds[i] != 0 && Countdowns()) Countdowns()->ResetAndSet(agency::GROUP_SCOUT + i, seconds[i]);
    }
    // Must be loaded before the development list is handled, because OnDevelopListAck takes the
    // number of levels to read from this table.
    m_techTable = agency_tables::LoadTechnologyEffect();
    agency::SendPlain(agency::MSG_DEVELOP_LIST_REQ);
}

void CStateDodozStar::OnDevelopListAck(CMsg& msg) {
    uint32_t result = 0, researchLevel = 0, researching = 0, seconds = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, researchLevel);
    // The message gives no count for the levels: it is expected to hold one for each row of the
    // table. With a table of another length, the two values after the levels would be read from
    // the wrong place.
    std::vector<uint32_t> levels(m_techTable.size());
    for (uint32_t& level : levels) CMsgReadU32(msg, level);
    CMsgReadU32(msg, researching);
    CMsgReadU32(msg, seconds);
    if (msg.IsBad()) return LogDamagedReply(msg);
    CAgencyStore* store = CAgencyStore::Instance();
    if (!store) return;
    store->FillTechEntries(m_techTable, levels);
    if (AgencyRecord* shown = store->GetShown()) {
        shown->researchLevel = static_cast<int32_t>(researchLevel);
        shown->researching = static_cast<int32_t>(researching);
    }
    if (seconds != 0 && Countdowns()) Countdowns()->ResetAndSet(agency::GROUP_RESEARCH, seconds);
    // These buttons are enabled only once the development data has been stored.
    EnableControl("Develop_btn", true);
    EnableControl("Detective_btn", true);
    agency::SendPlain(agency::MSG_SCHOOL_REQ);
    agency::SendPlain(agency::MSG_RECORD_LIST_REQ);
    agency::SendPlain(agency::MSG_SHELVES_REQ);
}

// Applies a shelf list to the own agency's stars and to the shelf controls. With countOccupied the
// filled shelves are counted afresh; without it the earlier count stays, as OnSettleAck wants.
void CStateDodozStar::ReadShelfEntries(CMsg& msg, bool countOccupied) {
    uint32_t shelfCount = 0;
    std::vector<ShelfEntry> entries;
    if (!ReadShelfList(msg, shelfCount, entries)) return LogDamagedReply(msg);
    // The count shown is capped at SHELVES, though entries beyond that are still read and can
    // update their star.
    m_nShelfCount = static_cast<int32_t>(std::min<uint32_t>(shelfCount, SHELVES));
    if (countOccupied) m_nOccupiedShelves = 0;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string own = CDodozStarMgr::OwnName();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ShelfEntry& e = entries[i];
        // Star id 0 is never looked up. A nonzero id that is not found gives null, and then
        // neither branch below touches the shelf.
        CStarInfo* star = stars && e.starId != 0 ? stars->GetStarById(own, e.starId) : nullptr;
        if (star) {
            star->activity[6] = e.kind;  // field 7
            // The kind selects the counter: kind 2 with a count of 30 puts 30 in activity[9],
            // which is field 10. Other kinds leave the three counters alone.
            if (e.kind >= 1 && e.kind <= 3) star->activity[7 + e.kind] = e.count;  // fields 9 to 11
            // A shelf number out of range skips the drawing only; the star's values are already
            // stored and it still counts as occupied.
            if (e.shelf < static_cast<uint32_t>(SHELVES)) {
                DrawShelf(static_cast<int>(e.shelf), *star);
                HideControl("Empty_Label_" + std::to_string(e.shelf));
            }
            if (countOccupied) ++m_nOccupiedShelves;
        } else if (e.starId == 0 && i < static_cast<size_t>(SHELVES)) {
            for (const char* prefix : {"Lock_Label_", "StarName_", "product_", "Progress_", "bg_progress_"})
                HideControl(prefix + std::to_string(i));
            ShowControl("Empty_Label_" + std::to_string(i), true);
        }
    }
}

void CStateDodozStar::OnShelvesAck(CMsg& msg) {
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedReply(msg);
    if (result != 0) return;
    ReadShelfEntries(msg, true);
}

// Restores what each star is producing and how long it has left. Every entry is read first, then
// timers and stars are updated together.
void CStateDodozStar::OnRecordListAck(CMsg& msg) {
    struct Entry {
        uint32_t starId = 0, kind = 0, amount = 0, third = 0, seconds = 0;
    };
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, count);
    // The smallest entry is 21 bytes: the star id, one byte of text and four 32-bit values.
    constexpr size_t kEntryBytes = 4 + 1 + 4 * 4;
    if (msg.IsBad() || static_cast<uint64_t>(count) * kEntryBytes > msg.GetRemaining()) return LogDamagedReply(msg);
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        std::string unused;
        CMsgReadU32(msg, e.starId);
        // The text is not kept, but it must be read to reach the values behind it.
        msg >> unused;
        CMsgReadU32(msg, e.kind);
        CMsgReadU32(msg, e.amount);
        CMsgReadU32(msg, e.third);
        CMsgReadU32(msg, e.seconds);
    }
    if (msg.IsBad()) return LogDamagedReply(msg);
    CCountdownMgr* countdowns = Countdowns();
    // The whole group is reset first, so a star no longer listed, or listed with 0 seconds, keeps
    // no old timer.
    if (countdowns) countdowns->ResetGroup(agency::GROUP_PRODUCTION);
    const std::string own = CDodozStarMgr::OwnName();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    for (const Entry& e : entries) {
        // The key joins the agency's name and the star id, so equal star ids in different agencies
        // can be told apart.
        if (e.seconds != 0 && countdowns)
            countdowns->SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey(own, e.starId), e.seconds);
        if (CStarInfo* star = stars ? stars->FindStarById(e.starId) : nullptr) {
            star->activity[3] = e.kind;     // field 4
            star->activity[4] = e.amount;   // field 5
            star->activity[2] = e.third;    // field 3
            star->activity[5] = e.seconds;  // field 6
        }
    }
    EnableControl("REC_btn", true);
    RefreshHarvestButtons();
}

// Answers an attempt to collect a star's product, from the own agency or a friend's. Result 0
// shows the amount, 1 to 5 give a notice, and 6 asks whether to collect although the shelves are
// full.
void CStateDodozStar::OnCollectAck(CMsg& msg) {
    uint32_t result = 0, starId = 0, amount = 0;
    std::string agencyName;
    CMsgReadU32(msg, result);
    // Only these results carry a name and a star id, and only 0 an amount. Reading them for 3, 4
    // or 5 would make a sound message look damaged.
    if (result == 0 || result == 1 || result == 2 || result == 6) {
        if (!CMsgReadText(msg, agencyName, AgencyRecord::NAME_SIZE - 1)) return LogDamagedReply(msg);
        CMsgReadU32(msg, starId);
        if (result == 0) CMsgReadU32(msg, amount);
    }
    if (msg.IsBad()) return LogDamagedReply(msg);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    switch (result) {
    case 0: {
        if (CStarInfo* star = stars ? stars->FindStarById(starId) : nullptr) {
            static constexpr const char* kTips[3] = {"收取了唱片 %d", "收取了电影 %d", "收取了杂志 %d"};
            // Taken before the values are zeroed below. Kinds 1 to 3 choose a text, so kind 2 uses
            // kTips[1]; another kind shows none.
            const uint32_t kind = star->activity[3];
            if (kind >= 1 && kind <= 3) SetLabelText("ProduceTip", social::Format(kTips[kind - 1], static_cast<int>(amount)));
            // Only a harvest in the own agency ends the star's production: its button goes, the
            // product is zeroed, the state returns to 0 and the shelves are requested again. At a
            // friend's the star is left unchanged.
            if (agencyName == CDodozStarMgr::OwnName()) {
                HideHarvestButton(stars->GetStarIndexById(starId));
                star->activity[3] = star->activity[4] = star->activity[5] = 0;
                stars->SetStarStateById(starId, 0);
                agency::SendPlain(agency::MSG_SHELVES_REQ);
            }
        }
        PlayEffectSet(EFFECT_HARVEST);
        break;
    }
    case 1:
    case 2:
        if (stars) HideHarvestButton(stars->GetStarIndexById(starId));
        social::ShowBox(social::kBoxNotice, result == 1 ? "未找到该玩家" : "产品可能已收获");
        break;
    case 3: social::ShowBox(social::kBoxNotice, "已经偷过了该好友明星制作的产品，不能再偷"); break;
    case 4: social::ShowBox(social::kBoxNotice, "该产品所剩无几，请手下留情..."); break;
    case 5: social::ShowBox(social::kBoxNotice, "您没有货架可以摆放该产品，不能偷取"); break;
    case 6:
        // The id is kept in the state because the answer comes later; the callback sends it only
        // when the player agrees.
        m_nPendingHarvestStar = starId;
        social::AskBox(social::kBoxYesNo,
                       "货架或栏位已满，明星无处销售新生产的商品，若要收获将被全部抛弃，是否仍要收获？", m_boxOwner,
                       [this](int answer) {
                           if (answer == social::kAnswerYes) agency::SendCollect2(m_nPendingHarvestStar);
                       });
        break;
    default: break;
    }
}

// Applies a periodic settlement: coins, experience, shelves and customer base, and a level-up if
// there was one. The shelf list is read twice, once to check it and once to apply it.
void CStateDodozStar::OnSettleAck(CMsg& msg) {
    // The next settlement is due in 300 seconds whatever this one says.
    if (CCountdownMgr* countdowns = Countdowns())
        countdowns->ResetAndSet(agency::GROUP_SETTLEMENT, agency::SETTLEMENT_SECONDS);
    uint32_t result = 0, customerBase = 0, coins = 0, experience = 0;
    uint8_t levelUp = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedReply(msg);
    if (result != 0) return;
    CMsgReadU8(msg, levelUp);
    CMsgReadU32(msg, customerBase);
    CMsgReadU32(msg, coins);
    CMsgReadU32(msg, experience);
    if (msg.IsBad()) return LogDamagedReply(msg);
    // The shelves are checked whole before the record takes any value.
    const size_t shelvesAt = msg.GetReadPos();
    uint32_t shelfCount = 0;
    std::vector<ShelfEntry> check;
    if (!ReadShelfList(msg, shelfCount, check)) return LogDamagedReply(msg);
    CAgencyStore* store = CAgencyStore::Instance();
    AgencyRecord* shown = store ? store->GetShown() : nullptr;
    // With no agency on show, nothing but the countdown has changed.
    if (!shown) return;
    shown->starCoins = coins;
    shown->experience = static_cast<int32_t>(experience);
    msg.Clear();
    // Skips the bytes in front of the shelf list, so ReadShelfEntries begins at its count again.
    msg.ReadData(nullptr, shelvesAt);
    // False keeps m_nOccupiedShelves as it was; only OnShelvesAck counts it afresh.
    ReadShelfEntries(msg, false);
    shown->customerBase = static_cast<int32_t>(customerBase);
    UpdateWalkerCount();
    if (levelUp != 0) {
        // The message says only that a level was gained, so the new level is the stored one plus
        // 1: 4 becomes 5.
        shown->level += 1;
        SetLabelText("CompanyLevel", std::to_string(shown->level));
        ShowControl("UpgradeEffect", true);
        // The window's own picture animation, from its first frame.
        if (auto* effect = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("UpgradeEffect"))) effect->RestartAnimation();
    }
}
