// The global dialogs drawing from the demo folder's picture sets: the treasure house's rule marker
// and the flower contest's match states, fed with the demo server's own answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "DemoDialogPictures.h"
#include "DemoEventCrafts.h"
#include "DemoDialogs.h"
#include "PicSetWriter.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "system/UIPicMngr.h"

using namespace Ctl2D;

namespace {

// The demo's sets as the UI pack holds them.
std::vector<std::pair<std::string, std::string>> DpSets() {
    // The demo is asked for each set in lower case, while the table entries keep the set's own
    // spelling: "TreasureHouse\" gives "TreasureHouse\pid.dat" and two more tables beside it.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* set : {"TreasureHouse\\", "EventInquires\\", "RefineExDlg\\", "LoveTreeSys\\", "RefineDlg\\"}) {
        std::string lower = set;
        // tolower is undefined for negative char values, hence the step through unsigned char.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        DemoPicSetPart part = DemoDialogPictures(lower, 0);
        const PicSetTables tables = WritePicSet(part.pictures, part.animations);
        entries.push_back({std::string(set) + "pid.dat", tables.pid});
        entries.push_back({std::string(set) + "ani.dat", tables.ani});
        entries.push_back({std::string(set) + "ann.dat", tables.ann});
        for (auto& [name, bytes] : part.files) entries.push_back({name.substr(3), bytes});  // below "UI\"
    }
    return entries;
}

// Gives 0 when no such picture is loaded or the frame index lies past the last frame. As 0 also
// stands for a control that shows nothing, the tests insist on a nonzero handle; two missing
// pictures would otherwise compare equal.
uint32_t DpHandle(const std::string& picture, size_t frame = 0) {
    const std::vector<PicRecord> frames = FindUiPicFrames(picture, false);
    return frame < frames.size() ? frames[frame].handle : 0;
}

// Reads the first frame the control holds now; a control that is missing, is no CCtlStatic or has
// no frames gives 0, so the result compares directly with DpHandle.
uint32_t DpShown(const std::string& control) {
    auto* picture = dynamic_cast<CCtlStatic*>(FindControl(control));
    const std::vector<PicRecord> frames = picture ? picture->GetFrames() : std::vector<PicRecord>{};
    return frames.empty() ? 0 : frames.front().handle;
}

// ASSERT_NE leaves only this helper, not the test, and the click's result is dropped: a press that
// missed shows up in the checks after it.
void DpPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

// A missing row or a column past the row's cells reads as 0, the same as a cell without a picture.
uint32_t DpCellPicture(CCtlListCtrl& list, int32_t row, int32_t column) {
    ListRow* r = list.GetRow(row);
    return r != nullptr && static_cast<size_t>(column) < r->cells.size() ? r->cells[static_cast<size_t>(column)].picture
                                                                         : 0;
}

class DialogPicturesTest : public ::testing::Test {
protected:
    // The password object is a singleton that outlives the fixture, so it is reset on both sides
    // of a test.
    DialogPicturesTest() { CSecurityPassword::GetInstance()->Reset(); }
    ~DialogPicturesTest() override { CSecurityPassword::GetInstance()->Reset(); }

    // Declared first, the session is built before the managers and the demo server and destroyed
    // after them; keep that order when adding members.
    UiSession ui{DpSets()};
    CUIPicMgr pictures;
    CCountdownMgr countdowns;
    CDemoDialogs server;
};

TEST_F(DialogPicturesTest, TheTreasureHouseRulesMarkTheFirstLineOfEachRule) {
    ASSERT_TRUE(pictures.LoadPics("TreasureHouse\\", 0));
    const uint32_t tip = DpHandle(CTreasureHouseDlg::kTipPicture);
    // With a handle of 0 the marked rows would be compared with the same 0 as the others, and a
    // list without markers would pass.
    ASSERT_NE(tip, 0u);
    auto* dlg = new CTreasureHouseDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    DpPress("game_rule");
    auto* list = dynamic_cast<CCtlListCtrl*>(FindControl("PrizeListRule"));
    ASSERT_NE(list, nullptr);
    // The eighteen lines make six rules, beginning at rows 0, 3, 6, 8, 10 and 12: row 3 must carry
    // the marker, rows 4 and 5 must have none.
    ASSERT_EQ(list->GetRowCount(), 18);
    for (int32_t row = 0; row < 18; ++row) {
        const bool first = row == 0 || row == 3 || row == 6 || row == 8 || row == 10 || row == 12;
        EXPECT_EQ(DpCellPicture(*list, row, 0), first ? tip : 0u) << row;
    }
}

