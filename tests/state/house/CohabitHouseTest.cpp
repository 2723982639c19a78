// The love house against a scripted server: entering by the state manager with its screen,
// scene, task board and requests; the residents' panels from the house's notices; the dispatch
// table and the forwarding of other messages to open dialogs; Escape; the photo invitation; the
// chat bubbles over the seats; and the rule module of the residents' outfits and halos.
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "2DControl/CtlBubbleButton.h"
#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "HouseFixture.h"
#include "HouseLayouts.h"
#include "EventCraftLayouts.h"
#include "HallDialogLayouts.h"
#include "ItemBagLayout.h"
#include "HallLayouts.h"
#include "ItemDialogLayouts.h"
#include "PanelDialogLayouts.h"
#include "PiecesLayout.h"
#include "RefineLayout.h"
#include "RoomSessionTest.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "DlgResult.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/house/HouseTvDlg.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "RoomInviteLayouts.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "CohabitDialogLayouts.h"
#include "dialog/angel/AngelMsgs.h"
#include "system/UIPicMngr.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "state/house/HouseAvatarRules.h"
#include "state/room/RoomSeatTag.h"
#include "store/SmallStores.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"
#include "dialog/global/SecurityPassword.h"

namespace {

using Ctl2D::CCtlBase;
using Ctl2D::CCtlLabel;

void UseHouseStateFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateCohabitHouse::STATE_ID) return new CStateCohabitHouse();
        return new RecordingState();
    });
}

// The first field of every message a probe dialog was offered, by dialog, in order.
struct HouseProbeLog {
    std::vector<std::string> seen;
};

class HouseProbe : public CDlgBase {
public:
    HouseProbe(std::shared_ptr<HouseProbeLog> log, std::string name) : m_log(std::move(log)), m_name(std::move(name)) {}
    void RequestClose() override { m_log->seen.push_back(m_name + ":close"); }
    void OnMessage(CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
        m_log->seen.push_back(m_name + ":" + std::to_string(first));
    }

private:
    std::shared_ptr<HouseProbeLog> m_log;
    std::string m_name;
};

// The rainbow task dialog's layout, which the house opens over itself.
std::pair<std::string, std::string> HouseRainbowLayout() {
    for (auto& layout : PanelDialogLayouts())
        if (layout.first == CRainbowDlg::kLayout) return layout;
    return {};
}

// The house, the bag, the refine pair, the puzzle pieces, the mailbox, the rainbow task and the
// hall's menus.
std::vector<std::pair<std::string, std::string>> HouseTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout(), ItemBagLayout(), RefineDlgLayout(),
                                                             RefineExDlgLayout(), PiecesDlgLayout(),
                                                             ItemDialogLayouts()[0], HouseRainbowLayout()};
    for (auto& file : HallDialogLayouts())
        if (file.first == "StateCommunityHall\\PopMenu.xml") layouts.push_back(std::move(file));
    for (auto& file : RoomInviteLayouts())
        if (file.first == "CohabitDlg\\CohabitCreateDlg\\CohabitTaskDlg.xml") layouts.push_back(std::move(file));
    for (auto& file : CohabitDialogLayouts())
        if (file.first == CPhotoStickerDlg::kLayout) layouts.push_back(std::move(file));
    // One picture in every folder the house loads, for the tests that keep a picture manager.
    for (const char* set : {"My3dHouse\\", "room\\", "myhousedlg\\", "arrow\\", "Plant\\", "Bubble2\\",
                            "CohabitHouseSetDlg\\", "PlantExpr\\", "PlantTip\\", "InterMotion\\", "DodozCallDlg\\",
                            "Baby\\"})
        for (auto& file : PlainPictureSetFiles(set)) layouts.push_back(std::move(file));
    return layouts;
}

struct HouseEntry {
    uint8_t kind = 2;
    uint8_t district = 3;
    uint8_t help = 1;
    bool task = true;
    HouseMemberFields partner;
};

class CohabitHouseTest : public RoomSessionTest<CStateCohabitHouse> {
protected:
    CohabitHouseTest()
        : RoomSessionTest(HouseTestLayouts(), nullptr, UseHouseStateFactory) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    // The house goes while the scene it hangs in is still there.
    ~CohabitHouseTest() override { ui.States().Release(); }

    CRoomMemberData& House() { return *CRoomMemberData::Instance(); }

