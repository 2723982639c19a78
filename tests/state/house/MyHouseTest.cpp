// The own house against a scripted server: entering through the state manager's real factory
// with its screen and requests, the fold-out toolbar, Escape with the refine dialog open, the
// dispatch table, the exits with their hall destination codes, the house menus, the activity
// panel's requests and the grow system's log and friend pages.
#include "state/house/StateMyHouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "DialogLayouts.h"
#include "HallDialogLayouts.h"
#include "HouseLayouts.h"
#include "ItemBagLayout.h"
#include "ItemDialogLayouts.h"
#include "RoomSessionTest.h"
#include "DlgResult.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/house/HousePlayerDlg.h"
#include "scene/DressTable.h"
#include "dialog/house/HouseTvDlg.h"
#include "dialog/ActiveDegree.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/garden/GardenDlg.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomSeatTag.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

namespace {

using Ctl2D::CCtlBase;
using Ctl2D::CCtlLabel;
using H = CStateMyHouse;

// The game's own factory for the house, a recording state for every other id.
void UseOwnHouseFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == H::STATE_ID) return CStateMgr::CreateState(id);
        return new RecordingState();
    });
}

std::vector<std::pair<std::string, std::string>> OwnHouseTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = MyHouseLayouts();
    layouts.push_back(ItemBagLayout());
    // The item dialogs (the certificate) and the global dialogs (the carnival) share a few layouts.
    for (const auto& files : {ItemDialogLayouts(), GlobalDialogLayouts()})
        for (const auto& file : files) {
            bool known = false;
            for (const auto& have : layouts) known = known || have.first == file.first;
            if (!known) layouts.push_back(file);
        }
    // The hall's menu layout and the exchange award that its first item opens.
    for (const HallDialogFile& file : HallDialogLayouts())
        if (file.first == "StateCommunityHall\\PopMenu.xml" || file.first == "DailyTaskDlg\\ExchangeAward.xml")
            layouts.emplace_back(file.first, file.second);
    return layouts;
}

struct GrowRecord {
    std::string visitor;
    uint8_t kind;
    uint8_t action;
    std::string time;
};

CMsg GrowthLog(const std::vector<GrowRecord>& records) {
    CMsg msg(13093);
    msg << static_cast<uint32_t>(records.size());
    for (const GrowRecord& r : records) msg << r.visitor << r.kind << r.action << r.time;
    return msg;
}

std::vector<GrowRecord> GrowRecords(int count) {
    std::vector<GrowRecord> records;
    for (int i = 0; i < count; ++i) records.push_back({"访客" + std::to_string(i), 20, 0, "12-0" + std::to_string(i % 10)});
    return records;
}

class MyHouseTest : public RoomSessionTest<CStateMyHouse> {
protected:
    MyHouseTest() : RoomSessionTest(OwnHouseTestLayouts(), nullptr, UseOwnHouseFactory) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~MyHouseTest() override { ui.States().Release(); }

