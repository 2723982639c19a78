// The ways into the star agency besides the hall: the waiting room's carnival entry leaves the room
// through the server's leave answer and asks for state 27 instead of the hall.
#include <gtest/gtest.h>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "ControlLookup.h"
#include "DlgResult.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "dialog/global/CarnieDlg.h"
#include "state/room/StateRoom.h"
#include "store/SmallStores.h"

namespace {

TEST(AgencyEntries, TheRoomsCarnivalLeavesTheRoomForTheAgency) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The carnival asks the state manager where it is: a waiting room.
    ui.States().RequestState(6);
    for (int i = 0; i < 100 && ui.States().GetCurStateId() != 6; ++i) ui.Frame();
    ASSERT_EQ(ui.States().GetCurStateId(), 6);
    CDlgResult result;
    CMailStore mails;
    CRoomInfo room;
    CStateRoom state;

    struct Case {
        bool agency;
        int next;
    };
    for (const Case& c : {Case{true, CStateRoom::STAR_AGENCY_STATE}, Case{false, CStateRoom::HALL_STATE}}) {
        SCOPED_TRACE(c.agency);
        if (c.agency) {
            ASSERT_TRUE(state.OpenRoomDialog(CStateRoom::DLG_CARNIE));
            state.StepDialogDriver();
            auto* carnie = dynamic_cast<CCarnieDlg*>(state.GetDialog(CStateRoom::DLG_CARNIE));
            ASSERT_NE(carnie, nullptr);
            Ctl2D::CCtlBase* entry = FindControl("DodozStarCheck");
            ASSERT_NE(entry, nullptr);
            entry->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(Ctl2D::CTL_CMD_CLICK, entry, 0);
            state.StepDialogDriver();
            EXPECT_FALSE(carnie->WantsStarAgency());
        } else {
            state.OnLeaveRoomButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);  // the room's own leave button
        }
        peer.Expect(3005);
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        CMsg answer(3006);
        answer << int32_t{0};
        answer.Clear();
        state.OnMessage(answer);
        EXPECT_EQ(state.GetNextStateId(), c.next);
        ui.Mgr().CloseMessageBox();
    }
}

}  // namespace