    // Into the house as seat 0 with the partner on seat 1 (entered by 13007 before the switch).
    void Enter(const HouseEntry& entry = {}) {
        ASSERT_TRUE(ui.StartState());
        House().houseKind = entry.kind;
        House().style = entry.district;
        House().ownSeatIndex = 0;
        House().seats[0] = OwnRecord();
        managers.settings->SetConfigByte(7, entry.help);
        if (entry.task) CPlayerMgr::Instance()->guideTasks[501].state = 1;
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, entry.partner);
        House().OnMessage(arrival);
        ASSERT_NE(House().seats[1], nullptr);
        // The item-pack request repeats until its notice; its pace has a test of its own.
        peer.Ignore(14007);
        peer.Expect(17012);
        peer.Expect(17012);
        peer.Expect(6000).U8(1);
        peer.Expect(2000);
        peer.Expect(7017);
        ui.States().RequestState(CStateCohabitHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    CRoomSeatTag& Panel(int seat) { return *State()->SeatPanel(seat); }
    std::vector<int32_t> HeadXs(int seat, int count) {
        std::vector<int32_t> xs;
        for (int k = 0; k < count; ++k) xs.push_back(CRoomSeatTag::X(Panel(seat).Head(k)));
        return xs;
    }
    std::shared_ptr<HouseProbeLog> ProbeLog() { return std::make_shared<HouseProbeLog>(); }

    CSceneMgr scene;
    CCameraMgr cameras;
};

// House kind 2, district 3, the help window on and a finished task: scene 40, the task board at
// the kind's place showing the finished task, only "LabStarLight", the help until "helpOk" turns
// it off for good (while "helpColse" only hides it), and the requests in their order (two VIP
// state requests, one per panel).
TEST_F(CohabitHouseTest, EnteringBuildsTheKindsSceneTaskBoardAndScreen) {
    Enter();
    ASSERT_NE(State()->Scene(), nullptr);
    EXPECT_EQ(State()->Scene()->GetSceneId(), 40);
    ASSERT_NE(State()->TaskBoard(), nullptr);
    const plat::D3DXVECTOR3& board = State()->TaskBoard()->m_vLocalPosition;
    EXPECT_FLOAT_EQ(board.x, -331.59f);
    EXPECT_FLOAT_EQ(board.y, 72.38f);
    EXPECT_FLOAT_EQ(board.z, -33.3f);
    EXPECT_EQ(State()->TaskState(), CStateCohabitHouse::TASK_DONE);
    EXPECT_EQ(g_pCameraMgr->GetCurrentCamera(), State()->Camera());
    for (const char* district : {"LabMoonCity", "LabAngelCounty", "LabRainBow"}) EXPECT_FALSE(Shown(district)) << district;
    EXPECT_TRUE(Shown("LabStarLight"));
    EXPECT_FALSE(Shown("houserank"));
    EXPECT_TRUE(Shown("houseangel"));
    EXPECT_FALSE(State()->UiHidden());
    EXPECT_TRUE(Shown("Win_help"));
    Click("helpOk");
    EXPECT_FALSE(Shown("Win_help"));
    EXPECT_EQ(managers.settings->GetConfigByte(7), 0);
}

TEST_F(CohabitHouseTest, TheHelpsCloseButtonOnlyHidesIt) {
    Enter();
    Click("helpColse");
    EXPECT_FALSE(Shown("Win_help"));
    EXPECT_EQ(managers.settings->GetConfigByte(7), 1);
}

// A house kind without a scene, a district outside 1 to 4, no help and no task: no scene, no
// task board, none of the district labels, no help window.
TEST_F(CohabitHouseTest, AnUnknownKindAndDistrictShowNothingOfThem) {
    HouseEntry entry;
    entry.kind = 7;
    entry.district = 5;
    entry.help = 0;
    entry.task = false;
    Enter(entry);
    EXPECT_EQ(State()->Scene(), nullptr);
    EXPECT_EQ(State()->TaskBoard(), nullptr);
    EXPECT_EQ(State()->TaskState(), CStateCohabitHouse::TASK_NONE);
    for (const char* district : {"LabMoonCity", "LabAngelCounty", "LabStarLight", "LabRainBow"})
        EXPECT_FALSE(Shown(district)) << district;
    EXPECT_FALSE(Shown("Win_help"));
    // 13061 marks the task done without reading anything.
    Send(CMsg(13061));
    EXPECT_EQ(State()->TaskState(), CStateCohabitHouse::TASK_DONE);
}

// A player in the guide chain finds the task board open on entering, with the guide task offered.
TEST_F(CohabitHouseTest, TheGuideChainOpensTheTaskBoardOnEntering) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    plat::CMsg guide(13032);
    guide << int32_t{1} << int32_t{0} << int32_t{0};
    guide.Clear();
    players->OnMessage(guide);
    ASSERT_EQ(players->guideTasksLocked, 1);
    HouseEntry entry;
    entry.task = false;
    Enter(entry);
    auto* tasks = dynamic_cast<CCohabitTaskDlg*>(State()->GetDialog(CStateCohabitHouse::TASKS));
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(State()->TaskState(), CStateCohabitHouse::TASK_OPEN);
    ui.Frame();
    EXPECT_EQ(tasks->GetShownTask().taskId, 1);
}

