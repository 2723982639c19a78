// One way a line reaches a chat list: every screen's system and notice lines, and the chat
// manager's own lines, append styled rows and then trim the list to its row limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Ctl2D {
class CCtlTextList;
}

constexpr int32_t kChatRowLimit = 200;

// The font chat rows are drawn with; each chat-bearing screen sets it when it is made.
void SetChatLineFont(uint32_t font);
uint32_t GetChatLineFont();
// Makes the chat-line font ("SimSun", 12) the current one.
void UseSimSunChatLineFont();

// Appends `text` (wrapped into as many rows as it needs) with `listFont`; every new row takes
// `rowFont`, the colour, flag 1 when emphasised, and the row data `rowData` gives (when set).
void AppendChatRows(Ctl2D::CCtlTextList& list, const std::string& text, uint32_t listFont, uint32_t rowFont,
                    uint32_t colour, bool emphasise, const std::function<void*()>& rowData);
// Removes the oldest rows until at most kChatRowLimit remain; `release` frees each one's data.
void TrimChatRows(Ctl2D::CCtlTextList& list, const std::function<void(void*)>& release);

// A system line in a colour: the chat-line font, the sender's name (at most 16 bytes) kept as the
// rows' data when given. A null list does nothing.
void AddChatLine(Ctl2D::CCtlTextList* list, const std::string& text, uint32_t colour, const char* name,
                 bool emphasise);
