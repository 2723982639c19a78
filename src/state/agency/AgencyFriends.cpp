// The agency screen's customers, friend bar, visits and help with a friend's studies. Every reply
// is read whole before anything is stored; a damaged one is dropped with one log entry.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/agency/CustomerDlg.h"
#include "scene/AvatarAssembly.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

void LogDamagedFriendReply(const CMsg& msg) {
    LOG_WARNING("CStateDodozStar::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Reports one entry left out while the rest of the message is still used, unlike
// LogDamagedFriendReply, after which the handler stores nothing.
void LogIgnoredFriendEntry(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateDodozStar::OnMessage", "message " + std::to_string(msg.GetID()) + ": " + why + " ignored");
}

// Control names are a fixed prefix plus a zero-based slot number, so FriendSlot("FriendAvt_", 2)
// gives "FriendAvt_2".
std::string FriendSlot(const char* prefix, int n) { return prefix + std::to_string(n); }

// Whether `count` entries of at least `bytes` each can still be in the message.
bool FriendEntriesFit(const CMsg& msg, uint32_t count, size_t bytes) {
    // Call this before sizing a vector by a count from the message, so a wrong count cannot ask
    // for a huge allocation. The product is taken in 64 bits: 2147483648 entries of 12 bytes would
    // wrap to 0 in 32 bits and seem to fit. It is only a lower bound, so handlers still test IsBad
    // after reading.
    return !msg.IsBad() && static_cast<uint64_t>(count) * bytes <= msg.GetRemaining();
}

template <class T>
T* FriendControl(const std::string& name) {
    // Gives null both when no control has that name and when it is of another type, so callers
    // test the result once.
    return dynamic_cast<T*>(FindControl(name));
}

void SetFriendChecked(int slot, bool checked) {
    if (auto* check = FriendControl<Ctl2D::CCtl3StateButton>(FriendSlot("FriendCheck_", slot))) check->SetChecked(checked);
}

// Item slots of the friends' figures the dress table's part types pick (remainders of 21 or more
// have no slot).
constexpr int32_t kFriendItemSlots = AgencyRecord::ITEM_SLOTS;

}  // namespace

// --- customers ---

int32_t CStateDodozStar::DrawCustomer() const {
    // Among the numbers the map holds, so the draw always ends whatever numbers the list names.
    if (m_customers.empty()) return -1;
    // Picks a position in the map and returns the key found there. With customers 3, 8 and 12, a
    // remainder of 1 gives customer 8; gaps between the numbers do not matter.
    auto it = m_customers.begin();
    std::advance(it, std::rand() % static_cast<int>(m_customers.size()));
    return it->first;
}

// Gives walker i a random customer and marks it active. It returns false and leaves the walker as
// it was when i is out of range or no customer is known; the caller builds the actor only on true.
// Two walkers may draw the same customer.
bool CStateDodozStar::StartWalker(int i) {
    if (i < 0 || i >= WALKERS) return false;
    AgencyWalker& walker = m_walkers[static_cast<size_t>(i)];
    const int32_t number = DrawCustomer();
    if (number < 0) return false;
    walker.customer = number;
    // The number was just drawn from this map, so operator[] finds an existing entry and never
    // inserts an empty one.
    walker.level = m_customers[number].level;
    walker.active = true;
    return true;
}

// Replaces the known customers with the list sent, then redraws the street from it. The old map
// stays in place until the whole message has been read, so a damaged reply changes nothing.
void CStateDodozStar::OnCustomerAck(CMsg& msg) {
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, count);
    // Each entry is three 32-bit values, 12 bytes. A count of 10 therefore needs at least 120
    // bytes left in the message.
    if (!FriendEntriesFit(msg, count, 12)) return LogDamagedFriendReply(msg);
    std::vector<AgencyCustomer> list(count);
    for (AgencyCustomer& c : list) {
        CMsgReadU32(msg, c.number);
        CMsgReadU32(msg, c.value);
        CMsgReadU32(msg, c.level);
    }
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    m_customers.clear();
    // Counts every entry sent, including those skipped below for their level, so it can be larger
    // than m_customers.size(). OnVisitStarsAck uses it as the range for its random numbers.
    m_nCustomerKinds = static_cast<int32_t>(count);
    for (const AgencyCustomer& c : list) {
        // Only levels 1 to 4 are kept. An entry outside that range is logged and skipped without
        // giving up the rest of the list.
        if (c.level < 1 || c.level > 4) {
            LogIgnoredFriendEntry(msg, "customer level " + std::to_string(c.level));
            continue;
        }
        // If a number comes twice, the later entry replaces the earlier one.
        m_customers[c.number] = c;
    }
    RebuildStreetStars();
    // While a dialog is open or a customer has just been opened, the walkers keep their present
    // customers; only the map and the street stars are renewed.
    if (m_pDialog || m_bNewCustomer) return;
    for (int i = 0; i < m_nWalkerCount; ++i)
        if (StartWalker(i)) BuildCustomerActor(i);
}

