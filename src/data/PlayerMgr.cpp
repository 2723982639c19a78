/*
 * Keeps the list of known players and applies the server's user, friend and blacklist messages to
 * it. Handlers build a record from a message, look the name up without regard to ASCII case, and
 * either update the listed record or pass the new one to AddPlayer, which chooses its place.
 * Records live in a std::list because the own-player pointer and the room and love-house seats
 * point straight at them, so reordering is done by splicing nodes. Before a record is destroyed,
 * those pointers must be cleared.
 */
#include "data/PlayerMgr.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/LoveHouseTasks.h"
#include "data/RoomInfo.h"
#include "data/RoomWire.h"
#include "data/UserListMsg.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"
#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

namespace {

// Set by the constructor and cleared by the destructor, so Instance gives null while no manager
// exists.
std::atomic<CPlayerMgr*> g_pPlayerMgr{nullptr};

constexpr uint16_t MSG_LOOKUP_REQ = 14000;

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name field of a list message, cut to the record's name buffer.
void SetName(CPlayerInfo& record, const std::string& name) { CopyTextCut(record.name, sizeof record.name, name); }

// The record a list entry builds: cleared, marked as coming from a list.
CPlayerInfo ListRecord(const std::string& name) {
    CPlayerInfo record;
    record.fromList = 1;
    SetName(record, name);
    return record;
}

// The fields a listed record takes from a record added again without replacing it.
void Refresh(CPlayerInfo& listed, const CPlayerInfo& r) {
    listed.inChannel = r.inChannel;
    listed.gender = r.gender;
    listed.level = r.level;
    // A room number of 255 in the new record leaves the listed number as it was.
    if (r.roomNumber != 255) listed.roomNumber = r.roomNumber;
    listed.useSlots[1].itemId = r.useSlots[1].itemId;
    listed.refreshIntA = r.refreshIntA;
    listed.familyValueA = r.familyValueA;
    std::memcpy(listed.familyName, r.familyName, sizeof listed.familyName);
}

// The room and the love house point at the records they seat; a record about to be destroyed
// leaves its seat empty rather than dangling.
void ForgetSeat(const CPlayerInfo& record) {
    // Either object may not exist at the time, so each is tested before its seats are walked.
    if (CRoomInfo* room = CRoomInfo::Instance())
        for (CPlayerInfo*& seated : room->seatPlayers)
            if (seated == &record) seated = nullptr;
    if (CRoomMemberData* house = CRoomMemberData::Instance())
        for (CPlayerInfo*& seated : house->seats)
            if (seated == &record) seated = nullptr;
}

}  // namespace

void CPlayerMgr::LogDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CPlayerMgr::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// A null name matches nothing, not even another null. "abc" equals "ABC", while a prefix such as
// "ab" fails at the terminator.
bool SamePlayerName(const char* a, const char* b) {
    if (!a || !b) return false;
    for (size_t i = 0;; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        // A lead byte right before the terminator is compared as a single byte, so the loop can't
        // step over the end. Reading b[i + 1] is within b, because ca equal to cb means b has not
        // ended at i.
        if (plat::IsGbkLeadByte(ca) && a[i + 1] != '\0') {
            // A double-byte character compares exactly, both bytes.
            if (ca != cb || a[i + 1] != b[i + 1]) return false;
            // Together with the loop's own step this passes both bytes. The second byte of a GBK
            // character can have the value of an ASCII letter, and folding it would make different
            // characters equal.
            ++i;
            continue;
        }
        if (FoldAscii(static_cast<char>(ca)) != FoldAscii(static_cast<char>(cb))) return false;
        if (ca == 0) return true;
    }
}

CPlayerMgr::CPlayerMgr() : m_guideRows(&FindLoveHouseTask) { g_pPlayerMgr.store(this); }

CPlayerMgr::~CPlayerMgr() {
    CPlayerMgr* self = this;
    // Clears the pointer only if it still names this object, so a manager constructed later stays
    // registered. The exchange needs a variable it can write to, hence the local copy of this.
    g_pPlayerMgr.compare_exchange_strong(self, nullptr);
}

CPlayerMgr* CPlayerMgr::Instance() { return g_pPlayerMgr.load(); }

// Walks from the front and returns the first match, or end() for an unknown or null name.
CPlayerMgr::Iterator CPlayerMgr::FindEntry(const char* name) {
    for (auto it = players.begin(); it != players.end(); ++it)
        if (SamePlayerName(it->name, name)) return it;
    return players.end();
}