    // Into the house from the community hall (state 16), expecting the entry requests in order.
    void Enter(int from = 16) {
        ASSERT_TRUE(ui.StartState());
        ComeIn(from);
    }
    // From the state `from` (requested unless it runs already) into the house.
    void ComeIn(int from) {
        if (ui.States().GetCurStateId() != from) {
            ui.States().RequestState(from);
            ASSERT_TRUE(ui.RunUntilState(from));
        }
        peer.Expect(17008).Text(OwnRecord()->name);
        peer.Expect(6000).U8(1);
        peer.Expect(2000);
        peer.Expect(7017);
        peer.Expect(13041).U8(1);
        ui.States().RequestState(H::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    bool Shown(const std::string& name) {
        CCtlBase* control = State()->Control(name);
        return control && control->IsVisible();
    }
    bool Enabled(const std::string& name) {
        CCtlBase* control = State()->Control(name);
        return control && !control->IsDisabled();
    }
    std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(State()->Control(name));
        return label ? label->GetText() : "<none>";
    }
    // The toolbar's buttons are folded in on entering.
    void OpenToolbar() {
        if (!Shown("daoju")) Click("OnOpen");
    }
    // The plant button's menu opens the grow system, which asks for the log and the friends.
    void OpenGrowSystem() {
        OpenToolbar();
        Click("plant");
        peer.Expect(13092);
        peer.Expect(13094);
        Click("plantLog");
        ASSERT_TRUE(peer.WaitDone());
        ASSERT_TRUE(Shown("Win_GrowSys"));
    }
    CGardenStore& Garden() { return *CGardenStore::Instance(); }
    // The dialog of the slot is built and done opening.
    bool Up(H::Slot slot) {
        CDlgBase* dialog = State()->GetDialog(slot);
        return dialog && dialog->IsCreated() && !dialog->IsOpening();
    }

    CSceneMgr scene;
    CCameraMgr cameras;
};

// From the hall: scene 50 under a current camera, the house name, the toolbar folded in, the
// side-panel toggle, the garden store marked as the own house and the five requests in order.
TEST_F(MyHouseTest, EnteringFromTheHallBuildsTheHouseAndSendsTheFiveRequests) {
    Enter();
    ASSERT_NE(State()->Scene(), nullptr);
    EXPECT_EQ(State()->Scene()->GetSceneId(), H::SCENE_ID);
    EXPECT_EQ(cameras.GetCurrentCamera(), State()->Camera());
    EXPECT_EQ(Text("housename"), "自己的小屋");
    EXPECT_TRUE(Shown("OnOpen"));
    for (const char* tool : {"OnClose", "mail", "yigui", "daoju", "chongwu", "wing", "Bangle", "Garden", "plant"})
        EXPECT_FALSE(Shown(tool)) << tool;
    EXPECT_FALSE(Shown("uidisplay"));
    EXPECT_FALSE(Shown("Win_GrowSys"));
    EXPECT_FALSE(State()->UiHidden());
    EXPECT_EQ(Garden().houseFlag, 1u);
    Click("OnOpen");
    EXPECT_FALSE(Shown("OnOpen"));
    for (const char* tool : {"OnClose", "mail", "yigui", "daoju", "chongwu", "wing", "Bangle", "Garden", "plant"})
        EXPECT_TRUE(Shown(tool)) << tool;
    Click("OnClose");
    EXPECT_TRUE(Shown("OnOpen"));
    EXPECT_FALSE(Shown("mail"));
    Click("uihide");
    EXPECT_TRUE(State()->UiHidden());
    EXPECT_TRUE(Shown("uidisplay"));
    EXPECT_FALSE(Shown("uihide"));
    ExpectNothingSent();
    ui.States().Release();
    EXPECT_EQ(Garden().houseFlag, 0u);
}

// From the replay the background music restarts.
TEST_F(MyHouseTest, EnteringFromTheReplayRestartsTheMusic) {
    CSoundPlayer sound;
    sound.m_bgmRestart = false;
    sound.m_bgmOff = true;
    Enter(18);
    EXPECT_TRUE(sound.m_bgmRestart);
    EXPECT_FALSE(sound.m_bgmOff);
}

// The refine dialog (opened by the server's 19005) holds the screen. The player closes it, which
// hands over to the synthesis; once that is closed too, Escape leaves for the hall and the switch
// follows the fade.
TEST_F(MyHouseTest, EscapeLeavesForTheHallOnceTheRefineDialogsAreClosed) {
    Enter();
    peer.Send(CMsg(19005));
    ASSERT_TRUE(RunUntil([&] { return Up(H::REFINE); }));
    ASSERT_TRUE(ui.Click("closes"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::REFINE) == nullptr && Up(H::REFINE_EX); }));
    ASSERT_TRUE(ui.Click("ButtonClose"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::REFINE_EX) == nullptr; }));
    EXPECT_FALSE(State()->IsLeaving());
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(State()->IsLeaving());
    EXPECT_EQ(State()->NextState(), 16);
    EXPECT_EQ(ui.States().m_nHallAction, 12);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
}

// A second 19005 keeps the open refine dialog.
TEST_F(MyHouseTest, RefineNoticeKeepsAnOpenRefineDialog) {
    Enter();
    peer.Send(CMsg(19005));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::REFINE) != nullptr; }));
    CDlgBase* refine = State()->GetDialog(H::REFINE);
    Send(CMsg(19005));
    EXPECT_EQ(State()->GetDialog(H::REFINE), refine);
}