// Stores the outcome of opening a customer in the walker named by the slot. When a new customer
// was opened, it also asks for a fresh customer list and puts up a notice.
void CStateDodozStar::OnCustomerOpenAck(CMsg& msg) {
    uint32_t result = 0, slot = 0, value = 0, level = 0;
    uint8_t opened = 0;
    CMsgReadU32(msg, result);
    CMsgReadU32(msg, slot);
    CMsgReadU32(msg, value);
    CMsgReadU32(msg, level);
    CMsgReadU8(msg, opened);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    // The slot is unsigned, so this one comparison covers every number that would fall outside
    // m_walkers.
    if (slot >= static_cast<uint32_t>(WALKERS)) return LogIgnoredFriendEntry(msg, "slot " + std::to_string(slot));
    AgencyWalker& walker = m_walkers[slot];
    walker.value = static_cast<int32_t>(value);
    walker.level = static_cast<int32_t>(level);
    walker.opened = opened;
    // Must be set before the list is requested: while it is nonzero, OnCustomerAck updates the map
    // but does not restart the walkers.
    m_bNewCustomer = opened;
    if (opened == 0) return;
    agency::SendPlain(agency::MSG_CUSTOMER_REQ);
    // Closing the notice (answer 0) shows the new customer among the others.
    social::AskBox(social::kBoxNotice, "恭喜你，开启新顾客了！", m_boxOwner, [this](int answer) {
        // m_customers is read when the box is answered, not when it is opened, so a list that
        // arrived in the meantime is the one shown.
        if (answer == 0) OpenDialog(new CCustomerDlg(m_customers));
    });
}

// --- the friend bar ---

void CStateDodozStar::OnFriendListAck(CMsg& msg) {
    struct Entry {
        std::string name;
        uint8_t a = 0, b = 0;
        uint32_t c = 0;
    };
    CAgencyStore* store = CAgencyStore::Instance();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // The friend list is taken only while an agency is on show and both stores exist; otherwise
    // the message is left unread.
    if (!store || !store->GetShown() || !stars) return;
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, count);
    // At the least an entry is one byte of name, two single bytes and a 32-bit value, 7 bytes in
    // all.
    if (!FriendEntriesFit(msg, count, 1 + 2 + 4)) return LogDamagedFriendReply(msg);
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        msg >> e.name;
        CMsgReadU8(msg, e.a);
        CMsgReadU8(msg, e.b);
        CMsgReadU32(msg, e.c);
    }
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    // The old records and friends are cleared together and only after the whole list was read.
    // ShowFriendBar pairs the two by name, so leftovers in one would not match the other.
    store->ClearFriendRecords();
    stars->ClearFriendAgencies();
    // This is the number the server sent. Friends unknown to the player manager are skipped below,
    // so the manager's own list may be shorter, and paging goes by that list.
    m_nFriendCount = static_cast<int32_t>(count);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (players) players->friendCount = m_nFriendCount;
    for (const Entry& e : entries) {
        const CPlayerInfo* player = players ? players->FindPlayer(e.name.c_str()) : nullptr;
        if (!player) {
            LogIgnoredFriendEntry(msg, "unknown friend " + e.name);
            continue;
        }
        stars->AddFriendAgency(player);
    }
    // Nothing is requested for an empty list; the player only gets a notice.
    if (count == 0) return social::ShowBox(social::kBoxNotice, "您目前没有好友");
    RequestFriendPage();
}

