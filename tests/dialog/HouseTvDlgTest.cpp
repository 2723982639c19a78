/*
 * Drives the house TV dialog over real files and checks its lists, paging, selection and buttons.
 * A test first writes replays under record/ or pictures under screensave/ in the current
 * directory, then opens the dialog, then presses controls and reads back their texts. Files must
 * be on disk before Open, because the lists are expected to be filled once it returns. Replay
 * files are built from a tag and a block of game information, while screenshots need only a dated
 * name. The first test needs no dialog and checks the house_tv functions for page counts, dates,
 * order and replay heads.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "UiSession.h"
#include "dialog/LoginDlg.h"
#include "dialog/house/HouseTvDlg.h"
#include "system/UserSettings.h"

using namespace dialog_controls;

namespace {

// The date runs year, month, day, hour, minute, second, with the year counted from 2000, so 16 is
// listed as 2016. The defaults give a replay that can be played and exported.
struct TvReplay {
    std::array<int32_t, 6> date{};
    uint8_t mode = 0;
    uint8_t songTable = 3;  // no song lookup
    const char* tag = "REPLAY000013";
};

// A tag and the game information; nothing of the play after it matters to the TV.
std::string TvReplayBytes(const TvReplay& r) {
    // The mode goes to byte 42 of the game information and the song table to byte 144. These
    // offsets must agree with what the TV reads, or the tests on refused modes and the Avi button
    // check nothing.
    ReplayGameInfo info;
    for (int k = 0; k < 6; ++k) info.SetDate(k, r.date[static_cast<size_t>(k)]);
    info.SetU8(42, r.mode);
    info.SetU8(144, r.songTable);
    return std::string(r.tag) + std::string(reinterpret_cast<const char*>(info.bytes.data()), info.bytes.size());
}

// Reads column 1 of the rows on the current page only, so a list of 23 replays gives at most 10
// texts. Without the list control the result is empty as well.
std::vector<std::string> TvRows() {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("TvList"));
    for (int32_t r = 0; list && r < list->GetRowCount(); ++r) {
        std::string text;
        list->GetItemText(r, 1, text);
        rows.push_back(text);
    }
    return rows;
}

// The row counts from the top of the visible page, not of the whole list. A failed assertion
// leaves only this helper, and the calling test runs on.
void TvSelect(int32_t row) {
    UiSession* ui = UiSession::Current();
    ASSERT_NE(ui, nullptr) << "no UI session to pick a replay in";
    ui->ClickRow("TvList", row);
}

TEST(HouseTvLists, DatesPagesAndHeads) {
    // Ten rows fill a page and an empty list still has one: 10 entries need 1 page, 11 need 2 and
    // 23 need 3.
    for (auto [count, pages] : {std::pair{0, 1}, {1, 1}, {10, 1}, {11, 2}, {23, 3}}) EXPECT_EQ(house_tv::PageCount(count), pages);
    using D = std::array<int32_t, 6>;
    struct Name {
        const char* name;
        D date;
    };
    // The date is read as far as the name goes: a name without a time gets midnight, "2016x.bmp"
    // keeps just its year, and a name without digits gives zeros. Years are whole here, unlike the
    // two-digit ones of replays.
    for (const Name& n : {Name{"20151231_235959.bmp", D{2015, 12, 31, 23, 59, 59}}, Name{"20160101.bmp", D{2016, 1, 1, 0, 0, 0}},
                          Name{"2016x.bmp", D{2016, 0, 0, 0, 0, 0}}, Name{"shot.bmp", D{}}})
        EXPECT_EQ(house_tv::ScreenshotDate(n.name), n.date) << n.name;
    // The whole date decides the order: "b" wins by its year, and "c" comes before "a" by a single
    // second.
    std::vector<house_tv::TvEntry> entries = {{"a", D{15, 12, 31, 23, 0, 0}}, {"b", D{16, 1, 1, 0, 0, 0}}, {"c", D{15, 12, 31, 23, 0, 1}}};
    house_tv::SortNewestFirst(entries);
    EXPECT_EQ(entries[0].name, "b");
    EXPECT_EQ(entries[1].name, "c");
    // Month and day are padded to two digits, the time is not, and 2000 is added to the year.
    EXPECT_EQ(house_tv::ReplayRowText(entries[0]), "2016年01月01日 0:0:0");

    // An unknown tag reads the game information from the start; a short file reads zeros past its end.
    TvReplay old{{12, 5, 6, 7, 8, 9}};
    const std::string bytes = TvReplayBytes(old);
    EXPECT_EQ(house_tv::ReadReplayHead(bytes).info.Date(0), 12);
    EXPECT_TRUE(house_tv::HasWholeGameInfo("REPLAY000005"));
    EXPECT_FALSE(house_tv::HasWholeGameInfo("REPLAY000004"));
    // Dropping the 12 characters of the tag leaves the game information at the front, so the day
    // is still found although no tag is recognised.
    const house_tv::ReplayHead untagged = house_tv::ReadReplayHead(bytes.substr(12));
    EXPECT_FALSE(untagged.knownTag);
    EXPECT_EQ(untagged.info.Date(2), 6);
    // Twenty bytes are the 12 of the tag and 8 of game information, so the tag is known but the
    // year reads 0 instead of 12.
    const house_tv::ReplayHead cut = house_tv::ReadReplayHead(bytes.substr(0, 20));
    EXPECT_TRUE(cut.knownTag);
    EXPECT_EQ(cut.info.Date(0), 0);
}

// The session's archive folder is the game folder the TV lists from.
class HouseTvTest : public ::testing::Test {
protected:
    static std::string Here(const std::string& relative) { return std::filesystem::current_path().string() + "/" + relative; }
    // The stream is a temporary and closes at the end of its statement, so the bytes are on disk
    // before the dialog looks for them.
    static void WriteHere(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(Here(relative)).parent_path());
        std::ofstream(Here(relative), std::ios::binary) << bytes;
    }
    void Write(const std::string& name, const TvReplay& replay) { WriteHere("record/" + name, TvReplayBytes(replay)); }
    CHouseTvDlg* Open() {
        dialog = std::make_unique<CHouseTvDlg>();
        RunUntilOpened(*dialog, ui);
        return dialog.get();
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }

    CUserSettings settings;
    UiSession ui;
    // Declared last and so destroyed first, while the session and the settings it works with still
    // exist.
    std::unique_ptr<CHouseTvDlg> dialog;
};

TEST_F(HouseTvTest, TwentyThreeReplaysPageByTen) {
    // The loop number becomes the second of the date, so r22.rec is the newest and heads the list,
    // the reverse of the order of writing.
    for (int i = 0; i < 23; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "r%02d.rec", i);
        Write(name, TvReplay{{10, 1, 1, 0, 0, i}});
    }
    Open();
    EXPECT_EQ(Text("lblPage"), "1 / 3");
    EXPECT_EQ(TvRows().size(), 10u);
    EXPECT_EQ(TvRows()[0], "2010年01月01日 0:0:22");
    EXPECT_EQ(dialog->GetSelectedReplay(), 0);
    Press("PageRight");
    Press("PageRight");
    EXPECT_EQ(Text("lblPage"), "3 / 3");
    EXPECT_EQ(TvRows(), (std::vector<std::string>{"2010年01月01日 0:0:2", "2010年01月01日 0:0:1", "2010年01月01日 0:0:0"}));
    // The selection is an index into the whole list, and a page turn selects the first row of the
    // new page: two full pages of 10 put it at 20.
    EXPECT_EQ(dialog->GetSelectedReplay(), 20);
    Press("PageRight");  // the last page
    EXPECT_EQ(dialog->GetPage(), 3);
    Press("PageLeft");
    TvSelect(4);
    // Page 2 starts at index 10, so its row 4 is replay 14.
    EXPECT_EQ(dialog->GetSelectedReplay(), 14);
}

TEST_F(HouseTvTest, NewestFirstAndTheArrowReplaysRecordNoVideo) {
    Write("old.rec", TvReplay{{15, 12, 31, 23, 59, 59}});
    // Mode 0 with song table 1. The older replay keeps the default table 3, so the two differ in
    // whether Avi is offered.
    Write("new.rec", TvReplay{{16, 1, 1, 0, 0, 0}, 0, 1});
    WriteHere("record/notes.txt", "not a replay");
    Open();
    EXPECT_EQ(dialog->GetReplays().size(), 2u);
    EXPECT_EQ(dialog->GetReplays()[0].name, "new.rec");
    // The selected first replay is of the arrow mode's song table.
    EXPECT_FALSE(Enabled("Avi"));
    TvSelect(1);
    EXPECT_TRUE(Enabled("Avi"));
}

TEST_F(HouseTvTest, PlayHandsTheNameOverOrRefuses) {
    // One second newer than b.rec, so the replay of mode 3 is in row 0 and is selected on opening.
    Write("a.rec", TvReplay{{16, 1, 1, 0, 0, 2}, 3});
    Write("b.rec", TvReplay{{16, 1, 1, 0, 0, 1}});
    Open();
    // Mode 3 cannot be replayed: the TV stays.
    Press("Play");
    EXPECT_EQ(BoxText(), "该模式不支持录像播放");
    EXPECT_FALSE(dialog->IsPlayRequested());
    EXPECT_FALSE(dialog->IsClosed());
    ui.TakeBoxText();
    TvSelect(1);
    Press("Play");
    EXPECT_TRUE(dialog->IsPlayRequested());
    // The dialog does not play the replay itself: it leaves the file name in the user settings,
    // raises the play request and closes.
    EXPECT_EQ(settings.GetReplayFileName(), "b.rec");
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
}

TEST_F(HouseTvTest, AReplayThatNoLongerOpensIsNotPlayed) {
    Write("gone.rec", TvReplay{{16, 1, 1, 0, 0, 0}});
    Open();
    // The file goes after the list was read, so its row is still selected when Play is pressed.
    // The TV then closes without a play request.
    std::filesystem::remove(Here("record/gone.rec"));
    Press("Play");
    EXPECT_FALSE(dialog->IsPlayRequested());
    EXPECT_TRUE(RunUntilClosed(*dialog, ui));
}

TEST_F(HouseTvTest, DeletingAsksAndKeepsTheSelectionOnTheList) {
    Write("a.rec", TvReplay{{16, 1, 1, 0, 0, 2}});
    Write("b.rec", TvReplay{{16, 1, 1, 0, 0, 1}});
    Open();
    // Row 1 is b.rec, the older one. Deleting the last row leaves index 1 past the end, so the
    // selection has to drop to 0.
    TvSelect(1);
    Press("Delete");
    EXPECT_FALSE(BoxText().empty());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    EXPECT_EQ(dialog->GetReplays().size(), 2u);
    // The last one goes: the selection moves to the new last.
    Press("Delete");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_FALSE(std::filesystem::exists(Here("record/b.rec")));
    EXPECT_EQ(dialog->GetSelectedReplay(), 0);
    // The only one goes: nothing is selected and play is off.
    Press("Delete");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(dialog->GetReplays().empty());
    EXPECT_EQ(dialog->GetSelectedReplay(), -1);
    EXPECT_FALSE(Enabled("Play"));
    EXPECT_TRUE(TvRows().empty());
}

TEST_F(HouseTvTest, ScreenshotsAreListedByTheirNames) {
    // The contents are no real picture: the row texts come from the file names alone.
    WriteHere("screensave/20151231_101010.bmp", "BM");
    WriteHere("screensave/20160102_090807.bmp", "BM");
    Open();
    EXPECT_EQ(Text("lblPage"), "1 / 1");  // no replays
    EXPECT_FALSE(Enabled("Play"));
    Press("Photo");
    EXPECT_TRUE(Shown("WinPhoto"));
    EXPECT_FALSE(Enabled("Avi"));
    EXPECT_EQ(TvRows(), (std::vector<std::string>{"2016年01月02日 9:8:7", "2015年12月31日 10:10:10"}));
    EXPECT_EQ(dialog->GetSelectedScreenshot(), 0);
    // A screenshot is not played: Play stays out of reach.
    EXPECT_FALSE(ui.CanClick("Play"));
    EXPECT_FALSE(dialog->IsPlayRequested());
}

TEST_F(HouseTvTest, PagingAnEmptiedListSelectsNothing) {
    WriteHere("screensave/20160102_090807.bmp", "BM");
    Open();
    // The only screenshot is selected and shown. Once it is deleted, a page turn must give -1 and
    // not the first row, as there is no entry left to show.
    Press("Photo");
    EXPECT_TRUE(Shown("LabelPhoto"));
    Press("Delete");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_FALSE(Shown("LabelPhoto"));
    // The deleted picture does not come back with a page button.
    Press("PageRight");
    EXPECT_EQ(dialog->GetSelectedScreenshot(), -1);
    EXPECT_FALSE(Shown("LabelPhoto"));
}

}  // namespace