// The partner's panel: ornaments in slots 1 and 3 lay out three labels and hide the title; the
// ornament notice lays out six; with none left the title shows, placed by its length; a title at
// a table's base shows nothing; the level text and the high-level name colour.
TEST_F(CohabitHouseTest, ThePanelsLayOutOrnamentsTitlesAndLevels) {
    HouseEntry entry;
    entry.partner.level = 196;
    entry.partner.extras = {{501, 1}, {503, 3}};
    Enter(entry);
    CRoomSeatTag& partner = Panel(1);
    // Without the avatar archive no character stands under the panel, which stays hidden.
    EXPECT_FALSE(partner.IsShown());
    EXPECT_EQ(partner.Name()->GetText(), "伴侣");
    EXPECT_EQ(CRoomSeatTag::Y(partner.Name()), -55);
    EXPECT_EQ(HeadXs(1, 3), (std::vector<int32_t>{-37, -12, 13}));
    EXPECT_EQ(partner.Title()->GetText(), "");
    EXPECT_EQ(partner.Level()->GetText(), "LV: S1");
    EXPECT_EQ(partner.Name()->GetColor(), 0xffff7600u);
    EXPECT_FALSE(partner.Arrow()->IsShown());
    EXPECT_TRUE(Panel(0).Arrow()->IsShown());

    CMsg six(13081);
    six << uint8_t{1} << uint32_t{7};
    for (uint8_t slot = 1; slot <= 6; ++slot) six << int32_t{600 + slot} << std::string("饰品") << slot;
    six << int32_t{700} << std::string("") << uint8_t{9};  // slot 9: read and skipped
    Send(six);
    EXPECT_EQ(HeadXs(1, 6), (std::vector<int32_t>{-75, -50, -25, 0, 25, 50}));
    EXPECT_EQ(House().seats[1]->kindIds[5], 606);

    struct TitleCase {
        uint8_t title;
        const char* text;
        int32_t x;
    };
    const TitleCase titles[] = {{105, "区级舞员", -56}, {100, "", -40}, {0, "", -40}};
    for (const TitleCase& t : titles) {
        SCOPED_TRACE(int{t.title});
        House().seats[1]->wornTitle = t.title;
        Send(CMsg(13081) << uint8_t{1} << uint32_t{0});
        EXPECT_EQ(partner.Title()->GetText(), t.text);
        EXPECT_EQ(CRoomSeatTag::X(partner.Title()), t.x);
    }
    EXPECT_EQ(House().seats[1]->kindIds[0], -1);
    // A rebuilt resident's name stays where the panel's layout puts it.
    CMsg again(13007);
    again << uint8_t{1};
    WriteHouseMember(again, entry.partner);
    Send(again);
    EXPECT_EQ(CRoomSeatTag::Y(Panel(1).Name()), -55);
}

// Bad notices are dropped whole: counts beyond the message, a seat above 1, a short pet.
TEST_F(CohabitHouseTest, DamagedResidentNoticesChangeNothing) {
    HouseEntry entry;
    entry.partner.extras = {{501, 1}};
    Enter(entry);
    CPlayerInfo& partner = *House().seats[1];
    const int32_t worn4 = partner.wornItems[4];
    Send(CMsg(13081) << uint8_t{1} << uint32_t{1000000});
    Send(CMsg(13081) << uint8_t{1} << uint32_t{1} << int32_t{9} << std::string("x"));  // the slot byte missing
    EXPECT_EQ(partner.kindIds[0], 501);
    Send(CMsg(13057) << uint8_t{1} << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0}
                     << uint32_t{5} << int32_t{17379});
    EXPECT_EQ(partner.wornItems[4], worn4);
    Send(CMsg(13057) << uint8_t{2} << uint8_t{0});
    Send(CMsg(13058) << uint8_t{1} << int32_t{77} << std::string("半只"));
    EXPECT_NE(partner.currentPet, nullptr);
    EXPECT_NE(partner.petValue, 77);
    // A pet id of -1 takes the pet away.
    Send(CMsg(13058) << uint8_t{1} << int32_t{-1});
    EXPECT_EQ(partner.currentPet, nullptr);
    EXPECT_EQ(partner.petValue, -1);
}