// Works out which friends belong to the current page, notes that range in the star manager and
// asks the server for their records. OnFriendPageAck stores the answer, and ShowFriendBar uses the
// noted range to fill the slots.
void CStateDodozStar::RequestFriendPage() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const std::vector<const CPlayerInfo*> friends = stars->GetFriendAgencies();
    if (friends.empty()) return;
    // The page is zero-based: page 2 begins at index 2 * FRIENDS_PER_PAGE. The product is 64 bits
    // wide so a large page number cannot wrap back into the list.
    const uint64_t first = static_cast<uint64_t>(stars->GetFriendPage()) * FRIENDS_PER_PAGE;
    if (first >= friends.size()) return;
    // The last page may be partly filled, so the end, which is exclusive, stops at the list's
    // size.
    const uint64_t end = std::min<uint64_t>(first + FRIENDS_PER_PAGE, friends.size());
    stars->SetFriendPageRange(static_cast<uint32_t>(first), static_cast<uint32_t>(end));
    std::vector<std::string> names;
    for (uint64_t i = first; i < end; ++i) names.emplace_back(friends[i]->name);
    agency::SendFriendPage(names);
}

// Reads one record for each friend of the requested page, adds them all to the store and redraws
// the bar. A fault in any record drops the whole page, since storing waits until the last one is
// read.
void CStateDodozStar::OnFriendPageAck(CMsg& msg) {
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, count);
    // A name, four values, two bytes, five items and the item count at the least.
    if (!FriendEntriesFit(msg, count, 1 + 16 + 2 + 20 + 4)) return LogDamagedFriendReply(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    std::vector<AgencyRecord> records(count);
    for (AgencyRecord& r : records) {
        std::string name;
        // Names longer than NAME_SIZE - 1 are refused, so the copy below fits the array and leaves
        // its last byte for the terminator.
        if (!CMsgReadText(msg, name, AgencyRecord::NAME_SIZE - 1)) return LogDamagedFriendReply(msg);
        std::memcpy(r.name, name.data(), name.size());
        CMsgReadU32(msg, r.level);
        CMsgReadU32(msg, r.customerCount);
        CMsgReadU32(msg, r.friendCoins);
        CMsgReadU32(msg, r.friendEvaluation);
        CMsgReadU8(msg, r.flagA);
        CMsgReadU8(msg, r.flagB);
        // Every slot starts empty, because the message names only five of them directly and the
        // extra items may fill others.
        std::fill(std::begin(r.items), std::end(r.items), AgencyRecord::EMPTY_ITEM);
        // The five items come in this slot order, not ascending: the fourth value goes to slot 5
        // and the last to slot 0.
        for (int slot : {1, 2, 3, 5, 0}) CMsgReadU32(msg, r.items[slot]);
        uint32_t extra = 0;
        CMsgReadU32(msg, extra);
        // The extra count is nested inside a record and needs its own check; otherwise a wrong
        // value would keep the loop below running long past the end of the message.
        if (!FriendEntriesFit(msg, extra, 4)) return LogDamagedFriendReply(msg);
        for (uint32_t k = 0; k < extra; ++k) {
            int32_t item = 0;
            CMsgReadU32(msg, item);
            const int32_t part = players ? players->GetPartType(item) : -1;
            // The remainder by 100 chooses the slot: part type 205 goes to slot 5, while 130
            // leaves 30, which has no slot, and the item is skipped. A negative type is skipped
            // too. An extra item replaces whatever the slot already held.
            if (part >= 0 && part % 100 < kFriendItemSlots) r.items[part % 100] = item;
        }
    }
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    if (CAgencyStore* store = CAgencyStore::Instance())
        for (const AgencyRecord& r : records) store->AddFriendRecord(r);
    ShowFriendBar();
    HideControl("Win_HelpStudy");
}