TEST_F(DialogPicturesTest, TheContestShowsEachMatchStateAsItsPictureAcrossBothPages) {
    auto* dlg = new CEventInquiresDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    // The panel loads its own set.
    const uint32_t notStart = DpHandle("EventInquires\\NotStart.an"), running = DpHandle("EventInquires\\Running.an"),
                   win = DpHandle("EventInquires\\Win.an"), fail = DpHandle("EventInquires\\fail.an");
    // A picture that is not loaded would give 0 and match cells without one, so the tallies below
    // need all four handles.
    for (uint32_t handle : {notStart, running, win, fail}) ASSERT_NE(handle, 0u);
    plat::CMsg request(61002);
    request.Clear();
    std::vector<plat::CMsg> out;
    std::string problem;
    ASSERT_TRUE(server.Handle(request, "舞者", out, problem));
    out.front().Clear();
    dlg->OnMessage(out.front());
    std::map<std::string, int> shown;
    // The first pass reads the page shown on opening, and the press at the end of the loop turns
    // to the second; the press after the second pass is followed by no further reading.
    for (int page = 0; page < 2; ++page) {
        for (int k = 0; k < 5; ++k) {
            auto* number = dynamic_cast<CCtl3StateButton*>(FindControl("InquireNum" + std::to_string(k)));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->IsChecked(), k == page) << "page " << page << ", button " << k;
        }
        auto* list = dynamic_cast<CCtlListCtrl*>(FindControl("MatchSearchList"));
        ASSERT_NE(list, nullptr);
        for (int32_t row = 0; row < list->GetRowCount(); ++row) {
            // Column 5 holds a picture for a match not begun, running or without a winner. For a
            // won match it holds the winner's name as text, with the win picture in column 6. A
            // row that fits none of these fails the test.
            const uint32_t state = DpCellPicture(*list, row, 5);
            std::string winner;
            list->GetItemText(row, 5, winner);
            if (state == notStart) ++shown["not begun"];
            else if (state == running) ++shown["running"];
            else if (state == fail) ++shown["no winner"];
            else if (DpCellPicture(*list, row, 6) == win && !winner.empty()) ++shown["won"];
            else ADD_FAILURE() << "row " << row << " of page " << page << " shows no state";
        }
        DpPress("RightBtn");
    }
    // 6 + 2 + 1 + 3 makes twelve matches over the two pages; a page skipped or read twice would
    // upset the tallies.
    EXPECT_EQ(shown, (std::map<std::string, int>{{"not begun", 6}, {"running", 2}, {"no winner", 1}, {"won", 3}}));
    dlg->FinishAndUnload();
    // The panel loaded this set itself, so unloading it must take the pictures away again.
    EXPECT_EQ(DpHandle("EventInquires\\NotStart.an"), 0u);
}

