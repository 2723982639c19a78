// The agency rankings opened from the agency screen against a scripted server: pages of ten, the
// last page's rest, the own entry below the list, paging back from the stored rows, and answers
// whose rows run past their bytes.
#include "AgencyScreenFixture.h"

#include "dialog/agency/RankDlg.h"

namespace {

class RankDlgTest : public StateDodozStarTest {
protected:
    void OpenRanks() {
        EnterOwn(12, 0);
        Click("Rank_btn");
        peer.Expect(63084).U32(0);
        ASSERT_TRUE(PeerDone());
        // Its window takes clicks once the opening effects are over.
        ASSERT_TRUE(RunUntil([&] { return Dialog() && Dialog()->IsOpened(); }));
    }
    CRankDlg* Dialog() { return Agency() ? dynamic_cast<CRankDlg*>(Agency()->GetDialog()) : nullptr; }
    // An answer for `page` of a ranking of `total` with the own entry at `ownPosition`; `rows`
    // defaults to what the page holds.
    static CMsg Page(uint16_t id, uint32_t total, uint32_t page, uint32_t ownPosition, int rows = -1) {
        CMsg msg(id);
        msg << uint32_t{0} << total << std::string("小美") << ownPosition << uint8_t{0} << uint32_t{7};
        const uint32_t pages = (total + 9) / 10;
        const uint32_t count = rows >= 0 ? static_cast<uint32_t>(rows) : page + 1 == pages && total % 10 ? total % 10 : 10;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t position = page * 10 + i;
            msg << "公司" + std::to_string(position + 1) << position << uint8_t{0} << (100 - position);
        }
        return msg;
    }
    bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    void ClickName(const std::string& name) {
        ui.Click(name);
        ui.Frame();
    }
    // The shown lines' names, up to the first empty one.
    int ShownLines() {
        int n = 0;
        while (n < 10 && AgencyVisible("Lab_RankList_Name_" + std::to_string(n))) ++n;
        return n;
    }
};

// 25 agencies by level: three pages, the last with five rows and no next page; the own agency at
// 31 of 25 stands below the list. Paging back shows the stored rows without asking; the sales tab
// starts again at page 0, where 20 agencies make two full pages and the own entry is listed.
TEST_F(RankDlgTest, PagesTheTwoRankingsAndKeepsTheirRows) {
    ASSERT_NO_FATAL_FAILURE(OpenRanks());
    struct Step {
        uint32_t page;
        const char* label;
        int lines;
        bool previous, next;
        const char* first;
    };
    const Step steps[] = {{0, "1/3", 10, false, true, "公司1"}, {1, "2/3", 10, true, true, "公司11"}, {2, "3/3", 5, true, false, "公司21"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        if (s.page > 0) {
            ClickName("Btn_RankNextPage");
            peer.Expect(63084).U32(s.page);
        }
        peer.Send(Page(63085, 25, s.page, 31));
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return AgencyLabel("Lab_RankList_Name_0") == s.first; }));
        EXPECT_EQ(AgencyLabel("Lab_RankPage"), s.label);
        EXPECT_EQ(ShownLines(), s.lines);
        EXPECT_EQ(Enabled("Btn_RankPrePage"), s.previous);
        EXPECT_EQ(Enabled("Btn_RankNextPage"), s.next);
        EXPECT_EQ(AgencyLabel("Lab_RankList_Money_0").substr(0, 2), std::to_string(100 - s.page * 10).substr(0, 2));
        EXPECT_TRUE(AgencyVisible("Lab_RankList_NoName_No"));
        EXPECT_EQ(AgencyLabel("Lab_RankList_NoName_No"), "31");
        EXPECT_TRUE(AgencyVisible("Lab_RankLevelTitle"));
    }
    EXPECT_EQ(AgencyLabel("Lab_RankList_Money_0"), "80 级");
    // Back twice from the stored rows, no request (the next one expected is the sales tab's).
    ClickName("Btn_RankPrePage");
    ClickName("Btn_RankPrePage");
    EXPECT_EQ(AgencyLabel("Lab_RankPage"), "1/3");
    EXPECT_EQ(AgencyLabel("Lab_RankList_Name_0"), "公司1");
    EXPECT_TRUE(AgencyVisible("Lab_RankNo0"));
    EXPECT_FALSE(AgencyVisible("Lab_RankList_No_0"));
    EXPECT_EQ(AgencyLabel("Lab_RankList_No_3"), "4");
    EXPECT_FALSE(Enabled("Btn_RankPrePage"));

    ClickName("Btn_RankSell");
    peer.Expect(63086).U32(0);
    peer.Send(Page(63087, 20, 0, 7));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyLabel("Lab_RankList_Money_0") == "$ 100"; }));
    EXPECT_EQ(AgencyLabel("Lab_RankPage"), "1/2");
    EXPECT_FALSE(AgencyVisible("Lab_RankList_NoName_No"));
    EXPECT_FALSE(AgencyVisible("Lab_RankLevelTitle"));
    ClickName("Btn_RankNextPage");
    peer.Expect(63086).U32(1);
    peer.Send(Page(63087, 20, 1, 7));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyLabel("Lab_RankList_Name_0") == "公司11"; }));
    EXPECT_EQ(ShownLines(), 10);
    EXPECT_FALSE(Enabled("Btn_RankNextPage"));
    EXPECT_EQ(Dialog()->GetPageCount(), 2);
    // The level tab starts at its page 0 again.
    ClickName("Btn_RankLevel");
    peer.Expect(63084).U32(0);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(Dialog()->GetPage(), 0);
}

// The own entry below the list only when its position is past the total; answers whose rows run
// past their bytes, or with a refusal, change nothing.
TEST_F(RankDlgTest, OwnEntryAndDamagedAnswers) {
    ASSERT_NO_FATAL_FAILURE(OpenRanks());
    peer.Send(Page(63085, 30, 0, 31));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Lab_RankList_NoName_No"); }));
    EXPECT_EQ(AgencyLabel("Lab_RankList_NoName_Name"), "小美");
    EXPECT_EQ(AgencyLabel("Lab_RankList_NoName_Money"), "7 级");
    EXPECT_EQ(stars.GetRankTotal(2), 30);
    struct Bad {
        const char* what;
        CMsg msg;
    };
    const Bad bads[] = {{"rows past the bytes", Page(63085, 40, 0, 5, 4)}, {"refused", CMsg(63085) << uint32_t{1}}};
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        peer.Send(b.msg);
        ASSERT_TRUE(PeerDone());
        ui.Frames(5);
        EXPECT_EQ(stars.GetRankTotal(2), 30);
        EXPECT_EQ(AgencyLabel("Lab_RankList_NoName_No"), "31");
        EXPECT_EQ(AgencyLabel("Lab_RankPage"), "1/3");
    }
}

}  // namespace