// Every exit: its hall destination code, the next state and, for the family centre, the route
// through the hall that keeps state 23 deferred. Each is reached through its real control, on a
// visit of its own: while the house fades out for one exit, the screen takes no other.
TEST_F(MyHouseTest, ExitsSetTheirDestinationCodeAndNextState) {
    Enter();
    struct Case {
        const char* opener;  // a house button, or null for the exit button itself
        const char* item;
        int code, next;
        int routeViaHall;
    };
    const Case cases[] = {{nullptr, "houseexit", 12, 16, 0},       {"housewedding", "Apply_Pop0", 22, 16, 0},
                          {"housewedding", "Apply_Pop1", 21, 16, 0}, {"houseangel", "Formal_Pop3", 24, 16, 0},
                          {"houseangel", "Formal_Pop2", 25, 16, 0},  {"houseangel", "Formal_Pop0", 23, 23, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        if (&c != cases) ComeIn(16);
        if (c.opener) Click(c.opener);
        Click(c.item);
        EXPECT_TRUE(State()->IsLeaving());
        EXPECT_EQ(ui.States().m_nHallAction, c.code);
        EXPECT_EQ(State()->NextState(), c.next);
        EXPECT_EQ(ui.States().m_nRouteViaHall, c.routeViaHall);
        EXPECT_FALSE(ui.CanClick("houseexit"));
        // The family centre is reached through the hall, which keeps it for later.
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
        if (c.next == 23) {
            EXPECT_EQ(ui.States().m_nDeferredStateId, 23);
        }
    }
}

// The first house menu's item 4 and the second's item 2 are disabled; the second's item 3 opens
// the carnival and item 1 of the first the exchange award, into their slots, without leaving.
TEST_F(MyHouseTest, HouseMenusOpenTheirDialogs) {
    Enter();
    Click("houseangel");
    EXPECT_FALSE(Enabled("Formal_Pop4"));
    EXPECT_FALSE(Shown("Apply_Pop_Menu"));
    Click("Formal_Pop1");
    ASSERT_NE(State()->GetDialog(H::EXCHANGE_AWARD), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Up(H::EXCHANGE_AWARD); }));
    Click("CloseDlg");
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::EXCHANGE_AWARD) == nullptr; }));
    Click("housewedding");
    EXPECT_FALSE(Enabled("Apply_Pop2"));
    Click("Apply_Pop3");
    EXPECT_NE(State()->GetDialog(H::CARNIE), nullptr);
    EXPECT_FALSE(State()->IsLeaving());
}

// The activity panel ("housefamily"): the wardrobe request is served with the next one in the
// same frame; of the item bag and pet requests only the item bag's is served, and the panel goes.
TEST_F(MyHouseTest, ActivityPanelServesTheWardrobeAndOneMoreRequest) {
    Enter();
    Click("housefamily");
    auto* panel = dynamic_cast<CActiveDegreeDlg*>(ui.States().GetOverlayDialog());
    ASSERT_NE(panel, nullptr);
    panel->RequestFlag(CActiveDegreeDlg::REQ_LOCKER) = 1;
    panel->RequestFlag(CActiveDegreeDlg::REQ_ITEM_BAG) = 1;
    panel->RequestFlag(CActiveDegreeDlg::REQ_PARTNER) = 1;
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::ITEM_BAG) != nullptr; }, 3));
    EXPECT_EQ(panel->RequestFlag(CActiveDegreeDlg::REQ_LOCKER), 0);
    EXPECT_EQ(panel->RequestFlag(CActiveDegreeDlg::REQ_ITEM_BAG), 0);
    // The pet request waits for a later panel; this one is finished and goes.
    EXPECT_EQ(panel->RequestFlag(CActiveDegreeDlg::REQ_PARTNER), 1);
    EXPECT_EQ(State()->GetDialog(H::PET), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    EXPECT_EQ(State()->GetDialog(H::PET), nullptr);
}