// Fills the friend bar from data already stored, without asking the server. All slots are blanked
// first, then the noted page range is walked. It runs after a page of records arrives and again at
// the end of a visit's reply.
void CStateDodozStar::ShowFriendBar() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    CAgencyStore* store = CAgencyStore::Instance();
    if (!stars || !store) return;
    SelectPack("Datas\\Avatar.bin");
    for (int j = 0; j < FRIENDS_PER_PAGE; ++j) {
        HideControl(FriendSlot("FriendAvt_", j));
        HideControl(FriendSlot("FriendCheck_", j));
        SetLabelText(FriendSlot("FriendName_", j), "");
        SetFriendChecked(j, false);
        // Clearing the name makes OnFriendButton ignore the slot until a friend is put in it.
        m_shownFriends[static_cast<size_t>(j)].clear();
    }
    m_nFriendPage = stars->GetFriendPage();
    const auto [first, end] = stars->GetFriendPageRange();
    const int32_t count = stars->GetFriendAgencyCount();
    // Rounds up, so one friend beyond a full page adds a page, and no friends give 0 pages.
    m_nPageCount = static_cast<uint32_t>((count + FRIENDS_PER_PAGE - 1) / FRIENDS_PER_PAGE);
    SetLabelText("Page_Label", std::to_string(m_nFriendPage + 1) + " / " + std::to_string(m_nPageCount));
    EnableControl("Pre_btn", m_nFriendPage > 0);
    // Pages count from 0, so with 3 pages the button is on for pages 0 and 1 and off for page 2.
    EnableControl("Next_btn", m_nFriendPage + 1 < m_nPageCount);
    const std::vector<const CPlayerInfo*>& friends = stars->GetFriendAgencies();
    const std::string shown = ShownName();
    for (int j = 0; j < FRIENDS_PER_PAGE; ++j) {
        const uint32_t i = first + static_cast<uint32_t>(j);
        // The range was noted when the page was requested, and the list may have become shorter
        // since, so both limits are tested.
        if (i >= end || i >= friends.size()) break;
        const std::string name = friends[i]->name;
        AgencyRecord record;
        // A friend without a stored record leaves a gap in the bar: the slot stays hidden and
        // nameless, and later friends keep their own positions.
        if (!store->FindFriendRecord(name, record)) continue;
        // A copy, so dressing the figure in the record's items does not alter the player's own
        // data.
        CPlayerInfo look = *friends[i];
        std::copy(std::begin(record.items), std::end(record.items), std::begin(look.wornItems));
        look.bodySize = look.gender == 1 ? 110 : 90;
        if (auto* view = FriendControl<Ctl2D::CCtlAvtShow>(FriendSlot("FriendAvt_", j))) {
            view->SetModel(CreateAvatarFromPlayer(look, false, false, false), look.gender);
            view->SetModelOffset(0, -200, 0);
            view->SetRootScale(9.0f);
        }
        ShowControl(FriendSlot("FriendAvt_", j), true);
        ShowControl(FriendSlot("FriendCheck_", j), true);
        SetLabelText(FriendSlot("FriendName_", j), name);
        // Ticks the friend whose agency is on show, which keeps the mark right after paging or
        // arriving on a visit.
        SetFriendChecked(j, name == shown);
        m_shownFriends[static_cast<size_t>(j)] = name;
    }
    HideControl("Win_DodozStarBtnLst1");
    HideControl("Friend_btn");
    ShowControl("Win_DodozStarBtnLst2", true);
    ShowControl("Back_btn", true);
}

// Handles the paging buttons and the friend check boxes; any other control name is ignored. Paging
// only requests data, so the figures change once the reply comes.
void CStateDodozStar::OnFriendButton(const std::string& name) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const uint32_t page = stars->GetFriendPage();
    if (name == "Pre_btn" || name == "Next_btn") {
        const bool next = name == "Next_btn";
        // Stops at either end of the list. Next is refused when the following page would begin at
        // or past the last friend; previous is refused on page 0, where subtracting 1 would wrap
        // the unsigned number.
        if (next ? (static_cast<uint64_t>(page) + 1) * FRIENDS_PER_PAGE >= static_cast<uint64_t>(stars->GetFriendAgencyCount())
                 : page == 0)
            return;
        // The page must be set first, because RequestFriendPage reads it back from the manager.
        stars->SetFriendPage(next ? page + 1 : page - 1);
        RequestFriendPage();
        for (int j = 0; j < FRIENDS_PER_PAGE; ++j) SetFriendChecked(j, false);
        return;
    }
    const std::string prefix = "FriendCheck_";
    if (name.compare(0, prefix.size(), prefix) != 0) return;
    // The digits after the prefix are the slot, so "FriendCheck_3" gives 3. Text that is not a
    // number gives 0.
    const int slot = std::atoi(name.c_str() + prefix.size());
    if (slot < 0 || slot >= FRIENDS_PER_PAGE) return;
    // The friend shown in the slot: the page asked for may not have come yet.
    const std::string& friendName = m_shownFriends[static_cast<size_t>(slot)];
    if (friendName.empty()) return;
    // The boxes act as one choice: ticking one clears the others.
    for (int j = 0; j < FRIENDS_PER_PAGE; ++j) SetFriendChecked(j, j == slot);
    VisitFriend(friendName);
}

