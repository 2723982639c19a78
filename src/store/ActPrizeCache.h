// The server's activity list with its prizes, kept in ".\ActAddPrizeFile.dat" so that the client
// asks only for a newer list; also three activity counters and the prize notes of a dance play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct CActivityPrize {
    int32_t values[8] = {};  // values 1 to 8
    std::vector<int32_t> listA;
    std::vector<int32_t> listB;
    int32_t value9 = 0;
    int32_t value10 = 0;
    uint8_t flag = 0;
};

struct CActivityRecord {
    int32_t activityId = 0;
    std::string name;
    std::string startDate;
    std::string endDate;
    int32_t levelLimit = 0;
    int32_t secondValue = 0;
    int32_t thirdValue = 0;
    uint8_t flag = 0;
    int32_t startHour = 0;
    int32_t endHour = 0;
    std::string explanation;
    std::vector<CActivityPrize> prizes;
};

struct CActPrizeData {
    std::string header;  // the list's version text
    std::vector<CActivityRecord> records;
};

struct CPlayPrizeNote {
    int32_t kind = 0;
    int32_t value = 0;
    uint8_t bytes[2] = {};
};

class CActPrizeCache {
public:
    static constexpr const char* kFile = ".\\ActAddPrizeFile.dat";
    static constexpr uint16_t MSG_PRIZE_REQ = 2088;
    static constexpr uint16_t MSG_PRIZE_ACK = 2089;
    static constexpr uint16_t MSG_ACTIVITY_LIST = 2121;
    // Far above any real list; a larger announced size drops the transfer.
    static constexpr uint32_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kHeaderBytes = 10;
    static constexpr size_t kRecordBytes = 645;
    static constexpr size_t kPrizeBytes = 45;

    CActPrizeCache();
    ~CActPrizeCache();
    CActPrizeCache(const CActPrizeCache&) = delete;
    CActPrizeCache& operator=(const CActPrizeCache&) = delete;
    static CActPrizeCache* Instance();

    void Load() { ReadFile(kFile); }
    // False (the list as it was) when the file is missing or damaged.
    bool ReadFile(const std::string& path);
    bool WriteFile();
    void OnPrizeChunk(plat::CMsg& msg);
    void OnMessage(plat::CMsg& msg);
    void OnActivityList(plat::CMsg& msg);

    const CActPrizeData& GetData() const { return *m_pData; }
    bool IsReceiving() const { return m_pBuffer != nullptr; }
    int32_t m_counters[3] = {};
    std::vector<CPlayPrizeNote> m_playNotes;

private:
    void DropTransfer(const char* why);

    std::unique_ptr<CActPrizeData> m_pData;
    uint32_t m_nReceived = 0;
    uint32_t m_nTotal = 0;
    std::unique_ptr<uint8_t[]> m_pBuffer;
};