// A toolbar dialog holds the screen while it is open, so its button cannot open a second one over
// it; once the player closes it, the slot is free and the button opens a fresh one.
TEST_F(MyHouseTest, AToolbarDialogHoldsTheScreenUntilItIsClosed) {
    Enter();
    OpenToolbar();
    peer.Ignore(7000);
    struct Case {
        const char* button;
        H::Slot slot;
        const char* close;
    };
    const Case cases[] = {{"daoju", H::ITEM_BAG, "Close"},
                          {"yigui", H::WARDROBE, "close"},
                          {"dianshi", H::TV, "CloseDlg"},
                          {"changpianji", H::RECORD_PLAYER, "Close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ui.Click(c.button));
        CDlgBase* opened = State()->GetDialog(c.slot);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Up(c.slot); }));
        EXPECT_FALSE(ui.CanClick(c.button));
        EXPECT_EQ(State()->GetDialog(c.slot), opened);
        ASSERT_TRUE(ui.Click(c.close));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(c.slot) == nullptr; }));
    }
    ASSERT_TRUE(ui.Click("yigui"));
    EXPECT_NE(dynamic_cast<CHouseCabinetDlg*>(State()->GetDialog(H::WARDROBE)), nullptr);
}

// The item bag leaving choice 11 opens the certificate as the first extra dialog, for the own
// player, and the choice is used up.
TEST_F(MyHouseTest, ItemBagChoiceElevenOpensTheOwnCertificate) {
    CDlgResult result;
    Enter();
    OpenToolbar();
    Click("daoju");
    CDlgBase* bag = State()->GetDialog(H::ITEM_BAG);
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(RunUntil([&] { return State()->Control("Close") != nullptr; }));
    result.m_nResult = 11;
    Click("Close");
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::ITEM_BAG) == nullptr; }));
    EXPECT_NE(State()->GetDialog(H::FIRST_EXTRA), nullptr);
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_EQ(CPlayerMgr::Instance()->targetName, "自己");
    EXPECT_EQ(CPlayerMgr::Instance()->targetGender, 1);
}

// The carnival from the second house menu: its treasure-house choice opens the treasure house
// once the carnival has closed; its pieces choice the puzzle pieces.
TEST_F(MyHouseTest, CarnivalChoicesOpenTheirDialogs) {
    CDlgResult result;
    Enter();
    // The server answers the puzzle pieces' opening requests, which hold the dialog locked.
    peer.Answer(CPiecesDlg::MSG_OPEN_REQ, [](CMsg&) {
        CMsg ack(CPiecesDlg::MSG_OPEN_ACK);
        ack << int32_t{0} << uint32_t{3} << uint32_t{0} << uint32_t{0} << uint32_t{0};
        for (int price = 0; price < 6; ++price) ack << uint32_t{10};
        return std::vector<CMsg>{ack};
    });
    peer.Answer(CPiecesDlg::MSG_INFO_REQ, [](CMsg&) {
        return std::vector<CMsg>{CMsg(CPiecesDlg::MSG_INFO_ACK) << int32_t{0} << uint32_t{0}};
    });
    peer.Answer(CPiecesDlg::MSG_USER_INFO_REQ, [](CMsg&) { return std::vector<CMsg>{CMsg(CPiecesDlg::MSG_USER_INFO_ACK)}; });
    peer.Answer(CPiecesDlg::MSG_PRICE_REQ, [](CMsg&) {
        CMsg ack(CPiecesDlg::MSG_PRICE_ACK);
        ack << int32_t{0};
        for (int price = 0; price < 7; ++price) ack << uint32_t{0};
        return std::vector<CMsg>{ack};
    });
    struct Case {
        const char* button;
        H::Slot opened;
        const char* close;  // the opened dialog's close button
    };
    for (const Case& c : {Case{"RefineCheck", H::TREASURE, "close"}, Case{"PiecesCheck", H::PIECES, "Close"}}) {
        SCOPED_TRACE(c.button);
        Click("housewedding");
        Click("Apply_Pop3");
        ASSERT_TRUE(RunUntil([&] { return State()->Control(c.button) != nullptr; }));
        Click(c.button);
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::CARNIE) == nullptr; }));
        ASSERT_NE(State()->GetDialog(c.opened), nullptr);
        // The opened dialog holds the screen until the player closes it.
        ASSERT_TRUE(RunUntil([&] { return Up(c.opened); }));
        EXPECT_FALSE(ui.CanClick("housewedding"));
        // The pieces take their close once the server's answers have unlocked them.
        ASSERT_TRUE(RunUntil([&] { return ui.CanClick(c.close); }));
        ASSERT_TRUE(ui.Click(c.close));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(c.opened) == nullptr; }));
    }
    // The star agency entry: the house fades out for the agency.
    Click("housewedding");
    Click("Apply_Pop3");
    ASSERT_TRUE(RunUntil([&] { return State()->Control("DodozStarCheck") != nullptr; }));
    Click("DodozStarCheck");
    ASSERT_TRUE(RunUntil([&] { return State()->IsLeaving(); }));
    EXPECT_EQ(State()->NextState(), H::STAR_AGENCY_STATE);
}