// Every id of the house's dispatch once, with the handlers built here; any message then goes to
// the open dialogs: the booth first, the first group only while one of its dialogs is open, each
// reading from the start; an opener never replaces an open dialog.
TEST_F(CohabitHouseTest, TheDispatchTableAndTheDialogForwarding) {
    std::set<uint16_t> ids;
    for (const CStateCohabitHouse::Route& route : CStateCohabitHouse::Routes()) EXPECT_TRUE(ids.insert(route.id).second);
    EXPECT_EQ(ids.size(), 72u);
    const struct {
        uint16_t id;
        const char* name;
    } handled[] = {{13007, "OnHouseIntoRoomBCAck"}, {13057, "OnHouseAvatarNtf"}, {13058, "OnHousePetNtf"},
                   {13081, "OnHouseOrnamentNtf"},   {13102, "OnPhotoInviteAck"}, {13106, "OnPhotoReplyNtf"},
                   {19005, "OnRefineExOpenNtf"},    {13061, "OnHouseFlag2Ntf"},  {13023, "OnHouseLeaveAck"},
                   {63301, "OnRainbowTaskOpenAck"}};
    for (const auto& h : handled) {
        for (const CStateCohabitHouse::Route& route : CStateCohabitHouse::Routes()) {
            if (route.id != h.id) continue;
            EXPECT_STREQ(route.name, h.name) << h.id;
        }
    }

    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    auto log = ProbeLog();
    using H = CStateCohabitHouse;
    ASSERT_TRUE(State()->OpenDialog(H::PIECES, new HouseProbe(log, "pieces")));
    ASSERT_TRUE(State()->OpenDialog(H::OVER_LOVE_TREE, new HouseProbe(log, "tree")));
    ASSERT_TRUE(State()->OpenDialog(H::PHOTO_BOOTH, new HouseProbe(log, "booth")));
    ASSERT_TRUE(State()->OpenDialog(H::EXCHANGE_AWARD, new HouseProbe(log, "award")));
    Send(CMsg(64001) << uint32_t{5});
    EXPECT_EQ(log->seen, (std::vector<std::string>{"booth:5", "award:5", "tree:5", "pieces:5"}));
    // With a mail dialog open the first group hears it too, before the rest.
    log->seen.clear();
    ASSERT_TRUE(State()->OpenDialog(H::MAIL, new HouseProbe(log, "mail")));
    ASSERT_TRUE(State()->OpenDialog(H::VIP, new HouseProbe(log, "vip")));
    EXPECT_FALSE(State()->OpenDialog(H::MAIL, new HouseProbe(log, "second")));
    Send(CMsg(13081) << uint8_t{5} << uint32_t{0});
    EXPECT_EQ(log->seen, (std::vector<std::string>{"booth:5", "vip:5", "mail:5", "award:5", "tree:5", "pieces:5"}));
    // Escape closes the first open overlay dialog and still asks to leave.
    log->seen.clear();
    peer.Expect(13022);
    ui.PressKey("Escape");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(log->seen, (std::vector<std::string>{"tree:close"}));
    EXPECT_EQ(ui.States().m_nHallAction, 12);
}

// The server's notice opens the refine dialog; once it is closed the synthesis dialog takes its
// turn, as on every other screen with the social dialogs.
TEST_F(CohabitHouseTest, TheRefineNoticeOpensRefineWhoseCloseHandsBackToSynthesis) {
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    using H = CStateCohabitHouse;
    // (The scripted peer keeps its steps in order: the notice goes out before the request is awaited.)
    peer.Send(CMsg(19005));
    peer.Expect(CRefineDlg::MSG_OPEN_REQ);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CRefineDlg*>(State()->GetDialog(H::OVER_REFINE)) && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->GetDialog(H::OVER_REFINE_EX), nullptr);
    ui.Frames(2);
    peer.Expect(CRefineExDlg::MSG_INFO_REQ);
    Answer("closes");
    ASSERT_TRUE(RunUntil([&] {
        return !State()->GetDialog(H::OVER_REFINE) && dynamic_cast<CRefineExDlg*>(State()->GetDialog(H::OVER_REFINE_EX)) &&
               peer.Done();
    }));
    ASSERT_TRUE(peer.WaitDone());
}

