// System lines through the one chat-line routine: the rows a line makes take its colour, flag and
// sender, and a list never holds more than two hundred rows, however long the line.
#include "chat/ChatLine.h"

#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlTextList.h"
#include "ChatKit.h"

namespace {

// A line of 'w' that wraps into exactly `rows` rows of the list.
std::string ChatLineOfRows(ChatKit& kit, int rows) {
    // Measured on a different list from the one under test, so the result only carries over while
    // both wrap at the same width.
    Ctl2D::CCtlTextList* list = kit.List("SecondChatList");
    // Growing the line one letter at a time leaves the wrapping to the list itself, so no font or
    // width is assumed here. The shortest fitting line is returned.
    for (size_t n = 1; n < 2000; ++n) {
        list->DeleteAllItems();
        AddChatLine(list, std::string(n, 'w'), 0, nullptr, false);
        if (list->GetRowCount() == rows) {
            list->DeleteAllItems();
            return std::string(n, 'w');
        }
    }
    // ADD_FAILURE does not stop the test, so a usable line still has to be returned.
    ADD_FAILURE() << "no line wraps into " << rows << " rows";
    return "w";
}

TEST(ChatLine, TheListIsTrimmedToTwoHundredRowsFromTheOldest) {
    ChatKit kit;
    kit.Enter(16);
    const std::string threeRows = ChatLineOfRows(kit, 3);
    Ctl2D::CCtlTextList* list = kit.List("AllChatList");
    struct Case {
        int before;
        std::string line;
        int after;
        std::string first;
    };
    // 150 rows and one more stay under the limit. 200 and three make 203, so row0 to row2 go and
    // row3 comes first.
    const Case cases[] = {
        {150, "one", 151, "row0"},
        {200, "one", 200, "row1"},
        {200, threeRows, 200, "row3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        list->DeleteAllItems();
        for (int i = 0; i < c.before; ++i) AddChatLine(list, "row" + std::to_string(i), 0xff72c2ff, nullptr, false);
        AddChatLine(list, c.line, 0xffffff00, nullptr, false);
        const std::vector<ChatRow> rows = kit.Rows("AllChatList");
        ASSERT_EQ(static_cast<int>(rows.size()), c.after);
        EXPECT_EQ(rows.front().text, c.first);
        EXPECT_EQ(rows.back().colour, 0xffffff00u);
        // The last row but one is an old row after "one", but belongs to the new line when that
        // wraps into three.
        EXPECT_EQ(rows[rows.size() - 2].colour, c.line == "one" ? 0xff72c2ffu : 0xffffff00u);
    }
    AddChatLine(nullptr, "nowhere", 0, nullptr, false);
}

TEST(ChatLine, RowsCarryTheFlagAndTheSenderCutToSixteenBytes) {
    ChatKit kit;
    kit.Enter(16);
    Ctl2D::CCtlTextList* list = kit.List("AllChatList");
    list->DeleteAllItems();
    AddChatLine(list, "plain", 0xff00ff00, nullptr, false);
    AddChatLine(list, "loud", 0xff00ff00, "ABCDEFGHIJKLMNOPQRS", true);
    const std::vector<ChatRow> rows = kit.Rows("AllChatList");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].flag, 0);
    EXPECT_EQ(rows[0].name, "");
    // A row without a sender has no item data at all, so code reading it must expect null.
    EXPECT_EQ(list->GetItemData(0), nullptr);
    EXPECT_EQ(rows[1].flag, 1);
    EXPECT_EQ(rows[1].name, "ABCDEFGHIJKLMNOP");
}

}  // namespace
