// The local player's item list as the server pages it out (7001), with its updates (7018).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

using plat::CMsg;

struct ItemExpiryRecord {
    uint16_t a = 0;
    uint32_t itemId = 0;
    uint16_t b = 0;
    std::string term;  // at most 20 bytes; "永久" marks a permanent item
    std::string text2;  // at most 50 bytes
    uint16_t c = 0;
    uint8_t d = 0;
    uint8_t e = 0;
    uint8_t f = 0;
};

// The player value and the records of an item update (7018); false when the message is damaged.
bool ReadItemUpdate(CMsg& msg, uint32_t& playerValue, std::vector<ItemExpiryRecord>& records);

class CItemExpiryMgr {
public:
    CItemExpiryMgr();
    ~CItemExpiryMgr();
    CItemExpiryMgr(const CItemExpiryMgr&) = delete;
    CItemExpiryMgr& operator=(const CItemExpiryMgr&) = delete;
    static CItemExpiryMgr* Instance();

    // 0 for 7001 and 7018; the id minus 7018 for any other message.
    int OnMessage(CMsg& msg);

    std::vector<uint32_t> m_permanentIds;
    std::vector<ItemExpiryRecord> m_records;

    // Empty pages in a row that still ask for the next one.
    static constexpr int kMaxEmptyPages = 3;

private:
    void OnItemPage(CMsg& msg);
    void OnItemUpdate(CMsg& msg);

    int m_emptyPages = 0;
};
