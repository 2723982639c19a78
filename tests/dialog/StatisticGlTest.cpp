// The plain result screen with six rows, drawn on the GL back end (offscreen SDL window) with the
// generated result pictures, read back and held against a golden picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "ResultLayouts.h"
#include "ResultPictures.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/StatisticQKDlg.h"
#include "dialog/result/StatisticOwner.h"
#include "platform/d3d9/GlWindow.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Width and height size the fixture's window and are also passed to the frame capture in Draw, so
// both uses stay in step. The goldens are compared with frames taken at these values, so changing
// one of them calls for new goldens.
constexpr uint32_t kResultGlWidth = 800, kResultGlHeight = 600, kResultGlCell = 10;

// The include supplies the array's initialisers, and the comparison takes its length from
// std::size, so the golden can gain or lose rows without a count to edit here.
const char* const kResultGolden[] = {
#include "StatisticGolden.inc"
};

const char* const kThreeRowGolden[] = {
#include "StatisticThreeGolden.inc"
};

const char* const kQkResultGolden[] = {
#include "StatisticQKGolden.inc"
};

const char* const kSideGolden[] = {
#include "StatisticSideGolden.inc"
};

class StatisticOnGl : public GlWindowTest<kResultGlWidth, kResultGlHeight> {};

// The layouts come first and the picture entries are moved in behind them, giving the session one
// list with both.
std::vector<std::pair<std::string, std::string>> StatisticGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = ResultLayouts();
    for (auto& file : ResultPictureFiles()) files.push_back(std::move(file));
    return files;
}

// A session on the result layouts with the pictures of one folder, and a room whose first seats
// hold the named players, seat 0 the own.
class StatisticGlWorld {
public:
    // Names fill the seats in order, and those past the sixth are ignored. Seats without a name
    // are left as they were.
    StatisticGlWorld(void* window, const char* pictureFolder, const std::vector<std::string>& names)
        : ui(StatisticGlFiles(), window) {
        // A constructor cannot use the ASSERT forms, so a failure here is recorded and the set-up
        // carries on.
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        EXPECT_TRUE(pictures.LoadPics(pictureFolder, 0));
        // An instance that already exists is reused and outlives this object; one is created, and
        // owned here, only when there is none. The code below relies on Instance() returning the
        // new object once it is constructed.
        if (CRoomInfo::Instance() == nullptr) roomOwner = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) playersOwner = std::make_unique<CPlayerMgr>();
        room = CRoomInfo::Instance();
        room->channelGroup = 0;
        room->ownSeat = 0;
        for (size_t i = 0; i < names.size() && i < 6; ++i) {
            players[i].Clear();
            // snprintf cuts a name that does not fit the field and still terminates it.
            std::snprintf(players[i].name, sizeof(players[i].name), "%s", names[i].c_str());
            // The room gets a bare pointer into this object's own array, which is why the
            // destructor has to clear the seats.
            room->seatPlayers[i] = &players[i];
            room->seatStates[i] = 1;
        }
        CPlayerMgr::Instance()->ownPlayer = &players[0];
    }
    // The body runs before the members are destroyed, so a room owned here still exists. Clearing
    // the seats and the own player matters most when the instances were reused, since they would
    // otherwise keep pointers into the dead players array.
    ~StatisticGlWorld() {
        for (int i = 0; i < 6; ++i) room->seatPlayers[i] = nullptr, room->seatStates[i] = 0;
        CPlayerMgr::Instance()->ownPlayer = nullptr;
    }
    // A copy would have its own players while the room still pointed at the first object's, and
    // both destructors would clear the same seats.
    StatisticGlWorld(const StatisticGlWorld&) = delete;
    StatisticGlWorld& operator=(const StatisticGlWorld&) = delete;
    // Only rendering happens in the callback; neither Frame nor Process is called here, so the
    // caller must first bring the dialog to the state it wants drawn.
    std::vector<std::string> Draw() {
        return GlGoldenFrame(ui.Env().Sys(), kResultGlWidth, kResultGlHeight, kResultGlCell, 0xFF203040,
                             [&] { ui.Mgr().Render(); });
    }

    // Members are destroyed in reverse order, so the session, built first, outlives the pictures
    // and the owned instances.
    UiSession ui;
    CUIPicMgr pictures;
    std::unique_ptr<CRoomInfo> roomOwner;
    std::unique_ptr<CPlayerMgr> playersOwner;
    // Not owning: it points either at roomOwner's object or at an instance that existed before.
    CRoomInfo* room = nullptr;
    CPlayerInfo players[6];
};