// Makes a friend's stored record the one on show and enters the screen for it. Without a record
// for that name nothing happens.
void CStateDodozStar::VisitFriend(const std::string& name) {
    CAgencyStore* store = CAgencyStore::Instance();
    AgencyRecord record;
    if (!store || !store->FindFriendRecord(name, record)) return;
    auto shown = std::make_unique<AgencyRecord>(record);
    // A friend's coins and evaluation arrive in fields of their own; they are copied to the fields
    // used for the agency on show.
    shown->starCoins = record.friendCoins;
    shown->evaluation = record.friendEvaluation;
    store->SetShown(std::move(shown));
    SetVisiting(true);
    // The shown record and the visiting flag must both be in place before the state is changed.
    LeaveTo(STATE_ID);
}

// Reads the stars of the agency being visited, starts their production timers, offers help if one
// is in state 1, and then sets up the street and the friend bar. Stars are built in a local list
// first, so a damaged message adds none.
void CStateDodozStar::OnVisitStarsAck(CMsg& msg) {
    uint32_t result = 0, count = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, count);
    // Id, name, eleven values and the dress count at the least.
    if (!FriendEntriesFit(msg, count, 4 + 1 + 11 * 4 + 4)) return LogDamagedFriendReply(msg);
    std::vector<std::unique_ptr<CStarInfo>> list;
    for (uint32_t n = 0; n < count; ++n) {
        auto star = std::make_unique<CStarInfo>();
        std::string name;
        CMsgReadU32(msg, star->starId);
        if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return LogDamagedFriendReply(msg);
        std::memcpy(star->name, name.data(), name.size());
        CMsgReadU32(msg, star->level);
        CMsgReadU32(msg, star->gender);
        CMsgReadU32(msg, star->state);
        CMsgReadU32(msg, star->activity[3]);  // field 4, the product kind
        CMsgReadU32(msg, star->activity[4]);  // field 5, the amount
        CMsgReadU32(msg, star->activity[5]);  // field 6, the seconds left
        for (int slot : {1, 2, 3, 5, 0}) CMsgReadU32(msg, star->dress[slot]);
        uint32_t pairs = 0;
        CMsgReadU32(msg, pairs);
        if (!FriendEntriesFit(msg, pairs, 8)) return LogDamagedFriendReply(msg);
        for (uint32_t k = 0; k < pairs; ++k) {
            uint32_t kind = 0, item = 0;
            CMsgReadU32(msg, kind);
            CMsgReadU32(msg, item);
            static constexpr int kDressSlotOfKind[4] = {1, 2, 3, 5};
            // Only remainders 0 to 3 name a dress slot. Kind 103 leaves 3 and so goes to slot 5;
            // kind 104 is skipped. A pair replaces the item read into that slot above.
            if (kind % 100 < 4) star->dress[kDressSlotOfKind[kind % 100]] = item;
        }
        list.push_back(std::move(star));
    }
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    CCountdownMgr* countdowns = CCountdownMgr::Instance();
    const std::string shown = ShownName();
    // Timers of the agency shown before are dropped, so they cannot run on beside the new ones.
    if (countdowns) countdowns->ResetGroup(agency::GROUP_PRODUCTION);
    for (auto& star : list) {
        // The timer must be set before the star is moved into the manager, since the pointer is
        // empty afterwards.
        if (star->state == 2 && star->activity[5] > 0 && countdowns)
            countdowns->SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey(shown, star->starId), star->activity[5]);
        if (stars && !IsOwnAgency()) stars->AddStar(shown, std::move(star));
    }
    if (stars && stars->CountStarsInState(shown, 1) > 0) {
        ShowControl("Win_HelpStudy", true);
        if (CStarInfo* first = stars->GetStarInState(shown, 1, 0)) ShowHelpStar(*first);
    }
    RefreshHarvestButtons();
    m_nWalkerCount = 4;
    RebuildStreetStars();
    for (int i = 0; i < 4; ++i) {
        AgencyWalker& walker = m_walkers[static_cast<size_t>(i)];
        walker.active = false;
        // With no customer kinds the walker stays idle; this also keeps the remainder below from
        // dividing by zero.
        if (m_nCustomerKinds <= 0) continue;
        const int32_t number = std::rand() % m_nCustomerKinds;
        auto it = m_customers.find(number);
        // A number the map does not hold leaves this walker inactive; no second draw is made.
        if (it == m_customers.end()) continue;
        walker.customer = number;
        walker.level = 0;
        walker.active = true;
        BuildCustomerActor(i);
    }
    HideControl("Win_DodozStarBtnLst1");
    ShowFriendBar();
}