// The walk keys keep the held direction: letting go of an arrow pressed before does not stop the
// walk; without an avatar nothing walks.
TEST_F(MyHouseTest, WalkKeysKeepTheHeldDirection) {
    Enter();
    ASSERT_TRUE(ui.HoldKey("Up", true));
    EXPECT_EQ(State()->HeldDirection(), 0);
    ASSERT_TRUE(ui.HoldKey("Left", true));
    EXPECT_EQ(State()->HeldDirection(), 1);
    ASSERT_TRUE(ui.HoldKey("Up", false));
    EXPECT_EQ(State()->HeldDirection(), 1);
    ASSERT_TRUE(ui.HoldKey("Left", false));
    EXPECT_EQ(State()->HeldDirection(), -1);
    ASSERT_TRUE(ui.PressKey("A"));  // not an arrow
    EXPECT_EQ(State()->HeldDirection(), -1);
}

// The dispatch table: 33 ids, each once, 2141 not among them.
TEST_F(MyHouseTest, DispatchTableListsEachIdOnce) {
    std::set<uint16_t> ids;
    for (const H::Route& route : H::Routes()) EXPECT_TRUE(ids.insert(route.id).second) << route.id;
    EXPECT_EQ(ids.size(), 33u);
    EXPECT_EQ(ids.count(2141), 0u);
    for (uint16_t id : {13093, 13095, 19005, 21015}) EXPECT_EQ(ids.count(id), 1u) << id;
}

// The growth log: 7 records make one page, 8 two, 14 two (the last page holds records 8 to 14);
// the page buttons follow; 0 records empty the panel.
TEST_F(MyHouseTest, GrowthLogPages) {
    Enter();
    struct Case {
        int count;
        uint8_t lastPage;
        bool downEnabled;
        size_t rowsShown;
    };
    const Case cases[] = {{7, 0, false, 7}, {8, 1, true, 7}, {14, 1, true, 7}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        Send(GrowthLog(GrowRecords(c.count)));
        EXPECT_EQ(Garden().logPage, 0) << c.count;
        EXPECT_EQ(Garden().logPageCount, c.lastPage) << c.count;
        EXPECT_FALSE(Enabled("Btn_GrowSysLogUp")) << c.count;
        EXPECT_EQ(Enabled("Btn_GrowSysLogDown"), c.downEnabled) << c.count;
        size_t shown = 0;
        for (size_t i = 0; i < State()->LogRowCount(); ++i) shown += State()->LogRowText(i).empty() ? 0 : 1;
        EXPECT_EQ(shown, c.rowsShown) << c.count;
    }
    OpenGrowSystem();
    Send(GrowthLog(GrowRecords(14)));
    Click("Btn_GrowSysLogDown");
    EXPECT_EQ(Garden().logPage, 1);
    EXPECT_EQ(State()->LogRowText(0), "12-07: 访客7来你的小屋给你的三色堇果树浇了水。");
    EXPECT_EQ(State()->LogRowText(6), "12-03: 访客13来你的小屋给你的三色堇果树浇了水。");
    EXPECT_TRUE(Enabled("Btn_GrowSysLogUp"));
    EXPECT_FALSE(Enabled("Btn_GrowSysLogDown"));
}

