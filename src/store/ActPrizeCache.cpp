/*
 * Keeps the server's activity list in memory and in a local file. OnPrizeChunk gathers the pieces
 * of the list in one buffer; the last piece makes it write the file and read it back, so that
 * received data and stored data go through the same parser. The parser walks a byte cursor from
 * record to prize and fills a fresh list, which replaces the old one only when the whole parse
 * succeeds. OnMessage feeds a separate counter and does not touch the list.
 */
#include "store/ActPrizeCache.h"

#include <cstring>

#include "system/ByteFields.h"
#include "system/CacheFile.h"
#include "system/RuntimeLog.h"

namespace {

CActPrizeCache* g_pActPrizeCache = nullptr;

// Leaves the cursor behind the whole field, however short the text is.
std::string PrizeText(bytes::Cursor& in, size_t size) {
    const uint8_t* p = in.Here();
    if (!in.Skip(size)) return std::string();
    // An unterminated text ends at its field.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

bool ReadPrize(bytes::Cursor& in, CActivityPrize& prize) {
    const int32_t pairs = in.I32();
    // The file order of values 1 to 10 differs from the order in memory.
    static const int kFileOrder[7] = {0, 4, 5, 6, 1, 2, 3};
    // The second number in the file goes to values[4], the fifth to values[1].
    for (int index : kFileOrder) prize.values[index] = in.I32();
    prize.values[7] = in.I32();
    prize.value9 = in.I32();
    prize.value10 = in.I32();
    prize.flag = in.U8();
    // A pair takes 8 bytes, so a count of 3 needs 24 bytes left. The check comes before reserve,
    // or a damaged count could ask for a huge block.
    if (!in.Ok() || pairs < 0 || !in.CanHold(static_cast<uint64_t>(pairs), 8)) return false;
    prize.listA.reserve(static_cast<size_t>(pairs));
    prize.listB.reserve(static_cast<size_t>(pairs));
    for (int32_t i = 0; i < pairs; ++i) {
        prize.listA.push_back(in.I32());
        prize.listB.push_back(in.I32());
    }
    return in.Ok();
}

// The reads must keep this order: the fixed part adds up to the 645 bytes of kRecordBytes, and the
// prizes follow it although their count stands third. On false the record is only partly filled,
// and ReadFile discards the whole list.
bool ReadRecord(bytes::Cursor& in, CActivityRecord& record) {
    record.activityId = in.I32();
    record.secondValue = in.I32();
    const int32_t prizes = in.I32();
    record.name = PrizeText(in, 40);
    record.startDate = PrizeText(in, 13);
    record.endDate = PrizeText(in, 13);
    record.levelLimit = in.I32();
    record.thirdValue = in.I32();
    record.flag = in.U8();
    record.startHour = in.I32();
    record.endHour = in.I32();
    record.explanation = PrizeText(in, 550);
    if (!in.Ok() || prizes < 0 || !in.CanHold(static_cast<uint64_t>(prizes), CActPrizeCache::kPrizeBytes)) return false;
    record.prizes.resize(static_cast<size_t>(prizes));
    for (CActivityPrize& prize : record.prizes)
        if (!ReadPrize(in, prize)) return false;
    return true;
}

}  // namespace

CActPrizeCache::CActPrizeCache() : m_pData(std::make_unique<CActPrizeData>()) { g_pActPrizeCache = this; }

CActPrizeCache::~CActPrizeCache() {
    if (g_pActPrizeCache == this) g_pActPrizeCache = nullptr;
}

CActPrizeCache* CActPrizeCache::Instance() { return g_pActPrizeCache; }

bool CActPrizeCache::ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeCacheFile(path, bytes, kMaxFileBytes)) return false;
    bytes::Cursor in(bytes.data(), bytes.size());
    auto data = std::make_unique<CActPrizeData>();
    data->header = PrizeText(in, kHeaderBytes);
    const int32_t count = in.I32();
    bool ok = in.Ok() && count >= 0 && in.CanHold(static_cast<uint64_t>(count), kRecordBytes);
    if (ok) {
        data->records.resize(static_cast<size_t>(count));
        for (CActivityRecord& record : data->records)
            if (!(ok = ReadRecord(in, record))) break;
    }
    if (!ok) {
        // A damaged list is not used: the header stays old, so the server sends the list again.
        LOG_WARNING("CActPrizeCache::ReadFile", path + " is damaged; ignored");
        return false;
    }
    // This frees the old list, so a reference taken from GetData earlier is no longer valid.
    m_pData = std::move(data);
    return true;
}

bool CActPrizeCache::WriteFile() {
    if (!m_pBuffer) return false;
    const bool written = ReplaceCacheFile(kFile, m_pBuffer.get(), m_nTotal);
    // The buffer goes whether or not the write succeeded; a null buffer marks the next message as
    // the first of a new transfer.
    m_pBuffer.reset();
    if (!written) LOG_WARNING("CActPrizeCache::WriteFile", std::string("could not write ") + kFile);
    return written;
}

void CActPrizeCache::DropTransfer(const char* why) {
    LOG_WARNING("CActPrizeCache::OnPrizeChunk", std::string("activity list transfer dropped: ") + why);
    m_pBuffer.reset();
    m_nReceived = m_nTotal = 0;
}

// The first message holds the state, the total length, the piece length and the bytes; later ones
// leave out the total. State 1 marks the last piece.
void CActPrizeCache::OnPrizeChunk(plat::CMsg& msg) {
    int32_t state = 0;
    msg >> state;
    if (msg.IsBad() || state == 0 || state == -1) return;
    int32_t n = 0;
    msg >> n;
    int32_t piece = n;
    if (!m_pBuffer) {
        msg >> piece;
        if (msg.IsBad()) return DropTransfer("short message");
        if (n <= 0 || static_cast<uint32_t>(n) > kMaxFileBytes) return DropTransfer("impossible total length");
        m_nTotal = static_cast<uint32_t>(n);
        m_nReceived = 0;
        m_pBuffer = std::make_unique<uint8_t[]>(m_nTotal);
    }
    // m_nReceived stays at or below m_nTotal, so the subtraction can't wrap. With a total of 1000
    // and 600 received, a piece of 500 exceeds the 400 left.
    if (msg.IsBad() || piece < 0 || static_cast<size_t>(piece) > msg.GetRemaining() ||
        static_cast<uint32_t>(piece) > m_nTotal - m_nReceived)
        return DropTransfer("a piece does not fit");
    msg.ReadData(m_pBuffer.get() + m_nReceived, static_cast<size_t>(piece));
    m_nReceived += static_cast<uint32_t>(piece);
    if (state != 1) return;
    if (m_nReceived != m_nTotal) return DropTransfer("the last piece came early");
    WriteFile();
    ReadFile(kFile);
}

void CActPrizeCache::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_ACTIVITY_LIST) OnActivityList(msg);
}

void CActPrizeCache::OnActivityList(plat::CMsg& msg) {
    uint8_t present = 0;
    msg >> present;
    if (msg.IsBad() || present == 0) return;
    uint8_t value[4] = {};
    if (!msg.ReadData(value, sizeof value)) return;
    // The third counter takes the 4 bytes as they came; it keeps its value when the flag is 0 or
    // the read fails.
    std::memcpy(&m_counters[2], value, sizeof value);
}