// The two hall menus: the disabled items do nothing, the leaving items ask to leave with their
// hall destination, and the carnival opens from the second menu; the carnival's choice opens the
// dialog it names in the house.
TEST_F(CohabitHouseTest, TheHallMenusLeaveForTheirPlacesAndOpenTheCarnival) {
    CDlgResult result;
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    using H = CStateCohabitHouse;
    const struct {
        const char* button;
        const char* item;
        int hallAction;  // 0: nothing is sent
    } leaves[] = {{"houseangel", "Formal_Pop0", 23}, {"houseangel", "Formal_Pop2", 25}, {"houseangel", "Formal_Pop3", 24},
                  {"housewedding", "Apply_Pop0", 22}, {"housewedding", "Apply_Pop1", 21},
                  {"houseangel", "Formal_Pop4", 0},   {"housewedding", "Apply_Pop2", 0}};
    for (const auto& leave : leaves) {
        ui.States().m_nHallAction = 0;
        Click(leave.button);
        ASSERT_NE(ui.Mgr().FindControl(leave.item), nullptr) << leave.item;
        EXPECT_EQ(Enabled(leave.item), leave.hallAction != 0) << leave.item;
        if (leave.hallAction == 0) continue;
        peer.Expect(CStateCohabitHouse::MSG_HOUSE_LEAVE_REQ);
        Answer(leave.item);
        ASSERT_TRUE(peer.WaitDone()) << leave.item;
        EXPECT_EQ(ui.States().m_nHallAction, leave.hallAction) << leave.item;
    }
    ExpectNothingSent();

    Click("housewedding");
    Answer("Apply_Pop3");
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CCarnieDlg*>(State()->GetDialog(H::CARNIE)) && ui.Mgr().FindControl("PiecesCheck"); }));
    peer.Expect(CPiecesDlg::MSG_OPEN_REQ);
    Answer("PiecesCheck");
    ASSERT_TRUE(RunUntil([&] { return !State()->GetDialog(H::CARNIE) && dynamic_cast<CPiecesDlg*>(State()->GetDialog(H::PIECES)); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(result.m_nResult, CCarnieDlg::CHOICE_PIECES);
}

// The carnival's angel entry starts the angel well in the house: the gifts first, on the first
// visit.
TEST_F(CohabitHouseTest, TheCarnivalsAngelEntryStartsWithTheGifts) {
    CDlgResult result;
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    using H = CStateCohabitHouse;
    Click("housewedding");
    Answer("Apply_Pop3");
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CCarnieDlg*>(State()->GetDialog(H::CARNIE)) && ui.Mgr().FindControl("carnieCheck"); }));
    peer.Expect(angel::MSG_GIFT_LIST_REQ);
    Answer("carnieCheck");
    ASSERT_TRUE(RunUntil([&] {
        return !State()->GetDialog(H::CARNIE) && State()->AngelChain().Current() == CAngelChain::STEP_GIFT && peer.Done();
    }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(result.m_byFirstVisit, 0);
}

// The carnival's star agency entry sends the house's leave request and fades out for the agency;
// the request's answer keeps that way.
TEST_F(CohabitHouseTest, TheCarnivalsStarAgencyEntryLeavesForTheAgency) {
    CDlgResult result;
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    using H = CStateCohabitHouse;
    Click("housewedding");
    Answer("Apply_Pop3");
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CCarnieDlg*>(State()->GetDialog(H::CARNIE)) && ui.Mgr().FindControl("DodozStarCheck"); }));
    peer.Expect(CStateCohabitHouse::MSG_HOUSE_LEAVE_REQ);
    Answer("DodozStarCheck");
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return State()->Leaving(); }));
    EXPECT_EQ(State()->NextState(), H::STAR_AGENCY_STATE);
    Send(CMsg(13023) << int32_t{0});
    EXPECT_EQ(State()->NextState(), H::STAR_AGENCY_STATE);
}

// The rainbow task answer stores the task and opens a fresh rainbow dialog over the house; a
// refusal says so and opens nothing.
TEST_F(CohabitHouseTest, TheRainbowTaskAnswerOpensTheRainbowDialog) {
    Enter();
    auto rainbow = [](int32_t result, uint8_t colour, uint32_t red) {
        CMsg msg(63301);
        msg << result;
        if (result == 0) msg << colour << uint8_t{1} << uint8_t{4} << uint8_t{0} << uint32_t{5} << red << uint32_t{0};
        return msg;
    };
    auto label = [&](const char* name) {
        auto* control = dynamic_cast<Ctl2D::CCtlLabel*>(State()->Control(name));
        return control ? control->GetText() : std::string("<none>");
    };
    Send(rainbow(-1, 0, 0));
    EXPECT_EQ(ui.TakeBoxText(), "数据库错误");
    EXPECT_EQ(State()->GetDialog(CStateCohabitHouse::OVER_RAINBOW), nullptr);
    auto opened = [&] {
        CDlgBase* dialog = State()->GetDialog(CStateCohabitHouse::OVER_RAINBOW);
        return dialog && dialog->IsCreated();
    };
    Send(rainbow(0, 3, 2), opened);
    EXPECT_NE(dynamic_cast<CRainbowDlg*>(State()->GetDialog(CStateCohabitHouse::OVER_RAINBOW)), nullptr);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowColour, 3);
    EXPECT_EQ(label("RainbowMissionNumBG"), "5");
    EXPECT_EQ(label("RainbowDlgRedTimesBG"), "2");
    // A second answer puts a new dialog in its place, drawn from the new state.
    Send(rainbow(0, 5, 7), [&] { return opened() && label("RainbowDlgRedTimesBG") == "7"; });
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowColour, 5);
}

// The bag, wardrobe and TV buttons open their dialogs, which hold the screen (so the button cannot
// open a second one) until the player closes them; then the button opens a fresh one.
TEST_F(CohabitHouseTest, TheBagWardrobeAndTvButtonsOpenOneDialogEach) {
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    using H = CStateCohabitHouse;
    peer.Ignore(7000);
    const struct {
        const char* button;
        H::Slot slot;
        const char* close;
    } cases[] = {{"daoju", H::ITEM_BAG, "Close"}, {"yigui", H::WARDROBE, "close"}, {"dianshi", H::TV, "CloseDlg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ui.Click(c.button));
        CDlgBase* opened = State()->GetDialog(c.slot);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(RunUntil([&] { return opened->IsCreated() && !opened->IsOpening(); }));
        EXPECT_FALSE(ui.CanClick(c.button));
        EXPECT_EQ(State()->GetDialog(c.slot), opened);
        ASSERT_TRUE(ui.Click(c.close));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(c.slot) == nullptr; }));
    }
    EXPECT_EQ(State()->GetDialog(H::ITEM_BAG), nullptr);
    ASSERT_TRUE(ui.Click("daoju"));
    EXPECT_NE(dynamic_cast<CItemDlg*>(State()->GetDialog(H::ITEM_BAG)), nullptr);
}