// The plain result screen with the rows given (row i for seat i, seat 0 the own), drawn once
// the reveal has run to its end.
std::vector<std::string> StatisticDrawPlain(void* window, const std::vector<ResultRow>& rows) {
    // Names are collected in row order, so player i in the world carries the name of row i.
    std::vector<std::string> names;
    for (const ResultRow& row : rows) names.push_back(row.name);
    StatisticGlWorld world(window, "Statis\\Statistic\\", names);
    world.room->gameMode = 0;
    world.room->SetKeyMode(0);
    // Declared after world, so it is destroyed first, while the session and the room still exist.
    CStatisticOwner owner;
    CStatisticDlg* dlg = owner.Open(0, 0, 0, 0, 0, 0, 0);
    world.ui.Frame();
    owner.Process(nullptr);
    dlg->SetExtraValue(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // ShowResult gets a copy, so the caller's rows stay as given.
        ResultRow row = rows[i];
        dlg->ShowResult(row, static_cast<int>(i));
    }
    // The reveal runs to its end: rows, experience, banner.
    for (int i = 0; i < 60; ++i) {
        // The loop is a fixed budget of 60 steps of 100, 6000 in all, and does not wait on the
        // phase. Whether that was enough is checked afterwards.
        world.ui.Frame(100);
        owner.Process(nullptr);
    }
    // The function returns a value, so ASSERT is not possible; on a wrong phase the frame is still
    // drawn and compared.
    EXPECT_EQ(dlg->GetPhase(), 7);
    return world.Draw();
}

