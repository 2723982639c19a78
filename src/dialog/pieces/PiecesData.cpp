/*
 * Turns the puzzle pieces game's raw input into plain structures: the task table from text, the
 * task state and the piece inventory from server messages, and a task's text into display rows.
 * The functions are independent and share no changing state. The two message readers work on a
 * local copy and hand it over only after the whole read has succeeded, so a caller's data survives
 * a bad message.
 */
#include "dialog/pieces/PiecesData.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "MsgHelpers.h"
#include "platform/net/Msg.h"

namespace {

// The same number stands in the "%259s" of the scan, and the word buffer is one byte larger for
// the terminator. Change them together.
constexpr size_t kPdLineLimit = 259;
constexpr size_t kPdRowBytes = 16;
constexpr uint32_t kPdInventoryLimit = 10000;

struct PdElement {
    uint32_t id;
    const char* name;
};
// Searched from front to back, so the ids need no order.
const PdElement kPdElements[] = {
    {101162, "小麦"},     {101116, "玫瑰花蜜"}, {101117, "菊花蜜"},   {101118, "牛奶"},     {101119, "黑松露"},
    {101120, "小牛皮"},   {101121, "小羊皮"},   {101122, "玻璃"},     {101123, "铜片"},     {101124, "卡纸"},
    {101125, "染色剂"},   {101126, "万能火药"}, {101127, "浮云碎片"}, {101133, "质感绒布"}, {101135, "粘稠药水"},
    {101136, "神奇药水"}, {101137, "天使丝线"}, {101138, "黄金粉末"}, {101139, "轻便粉末"}, {101142, "幻影粉末"},
    {101183, "初级炼金石"}, {101184, "中级炼金石"}, {101185, "高级炼金石"}, {101186, "完璧石"}};

}  // namespace

std::map<int32_t, PiecesTask> ParsePiecesTaskTable(std::string_view text) {
    std::map<int32_t, PiecesTask> table;
    int32_t key = 1;
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A cut line may lose its numbers; the scan then fails and the line is skipped.
        if (line.size() > kPdLineLimit) line.resize(kPdLineLimit);
        char word[kPdLineLimit + 1] = {};
        PiecesTask task;
        // The text ends at the first blank, so a task text containing spaces fails on the first
        // number and its line is dropped.
        if (std::sscanf(line.c_str(), "%259s %d %d", word, &task.total, &task.obtain) != 3) continue;
        task.text = word;
        table[key] = std::move(task);
        ++lines;
        key = lines % 8 == 0 ? lines / 8 * 10 + 1 : key + 1;
    }
    return table;
}

std::vector<std::string> SplitPiecesTaskRows(const std::string& text) {
    std::vector<std::string> rows;
    // Always one more than the full rows, so an empty text gives one empty row and 32 single-byte
    // characters give two full rows and an empty one.
    const size_t count = text.size() / kPdRowBytes + 1;
    size_t at = 0;
    // Rows cut to 15 bytes can leave text past the counted rows: it gets rows of its own.
    for (size_t r = 0; r < count || at < text.size(); ++r) {
        size_t take = std::min(kPdRowBytes, text.size() - at);
        // An odd number of single-byte characters in a full row means a two-byte one is cut.
        int singles = 0;
        for (size_t i = 0; i < take;) {
            if (static_cast<unsigned char>(text[at + i]) < 0x80) {
                ++singles;
                ++i;
            } else {
                // Steps over the second byte untested, as it may itself be below 0x80 and would be
                // counted as a single.
                i += 2;
            }
        }
        // One single-byte character followed by eight two-byte ones makes 17 bytes: the first row
        // takes 15, and the last character moves whole to the next.
        if (take == kPdRowBytes && singles % 2 == 1) --take;
        rows.push_back(text.substr(at, take));
        at += take;
    }
    return rows;
}

// Without withAccepted the accepted field is not read and arrives as 0, replacing the caller's
// earlier value.
bool ReadPiecesTaskInfo(plat::CMsg& msg, bool withAccepted, PiecesTaskInfo& info) {
    PiecesTaskInfo read;
    CMsgReadU32(msg, read.key);
    CMsgReadU32(msg, read.state);
    CMsgReadU32(msg, read.progress);
    if (withAccepted) CMsgReadU32(msg, read.accepted);
    if (msg.IsBad()) return false;
    info = read;
    return true;
}

bool ReadPiecesInventory(plat::CMsg& msg, std::vector<PieceEntry>& entries) {
    uint32_t count = 0;
    CMsgReadU32(msg, count);
    // Each entry takes three 32-bit values, 12 bytes. Checking the count against the limit and the
    // bytes left comes before the vector is sized, so a wrong count can't cause a huge allocation.
    if (msg.IsBad() || count > kPdInventoryLimit || msg.GetRemaining() < size_t{count} * 12) return false;
    std::vector<PieceEntry> read(count);
    for (PieceEntry& entry : read) {
        uint32_t unused = 0;
        CMsgReadU32(msg, entry.id);
        // Read only to keep the reader in step; the value is dropped.
        CMsgReadU32(msg, unused);
        CMsgReadU32(msg, entry.count);
    }
    if (msg.IsBad()) return false;
    entries = std::move(read);
    return true;
}

const char* AlchemyElementName(uint32_t id) {
    for (const PdElement& element : kPdElements)
        if (element.id == id) return element.name;
    return nullptr;
}
