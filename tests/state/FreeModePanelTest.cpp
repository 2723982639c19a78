// Free mode in the room: the room's record turning on with the own difficulty choice, the panel's
// profits by ready seats, the selector of players other than the master and its arrows, and the
// information buttons, on a room-layout fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ChatLayouts.h"
#include "ControlLookup.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "state/room/FreeModePanel.h"

namespace {

// Builds the smallest layout the tests need: controls are found by name later, so a name changed
// here must change in the lookups and presses below too.
std::string FreePanelLayout() {
    std::string body = LayoutElement("Window", "FreeModePanel", 0, 0, 200, 100);
    int x = 0;
    // Each button is 20 wide and x moves by 25, which puts them at 0, 25, 50 and 75 with no
    // overlap, so a click can land on one only.
    for (const char* name : {"FMinfoHide", "FMinfoShow", "FMLvlSelL", "FMLvlSelR"}) {
        body += LayoutElement("Button", name, x, 110, 20, 20, "bgnormal=\"button.an\"");
        x += 25;
    }
    body += LayoutElement("Window", "FMinfo", 0, 140, 100, 40);
    for (int i = 1; i <= 5; ++i)
        body += LayoutElement("NumLabel", "FMprofit_" + std::to_string(i), 20 * i, 200, 20, 14,
                              "number=\"0\" labelnum=\"2\" diginame=\"num.an\"");
    for (const char* name : {"FMpercent_1", "FMpercent_2", "FMLvlChoose"})
        body += LayoutElement("Label", name, 0, 220, 60, 16, "color=\"FFFFFFFF\" labeltext=\"\"");
    body += LayoutElement("Window", "FMGameLevel", 0, 240, 100, 20);
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
}

// A control that is missing or of another type reads as -1, which no expected profit equals, so it
// fails the comparison instead of passing as a zero.
int32_t FreePanelNumber(const std::string& name) {
    auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name));
    return number ? number->GetValue() : -1;
}

std::string FreePanelText(const std::string& name) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<none>";
}

// Goes through the current session, so a fixture's UiSession must be alive; the effect of the
// press is judged by the checks that follow it.
void FreePanelPress(const std::string& name) { UiSession::Current()->Click(name); }

}  // namespace

class FreeModePanelTest : public ::testing::Test {
protected:
    // The two resets clear state that outlives a test, so no test depends on the one before. The
    // room is filled and the layout loaded before the panel is created.
    FreeModePanelTest() : ui({{"Room\\FreeMode.xml", FreePanelLayout()}}) {
        room = std::make_unique<CRoomInfo>();
        CFreeModeState::ResetFirstActivation();
        CFreeModePanel::ResetFlags();
        // Mode 11, room type 0 and channel group 0 together turn free mode on; own seat 1 beside
        // master seat 0 makes the player an ordinary one.
        room->gameMode = 11;
        room->playRoomType = 0;
        room->channelGroup = 0;
        room->masterSeat = 0;
        room->ownSeat = 1;
        LoadUIWindow("Room\\FreeMode.xml", false);
        panel.Create();
    }
    // Fills seats from 0 and clears the rest, so each call replaces the last count: Ready(2) gives
    // 1, 1, 0, 0, 0, 0.
    void Ready(int seats) {
        for (int s = 0; s < 6; ++s) room->seatStates[s] = s < seats ? 1 : 0;
    }

    // Members are destroyed in reverse order, so the panel and the room go while the UI session
    // still stands; keep the session first.
    UiSession ui;
    std::unique_ptr<CRoomInfo> room;
    CFreeModePanel panel;
};

TEST_F(FreeModePanelTest, TheRecordTurnsOnInFreeModeAndKeepsTheOwnChoice) {
    CFreeModeState::Init(*room);
    EXPECT_EQ(room->freeModeValue, CFreeModeState::kNoChoice);
    // The first activation takes the room's difficulty; a later one keeps the player's choice.
    room->difficulty = 1;
    CFreeModeState::Update(*room);
    EXPECT_TRUE(CFreeModeState::IsOn(*room));
    EXPECT_EQ(room->freeModeValue, 1);
    // The kept choice is written back to the room: with 2 chosen and the room at 0, Update makes
    // the room's difficulty 2.
    room->freeModeValue = 2;
    room->difficulty = 0;
    CFreeModeState::Update(*room);
    EXPECT_EQ(room->difficulty, 2);
    // The master's choice is the room's.
    room->ownSeat = 0;
    // Own seat now equals the master seat, so the copy runs the other way: the earlier choice of 2
    // gives way to the room's 0.
    room->difficulty = 0;
    CFreeModeState::Update(*room);
    EXPECT_EQ(room->freeModeValue, 0);
    // Other modes, rooms and channels turn it off.
    struct Off {
        uint8_t mode, type;
        uint16_t channel;
    };
    // Each row breaks just one of the three conditions, and sets all three fields so that nothing
    // carries over from the row before.
    for (const Off& off : {Off{0, 0, 0}, Off{11, 2, 0}, Off{11, 0, 5}}) {
        room->gameMode = off.mode;
        room->playRoomType = off.type;
        room->channelGroup = off.channel;
        CFreeModeState::Update(*room);
        EXPECT_FALSE(CFreeModeState::IsOn(*room));
    }
    // The loop leaves the record off, so the flag is raised by hand to give Clear something to
    // undo.
    room->freeModeFlag = 1;
    CFreeModeState::Clear(*room);
    EXPECT_FALSE(CFreeModeState::IsOn(*room));
}