// A picked fruit of kind 19 reads as the Part's line with the unhappy picture; a watering gets the
// happy one. A visitor's "%s" stays text.
TEST_F(MyHouseTest, GrowthLogLinesAndPictures) {
    Enter();
    Send(GrowthLog({{"小偷%s", 19, 1, "12-16 08:30"}, {"好友", 22, 0, "12-15 21:00"}}));
    ASSERT_GE(State()->LogRowCount(), 2u);
    EXPECT_EQ(State()->LogRowText(0), "12-16 08:30: 小偷%s来你的小屋偷了你的一品梅果实1个。");
    EXPECT_EQ(State()->LogRowPicture(0), "GrowSysLogUnHappy.an");
    EXPECT_EQ(State()->LogRowText(1), "12-15 21:00: 好友来你的小屋给你的七色花果树浇了水。");
    EXPECT_EQ(State()->LogRowPicture(1), "GrowSysLogHappy.an");
    EXPECT_EQ(State()->LogRowPicture(2), "");
    // A name past the 127 bytes kept is cut before the character that would be split.
    std::string name;
    for (int i = 0; i < 64; ++i) name += "星";
    Send(GrowthLog({{name, 22, 0, "12-15 21:00"}}));
    ASSERT_EQ(Garden().growthLog.size(), 1u);
    EXPECT_EQ(State()->LogRowText(0), "12-15 21:00: " + name.substr(0, 126) + "来你的小屋给你的七色花果树浇了水。");
}

// A count beyond the message's end, or a record cut short, is dropped whole: the log stays.
TEST_F(MyHouseTest, MalformedGrowthLogIsDroppedWhole) {
    Enter();
    Send(GrowthLog(GrowRecords(3)));
    CMsg huge(13093);
    huge << uint32_t{0x40000000} << std::string("甲") << uint8_t{19} << uint8_t{0} << std::string("t");
    Send(huge);
    CMsg shortRecord(13093);
    shortRecord << uint32_t{2} << std::string("甲") << uint8_t{19} << uint8_t{0} << std::string("t") << std::string("乙");
    Send(shortRecord);
    EXPECT_EQ(Garden().growthLog.size(), 3u);
    EXPECT_EQ(State()->LogRowText(0), "12-00: 访客0来你的小屋给你的三色堇果树浇了水。");
}

// The friends' plants: only a water byte of 1 enables the water button; a long name is cut to 15
// bytes on a character boundary; watering and picking send the friend's name, the pick with the
// plant kind of the own pot's record (the friend list names no plant).
TEST_F(MyHouseTest, FriendRowsAndTheirRequests) {
    Enter();
    // The own pot grows a 三色堇 (kind 20), as the garden list tells.
    CMsg garden(13042);
    garden << int32_t{0} << uint32_t{1} << uint8_t{1} << uint8_t{20} << uint8_t{2} << uint32_t{30} << uint8_t{0}
           << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint32_t{0} << uint8_t{1} << uint8_t{0} << uint8_t{0}
           << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
    Send(garden);
    ASSERT_EQ(Garden().currentGarden.kind, 20);
    CMsg list(13095);
    list << uint32_t{3} << std::string("星光") << uint8_t{2} << uint8_t{1} << uint32_t{40};
    list << std::string("舞林高手") << uint8_t{1} << uint8_t{0} << uint32_t{80};
    list << std::string("一二三四五六七八") << uint8_t{0} << uint8_t{0} << uint32_t{5};
    OpenGrowSystem();
    Send(list);
    Click("Btn_GrowFriend");
    EXPECT_TRUE(Shown("Win_GrowSysFriendPanel"));
    EXPECT_FALSE(Shown("Win_GrowSysLogPanel"));
    EXPECT_EQ(Text("Lab_GrowSysFriendName_1"), "星光");
    EXPECT_FALSE(Enabled("Btn_GrowSysFriendIrrigate_1"));
    EXPECT_TRUE(Enabled("Btn_GrowSysFriendGain_1"));
    EXPECT_TRUE(Enabled("Btn_GrowSysFriendIrrigate_2"));
    EXPECT_EQ(Text("Lab_GrowSysFriendName_3"), "一二三四五六七");
    EXPECT_EQ(Text("Lab_GrowSysFriendName_4"), "");
    EXPECT_FALSE(Enabled("Btn_GrowSysFriendUp"));
    EXPECT_FALSE(Enabled("Btn_GrowSysFriendDown"));
    peer.Expect(13043).U8(1).U8(4).U8(1).U8(0).Text("舞林高手").U8(0).U8(0);
    Click("Btn_GrowSysFriendIrrigate_2");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("Win_GrowSys"));
    // The player opens the grow system again for the pick, on the friends' page still.
    OpenGrowSystem();
    EXPECT_TRUE(Shown("Win_GrowSysFriendPanel"));
    peer.Expect(13050).Text("星光").U8(1).U8(20).U32(1).Text("");
    Click("Btn_GrowSysFriendGain_1");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("Win_GrowSys"));
}