TEST_F(DialogPicturesTest, TheTreasureHouseShowsTheDemoServersTicketAndDevil) {
    ASSERT_TRUE(pictures.LoadPics("TreasureHouse\\", 0));
    auto* dlg = new CTreasureHouseDlg();
    ui.States().SetOverlayDialog(dlg);
    ui.Frame();
    // The server's answers go to the dialog as its owning screen hands them over.
    auto answer = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        // A failure here leaves only the lambda; the test goes on and fails at the checks that
        // follow.
        ASSERT_TRUE(server.Handle(request, "舞者", out, problem)) << problem;
        for (plat::CMsg& m : out) {
            m.Clear();
            dlg->OnMessage(m);
        }
    };
    // Jars count from 0 in requests and in the server's prizes but from 1 in control names: jar 0
    // is the button "jar1". The dialog gets the press, and the request is handed to the demo
    // server beside it.
    auto smash = [&](int32_t jar) {
        DpPress("jar" + std::to_string(jar + 1));
        plat::CMsg request(63211);
        request << jar;
        answer(std::move(request));
    };
    // Looks the prize up in the server's own layout, so the test does not depend on which jar
    // holds it. A prize in no jar gives the number of jars, one past the last index.
    auto jarOf = [&](int32_t prize) {
        const std::vector<int32_t>& prizes = server.JarPrizes();
        return static_cast<int32_t>(std::find(prizes.begin(), prizes.end(), prize) - prizes.begin());
    };
    answer(plat::CMsg(63201));
    EXPECT_EQ(dlg->GetLeft(), 5);
    const int32_t tickets = dlg->GetTickets();
    DpPress("Play");
    const int32_t ticketJar = jarOf(-4);
    smash(ticketJar);
    // The counts are read only after a long frame and an update of the countdowns, which the test
    // makes itself.
    ui.Frame(3100);
    countdowns.Update();
    // The prize -4 adds one ticket, while the smash uses up one of the five left.
    EXPECT_EQ(dlg->GetTickets(), tickets + 1);
    EXPECT_EQ(dlg->GetLeft(), 4);
    // Every picture the dialog names for the prize is in the demo's set.
    for (const std::string& picture : {dlg->GetJarPicture(ticketJar + 1), dlg->GetObtainPicture(1)}) {
        EXPECT_FALSE(picture.empty());
        EXPECT_NE(DpHandle(picture), 0u) << picture;
    }
    // The devil's jar, then any other jar while it stays, then the chase.
    smash(jarOf(-5));
    ui.Frame(3100);
    countdowns.Update();
    EXPECT_TRUE(FindControl("WinMainNotice1")->IsShown());
    DpPress("Noticeclose1");
    smash(jarOf(100082));
    EXPECT_TRUE(FindControl("WinMainDevil1")->IsShown());
    // The chase is confirmed in the dialog: it takes only the answer to its own request.
    DpPress("Devilok1");
    answer(plat::CMsg(63217));
    EXPECT_FALSE(FindControl("WinMainDevil1")->IsShown());
    EXPECT_FALSE(dlg->HasDevil());
}

// The synthesis items and the love tree's icons: each picture slot shows the demo set's picture
// the demo server's answer names.
TEST_F(DialogPicturesTest, TheEventCraftsShowTheDemoServersItemsAndIcons) {
    // The test loads these two sets itself, unlike the contest's, which its panel loads; DpHandle
    // finds nothing in a set that is not loaded.
    ASSERT_TRUE(pictures.LoadPics("RefineExDlg\\", 0));
    ASSERT_TRUE(pictures.LoadPics("LoveTreeSys\\", 0));
    auto shownHandle = [](const std::string& control) -> uint32_t {
        auto* picture = dynamic_cast<CCtlStatic*>(FindControl(control));
        const std::vector<PicRecord> frames = picture ? picture->GetFrames() : std::vector<PicRecord>{};
        return frames.empty() ? 0 : frames.front().handle;
    };
    CDemoEventCrafts demo;
    // Takes the base class so that one helper serves both dialogs, and delivers only the first
    // message of the demo's answer.
    auto answer = [&](CDlgBase& dlg, uint16_t id) {
        plat::CMsg request(id);
        std::vector<plat::CMsg> out;
        std::string problem;
        ASSERT_TRUE(demo.Handle(request, out, problem)) << problem;
        out.front().Clear();
        dlg.OnMessage(out.front());
    };
    auto* synthesis = new CRefineExDlg();
    ui.States().SetOverlayDialog(synthesis);
    ui.Frame();
    answer(*synthesis, CRefineExDlg::MSG_INFO_REQ);
    // The expected pictures have the player holding the first part only: item 1 shows its "have"
    // picture, items 2 and 3 and the final item their "none" pictures.
    const auto& parts = CDemoEventCrafts::kParts;
    const std::pair<const char*, std::string> slots[] = {
        {"LabelFinalItem", CRefineExDlg::NonePicture(CDemoEventCrafts::kFinalItem)},
        {"LabelItem1", CRefineExDlg::HavePicture(parts[0])},
        {"LabelItem2", CRefineExDlg::NonePicture(parts[1])},
        {"LabelItem3", CRefineExDlg::NonePicture(parts[2])}};
    for (const auto& [control, picture] : slots) {
        ASSERT_NE(DpHandle(picture), 0u) << picture;
        EXPECT_EQ(shownHandle(control), DpHandle(picture)) << control;
    }
    ui.States().SetOverlayDialog(nullptr);

    auto* tree = new CLoveTreeDlg();
    ui.States().SetOverlayDialog(tree);
    ui.Frame();
    answer(*tree, CLoveTreeDlg::MSG_INFO_REQ);
    // The demo's tree icons 1-4 and buttons 1, 5, 2, 6, 3.
    const std::pair<std::string, int> icons[] = {{"IconTree0", 1}, {"IconTree3", 4}, {"Icon0", 1}, {"Icon1", 5}, {"Icon4", 3}};
    // Control names count from 0 and ids from 1: IconTree3 is the fourth tree icon, id 4, and
    // Icon1 the second button, id 5.
    for (const auto& [control, id] : icons) {
        ASSERT_NE(DpHandle(CLoveTreeDlg::IconPicture(id)), 0u) << id;
        EXPECT_EQ(shownHandle(control), DpHandle(CLoveTreeDlg::IconPicture(id))) << control;
    }
    ui.States().SetOverlayDialog(nullptr);
}