// The mail button's mailbox lists the mails the house receives: the list fills the shared store
// before the dialog rebuilds from it.
TEST_F(CohabitHouseTest, TheMailButtonsMailboxListsTheMailsTheHouseReceives) {
    std::unique_ptr<CMailStore> store;
    if (CMailStore::Instance() == nullptr) store = std::make_unique<CMailStore>();
    CMailStore::Instance()->Clear();
    Enter();
    peer.Expect(6000);
    Click("mail");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    CMsg box(6001);
    box << uint32_t{1} << uint8_t{0} << uint32_t{41} << std::string("阿甲") << std::string("你好")
        << std::string("十二月") << uint32_t{2147483647} << uint8_t{0};
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("MailShowList"));
    ASSERT_NE(list, nullptr);
    Send(box, [&] { return list->GetRowCount() == 1; });
    ASSERT_NE(CMailStore::Instance()->Find(41), nullptr);
    std::string sender;
    list->GetItemText(0, 1, sender);
    EXPECT_EQ(sender, "阿甲");
    CMailStore::Instance()->Clear();
}

// The invitation's answers by result, the question with the inviter's name as plain text and the
// reply it sends, the refusal notice, and no question while a plant game is open.
TEST_F(CohabitHouseTest, ThePhotoInvitation) {
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    const struct {
        int32_t result;
        const char* text;
    } acks[] = {{0, "邀请已经发送，等待对方回复"}, {-1, "对方正在进行游戏!"}, {2, "对不起，同屋室友不在爱的小屋中，无法拍摄"}};
    for (const auto& a : acks) {
        Send(CMsg(13102) << a.result);
        EXPECT_EQ(ui.TakeBoxText(), a.text) << a.result;
    }
    Send(CMsg(13105) << int32_t{1});
    EXPECT_EQ(ui.TakeBoxText(), "对不起，同屋室友不在爱的小屋中，无法拍摄");
    Send(CMsg(13106) << std::string("伴%s侣") << uint8_t{0});
    EXPECT_EQ(ui.TakeBoxText(), "伴%s侣 婉拒了您的拍照请求");

    const struct {
        const char* button;
        uint8_t reply;
    } answers[] = {{"Dialog-Yes", 1}, {"Dialog-No", 0}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        Send(CMsg(13103) << std::string("伴%n侣"));
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "伴%n侣 想和你拍摄大头照，是否同意？");
        peer.Expect(13104).U8(a.reply);
        EXPECT_TRUE(ui.AnswerBox(a.button));
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        EXPECT_TRUE(peer.WaitDone());
    }
    ASSERT_TRUE(State()->OpenDialog(CStateCohabitHouse::PLANT_GAME, new HouseProbe(ProbeLog(), "plant")));
    Send(CMsg(13103) << std::string("伴侣"));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // No couple photo: the views and the picture stay untouched.
    EXPECT_EQ(House().photoPresent, 0);
    EXPECT_EQ(State()->Photo().picture.handle, 0u);
    EXPECT_EQ(State()->Photo().viewers[0], nullptr);
}

// Each seat has a blue and a red stack of at most four bubbles; a fifth line drops the oldest and
// one goes every 10 s without a new one.
TEST_F(CohabitHouseTest, TheSeatBubbles) {
    Enter();
    for (int seat = 0; seat < 2; ++seat) {
        ASSERT_NE(State()->BlueBubble(seat), nullptr);
        ASSERT_NE(State()->RedBubble(seat), nullptr);
        EXPECT_EQ(State()->BlueBubble(seat)->GetBubbleLimit(), 4);
        EXPECT_EQ(State()->BlueBubble(seat)->GetPicFolder(), "Bubble2\\");
    }
    // The blue stacks write in blue, the red ones in red.
    const struct {
        Ctl2D::CCtlChatBubble* stack;
        uint32_t colour;
    } colours[] = {{State()->BlueBubble(0), 0xff3958a7u}, {State()->RedBubble(0), 0xff7c0037u},
                   {State()->BlueBubble(1), 0xff3958a7u}, {State()->RedBubble(1), 0xff7c0037u}};
    for (const auto& c : colours) {
        ASSERT_TRUE(c.stack->ShowBubble("颜色"));
        const Ctl2D::CCtlBubbleButton* shown = nullptr;
        for (int32_t slot = 0; slot < Ctl2D::CCtlChatBubble::kSlots && !shown; ++slot) shown = c.stack->GetBubble(slot);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->GetTextLabel(), nullptr);
        EXPECT_EQ(shown->GetTextLabel()->GetColor(), c.colour);
        c.stack->Reset();
    }
    Ctl2D::CCtlChatBubble* stack = State()->BlueBubble(0);
    for (int line = 0; line < 5; ++line) stack->ShowBubble("你好" + std::to_string(line));
    EXPECT_EQ(stack->GetCount(), 4);
    ui.Frame(9000);
    EXPECT_EQ(stack->GetCount(), 4);
    ui.Frame(1000);
    EXPECT_EQ(stack->GetCount(), 3);
    ui.Frame(10000);
    EXPECT_EQ(stack->GetCount(), 2);
}