CPlayerInfo* CPlayerMgr::FindPlayer(const char* name) {
    auto it = FindEntry(name);
    return it == players.end() ? nullptr : &*it;
}

CPlayerInfo* CPlayerMgr::First(Iterator& it) {
    it = players.begin();
    return it == players.end() ? nullptr : &*it;
}

// At end() the iterator is left alone, since advancing it further would be undefined.
CPlayerInfo* CPlayerMgr::Next(Iterator& it) {
    if (it == players.end()) return nullptr;
    ++it;
    return it == players.end() ? nullptr : &*it;
}

// The place right behind the first record. With one record this is end(), so an insertion there
// appends.
CPlayerMgr::Iterator CPlayerMgr::Position2() { return players.empty() ? players.end() : std::next(players.begin()); }

void CPlayerMgr::RemoveEntry(Iterator it) {
    // Both kinds of pointer are dropped while the record still exists; after the erase they would
    // dangle. The iterator must not be end().
    if (&*it == ownPlayer) ownPlayer = nullptr;
    ForgetSeat(*it);
    players.erase(it);
}

// An entry of r's name is moved rather than destroyed and rebuilt, so every pointer to it (the
// own player, the room's seats, open dialogs) stays valid; the own record is never overwritten
// by a partial copy, it only takes the refreshed fields.
void CPlayerMgr::AddPlayer(const CPlayerInfo& r, bool isSelf, bool replace) {
    auto moveTo = [&](int position) {
        std::list<CPlayerInfo> held;
        auto found = FindEntry(r.name);
        // The entry is taken out before the position is worked out, so it does not count itself.
        // With A, B, C, D listed, moving D to position 3 gives A, B, D, C.
        if (found != players.end()) held.splice(held.begin(), players, found);
        Iterator pos = Position2();
        if (position == 3 && pos != players.end()) ++pos;
        if (held.empty()) {
            players.insert(pos, r);
            return;
        }
        CPlayerInfo& record = held.front();
        if (&record == ownPlayer && !isSelf)
            Refresh(record, r);
        else
            record = r;
        players.splice(pos, held);
    };

    // The partner goes second in the list, unless the record added is the own one.
    const bool isOwnPartner =
        ownPlayer && !isSelf && ownPlayer->partnerName[0] != '\0' && std::strcmp(r.name, ownPlayer->partnerName) == 0;
    if (isOwnPartner) {
        moveTo(2);
    } else if (r.statusFlag == 0) {
        const CPlayerInfo* partner =
            ownPlayer && ownPlayer->partnerName[0] != '\0' ? FindPlayer(ownPlayer->partnerName) : nullptr;
        // A partner who is in the channel keeps the second place, and this record goes behind in
        // the third. Otherwise it takes the second place itself.
        moveTo(partner && partner->inChannel ? 3 : 2);
    }

    // Looked up again because moveTo may have just inserted or moved the entry. A new record that
    // took neither branch above is appended at the end.
    auto found = FindEntry(r.name);
    if (found == players.end()) {
        players.push_back(r);
        // Points at the copy in the list, not at r, which belongs to the caller.
        if (isSelf) ownPlayer = &players.back();
        return;
    }
    if (replace) {
        if (&*found == ownPlayer && !isSelf)
            Refresh(*found, r);
        else
            *found = r;
        // Replacing also brings the entry to the front, overriding the place moveTo gave it; a
        // refresh leaves it where it is.
        players.splice(players.begin(), players, found);
    } else {
        Refresh(*found, r);
    }
    if (isSelf) ownPlayer = &*found;
}

void CPlayerMgr::RemovePlayer(const char* name) {
    auto it = FindEntry(name);
    if (it != players.end()) RemoveEntry(it);
}

// Puts the own record first, the closeName record second and the rest by falling sortKey. The
// first two are set aside so their keys don't matter: own 1, close 2 and others 5 and 9 end as
// own, close, 9, 5.
void CPlayerMgr::SortPlayers() {
    std::list<CPlayerInfo> own;
    std::list<CPlayerInfo> close;
    if (ownPlayer) {
        auto ownIt = FindEntry(ownPlayer->name);
        if (ownIt != players.end()) own.splice(own.begin(), players, ownIt);
        if (ownPlayer->closeName[0] != '\0') {
            auto closeIt = FindEntry(ownPlayer->closeName);
            if (closeIt != players.end()) close.splice(close.begin(), players, closeIt);
        }
    }
    // The list sort relinks nodes and keeps the order of equal keys, so pointers to records stay
    // valid.
    players.sort([](const CPlayerInfo& a, const CPlayerInfo& b) { return a.sortKey > b.sortKey; });
    // Each splice goes to the front, so the own record must come last to end up ahead of the close
    // one.
    players.splice(players.begin(), close);
    players.splice(players.begin(), own);
}