// The head panel as the house fills it from the own record: an 8-byte name puts the level 32 and
// the VIP badge 142 to the right of the name, which moves 20 up; level 196 reads "S1" under an
// orange name; the level refresher shows 190 as text and 193 as the third level picture.
TEST_F(MyHouseTest, HeadPanelPlacesTheNameRowAndShowsTheLevels) {
    CPlayerInfo* own = OwnRecord();
    std::strcpy(own->name, "ABCDEFGH");
    own->level = 196;
    Enter();
    CRoomSeatTag* panel = State()->HeadPanel();
    ASSERT_NE(panel, nullptr);
    const int32_t nameX = CRoomSeatTag::X(panel->Name());
    EXPECT_EQ(CRoomSeatTag::Y(panel->Name()), -55);
    EXPECT_EQ(CRoomSeatTag::X(panel->Level()) - nameX, 32);
    EXPECT_EQ(CRoomSeatTag::X(panel->Vip()) - nameX, 142);
    EXPECT_EQ(panel->Level()->GetText(), "LV: S1");
    EXPECT_EQ(panel->Name()->GetColor(), 0xffff7600u);
    own->level = 190;
    State()->ShowLevel(own);
    EXPECT_EQ(panel->Level()->GetText(), "LV: 190");
    EXPECT_EQ(panel->PictureOf(panel->LevelPicture()), "");
    own->level = 193;
    State()->ShowLevel(own);
    EXPECT_EQ(panel->Level()->GetText(), "");
    EXPECT_EQ(panel->PictureOf(panel->LevelPicture()), "Room\\level_pic193.an");
}

// Worn icons in slots 0 and 2 lay out three icons with the empty middle one at -12 and leave no
// title; without icons the title shows, and the first entry of a title table (ids 20, 40, 60,
// 100) shows no text, on the panel's build and on the refresh alike.
TEST_F(MyHouseTest, HeadPanelWornIconsAndTitles) {
    CPlayerInfo* own = OwnRecord();
    own->wornTitle = 40;
    for (int32_t& id : own->kindIds) id = -1;
    Enter();
    CRoomSeatTag* panel = State()->HeadPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Title()->GetText(), "");
    for (uint8_t title : {20, 40, 60, 100}) {
        own->wornTitle = title;
        State()->ShowWornIcons(own);
        EXPECT_EQ(panel->Title()->GetText(), "") << int(title);
    }
    own->wornTitle = 21;
    State()->ShowWornIcons(own);
    EXPECT_FALSE(panel->Title()->GetText().empty());
    own->kindIds[0] = 501;
    own->kindIds[2] = 503;
    State()->ShowWornIcons(own);
    EXPECT_EQ(CRoomSeatTag::X(panel->Head(0)), -37);
    EXPECT_EQ(CRoomSeatTag::X(panel->Head(1)), -12);
    EXPECT_EQ(CRoomSeatTag::X(panel->Head(2)), 13);
    EXPECT_EQ(panel->Title()->GetText(), "");
}

// Seven worn items of which one is special: six viewers show items, the special viewer the
// special one, the seventh viewer stays empty, and the title goes.
TEST_F(MyHouseTest, HeadItemsFillSixViewersAndTheSpecialOne) {
    Enter();
    CPlayerMgr& players = *CPlayerMgr::Instance();
    CPlayerInfo* own = OwnRecord();
    players.honourLists[own->name];
    for (int32_t id = 1; id <= 7; ++id) players.AddHonourEntry(own->name, id, 0, 0);
    for (int32_t id : {100500, 100501, 100168, 100502, 100503, 100504, 100505})
        players.AddHonourEntry(own->name, id, 0, 1);
    State()->ShowHeadItems(own);
    CRoomSeatTag* panel = State()->HeadPanel();
    int shown = 0;
    for (int k = 0; k < CRoomSeatTag::SHOWCASE; ++k) shown += panel->Showcase(k)->IsShown() ? 1 : 0;
    EXPECT_EQ(shown, 6);
    EXPECT_FALSE(panel->Showcase(6)->IsShown());
    EXPECT_TRUE(panel->SideViewer()->IsShown());
    EXPECT_FALSE(panel->Title()->IsShown());
    players.honourLists.erase(own->name);
}

