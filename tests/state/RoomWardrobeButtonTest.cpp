// The room's wardrobe button opens the real wardrobe; a split of a permanent outfit closes it into
// the outfit split, and closing the split opens a fresh wardrobe.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "scene/DressTable.h"
#include "system/RuntimeLog.h"

namespace {

// Plays one wardrobe session against the scripted server, running frames until each dialog change
// has happened. Item 10002 ties the steps together: the fixture stores its dress record, the
// server's list offers it, and the split must show and request the same id. Both dialogs are
// looked up in the room state on every call, so a closed one reads as null and no pointer outlives
// the dialog it named.
class RoomWardrobeButtonTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomWardrobeButtonTest() : RoomSessionTest(Layouts{RoomScreenLayout(), RoomPopMenuLayout()}) {
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
        ItemRecord coat;
        coat.slot = 2;
        coat.model = "coat.msh";
        GetDressTable().Store(10002, coat);
    }
    // The dress table is shared by the whole process, so the stored coat would otherwise stay
    // visible to later tests.
    ~RoomWardrobeButtonTest() override { GetDressTable().Clear(); }
    CHouseCabinetDlg* Wardrobe() {
        return dynamic_cast<CHouseCabinetDlg*>(State()->GetDialog(CStateRoom::DLG_HOUSE_CABINET));
    }
    CAvtDepartDlg* Split() { return dynamic_cast<CAvtDepartDlg*>(State()->GetDialog(CStateRoom::DLG_AVT_DEPART)); }
};

TEST_F(RoomWardrobeButtonTest, TheClosetOpensTheWardrobeWhichHandsAnOutfitToTheSplitAndBack) {
    GameFolder folder;
    {
        // The log lives only inside this block, so it is destroyed before its file is read at the
        // end.
        CRuntimeLog log;
        EnterRoom({});
        for (uint16_t id : {2000, 2086, 2139, 2167, 2169, 6000, 7017, 11010, 11014, 61002, 63201, 63300}) peer.Ignore(id);
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
        Click("ClosetButton");
        ASSERT_TRUE(RunUntil([&] { return Wardrobe() && Wardrobe()->IsOpened(); }));
        ASSERT_TRUE(peer.WaitDone());
        plat::CMsg list(CHouseCabinetDlg::MSG_ITEM_BAG_ACK);
        list << uint32_t{1} << uint8_t{1} << uint16_t{0xFFFF} << uint32_t{10002} << uint16_t{0xFFFF} << uint8_t{0}
             << std::string("永久") << uint8_t{0} << std::string("外套") << uint16_t{1} << uint8_t{0} << uint8_t{0};
        peer.Send(list);
        ASSERT_TRUE(RunUntil([&] { return Wardrobe()->GetShownList().size() == 1; }));
        Answer("CabinetButton1");
        Answer("DeleteCostume");
        ASSERT_TRUE(RunUntil([&] { return Split() != nullptr && Wardrobe() == nullptr; }));
        EXPECT_EQ(Split()->GetItemId(), 10002u);
        peer.Expect(CAvtDepartDlg::MSG_WARDROBE_ACTION_REQ).U32(10002);
        // The split can exist before it has opened, so its button is answered only after this
        // wait.
        ASSERT_TRUE(RunUntil([&] { return Split()->IsOpened(); }));
        Answer("Depart");
        ASSERT_TRUE(peer.WaitDone());
        // The answer names the materials, closes the split and a fresh wardrobe asks for the list.
        peer.Send(CMsg(CAvtDepartDlg::MSG_WARDROBE_ACTION_ACK) << int32_t{0} << uint8_t{0} << uint8_t{1} << uint8_t{26}
                                                             << uint8_t{2} << uint8_t{26} << uint8_t{3});
        // No frame has run since the answer was sent, so this expectation is in place before the
        // new wardrobe can ask.
        peer.Expect(CHouseCabinetDlg::MSG_ITEM_LIST_REQ).U32(0);
        ASSERT_TRUE(RunUntil([&] { return Split() == nullptr && Wardrobe() != nullptr && Wardrobe()->IsCreated(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    EXPECT_EQ(folder.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
}

}  // namespace