// The bubbles' pictures are loaded with the house and stay while bubbles show; the four stacks
// share them, so they go once the house is left, after the last bubble.
TEST_F(CohabitHouseTest, TheBubblePicturesGoWithTheHouseAfterTheLastBubble) {
    CUIPicMgr pictures;
    const auto loaded = [](const char* picture) {
        int32_t width = 0, height = 0;
        g_pUIPicMgr->GetPicInfo(picture, width, height);
        return width > 0;
    };
    Enter();
    ASSERT_TRUE(loaded("bubble2\\plain.an"));
    ASSERT_TRUE(State()->BlueBubble(0)->ShowBubble("你好"));
    ui.Frame(10000);  // the bubble expires; the house still shows its stacks
    EXPECT_EQ(State()->BlueBubble(0)->GetCount(), 0);
    EXPECT_TRUE(loaded("bubble2\\plain.an"));
    ui.States().RequestState(16);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
    EXPECT_FALSE(loaded("bubble2\\plain.an"));
    EXPECT_FALSE(loaded("my3dhouse\\plain.an"));
}

// --- the outfit rules of the residents -------------------------------------------------------

int32_t HouseRulesDressType(int32_t id) {
    switch (id) {
    case 16569: return 104;  // slot 4, a held item
    case 17379: return 158;  // slot 11, a mount
    case 17365: return 116;
    case 12848: return 116;
    case 25083: return 116;
    case 21042: return 104;
    default: return -1;
    }
}

CPlayerInfo HouseRulesRecord() {
    CPlayerInfo r;
    r.level = 20;
    r.baseParts[4] = 9004;
    return r;
}

TEST(HouseAvatarRules, TheAvatarNoticeSetsPoseFlagsAndWornSlots) {
    const struct {
        std::vector<int32_t> items;
        std::vector<int> set, clear;
        int32_t slot4;
    } cases[] = {
        {{16569, 17365}, {7}, {1}, 16569},          // the held item keeps flag 1 down
        {{16569, 17379}, {7, 9}, {1}, 9004},        // the mount puts the held item down
        {{27737}, {}, {18}, CPlayerInfo::EMPTY_ID}, // flag 18 by 27738 alone here
        {{27738, 27693}, {18, 26}, {}, CPlayerInfo::EMPTY_ID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.front());
        CPlayerInfo r = HouseRulesRecord();
        house_rules::SetPoseFlag(r, 3, true);
        house_rules::DressFromNotice(r, c.items, HouseRulesDressType);
        for (int flag : c.set) EXPECT_TRUE(house_rules::PoseFlag(r, flag)) << flag;
        for (int flag : c.clear) EXPECT_FALSE(house_rules::PoseFlag(r, flag)) << flag;
        EXPECT_FALSE(house_rules::PoseFlag(r, 3));
        EXPECT_EQ(r.wornItems[4], c.slot4);
    }
    EXPECT_FALSE(house_rules::InPoseSet(6, 15279, house_rules::House::Love));
    EXPECT_TRUE(house_rules::InPoseSet(6, 15279, house_rules::House::Own));
    const struct {
        int32_t type;
        int slot;
    } slots[] = {{150, 2}, {251, 1}, {57, 7}, {158, 11}, {116, 16}, {20, 20}, {59, -1}, {21, -1}};
    for (const auto& s : slots) EXPECT_EQ(house_rules::WornSlotOfDressType(s.type), s.slot) << s.type;
}

TEST(HouseAvatarRules, HalosFollowEachRuleSet) {
    using house_rules::HaloRule;
    const struct {
        int32_t outfit, back, function;
        uint16_t level;
        int build, notice, loveRefresh, ownRefresh;
    } cases[] = {
        {21042, 12848, 0, 20, 13, 4, 13, 13},
        {0, 25083, 0, 20, 24, 23, 23, 23},
        {0, 25085, 0, 20, 23, 22, 22, 22},
        {21044, 21539, 0, 20, 15, 13, 15, 13},
        {0, 33230, 0, 20, 32, 36, 32, 36},
        {0, 0, 101258, 20, 25, 25, 25, 25},
        {0, 0, 0, 196, 16, 16, 16, 16},
        {0, 0, 0, 0xffff, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        CPlayerInfo r = HouseRulesRecord();
        r.wornItems[4] = c.outfit;
        r.wornItems[16] = c.back;
        r.roomIntA = c.function;
        r.level = c.level;
        EXPECT_EQ(house_rules::ChooseHalo(r, HaloRule::ResidentBuild), c.build);
        EXPECT_EQ(house_rules::ChooseHalo(r, HaloRule::AvatarNotice), c.notice);
        EXPECT_EQ(house_rules::ChooseHalo(r, HaloRule::LoveRefresh), c.loveRefresh);
        EXPECT_EQ(house_rules::ChooseHalo(r, HaloRule::OwnRefresh), c.ownRefresh);
    }
}

TEST(HouseAvatarRules, TheIdleGroupOfTheFirstPoseFlagInEachHousesOrder) {
    const struct {
        std::vector<int> flags;
        int love, own;
    } cases[] = {{{}, 21, 21}, {{3, 4}, 105, 105}, {{18, 19}, 132, 134}, {{9, 1}, 45, 45}, {{30}, 54, 54}};
    for (const auto& c : cases) {
        CPlayerInfo r = HouseRulesRecord();
        for (int flag : c.flags) house_rules::SetPoseFlag(r, flag, true);
        uint8_t ride[actor_motion::kRideFlags] = {};
        house_rules::CopyPoseFlagsToActor(r, ride, house_rules::kPoseFlags);
        EXPECT_EQ(house_rules::IdleGroup(ride, house_rules::House::Love, 21), c.love);
        EXPECT_EQ(house_rules::IdleGroup(ride, house_rules::House::Own, 21), c.own);
        for (int flag : c.flags) EXPECT_TRUE(house_rules::ActorPoseFlag(ride, flag)) << flag;
    }
}

}  // namespace