TEST_F(FreeModePanelTest, ProfitsFollowTheReadySeatsAndTheSelectorTheSeat) {
    // Fewer than two ready seats earn nothing, two fill the first two profits only, and from the
    // row of four all five are filled.
    const struct {
        int ready;
        std::array<int32_t, 5> profits;
    } rows[] = {{0, {0, 0, 0, 0, 0}}, {1, {0, 0, 0, 0, 0}}, {2, {3, 5, 0, 0, 0}}, {4, {15, 20, 1, 4, 7}}, {6, {30, 30, 3, 6, 9}}};
    CFreeModeState::Update(*room);
    for (const auto& row : rows) {
        Ready(row.ready);
        panel.Refresh();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(FreePanelNumber("FMprofit_" + std::to_string(i + 1)), row.profits[size_t(i)]) << row.ready;
    }
    EXPECT_TRUE(panel.IsActive());
    EXPECT_FALSE(FindControl("FreeModePanel")->IsVisible());
    EXPECT_TRUE(FindControl("FMGameLevel")->IsVisible());
    // The master and a watcher choose nothing.
    for (uint8_t seat : {uint8_t{0}, uint8_t{7}}) {
        // Seat 0 is the master's, and 7 lies beyond the six seats 0 to 5.
        room->ownSeat = seat;
        panel.Refresh();
        EXPECT_FALSE(FindControl("FMGameLevel")->IsVisible()) << int(seat);
    }
    // Off: nothing shows.
    room->gameMode = 0;
    CFreeModeState::Update(*room);
    panel.Refresh();
    EXPECT_FALSE(panel.IsActive());
    EXPECT_FALSE(FindControl("FMGameLevel")->IsVisible());
    // With free mode off Toggle leaves its flag down; the last test shows it rising when the mode
    // is on.
    panel.Toggle();
    EXPECT_FALSE(CFreeModePanel::ToggleFlag());
}

TEST_F(FreeModePanelTest, ArrowsTurnTheOwnDifficultyRoundAndInfoFlips) {
    CFreeModeState::Update(*room);
    Ready(3);
    panel.Refresh();
    // Set after Update to give a known start: left from 0 wraps to 2, and right from 2 wraps back
    // to 0.
    room->difficulty = 0;
    FreePanelPress("FMLvlSelL");
    EXPECT_EQ(room->difficulty, 2);
    // The arrow also stores the step as the player's own choice, the value a later Update puts
    // back into the room.
    EXPECT_EQ(room->freeModeValue, 2);
    EXPECT_EQ(FreePanelText("FMLvlChoose"), "HARD");
    FreePanelPress("FMLvlSelR");
    EXPECT_EQ(room->difficulty, 0);
    EXPECT_EQ(FreePanelText("FMLvlChoose"), "EASY");
    FreePanelPress("FMLvlSelR");
    EXPECT_EQ(FreePanelText("FMLvlChoose"), "NORMAL");
    // Names exist for 0 to 2; the first value past them gives null and does not wrap as the arrows
    // do.
    EXPECT_EQ(CFreeModePanel::DifficultyName(3), nullptr);
    // The information buttons flip the program-wide flag.
    EXPECT_FALSE(FindControl("FMinfoShow")->IsVisible());
    // Despite its name this button also opens the information: the first press raises the flag and
    // shows FMinfo, the second hides it and brings up FMinfoShow.
    FreePanelPress("FMinfoHide");
    EXPECT_TRUE(CFreeModePanel::InfoFlag());
    EXPECT_TRUE(FindControl("FMinfo")->IsVisible());
    EXPECT_FALSE(FindControl("FMinfoShow")->IsVisible());
    FreePanelPress("FMinfoHide");
    EXPECT_FALSE(CFreeModePanel::InfoFlag());
    EXPECT_FALSE(FindControl("FMinfo")->IsVisible());
    EXPECT_TRUE(FindControl("FMinfoShow")->IsVisible());
    panel.Toggle();
    EXPECT_TRUE(CFreeModePanel::ToggleFlag());
}
