/*
 * Tests how an outfit is split into materials, from the table text to the closed dialog. The first
 * tests parse the table, map dress types to rows and build the material lines without any dialog.
 * The fixture then puts one pair of glasses into the global dress table and opens the dialog
 * against a scripted peer. There the item number leads to a dress type, the type to a table row,
 * and the server's answer to the notice and the close. An answer counts only after the request was
 * sent, so the order of click and delivery matters. The last test covers how a dialog passes from
 * its maker to its next owner.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "scene/DressTable.h"

using namespace dialog_controls;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(OutfitSplitTable, LinesFieldsAndLimits) {
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"CR LF, an empty line skipped, the last line unended", "0,a,b\r\n\r\n1,c,d", {{"0", "a", "b"}, {"1", "c", "d"}}},
        {"LF alone", "0,a\n1,b\n", {{"0", "a"}, {"1", "b"}}},
        {"runs and leading commas are one separator", ",,x,,y,z,\r\n", {{"x", "y", "z"}}},
        {"double-byte text stays whole", "上衣,外套,裙子\r\n", {{"上衣", "外套", "裙子"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(outfit_split::ParseSplitTable(c.text), c.rows) << c.what;

    // Past the limits: a long line is cut on a character boundary, rows and fields past 260 dropped.
    const std::string longLine = "a," + std::string(300, 'b') + "\r\n";
    const outfit_split::SplitTable cut = outfit_split::ParseSplitTable(longLine);
    ASSERT_EQ(cut.size(), 1u);
    // The line is cut at 259 bytes, and "a," takes two of them, which leaves 257 of the 300
    // letters.
    EXPECT_EQ(cut[0][1].size(), 257u);
    const outfit_split::SplitTable gbk = outfit_split::ParseSplitTable(std::string("a,") + std::string(300, '\xC9'));
    ASSERT_EQ(gbk.size(), 1u);
    // Two of these bytes make one character. Cutting at 257 bytes would leave half a character, so
    // the length must come out even.
    EXPECT_EQ(gbk[0][1].size() % 2, 0u);
    std::string manyRows;
    for (int i = 0; i < 300; ++i) manyRows += std::to_string(i) + "\n";
    EXPECT_EQ(outfit_split::ParseSplitTable(manyRows).size(), 260u);
}

TEST(OutfitSplitTable, RowsByDressTypeAndMaterialLines) {
    // Types 100 apart share a row: 151 and 51 both give 7, 150 and 50 both give 2. A type of -1
    // stays -1, which is no row.
    for (auto [dress, row] : {std::pair{151, 7}, {51, 7}, {157, 7}, {150, 2}, {50, 2}, {103, 3}, {-1, -1}})
        EXPECT_EQ(outfit_split::SplitRowOf(dress), row) << dress;
    using P = outfit_split::MaterialPair;
    struct Case {
        std::array<P, 3> pairs;
        std::string text;
    };
    // Only index 26 is summed into one line, here 1 + 4 = 5. Another material that is drawn
    // repeatedly keeps a line for each draw, as index 5 does.
    const std::vector<Case> cases = {
        {{P{3, 2}, P{26, 1}, P{26, 4}}, "牛奶\tX 2 \n精灵之翼\tX 5 \n"},
        // The wings are summed without wrapping; an index past the table names nothing.
        {{P{26, 200}, P{26, 100}, P{27, 9}}, "精灵之翼\tX 300 \n"},
        {{P{5, 1}, P{5, 2}, P{5, 3}}, "小牛皮\tX 1 \n小牛皮\tX 2 \n小牛皮\tX 3 \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(outfit_split::MaterialText(c.pairs), c.text);
    EXPECT_STREQ(outfit_split::MaterialName(0), "小麦");
    EXPECT_STREQ(outfit_split::MaterialName(27), "");
}

// Item 20151 is stored with slot 151, which maps to row 7 of the table given to the session. The
// dress table is global, so the destructor empties it for the tests that follow.
class AvtDepartTest : public ::testing::Test {
protected:
    AvtDepartTest() {
        ItemRecord glasses;
        glasses.slot = 151;
        glasses.model = "glasses.msh";
        GetDressTable().Store(20151, glasses);
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~AvtDepartTest() override { GetDressTable().Clear(); }

    std::vector<std::string> ListRows() {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AvtItemList"));
        if (!list) return rows;
        for (int32_t r = 0; r < list->GetRowCount(); ++r) {
            std::string text;
            list->GetItemText(r, 0, text);
            rows.push_back(text);
        }
        return rows;
    }
    // The first record has no name and the second is the glasses, so index 1 is the one whose name
    // the dialog must show.
    static std::vector<CBagItem> Records() {
        CBagItem first, second;
        std::snprintf(second.name, sizeof second.name, "%s", "墨镜");
        return {first, second};
    }

    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    // The first seven lines are fillers that put the real row at index 7. Its double comma counts
    // as one separator, so the first text is field 1.
    UiSession ui{{}, nullptr,
                 {{"AvatarDepart.txt",
                   "r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6\r\n7,,第一行,第二行,第三行,第四行,第五行\r\n"}}};
};

TEST_F(AvtDepartTest, ShowsTheRowOfItsKindAndSplitsOnTheAnswer) {
    auto owned = std::make_unique<CAvtDepartDlg>(20151, Records(), 1);
    CAvtDepartDlg& dialog = *owned;
    RunUntilOpened(dialog, ui);
    // The row holds five texts, but the list shows four.
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"第一行", "第二行", "第三行", "第四行"}));
    EXPECT_EQ(Text("AvtName"), "墨镜");
    EXPECT_EQ(Text("TimeLimit"), "永久");
    // The player's click on "Depart".
    peer.Expect(CAvtDepartDlg::MSG_WARDROBE_ACTION_REQ).U32(20151);
    ui.ClickAt(425, 411);
    ui.Frames(2);
    EXPECT_TRUE(peer.WaitDone());
    // Another message leaves it open; the answer shows the materials and closes it.
    plat::CMsg other(2145);
    other << int32_t{0};
    other.Clear();
    dialog.OnMessage(other);
    EXPECT_FALSE(dialog.IsClosed());
    plat::CMsg answer(CAvtDepartDlg::MSG_WARDROBE_ACTION_ACK);
    // After the result come three pairs of material index and count: 3 twice, then 26 once and 26
    // four times, which the notice adds up to 5.
    answer << int32_t{0} << uint8_t{3} << uint8_t{2} << uint8_t{26} << uint8_t{1} << uint8_t{26} << uint8_t{4};
    answer.Clear();
    dialog.OnMessage(answer);
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "恭喜获得\n 牛奶\tX 2 \n精灵之翼\tX 5 \n");
    EXPECT_TRUE(RunUntilClosed(dialog, ui));
}

TEST_F(AvtDepartTest, AMissingTableOrAnIndexPastItShowsEmptyRowsAndARefusalClosesSilently) {
    // A record index of -1 names nothing.
    auto owned = std::make_unique<CAvtDepartDlg>(99999, Records(), -1);
    CAvtDepartDlg& dialog = *owned;
    RunUntilOpened(dialog, ui);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(Text("AvtName"), "");
    peer.Expect(CAvtDepartDlg::MSG_WARDROBE_ACTION_REQ).U32(99999);
    ASSERT_TRUE(ui.Click("Depart"));
    ASSERT_TRUE(peer.WaitDone());
    plat::CMsg refused(CAvtDepartDlg::MSG_WARDROBE_ACTION_ACK);
    // A refusal carries the result alone, with no pairs behind it.
    refused << int32_t{-2};
    refused.Clear();
    dialog.OnMessage(refused);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_TRUE(RunUntilClosed(dialog, ui));
}

// The split uses the outfit up: a second click before the answer would split a second copy.
TEST_F(AvtDepartTest, DepartGoesOnceAndOnlyItsAnswerCloses) {
    auto owned = std::make_unique<CAvtDepartDlg>(20151, Records(), 1);
    CAvtDepartDlg& dialog = *owned;
    RunUntilOpened(dialog, ui);
    // An answer before any request is no split of this dialog.
    plat::CMsg early(CAvtDepartDlg::MSG_WARDROBE_ACTION_ACK);
    // This body is complete and successful, so only the missing request can make the dialog ignore
    // it.
    early << int32_t{0} << uint8_t{3} << uint8_t{1} << uint8_t{3} << uint8_t{1} << uint8_t{3} << uint8_t{1};
    early.Clear();
    dialog.OnMessage(early);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_FALSE(dialog.IsClosed());
    peer.Expect(CAvtDepartDlg::MSG_WARDROBE_ACTION_REQ).U32(20151);
    ASSERT_TRUE(ui.Click("Depart"));
    ASSERT_TRUE(peer.WaitDone());
    // The button is locked as soon as the request is out, before any answer has come.
    EXPECT_FALSE(ui.CanClick("Depart"));
    plat::CMsg answer(CAvtDepartDlg::MSG_WARDROBE_ACTION_ACK);
    answer << int32_t{0} << uint8_t{5} << uint8_t{1} << uint8_t{5} << uint8_t{2} << uint8_t{5} << uint8_t{3};
    answer.Clear();
    dialog.OnMessage(answer);
    EXPECT_EQ(ui.TakeBoxText(), "恭喜获得\n 小牛皮\tX 1 \n小牛皮\tX 2 \n小牛皮\tX 3 \n");
    EXPECT_TRUE(RunUntilClosed(dialog, ui));
}

TEST_F(AvtDepartTest, AClosedWardrobeWithItsRequestGivesTheSplitOfItsOutfit) {
    // An open wardrobe, or another dialog, gives none.
    auto open = std::make_unique<CHouseCabinetDlg>();
    EXPECT_EQ(CAvtDepartDlg::FromClosedWardrobe(open.get()), nullptr);
    EXPECT_EQ(CAvtDepartDlg::FromClosedWardrobe(nullptr), nullptr);
    auto other = std::make_unique<CAvtDepartDlg>(1, std::vector<CBagItem>{}, 0);
    // Finished, but not a wardrobe: the type of the dialog has to be checked as well as its
    // closing.
    other->SetFinished();
    EXPECT_EQ(CAvtDepartDlg::FromClosedWardrobe(other.get()), nullptr);
    // The waiting room's hand-over is taken once.
    CAvtDepartDlg::HandOver(std::make_unique<CAvtDepartDlg>(20151, Records(), 1));
    std::unique_ptr<CDlgBase> taken(CAvtDepartDlg::TakeHandedOver());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(static_cast<CAvtDepartDlg*>(taken.get())->GetItemId(), 20151u);
    EXPECT_EQ(CAvtDepartDlg::TakeHandedOver(), nullptr);
}

}  // namespace