// The alchemy dialog's stone pictures: the stone tab's panels and a compose slot show the frame of
// the stone they hold (a slot without an animation of its own would show nothing).
TEST_F(DialogPicturesTest, TheRefineDialogsStoneSlotsShowTheirStones) {
    ASSERT_TRUE(pictures.LoadPics("RefineDlg\\", 0));
    CPlayerMgr players;
    CPlayerInfo own;
    players.AddPlayer(own, true, true);
    auto* refine = new CRefineDlg();
    ui.States().SetOverlayDialog(refine);
    ui.Frame();
    // Recipe 0's materials and one low stone.
    plat::CMsg list(CRefineDlg::MSG_LIST_ACK);
    // The explicit uint8_t keeps each value one byte wide; a bare 10 would be an int and could
    // shift what the dialog reads after it.
    list << uint8_t{10} << uint8_t{5} << uint8_t{7} << uint8_t{8} << uint8_t{2} << uint8_t{30} << uint8_t{15} << uint8_t{15}
         << uint8_t{26} << uint8_t{3} << uint8_t{20} << uint8_t{1};
    list.Clear();
    refine->OnMessage(list);
    DpPress("cailiao4");
    // One animation serves all three panels, a frame for each: showstone1 has frame 0, showstone3
    // frame 2.
    const std::pair<const char*, std::pair<const char*, size_t>> slots[] = {
        {"showstone1", {"RefineDlg\\stonetype.an", 0}},
        {"showstone2", {"RefineDlg\\stonetype.an", 1}},
        {"showstone3", {"RefineDlg\\stonetype.an", 2}}};
    for (const auto& [control, picture] : slots) {
        ASSERT_NE(DpHandle(picture.first, picture.second), 0u) << control;
        EXPECT_EQ(DpShown(control), DpHandle(picture.first, picture.second)) << control;
    }
    DpPress("check1");
    DpPress("dohecheng");
    ui.Mgr().CloseMessageBox();
    DpPress("rgou1");
    // The two pictures below belong to a stone in slot 1, so the test stops here if the presses
    // above put none of kind 1 there.
    ASSERT_EQ(refine->GetCompose().SlotKind(1), 1);
    EXPECT_EQ(DpShown("stone1"), DpHandle("RefineDlg\\baoshilevel.an", 1));
    EXPECT_EQ(DpShown("baoshi1"), DpHandle("RefineDlg\\stonepic1.an", 1));
    // Rules out that the stone1 check passed with 0 on both sides.
    EXPECT_NE(DpShown("stone1"), 0u);
    ui.States().SetOverlayDialog(nullptr);
}

}  // namespace
