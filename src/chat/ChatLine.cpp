/*
 * Appends styled rows to a chat list and keeps the list within its row limit. AddChatLine joins
 * the two steps: AppendChatRows asks for row data once per new row, and TrimChatRows hands that
 * data back before a row goes. The sender names live in one static table that owns the blocks,
 * while the rows hold bare pointers into it.
 */
#include "chat/ChatLine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "2DControl/CtlTextList.h"
#include "data/RoomWire.h"
#include "system/FontMgr.h"

using Ctl2D::CCtlTextList;

namespace {

uint32_t g_chatLineFont = 0;
constexpr size_t kChatLineNameBlock = 17;

// Sender names of the rows AddChatLine added; a row's block goes when the row is trimmed.
std::vector<std::unique_ptr<char[]>>& ChatLineNames() {
    static std::vector<std::unique_ptr<char[]>> names;
    return names;
}

// The block is found by its address, and erasing its owner frees it; an address the table does not
// own changes nothing.
void ReleaseChatLineName(void* block) {
    if (block == nullptr) return;
    std::erase_if(ChatLineNames(), [&](const std::unique_ptr<char[]>& owned) { return owned.get() == block; });
}

}  // namespace

void SetChatLineFont(uint32_t font) { g_chatLineFont = font; }
uint32_t GetChatLineFont() { return g_chatLineFont; }

void UseSimSunChatLineFont() {
    if (CFontMgr* fonts = CFontMgr::Instance()) SetChatLineFont(fonts->GetFont("SimSun", 0, 12, 14, false));
}

void AppendChatRows(CCtlTextList& list, const std::string& text, uint32_t listFont, uint32_t rowFont, uint32_t colour,
                    bool emphasise, const std::function<void*()>& rowData) {
    const int32_t before = list.GetRowCount();
    list.AddText(text.c_str(), listFont, false);
    // AddText may wrap the text, so the new rows are those past the old count. Each gets its own
    // data: a line of three rows makes three blocks, which can be released one by one.
    for (int32_t row = before; row < list.GetRowCount(); ++row) {
        list.SetItemFont(row, 0, rowFont);
        list.SetItemColor(row, 0, colour);
        if (emphasise) list.SetItemFlag(row, 0, 1);
        if (rowData) list.SetItemData(row, rowData());
    }
}

void TrimChatRows(CCtlTextList& list, const std::function<void(void*)>& release) {
    // A line that wraps adds several rows: trim until the limit holds again, not one row a line.
    if (list.GetRowCount() <= kChatRowLimit) return;
    while (list.GetRowCount() > kChatRowLimit) {
        // The data must be read and released while row 0 still exists.
        if (release) release(list.GetItemData(0));
        list.DeleteItem(0);
    }
    list.UpdateScrollRange();
}

void AddChatLine(CCtlTextList* list, const std::string& text, uint32_t colour, const char* name, bool emphasise) {
    if (list == nullptr) return;
    std::function<void*()> rowData;
    if (name != nullptr) {
        rowData = [name]() -> void* {
            auto block = std::make_unique<char[]>(kChatLineNameBlock);
            CopyTextCut(block.get(), kChatLineNameBlock, name);
            ChatLineNames().push_back(std::move(block));
            return ChatLineNames().back().get();
        };
    }
    AppendChatRows(*list, text, list->GetDefaultFont(), g_chatLineFont, colour, emphasise, rowData);
    TrimChatRows(*list, ReleaseChatLineName);
}