TEST_F(StatisticOnGl, ThePlainResultWithSixRowsMatchesTheGolden) {
    const char* const names[6] = {"舞者", "小蝶", "阿杰", "星星", "月影", "晨风"};
    std::vector<ResultRow> rows;
    for (int i = 0; i < 6; ++i) {
        ResultRow row;
        row.name = names[i];
        row.seat = static_cast<uint8_t>(i);
        row.rank = static_cast<uint8_t>(i + 1);
        row.team = static_cast<uint8_t>(i % 4);
        // The figures fall or rise evenly and the unsigned subtractions stay above zero: row 5
        // gets perfect 180 - 125 = 55, best combo 190 - 150 = 40 and score 250000 - 175000 =
        // 75000.
        row.perfect = 180u - 25u * static_cast<uint32_t>(i);
        row.cool = 10u + 4u * static_cast<uint32_t>(i);
        row.bad = i == 0 ? 0u : 3u * static_cast<uint32_t>(i);
        row.miss = i == 0 ? 0u : 5u * static_cast<uint32_t>(i);
        row.bestCombo = 190u - 30u * static_cast<uint32_t>(i);
        row.score = 250000u - 35000u * static_cast<uint32_t>(i);
        row.experience = 1200;
        row.bonusShare = 200;
        rows.push_back(row);
    }
    const std::vector<std::string> drawn = StatisticDrawPlain(m_window, rows);
    ASSERT_FALSE(drawn.empty());
    // The dump is built only when the check fails, and then shows the frame as it was drawn.
    EXPECT_EQ(GlGoldenMismatches(drawn, kResultGolden, std::size(kResultGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

// Three rows where the own player lost: the other rows' all-combo and unranked looks, the lose
// banner.
TEST_F(StatisticOnGl, ALostResultWithThreeRowsMatchesTheGolden) {
    ResultRow own;
    own.name = "舞者";
    own.seat = 0;
    own.rank = 2;
    own.perfect = 120;
    own.cool = 30;
    own.bad = 9;
    own.miss = 14;
    own.bestCombo = 61;
    own.score = 143000;
    own.experience = 800;
    own.bonusShare = 100;
    // Starting from a copy of own, fields not set again carry over: cool stays 30, experience 800
    // and the bonus share 100.
    ResultRow clean = own;
    clean.name = "小蝶";
    clean.seat = 1;
    clean.rank = 1;
    clean.team = 2;
    clean.bad = clean.miss = 0;
    clean.perfect = 170;
    // With no bad or miss, the combo equals all the hits: perfect 170 plus cool 30.
    clean.bestCombo = 200;
    clean.score = 261000;
    ResultRow away = own;
    away.name = "阿杰";
    away.seat = 2;
    away.rank = ResultRow::kUnranked;
    away.perfect = away.cool = away.bad = away.miss = 0;
    away.bestCombo = 0;
    away.score = 0;
    const std::vector<std::string> drawn = StatisticDrawPlain(m_window, {own, clean, away});
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kThreeRowGolden, std::size(kThreeRowGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The panels beside the table in the red-bag festival: each other ranked row offers a small bag
// (the one worn), the notice counts the bags left, the own prize draw has stopped at its value
// and the open level task is shown below the rows.
TEST_F(StatisticOnGl, TheSidePanelsOfAFestivalResultMatchTheGolden) {
    std::unique_ptr<CUserSettings> settingsOwner;
    if (CUserSettings::Instance() == nullptr) settingsOwner = std::make_unique<CUserSettings>();
    // Set before the world and the dialog exist, so the whole session runs under the festival
    // theme.
    CUserSettings::Instance()->m_nEventTheme = 1;
    // Kept outside the block so the frame survives it; the dialog and the world are gone before
    // the comparison.
    std::vector<std::string> drawn;
    {
        const char* const names[3] = {"舞者", "小蝶", "阿杰"};
        StatisticGlWorld world(m_window, "Statis\\Statistic\\", {names[0], names[1], names[2]});
        world.room->gameMode = 0;
        world.room->SetKeyMode(0);
        // Seat 0 is also the room's own player, so these values must be in place before the dialog
        // opens.
        CPlayerInfo& own = world.players[0];
        own.gender = 1;
        own.level = 7;
        own.equippedRedBag = 100965;
        own.smallRedBags = 3;
        world.players[1].gender = 0;
        world.players[2].gender = 1;
        CStatisticOwner owner;
        CStatisticDlg* dlg = owner.Open(0, 0, 0, 0, 0, 0, 0);
        world.ui.Frame();
        owner.Process(nullptr);
        dlg->SetExtraValue(3);
        for (int i = 0; i < 3; ++i) {
            ResultRow row;
            row.name = names[i];
            row.seat = static_cast<uint8_t>(i);
            row.rank = static_cast<uint8_t>(i + 1);
            row.perfect = 150u - 30u * static_cast<uint32_t>(i);
            row.cool = 20;
            row.bestCombo = 120u - 20u * static_cast<uint32_t>(i);
            row.score = 200000u - 40000u * static_cast<uint32_t>(i);
            row.experience = 900;
            // Only the own row carries a prize and a pending task; the other two keep the defaults
            // of ResultRow.
            if (i == 0) {
                row.prizeValue = 168;
                row.taskPending = 1;
            }
            dlg->ShowResult(row, i);
        }
        for (int i = 0; i < 60; ++i) {
            world.ui.Frame(100);
            owner.Process(nullptr);
        }
        EXPECT_EQ(dlg->GetPhase(), 7);
        // A draw still rolling would make the captured value depend on timing, so the stop is
        // checked before the frame is taken.
        EXPECT_EQ(dlg->Side().prizeRolling, 0);
        drawn = world.Draw();
    }
    // Reset ahead of the ASSERT, which may leave the test early and would otherwise pass the theme
    // on to later tests.
    CUserSettings::Instance()->m_nEventTheme = 0;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kSideGolden, std::size(kSideGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

// The arrow-sequence result with three rows after its reveal, drawn the same way.
TEST_F(StatisticOnGl, TheArrowResultWithThreeRowsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        const char* const names[3] = {"舞者", "小蝶", "阿杰"};
        StatisticGlWorld world(m_window, "Statis\\Statistic_QK\\", {names[0], names[1], names[2]});
        world.room->qkSubMode = 0;
        UiSession& ui = world.ui;
        // This dialog lives on the stack and is driven directly, without an owner object. Being
        // declared after world, it is destroyed before it.
        CStatisticQKDlg dlg(1);
        dlg.SetStateFlag(0);
        ui.Frame();
        dlg.Process();
        dlg.SetPlayerCount(3);
        for (int i = 0; i < 3; ++i) {
            QkResultRow row;
            row.name = names[i];
            row.seat = static_cast<uint8_t>(i);
            row.rank = static_cast<uint8_t>(i + 1);
            row.team = static_cast<uint8_t>(i);
            // Over the three rows perfect runs 42, 33, 24, great 18, 19, 20, cool 9, 12, 15 and
            // score 58200, 49200, 40200; the first row has no bad or miss.
            row.perfect = 42u - 9u * static_cast<uint32_t>(i);
            row.great = 18u + static_cast<uint32_t>(i);
            row.cool = 9u + 3u * static_cast<uint32_t>(i);
            row.bad = 3u * static_cast<uint32_t>(i);
            row.miss = 2u * static_cast<uint32_t>(i);
            row.bestCombo = 31u - 7u * static_cast<uint32_t>(i);
            row.score = 58200u - 9000u * static_cast<uint32_t>(i);
            row.experience = 260;
            row.bonus32 = 15;
            row.g1 = 1200;
            dlg.ShowPlayerResult(row, i);
        }
        for (int i = 0; i < 60; ++i) {
            ui.Frame(100);
            dlg.Process();
        }
        // A wrong phase ends the test here, before a frame is taken; the dialog and the world are
        // still destroyed on the way out.
        ASSERT_EQ(dlg.GetPhase(), 7);
        drawn = world.Draw();
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kQkResultGolden, std::size(kQkResultGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
