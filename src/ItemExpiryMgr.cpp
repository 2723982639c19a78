#include "ItemExpiryMgr.h"

#include "MsgHelpers.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/core/Gbk.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

CItemExpiryMgr* g_pItemExpiryMgr = nullptr;

constexpr uint16_t MSG_ITEM_PAGE_REQ = 7000;
constexpr uint16_t MSG_ITEM_PAGE = 7001;
constexpr uint16_t MSG_ITEM_UPDATE = 7018;

constexpr size_t TERM_BYTES = 20;
constexpr size_t TEXT2_BYTES = 50;

// A text longer than its field is kept cut to the field, so the rest of the page still counts.
bool ReadRecord(CMsg& msg, ItemExpiryRecord& record) {
    std::string term;
    std::string text2;
    CMsgReadU16(msg, record.a);
    CMsgReadU32(msg, record.itemId);
    CMsgReadU16(msg, record.b);
    CMsgReadU8(msg, record.e);
    msg.ReadString(term);
    CMsgReadU8(msg, record.d);
    msg.ReadString(text2);
    CMsgReadU16(msg, record.c);
    CMsgReadU8(msg, record.f);
    if (msg.IsBad()) return false;
    record.term = plat::CutGbk(term.substr(0, term.find('\0')), TERM_BYTES);
    record.text2 = plat::CutGbk(text2.substr(0, text2.find('\0')), TEXT2_BYTES);
    return true;
}

// Reads `count` records; a damaged list yields nothing, so a half list is never kept.
bool ReadRecords(CMsg& msg, uint32_t count, std::vector<ItemExpiryRecord>& records) {
    // Each record takes at least 17 bytes: a count beyond the message is damaged from the start.
    if (count > msg.GetRemaining() / 17) return false;
    records.resize(count);
    for (ItemExpiryRecord& record : records)
        if (!ReadRecord(msg, record)) return false;
    return true;
}

bool IsPermanent(const std::string& term) { return term.size() >= 4 && term.find("永久") != std::string::npos; }

}  // namespace

CItemExpiryMgr::CItemExpiryMgr() { g_pItemExpiryMgr = this; }

CItemExpiryMgr::~CItemExpiryMgr() {
    if (g_pItemExpiryMgr == this) g_pItemExpiryMgr = nullptr;
}

CItemExpiryMgr* CItemExpiryMgr::Instance() { return g_pItemExpiryMgr; }

int CItemExpiryMgr::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_ITEM_PAGE: OnItemPage(msg); return 0;
        case MSG_ITEM_UPDATE: OnItemUpdate(msg); return 0;
        default: return msg.GetID() - MSG_ITEM_UPDATE;
    }
}

void CItemExpiryMgr::OnItemPage(CMsg& msg) {
    uint32_t count = 0;
    uint8_t reset = 0, more = 0;
    std::vector<ItemExpiryRecord> records;
    CMsgReadU32(msg, count);
    CMsgReadU8(msg, reset);
    const bool whole = !msg.IsBad() && ReadRecords(msg, count, records) && !CMsgReadU8(msg, more).IsBad();
    if (!whole) {
        LOG_WARNING("CItemExpiryMgr::OnMessage", "damaged item list page dropped");
        return;
    }
    // The next page starts after the last item received, in this page or an earlier one.
    if (reset == 1) {
        m_permanentIds.clear();
        m_records.clear();
    }
    for (ItemExpiryRecord& record : records) {
        if (IsPermanent(record.term)) m_permanentIds.push_back(record.itemId);
        m_records.push_back(std::move(record));
    }
    if (more != 1) {
        m_emptyPages = 0;
        return;
    }
    // A server that keeps sending empty pages with more to come is asked a few times, then no more.
    if (!records.empty()) m_emptyPages = 0;
    else if (++m_emptyPages > kMaxEmptyPages) return;
    const uint32_t lastId = m_records.empty() ? 0 : m_records.back().itemId;
    // Ask for the next page after the last item read.
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (!instances || !instances->GetNetHandler()) return;
    CMsg next(MSG_ITEM_PAGE_REQ);
    CMsgWriteU32(next, lastId);
    instances->GetNetHandler()->Send(next, 0);
}

namespace {

// The update's value goes to the player manager; the own record takes the count of item 100876
// and the flags of the room option items.
void ApplyToOwnPlayer(uint32_t value, const std::vector<ItemExpiryRecord>& records) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return;
    players->itemUpdateValue = value;
    CPlayerInfo* own = players->GetOwnPlayer();
    if (!own) return;
    for (const ItemExpiryRecord& record : records) {
        if (record.itemId == 100876) own->itemCount100876 = record.b;
        if (record.itemId >= 100979 && record.itemId <= 100984 && record.e == 0) {
            const int32_t id = static_cast<int32_t>(record.itemId);
            own->optionItemFlags[id - 100979] = CRoomInfo::OptionItemToBit(id);
        }
    }
}

}  // namespace

bool ReadItemUpdate(CMsg& msg, uint32_t& playerValue, std::vector<ItemExpiryRecord>& records) {
    uint32_t count = 0;
    uint8_t unused = 0;
    CMsgReadU32(msg, playerValue);
    CMsgReadU8(msg, unused);
    CMsgReadU32(msg, count);
    return !msg.IsBad() && ReadRecords(msg, count, records);
}

void CItemExpiryMgr::OnItemUpdate(CMsg& msg) {
    uint32_t playerValue = 0;
    std::vector<ItemExpiryRecord> records;
    if (!ReadItemUpdate(msg, playerValue, records)) {
        LOG_WARNING("CItemExpiryMgr::OnMessage", "damaged item list update dropped");
        return;
    }
    ApplyToOwnPlayer(playerValue, records);
    for (ItemExpiryRecord& record : records) m_records.push_back(std::move(record));
}