namespace {

// The information button opens the own house's information: in the love house its dissolve
// button is offered, and once pressed the closed dialog leaves the house's dissolve question,
// whose OK sends the request. The decoration button opens the decoration dialog.
TEST_F(CohabitHouseTest, TheInformationAndDecorationButtonsOpenTheirDialogs) {
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    peer.Expect(2080).Text("自己");
    Click("Visit");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    auto* info = dynamic_cast<CCohabitHouseInfoDlg*>(State()->GetDialog(CStateCohabitHouse::HOUSE_INFO));
    ASSERT_NE(info, nullptr);
    CMsg house(2081);
    house << int32_t{0} << int32_t{31} << uint8_t{1} << std::string("小屋") << std::string("2026-12-01") << uint8_t{1}
          << std::string("伴侣") << uint8_t{0} << uint32_t{0xffff} << uint32_t{0} << uint32_t{0};
    Send(house, [&] { return Shown("disband"); });
    peer.Expect(2037).Text("自己");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("disband"));
    EXPECT_FALSE(Shown("CHI_CancleDis"));
    Click("disband");
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateCohabitHouse::HOUSE_INFO) == nullptr; }));
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText().rfind("解除爱的小屋需要花费1000M币", 0), 0u);
    // The 1000 M dissolve waits for the security password; it leaves once that is confirmed.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    EXPECT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), 13008);
    peer.Expect(13008);
    guard->ResendHeld();
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    guard->Reset();
    guard->m_bPasswordSet = 0;

    // The answered box fades out before the house takes clicks again.
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    Click("xiaowu");
    EXPECT_NE(dynamic_cast<CCohabitHouseSetDlg*>(State()->GetDialog(CStateCohabitHouse::DECORATION)), nullptr);
}

// An accepted invitation opens the booth in the house's booth slot, the inviter's with the
// background buttons; the booth's requests go out through the link and a closed booth is deleted
// and hands the couple photo back to the house.
TEST_F(CohabitHouseTest, AnAcceptedInvitationOpensThePhotoBooth) {
    HouseEntry entry;
    entry.help = 0;
    Enter(entry);
    Send(CMsg(13106) << std::string("伴侣") << uint8_t{1},
         [&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) != nullptr && Shown("btn_PosNext"); });
    auto* booth = dynamic_cast<CPhotoStickerDlg*>(State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH));
    ASSERT_NE(booth, nullptr);
    EXPECT_EQ(State()->PhotoRendered(), 1);
    // No catalogue yet: the booth waits under the wait box.
    EXPECT_TRUE(booth->WaitsForCatalogue());
    ui.Mgr().CloseMessageBox();
    EXPECT_TRUE(Enabled("btn_BGNext"));
    EXPECT_EQ(booth->PoseCount(), 25);  // the own player is a man
    peer.Expect(13110).U32(6);
    Click("btn_PosNext");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The house hands the partner's notice on; the close notice ends the booth.
    Send(CMsg(13112) << uint32_t{9}, [&] { return booth->PartnerPose() == 9; });
    EXPECT_EQ(booth->PartnerPose(), 9);
    Send(CMsg(13133), [&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) == nullptr; });
    EXPECT_EQ(State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH), nullptr);
    EXPECT_EQ(State()->PhotoRendered(), 0);

    // The invited resident's booth: no background buttons.
    Send(CMsg(13105) << int32_t{0},
         [&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) != nullptr && Shown("btn_BGNext"); });
    ASSERT_NE(dynamic_cast<CPhotoStickerDlg*>(State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH)), nullptr);
    ui.Mgr().CloseMessageBox();
    EXPECT_TRUE(Enabled("btn_PosNext"));
    EXPECT_FALSE(Enabled("btn_BGNext"));
}

}  // namespace