// The plant button's menu: the grow system opens and asks for the log and the friends; the plant
// item selects pot 1 with a garden request sent without the send flag.
TEST_F(MyHouseTest, PlantMenuOpensTheGrowSystem) {
    Enter();
    Click("OnOpen");
    Click("plant");
    peer.Expect(13092);
    peer.Expect(13094);
    Click("plantLog");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("Win_GrowSys"));
    Click("plant");
    peer.Expect(13041).U8(1);
    Click("plantPlant");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->SelectedPot(), 1);
    Click("Btn_GrowClose");
    EXPECT_FALSE(Shown("Win_GrowSys"));
}

// The "Garden" button opens the garden for the owner, which asks for the garden, the bag and the
// friend list. Closing sends the leave request and the house deletes the finished garden (which asks
// for the own record); the leave answer then finds the slot empty. A garden still open when a leave
// answer comes is deleted by the house, its slot cleared.
TEST_F(MyHouseTest, TheGardenButtonOpensTheGardenAndItsSlotHasOneOwner) {
    Enter();
    const std::string owner = OwnRecord()->name;
    OpenToolbar();
    auto open = [&] {
        peer.Expect(21000).Text(owner);
        peer.Expect(21002);
        peer.Expect(21016);
        Click("Garden");
        ASSERT_NE(dynamic_cast<CGardenDlg*>(State()->GetDialog(H::GARDEN)), nullptr);
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::GARDEN)->IsCreated(); }));
        ASSERT_TRUE(peer.WaitDone());
    };
    open();
    peer.Expect(21014);
    peer.Expect(2000);
    Click("BtnCloseGarden");
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(H::GARDEN) == nullptr; }));
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(21015));
    EXPECT_EQ(State()->GetDialog(H::GARDEN), nullptr);
    open();
    Send(CMsg(21015), [&] { return State()->GetDialog(H::GARDEN) == nullptr; });
    peer.Expect(2000);
    ASSERT_TRUE(peer.WaitDone());
}

}  // namespace

namespace {

// The wardrobe's split request opens the outfit split, whose "Depart" the player clicks; closing
// the split brings a fresh wardrobe.
TEST_F(MyHouseTest, TheWardrobeHandsAPermanentOutfitToTheSplitAndBack) {
    ItemRecord coat;
    coat.slot = 2;
    coat.model = "coat.msh";
    GetDressTable().Store(10002, coat);
    Enter();
    OpenToolbar();
    peer.Expect(7000).U32(0);
    Click("yigui");
    auto wardrobe = [&] { return dynamic_cast<CHouseCabinetDlg*>(State()->GetDialog(H::WARDROBE)); };
    ASSERT_TRUE(RunUntil([&] { return wardrobe() && wardrobe()->IsOpened(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Ignore(7017);
    peer.Send(CMsg(7001) << uint32_t{1} << uint8_t{1} << uint16_t{0xFFFF} << uint32_t{10002} << uint16_t{0xFFFF} << uint8_t{0}
                         << std::string("永久") << uint8_t{0} << std::string("外套") << uint16_t{1} << uint8_t{0} << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return wardrobe()->GetShownList().size() == 1; }));
    Click("CabinetButton1");
    Click("DeleteCostume");
    auto split = [&] { return dynamic_cast<CAvtDepartDlg*>(State()->GetDialog(H::OUTFIT_SPLIT)); };
    ASSERT_TRUE(RunUntil([&] { return split() && split()->IsOpened() && !wardrobe(); }));
    peer.Expect(2143).U32(10002);
    ui.ClickAt(425, 411);
    ui.Frames(2);
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(CMsg(2144) << int32_t{-1});
    peer.Expect(7000).U32(0);
    ASSERT_TRUE(RunUntil([&] { return !split() && wardrobe() && wardrobe()->IsCreated(); }));
    ASSERT_TRUE(peer.WaitDone());
    GetDressTable().Clear();
}

}  // namespace