void CPlayerMgr::Clear() {
    if (m_agency) m_agency->ClearPlayerData();
    ownPlayer = nullptr;
    // Seats are emptied while the records still exist, because ForgetSeat compares their
    // addresses.
    for (const CPlayerInfo& record : players) ForgetSeat(record);
    players.clear();
}

void CPlayerMgr::Send(const plat::CMsg& msg, int flag) {
    SendToServer(msg, flag);
}

void CPlayerMgr::RequestPlayerInfo(const char* name) {
    plat::CMsg msg(MSG_LOOKUP_REQ);
    msg << (name ? name : "");
    Send(msg, 0);
}

// Takes one use off the speaker and the chat item in use. The two slots are handled independently,
// so one call can consume both.
void CPlayerMgr::ConsumeChatItems() {
    CPlayerInfo* own = ownPlayer;
    if (!own) return;
    const CChatSysMgr* chatMgr = CChatSysMgr::Instance();
    const bool firstSpeakerChosen = chatMgr != nullptr && chatMgr->m_bSmallSpeaker;
    // The count never drops below zero here. From 2 it goes to 1 and the slot stays; from 1 it
    // goes to 0 and the slot returns to bag index -1 and the empty id.
    auto useUp = [](ItemUseSlot& slot, int32_t& count) {
        if (count > 0) --count;
        if (count <= 0) slot = ItemUseSlot{};
    };
    ItemUseSlot& speaker = own->useSlots[3];
    // 100000 is used up only while the small speaker is chosen, 100140 only while it is not.
    // Without a chat manager it counts as not chosen.
    if (speaker.itemId == 100000 && firstSpeakerChosen)
        useUp(speaker, own->itemCount100000);
    else if (speaker.itemId == 100140 && !firstSpeakerChosen)
        useUp(speaker, own->itemCounts2[0]);

    ItemUseSlot& chat = own->useSlots[2];
    switch (chat.itemId) {
    case 100070: useUp(chat, own->itemCounts2[1]); break;
    case 100072: useUp(chat, own->itemCounts2[2]); break;
    case 100071: useUp(chat, own->itemCounts2[3]); break;
    case 100891: useUp(chat, own->itemCounts2[4]); break;
    default: break;
    }
}

bool CPlayerMgr::IsGroupBItem(int32_t itemId) {
    // Both ranges include their ends: 101282 belongs to the group, 101283 does not.
    return (itemId >= 101273 && itemId <= 101282) || (itemId >= 101305 && itemId <= 101307);
}

void CPlayerMgr::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2001: OnUserInfo(msg); break;
    case 2011: OnUserList(msg); break;
    case 2032: OnFriendList(msg); break;
    case 2034: OnFriendAdd(msg); break;
    case 2036: OnFriendDel(msg); break;
    case 2060: OnBlackList(msg); break;
    case 2062: OnBlackAdd(msg); break;
    case 2064: OnBlackDel(msg); break;
    case 12103: OnDailyTask(msg); break;
    case 12110: OnDailyTaskValue(msg); break;
    case 13032: OnGuideList(msg); break;
    case 13034: OnTaskList(msg); break;
    case 13060:
    case 13061: OnHouseFlag(msg); break;
    case 17009: OnVipLevel(msg); break;
    case 56016: OnGuardianSummon(msg); break;
    case 63004:
        // The wardrobe follows a list that was read; a refused or damaged one asks for nothing.
        if (m_agency && m_agency->ReadAgencyData(msg)) m_agency->RequestAgencyStars();
        break;
    case 63006:
        if (m_agency) m_agency->ReadAgencyStars(msg);
        break;
    default: break;  // 11011 among them: the pet screens read it
    }
}

