// The room's bangle button opens the real bangle workshop: it asks for the summary, and the page
// follows the server's answer through the room's message routing.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "system/RuntimeLog.h"

namespace {

class RoomBangleButtonTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomBangleButtonTest() : RoomSessionTest(Layouts{RoomScreenLayout(), RoomPopMenuLayout()}) {
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
    }
    CBangleSystemDlg* Workshop() {
        return dynamic_cast<CBangleSystemDlg*>(State()->GetDialog(CStateRoom::DLG_BANGLE_SYSTEM));
    }
};

TEST_F(RoomBangleButtonTest, TheBangleButtonOpensTheWorkshopWhosePageFollowsTheSummary) {
    GameFolder folder;
    {
        CRuntimeLog log;
        EnterRoom({});
        for (uint16_t id : {2000, 2086, 2139, 2167, 2169, 6000, 7000, 7017, 11010, 11014, 61002, 63201, 63300})
            peer.Ignore(id);
        peer.Expect(CBangleSystemDlg::MSG_SUMMARY_REQ);
        Click("BangleButton");
        ASSERT_TRUE(RunUntil([&] { return Workshop() && Workshop()->IsCreated(); }));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(Workshop()->GetPage(), 0);
        // Two given bangles and three in the workshop: the shop page with its tabs, and its list.
        peer.Send(CMsg(CBangleSystemDlg::MSG_SUMMARY_ACK) << uint32_t{0} << uint32_t{0} << uint32_t{2} << uint32_t{1}
                                                          << uint32_t{3});
        peer.Expect(CBangleSystemDlg::MSG_SHOP_LIST_REQ);
        ASSERT_TRUE(RunUntil([&] { return Workshop()->GetPage() == 1 && Workshop()->IsOpened(); }));
        ASSERT_TRUE(peer.WaitDone());
        Ctl2D::CCtlBase* forgeTab = ui.Mgr().FindControl("commonforging");
        ASSERT_NE(forgeTab, nullptr);
        EXPECT_FALSE(forgeTab->IsDisabled());
        // The workshop holds the room's screen while it is open; its close button lets it go.
        EXPECT_FALSE(ui.CanClick("BangleButton"));
        ASSERT_TRUE(ui.Click("CommonBtnClose"));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_BANGLE_SYSTEM) == nullptr; }));
    }
    EXPECT_EQ(folder.ReadFile("DefaultLog.xml").find("CBangleSystemDlg is not part of this program"), std::string::npos);
}

}  // namespace
