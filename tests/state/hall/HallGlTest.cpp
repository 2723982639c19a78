// The community hall's lobby panel with the channel's rooms, drawn on the GL back end (offscreen
// SDL window), read back and held against a golden picture. Fails, never skips, when no GL
// context can be made. And, on the null back end, the panel as the running hall shows it in the
// dance place: in front of the hall's view and bar (no 3D hall is drawn behind it), its windows
// apart and below the band where the broadcast banner and the bulletin lines run, and no two
// shown buttons or labels over each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "RoomMsgWriter.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/hall/StateCommunityHall.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kHallGlWidth = 800, kHallGlHeight = 600, kHallGlCell = 10;

const char* const kHallGolden[] = {
#include "HallGolden.inc"
};

std::vector<std::pair<std::string, std::string>> HallGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = HallPictureFiles();
    files.push_back(HallScreenLayout());
    for (const char* set : {"MoveUpHelp\\", "DodozCallDlg\\", "Baby\\"})
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

// The hall started through the hall route (it needs no link for that) and flown to the dance
// place, its waiting box closed and the activity panel (another screen's picture) gone.
void HallFlyToDancePlace(UiSession& ui) {
    ui.States().SetStateFactory([](int id) -> IState* {
        return id == CStateCommunityHall::STATE_ID ? new CStateCommunityHall() : nullptr;
    });
    ui.States().m_nRouteViaHall = 1;
    ui.States().Start();
    ui.Frames(3);
    auto* hall = dynamic_cast<CStateCommunityHall*>(ui.States().GetState());
    ASSERT_NE(hall, nullptr);
    hall->GoToDance();
    for (int i = 0; i < 200 && hall->GetPlace() != CStateCommunityHall::PLACE_DANCE; ++i) ui.Frame();
    ASSERT_EQ(hall->GetPlace(), CStateCommunityHall::PLACE_DANCE);
    ui.Mgr().CloseMessageBox();
    ui.States().SetOverlayDialog(nullptr);
}

class HallOnGl : public GlWindowTest<kHallGlWidth, kHallGlHeight> {};

TEST_F(HallOnGl, TheLobbyPanelWithRoomsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(HallGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        // The selection's preloader has the hall's pictures ready before the hall builds its screen.
        pictures.LoadPics("StateCommunityHall\\", 0);
        CUserSettings settings;
        CRoomInfo room;
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "一号服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        HallFlyToDancePlace(ui);
        if (HasFatalFailure()) return;
        RoomListRecord diamond = MakeRoom(4, "钻石舞台", 1, 1, 6);
        diamond.kind = 2;
        RoomListRecord hunt = MakeRoom(5, "狩猎怪物", 1, 3, 6);
        hunt.specialMode = 2;
        hunt.device = 1;
        hunt.password = 1;
        plat::CMsg list = RoomListMsg({MakeRoom(1, "欢乐舞台", 1, 2, 6), diamond, hunt, MakeRoom(9, "情侣专场", 2, 4, 6)},
                                      false);
        list.Clear();
        ui.States().OnNetMessage(list);
        ui.Frames(30, 20);

        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kHallGlWidth, kHallGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kHallGlWidth} * kHallGlHeight);
        WriteGoldenPicture(pixels, kHallGlWidth, kHallGlHeight);
        drawn = GlGoldenSample(pixels, kHallGlWidth, kHallGlHeight, kHallGlCell);
        ui.States().Release();
        ui.States().DeleteHallScene();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kHallGolden, std::size(kHallGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

using Ctl2D::CCtlBase;

struct HallPanelRect {
    std::string name;
    float left, top, right, bottom;
};

HallPanelRect HallPanelRectOf(const CCtlBase* control) {
    float x = 0, y = 0;
    for (const CCtlBase* c = control; c != nullptr; c = c->GetParent()) {
        x += c->m_fX;
        y += c->m_fY;
    }
    return {control->GetName(), x, y, x + float(control->m_rcDisplay.right - control->m_rcDisplay.left),
            y + float(control->m_rcDisplay.bottom - control->m_rcDisplay.top)};
}

bool HallPanelRectsMeet(const HallPanelRect& a, const HallPanelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool HallPanelOnScreen(const CCtlBase* control) {
    for (const CCtlBase* c = control; c != nullptr; c = c->GetParent())
        if (!c->IsShown()) return false;
    return true;
}

// Shown buttons and labels (buttons are labels) below `control`, not looking into `skipped`.
void HallPanelTexts(const CCtlBase* control, const std::vector<std::string>& skipped, std::vector<HallPanelRect>& out) {
    for (const CCtlBase* c = control->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        bool skip = false;
        for (const std::string& name : skipped) skip = skip || name == c->GetName();
        if (skip || !HallPanelOnScreen(c)) continue;
        if (dynamic_cast<const Ctl2D::CCtlLabel*>(c)) out.push_back(HallPanelRectOf(c));
        HallPanelTexts(c, skipped, out);
    }
}

class HallLobbyLayoutTest : public ::testing::Test {
protected:
    HallLobbyLayoutTest() : ui(HallGlFiles()) {}
    ~HallLobbyLayoutTest() override {
        ui.States().Release();
        ui.States().DeleteHallScene();
    }

    void ToDancePlace() {
        pictures.LoadPics("StateCommunityHall\\", 0);
        HallFlyToDancePlace(ui);
        ui.Frames(5);
    }

    UiSession ui;
    CUIPicMgr pictures;
    CUserSettings settings;
    CRoomInfo room;
};

TEST_F(HallLobbyLayoutTest, TheLobbyPanelCoversTheHallAndItsWindowsAndTextsStayApart) {
    ToDancePlace();
    if (HasFatalFailure()) return;
    CCtlBase* lobby = FindControl("lobby");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(HallPanelOnScreen(lobby));

    // Drawn after the hall's view (its place buttons) and bar, over the whole screen.
    CCtlBase* screen = lobby->GetParent();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> order;
    for (const CCtlBase* c = screen->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) order.push_back(c->GetName());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "lobby");
    for (const char* hall : {"shortcut", "hallwin0", "shop1", "Createhouse"}) {
        CCtlBase* control = FindControl(hall);
        ASSERT_NE(control, nullptr) << hall;
        const HallPanelRect r = HallPanelRectOf(control);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600) << hall;
    }
    const HallPanelRect whole = HallPanelRectOf(lobby);
    EXPECT_TRUE(whole.left == 0 && whole.top == 0 && whole.right == 800 && whole.bottom == 600);

    // The panel's windows: apart, on the screen, below the top band.
    std::vector<HallPanelRect> windows;
    for (const char* name : {"win1", "win3", "ownwin", "listwin", "buttonwin", "extrawin", "win4"}) {
        CCtlBase* window = FindControl(name);
        ASSERT_NE(window, nullptr) << name;
        windows.push_back(HallPanelRectOf(window));
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        const HallPanelRect& w = windows[i];
        EXPECT_GE(w.top, 56.0f) << w.name;
        EXPECT_TRUE(w.left >= 0 && w.right <= 800 && w.bottom <= 600) << w.name;
        for (size_t j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(HallPanelRectsMeet(w, windows[j])) << w.name << " and " << windows[j].name;
    }

    // The shown texts outside the room cells and the chat panel (each laid out on its own).
    std::vector<HallPanelRect> texts;
    HallPanelTexts(lobby, {"roomlist", "win4"}, texts);
    EXPECT_GE(texts.size(), 30u);
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(HallPanelRectsMeet(texts[i], texts[j])) << texts[i].name << " and " << texts[j].name;
}

}  // namespace