void CPlayerMgr::OnUserList(plat::CMsg& msg) {
    uint8_t ignored = 0;
    std::vector<UserListEntry> entries;
    if (!ReadUserListPart(msg, ignored, entries)) return LogDamaged(msg);

    for (const UserListEntry& e : entries) {
        CPlayerInfo record = ListRecord(e.name);
        // The lookup uses the name as cut to the record's buffer, which is the form the list
        // stores. A listed player takes only the fields below, so friend and blacklist marks
        // survive.
        if (CPlayerInfo* listed = FindPlayer(record.name)) {
            listed->level = e.level;
            listed->gender = e.gender;
            listed->roomNumber = e.roomNumber;
            listed->useSlots[1].itemId = e.slotItem;
            listed->listByteA = e.listByteA;
            listed->listByteB = e.listByteB;
            listed->sortKey = e.sortKey;
            listed->inChannel = 1;
            continue;
        }
        CopyUserListRow(e, record);
        AddPlayer(record, false, false);
        // Only players new to the list are asked about; a name repeated in the message finds the
        // record added before it.
        RequestPlayerInfo(record.name);
    }
}

// Friend and blacklist marks exclude each other: setting one clears the other. For a player
// already listed only these marks change, and the status values passed in are ignored.
void CPlayerMgr::MarkListed(const std::string& name, bool isFriendEntry, uint8_t listByteA, uint8_t listByteB,
                            int32_t sortKey, bool withStatus) {
    CPlayerInfo record = ListRecord(name);
    if (CPlayerInfo* listed = FindPlayer(record.name)) {
        listed->isFriend = isFriendEntry ? 1 : 0;
        listed->isBlacklisted = isFriendEntry ? 0 : 1;
        return;
    }
    if (withStatus) {
        record.listByteA = listByteA;
        record.listByteB = listByteB;
        record.sortKey = sortKey;
    }
    record.isFriend = isFriendEntry ? 1 : 0;
    record.isBlacklisted = isFriendEntry ? 0 : 1;
    // Being named in a friend or black list does not put a player in the channel; OnUserList sets
    // this flag.
    record.inChannel = 0;
    AddPlayer(record, false, false);
}

void CPlayerMgr::OnFriendList(plat::CMsg& msg) {
    struct Entry {
        std::string name;
        uint8_t listByteA = 0, listByteB = 0;
        int32_t sortKey = 0;
    };
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    int32_t count = 0;
    // An entry is counted as 8 bytes: 2 for the name, 1 + 1 for the list bytes and 4 for the sort
    // key.
    if (!ReadEntryCount(msg, 2 + 2 + 4, count)) return LogDamaged(msg);
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (Entry& e : entries) msg >> e.name >> e.listByteA >> e.listByteB >> e.sortKey;
    // Tested once after the whole list is read and before a record is touched, so a damaged
    // message changes nothing.
    if (msg.IsBad()) return LogDamaged(msg);
    for (const Entry& e : entries) MarkListed(e.name, true, e.listByteA, e.listByteB, e.sortKey, true);
}

void CPlayerMgr::OnFriendAdd(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    msg >> name >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    // The answer carries no status values, so zeros are passed and withStatus is false.
    if (result == 0) MarkListed(name, true, 0, 0, 0, false);
}

void CPlayerMgr::OnFriendDel(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    msg >> name >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    // Only the mark is cleared; the record stays in the list.
    if (CPlayerInfo* listed = FindPlayer(name.c_str())) listed->isFriend = 0;
}

void CPlayerMgr::OnBlackList(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    int32_t count = 0;
    if (!ReadEntryCount(msg, 2, count)) return LogDamaged(msg);
    std::vector<std::string> names(static_cast<size_t>(count));
    for (std::string& name : names) msg >> name;
    if (msg.IsBad()) return LogDamaged(msg);
    for (const std::string& name : names) MarkListed(name, false, 0, 0, 0, false);
}

void CPlayerMgr::OnBlackAdd(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    // -1 means the player named is the spouse, who can't be blacklisted, and the user is told so.
    // Other non-zero results end without a message.
    if (result == -1) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString("对不起，无法将结婚伴侣加入黑名单！");
        }
        return;
    }
    if (result != 0) return;
    // The result comes first in this message, and the name is read only after a result of 0.
    std::string name;
    msg >> name;
    if (msg.IsBad()) return LogDamaged(msg);
    MarkListed(name, false, 0, 0, 0, false);
}

void CPlayerMgr::OnBlackDel(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    msg >> name >> result;
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    // A name not in the list is ignored, and a friend mark cleared by the blacklisting is not
    // restored.
    if (CPlayerInfo* listed = FindPlayer(name.c_str())) listed->isBlacklisted = 0;
}