// --- help with a friend's studies ---

void CStateDodozStar::ShowHelpStar(const CStarInfo& star) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (auto* view = FriendControl<Ctl2D::CCtlAvtShow>("Friend_Head"); view && stars) {
        stars->ShowStarAvatar(*view, star);
        view->SetModelOffset(0, -200, 0);
        view->SetRootScale(9.0f);
    }
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read within bounds.
    SetLabelText("Star_Name", std::string(star.name, strnlen(star.name, sizeof(star.name))));
}

// Moves the help window to another star in state 1, trying the previous one first and then the
// next. If neither exists the picture is cleared.
void CStateDodozStar::HelpNextStar() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    const std::string shown = ShownName();
    CStarInfo* next = stars->PrevStarInState(shown);
    if (!next) next = stars->NextStarInState(shown);
    if (next) return ShowHelpStar(*next);
    if (auto* view = FriendControl<Ctl2D::CCtlAvtShow>("Friend_Head")) view->ClearModels();
    // OnHelpStudyAck calls this before removing the helped star, so that star is still counted: 1
    // means nobody else is left and the window is hidden.
    ShowControl("Win_HelpStudy", stars->CountStarsInState(shown, 1) > 1);
}

void CStateDodozStar::OnHelpStudyAck(CMsg& msg) {
    // The buttons come back on before anything is read, so a refused or damaged reply cannot leave
    // them disabled.
    for (const char* name : {"Left_btn", "Right_btn", "HelpStudy_btn"}) EnableControl(name, true);
    uint32_t result = 0;
    uint8_t finished = 0;
    std::string name;
    CMsgReadU32(msg, result);
    // The layout depends on the result: 0 carries the finished byte and a name, 1 only a name, and
    // other results nothing more.
    if (result == 0) CMsgReadU8(msg, finished);
    if ((result == 0 || result == 1) && !CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1))
        return LogDamagedFriendReply(msg);
    if (msg.IsBad()) return LogDamagedFriendReply(msg);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string shown = ShownName();
    switch (result) {
    case 0:
        PlayEffectSet(EFFECT_HELP_FRIEND);
        if (!finished) {
            social::ShowBox(social::kBoxNotice, social::Format("多谢帮助！(%s缩短了10分钟学习时间)", name.c_str()));
            // The study was shortened but goes on, so the star stays in the list and in the
            // window.
            return;
        }
        social::ShowBox(social::kBoxNotice, social::Format("由于你的帮助，%s顺利完成了学习！", name.c_str()));
        break;
    // Unlike results 3 and 6, this leaves the switch with break: the star has finished studying
    // and must be removed just as after a successful help.
    case 1: social::ShowBox(social::kBoxNotice, "该明星已经学习完毕"); break;
    case 3: social::ShowBox(social::kBoxNotice, "今天该好友处获得的满意值已满，不能再帮助该好友"); return;
    case 6: social::ShowBox(social::kBoxNotice, "满意度已到上限！不能帮助好友！"); return;
    default: return;
    }
    // The cursor moves off the helped star before it goes, so it never names a removed star.
    HelpNextStar();
    if (stars) stars->RemoveStar(shown, name);
}
