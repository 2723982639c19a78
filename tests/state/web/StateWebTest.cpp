// State 17 against a scripted server: the pages opened through a recording launcher, the ranking
// screen's boards, page window, own rows and row menu, the bar's menus, the channel re-entry, the
// love-house question, the reward dialog and the ways out.
#include "state/web/StateWeb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlWebBrowse.h"
#include "ControlLookup.h"
#include "HallDialogLayouts.h"
#include "ItemDialogLayouts.h"
#include "PlayerInfoLayouts.h"
#include "RankMsgWriter.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "WebLayouts.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RankRewardDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/web/WebWindow.h"
#include "state/StateIds.h"
#include "state/lobby/LobbyCommon.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

std::vector<std::pair<std::string, std::string>> WebTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = WebStateLayouts();
    for (auto& file : HallDialogLayouts()) layouts.push_back(file);
    for (auto& file : PlayerInfoLayouts()) layouts.push_back(file);
    for (auto& file : ItemDialogLayouts()) layouts.push_back(file);
    return layouts;
}

rank::RankRow WebRow(int rankNo, const std::string& name, int32_t value = 0, uint8_t gender = 1) {
    rank::RankRow row;
    row.rank = rankNo;
    row.previousRank = rankNo;
    row.name = name;
    row.gender = gender;
    row.entryId = 100 + rankNo;
    row.values[0] = value;
    return row;
}

std::vector<rank::RankRow> WebRows(int firstRank, int count) {
    std::vector<rank::RankRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back(WebRow(firstRank + i, "玩家" + std::to_string(firstRank + i), 10 * i));
    return rows;
}

class StateWebTest : public ::testing::Test {
protected:
    StateWebTest() : ui(WebTestLayouts()) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        own.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(own, true, true);
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateWeb::STATE_ID) return CreateStateById(id);
            return new RecordingState();
        });
        plat::SetWebLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateWebTest() override {
        ui.States().Release();
        plat::SetWebLauncher({});
        ConfiguredWebEndpoints() = WebEndpoints{};
    }

    CStateWeb* Web() { return dynamic_cast<CStateWeb*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // From state `from` (a recording state) into state 17 with the page kind; the ranking
    // screen's three opening requests are expected.
    void Enter(uint8_t kind, int from = 0) {
        if (ui.States().GetCurStateId() == 0) {
            ASSERT_TRUE(ui.StartState());
        }
        if (from > 0) {
            ASSERT_TRUE(ui.RunUntilState(from));
        }
        CUserSettings::Instance()->m_byWebPageKind = kind;
        if (kind == CStateWeb::KIND_RANKING) {
            peer.Expect(55000).U32(0);
            peer.Expect(55014).U32(0);
            peer.Expect(55020);
        }
        ui.States().RequestState(CStateWeb::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Web() && Web()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Frames(60);  // the fade back from black ends; a page's browser is made
    }
    // The ranking screen with board 0's total and its first page answered.
    void EnterRanking(int32_t total = 57) {
        Enter(CStateWeb::KIND_RANKING);
        if (HasFatalFailure()) return;
        Serve(RankStateAck(total));
        Serve(RankPageAck(0, WebRows(1, 10)));
        Serve(RankSelfAck(0, nullptr));
    }
    // The server's message, read by the client (a few frames of the link).
    void Serve(const plat::CMsg& msg) {
        peer.Send(msg);
        for (int i = 0; i < 20; ++i) {
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
            ui.Frame();
        }
    }
    bool Click(const std::string& name) { return ui.Click(name); }
    static bool Shown(const std::string& name) {
        CCtlBase* control = FindControl(name);
        return control && control->IsShown();
    }
    static std::string Cell(const std::string& list, int row, int column) {
        auto* report = dynamic_cast<CCtlListCtrl*>(FindControl(list));
        std::string text = "<none>";
        if (report) report->GetItemText(row, column, text);
        return text;
    }
    static std::string CellPicture(const std::string& list, int row, int column) {
        auto* report = dynamic_cast<CCtlListCtrl*>(FindControl(list));
        ListRow* line = report ? report->GetRow(row) : nullptr;
        if (!line || column >= static_cast<int>(line->cells.size())) return "<none>";
        return line->cells[static_cast<size_t>(column)].pictureName;
    }
    static int Rows(const std::string& list) {
        auto* report = dynamic_cast<CCtlListCtrl*>(FindControl(list));
        return report ? report->GetRowCount() : -1;
    }
    static std::string PageLabels() {
        std::string labels;
        for (int i = 0; i < 5; ++i) {
            auto* button = dynamic_cast<CCtlButton*>(FindControl("RankNum" + std::to_string(i)));
            labels += (i ? " " : "") + (button ? button->GetText() : std::string("?"));
        }
        return labels;
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    int BoxKind() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetKind() : -1;
    }
    bool ClickRow(const std::string& list, int row) { return ui.ClickRow(list, row); }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CRoomInfo> room;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    std::vector<std::string> launched;
};

// Each page kind opens its address once; without a configured site nothing is opened and the
// placeholder says so.
TEST_F(StateWebTest, PagesOpenOnceFromTheConfiguredSites) {
    struct Case {
        const char* what;
        uint8_t kind;
        bool sites;
        uint8_t area;
        std::string query;
        const char* opened;  // null: nothing opened
        const char* panel;
        const char* place;
    } cases[] = {
        {"registration in area 7", 0, true, 7, "", "https://reg.example/client/index.php?areaid=7", "NormalWeb", "WebPos"},
        // The lobby's query: the account name, encoded.
        {"mobile registration names the account", 7, true, 0, "id=" + lobby::PercentEncode("\xCE\xE8 a&b"),
         "https://reg.example/client/mobile.html?id=%CE%E8%20a%26b", "NormalWeb", "WebPos"},
        {"the guide without a site", 5, false, 0, "", nullptr, "NormalWeb", "WebPos"},
        {"the contest ranking", 10, true, 0, "", "https://game.example/gameweb/client/paiming/index_1.html", "MatchWeb",
         "MatchWebPos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launched.clear();
        ConfiguredWebEndpoints() = c.sites ? WebEndpoints{"reg.example", "game.example", "pay.example"} : WebEndpoints{};
        CUserSettings::Instance()->m_byArea = c.area;
        CUserSettings::Instance()->m_strWebQuery = c.query;
        Enter(c.kind);
        if (HasFatalFailure()) return;
        ASSERT_NE(Web()->GetBrowser(), nullptr);
        EXPECT_EQ(Web()->GetBrowser()->GetParent(), FindControl(c.place));
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_FALSE(Shown("next"));
        EXPECT_FALSE(Shown("RankWin"));
        if (c.opened) {
            EXPECT_EQ(launched, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(launched.empty());
            // The placeholder's one line.
            auto* notice = dynamic_cast<CCtlLabel*>(Web()->GetBrowser()->GetFirstChild());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetText(), CStateWeb::kNoPageNotice);
        }
        EXPECT_TRUE(CUserSettings::Instance()->m_strWebQuery.empty());
        ui.Frames(30);
        EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);  // once
        // Back to the previous screen.
        Click("back");
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 1; }));
    }
    // A second visit of kind 7 without a new query opens the page with an empty one.
    launched.clear();
    ConfiguredWebEndpoints() = WebEndpoints{"reg.example", "", ""};
    Enter(7);
    EXPECT_EQ(launched, std::vector<std::string>{"https://reg.example/client/mobile.html?"});
}

TEST_F(StateWebTest, AnAddressTheBrowserRefusesLeavesTheScreenUsable) {
    ConfiguredWebEndpoints() = WebEndpoints{"ftp://reg.example", "", ""};
    Enter(0);
    EXPECT_EQ(Web()->GetBrowser(), nullptr);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(BoxText(), "无法打开该网页");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    Click("close");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 1; }));
}

// Another screen asked for while a notice is open: the blank box spans the switch (the next
// screen closes it when its layout is built); a web state deleted without leaving opens none.
TEST_F(StateWebTest, ASwitchLeavesTheBlankBoxAndADeletedStateNone) {
    Enter(0);
    ui.Mgr().MessageBox(1, 0, 0, false);
    ui.Mgr().SetMessageBoxString("通知");
    ASSERT_TRUE(ui.RunUntilState(2));
    EXPECT_EQ(BoxKind(), 0);
    EXPECT_EQ(BoxText(), "");
    ui.Mgr().CloseMessageBox();

    delete new CStateWeb();
    EXPECT_EQ(BoxKind(), -1);
}

TEST_F(StateWebTest, TheRankingScreenShowsBoardZeroWithTheOwnRow) {
    EnterRanking(57);
    EXPECT_EQ(Web()->GetBrowser(), nullptr);
    EXPECT_TRUE(Shown("RankWin"));
    EXPECT_FALSE(Shown("NormalWin"));
    EXPECT_FALSE(Shown("rankrank"));
    EXPECT_TRUE(Shown("rankexit"));
    EXPECT_TRUE(FindControl("rankfamily")->IsDisabled());
    EXPECT_EQ(Web()->GetBoard0Total(), 57);
    EXPECT_EQ(Rows("IntegrateRankList"), 10);
    EXPECT_EQ(Cell("IntegrateRankList", 0, 3), "玩家1");
    EXPECT_EQ(CellPicture("IntegrateRankList", 1, 1), "StateWeb\\Number2.an");
    EXPECT_EQ(Cell("IntegrateRankList", 9, 1), "10");
    EXPECT_EQ(Cell("IntegrateRankList", 0, 2), "-");
    EXPECT_TRUE(Shown("FlashStar"));
    // Not on the board: the own gender, NoNumber and the name in column 3.
    EXPECT_EQ(Rows("MyIntegrateRankList"), 1);
    EXPECT_EQ(CellPicture("MyIntegrateRankList", 0, 0), "StateWeb\\HeadGreen.an");
    EXPECT_EQ(CellPicture("MyIntegrateRankList", 0, 1), "StateWeb\\NoNumber.an");
    EXPECT_EQ(Cell("MyIntegrateRankList", 0, 3), "Me");
    EXPECT_EQ(PageLabels(), "1 2 3 4 5");
}

// A three-row page owns ten keys: shown again from the cache it reads alike, with no request.
TEST_F(StateWebTest, AShortPageIsCachedAsTenKeysAndShownAgainAlike) {
    EnterRanking();
    peer.Expect(55014).U32(rank::kAngel);
    peer.Expect(55004).U32(0);
    Click("AngelCheck");
    ASSERT_TRUE(peer.WaitDone());
    std::vector<rank::RankRow> rows = WebRows(1, 3);
    rows[2].values[1] = 77;
    Serve(RankPageAck(rank::kAngel, rows));
    EXPECT_EQ(Web()->GetCache().Keys(rank::kAngel), 10u);
    auto snapshot = [&] {
        std::vector<std::string> cells;
        for (int r = 0; r < 10; ++r)
            for (int c = 1; c <= 4; ++c) cells.push_back(Cell("AngelRankList", r, c));
        return cells;
    };
    const std::vector<std::string> first = snapshot();
    EXPECT_EQ(first[2 * 4 + 3], "77");
    EXPECT_EQ(first[3 * 4 + 1], "");  // a blank row
    EXPECT_TRUE(Shown("AngelRank"));
    EXPECT_FALSE(Shown("IntegrateRank"));

    peer.Expect(55014).U32(0);
    Click("IntegrateCheck");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(55014).U32(rank::kAngel);  // the own row is always asked for; the page is not
    Click("AngelCheck");
    ASSERT_TRUE(peer.WaitDone());
    Serve(RankSelfAck(rank::kIntegrate, nullptr));
    Serve(RankSelfAck(rank::kAngel, nullptr));
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(Rows("AngelRankList"), 10);
}

// The page window on board 0 (total 57: six pages), board 3 and board 5.
TEST_F(StateWebTest, ThePageWindowOnBoardsZeroThreeAndFive) {
    EnterRanking(57);
    peer.Ignore(55000);
    peer.Ignore(55006);
    peer.Ignore(55010);
    peer.Ignore(55014);
    struct Step {
        const char* control;
        const char* labels;
        int current;  // 0-based
        int selected;
    };
    auto run = [&](const char* board, std::vector<Step> steps) {
        if (board) Click(board);
        for (const Step& step : steps) {
            Click(step.control);
            EXPECT_EQ(PageLabels(), step.labels) << step.control;
            EXPECT_EQ(Web()->GetCurrentPage(), step.current) << step.control;
            EXPECT_EQ(Web()->GetSelectedButton(), step.selected) << step.control;
            EXPECT_EQ(Web()->GetRowOffset(), step.current * 10) << step.control;
        }
    };
    run(nullptr, {{"RightPage", "2 3 4 5 6", 5, 4}, {"LeftPage", "1 2 3 4 5", 4, 4}, {"FirstPage", "1 2 3 4 5", 0, 0}});
    auto colour = [](int i) { return dynamic_cast<CCtlButton*>(FindControl("RankNum" + std::to_string(i)))->GetColor(); };
    EXPECT_EQ(colour(0), 0xFFFF7E00u);
    EXPECT_EQ(colour(1), 0xFFFFFCA5u);
    run("WinCheck", {{"LeftPage", "1 2 3 4 5", 0, 0},
                     {"RankNum2", "1 2 3 4 5", 2, 2},
                     {"RightPage", "6 7 8 9 10", 7, 2},
                     {"LastPage", "46 47 48 49 50", 47, 2},
                     {"RightPage", "46 47 48 49 50", 47, 2}});
    run("OnlineCheck", {{"RankNum1", "1 2 3 4 5", 1, 1}, {"LastPage", "46 47 48 49 50", 46, 1}, {"LastPage", "46 47 48 49 50", 46, 1}});
    // Board 0 with a total of 41: page 5 (first rank 41) can be chosen; with 40 it cannot.
    Serve(RankStateAck(41));
    run("IntegrateCheck", {{"RankNum4", "1 2 3 4 5", 4, 4}});
    Serve(RankStateAck(40));
    run("IntegrateCheck", {{"RankNum4", "1 2 3 4 5", 0, 0}});
    run(nullptr, {{"RightPage", "1 2 3 4 5", 3, 3}});
    EXPECT_EQ(colour(4), 0xFFC4C4C4u);  // beyond the last page
}

// The own row on board 0 (the criteria's "未上榜") and board 1 (the level cell and the orange name).
TEST_F(StateWebTest, TheOwnRowOnBoardsZeroAndOne) {
    EnterRanking();
    rank::RankRow own = WebRow(3, "Me");
    own.values = {0, 5, 0, 7, 0, 1000, 3};
    Serve(RankSelfAck(0, &own));
    const char* expected[] = {"未上榜", "5", "未上榜", "7", "未上榜", "未上榜", "3"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Cell("MyIntegrateRankList", 0, 4 + i), expected[i]) << i;
    EXPECT_EQ(CellPicture("MyIntegrateRankList", 0, 1), "StateWeb\\Number3.an");
    EXPECT_EQ(Rows("MyIntegrateRankList"), 1);

    peer.Expect(55014).U32(rank::kLevel);
    peer.Expect(55002).U32(0);
    Click("LevelCheck");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("MyLevelRankList"));
    rank::RankRow level = WebRow(12, "Me", 53890600);
    Serve(RankSelfAck(rank::kLevel, &level));
    EXPECT_TRUE(Shown("MyLevelRankList"));
    EXPECT_EQ(Cell("MyLevelRankList", 0, 4), "S2");
    EXPECT_EQ(Cell("MyLevelRankList", 0, 1), "12");
    auto* list = dynamic_cast<CCtlListCtrl*>(FindControl("MyLevelRankList"));
    EXPECT_EQ(list->GetRow(0)->cells[2].color, 0xFFFF7600u);
    // A page answer for board 0 that arrives now is only kept.
    Serve(RankPageAck(0, WebRows(1, 2)));
    EXPECT_FALSE(Shown("IntegrateRankList"));
}

// The row menu reads the name from column 3 on board 0 and column 2 elsewhere.
TEST_F(StateWebTest, TheRowMenuActsOnTheRowsPlayer) {
    EnterRanking();
    ClickRow("IntegrateRankList", 4);
    EXPECT_TRUE(Shown("Rank_Pop_Menu"));
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("Rank_Pop0"))->GetText(), "玩家信息");
    EXPECT_EQ(Web()->ClickedName(), "玩家5");
    // The profile's own requests.
    for (uint16_t id : {2169, 5023, 54120, 57009, 17008, 56000, 2100, 2037, 2000, 2029}) peer.Ignore(id);
    Click("Rank_Pop0");
    ASSERT_NE(Web()->GetInfoDialog(), nullptr);
    EXPECT_FALSE(Shown("Rank_Pop_Menu"));
    ui.Frames(5);
    EXPECT_NE(dynamic_cast<CPlayerInformationDlg*>(Web()->GetInfoDialog()), nullptr);
    // The profile holds the screen until the player closes it.
    EXPECT_FALSE(ui.CanClick("IntimateCheck"));
    ASSERT_TRUE(Click("close"));
    ASSERT_TRUE(RunUntil([&] { return Web() && Web()->GetInfoDialog() == nullptr; }));

    peer.Ignore(55014);
    peer.Ignore(55024);
    Click("IntimateCheck");
    std::vector<rank::RankRow> couples = {WebRow(1, "甲", 7540), WebRow(2, "乙", 29)};
    couples[0].partner = "丙";
    Serve(RankPageAck(rank::kIntimate, couples));
    EXPECT_EQ(Cell("IntimateRankList", 0, 3), "丙");
    EXPECT_EQ(Cell("IntimateRankList", 0, 4), "24");
    EXPECT_EQ(Cell("IntimateRankList", 1, 4), "0");
    ClickRow("IntimateRankList", 0);
    ClickRow("IntimateRankList", 0);  // twice: one handler each
    EXPECT_EQ(Web()->ClickedName(), "甲");
    peer.Expect(2033).Text("甲");
    Click("Rank_Pop1");
    ASSERT_TRUE(peer.WaitDone());
    Serve(plat::CMsg(2034) << std::string("甲") << int32_t{0});
    EXPECT_EQ(BoxText(), "已将甲添加到好友列表");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));

    ClickRow("IntimateRankList", 7);  // a blank row
    Click("Rank_Pop2");
    ASSERT_NE(Web()->GetMailDialog(), nullptr);
    EXPECT_EQ(Web()->ClickedName(), "");
}

// The mail dialog of the row menu lists the mailbox this screen receives: the list fills the
// shared store before the dialog rebuilds from it, and a damaged list is dropped whole.
TEST_F(StateWebTest, TheRowMenusMailListsTheMailboxThisScreenReceives) {
    std::unique_ptr<CMailStore> store;
    if (CMailStore::Instance() == nullptr) store = std::make_unique<CMailStore>();
    CMailStore::Instance()->Clear();
    EnterRanking();
    ClickRow("IntegrateRankList", 4);
    peer.Expect(6000);
    Click("Rank_Pop2");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    auto mailBox = [](uint32_t count, uint32_t id) {
        plat::CMsg msg(6001);
        msg << count << uint8_t{0} << id << std::string("阿甲") << std::string("你好") << std::string("十二月")
            << uint32_t{2147483647} << uint8_t{0};
        return msg;
    };
    Serve(mailBox(1, 41));
    ASSERT_NE(CMailStore::Instance()->Find(41), nullptr);
    EXPECT_EQ(Cell("MailShowList", 0, 0), "41");
    EXPECT_EQ(Cell("MailShowList", 0, 1), "阿甲");
    EXPECT_EQ(Cell("MailShowList", 0, 2), "十二月");
    EXPECT_EQ(Cell("MailShowList", 0, 3), "你好");
    Serve(mailBox(2, 42));  // says two mails, carries one
    EXPECT_EQ(CMailStore::Instance()->Find(42), nullptr);
    EXPECT_EQ(Rows("MailShowList"), 1);
    CMailStore::Instance()->Clear();
}

TEST_F(StateWebTest, TheBarsMenusLeaveWithTheirHallActions) {
    EnterRanking();
    Click("rankhouse");
    EXPECT_TRUE(Shown("Apply_Pop_Menu"));
    Click("rankwedding");  // the second menu replaces the first
    EXPECT_TRUE(Shown("Formal_Pop_Menu"));
    EXPECT_FALSE(Shown("Apply_Pop_Menu"));
    EXPECT_TRUE(FindControl("Formal_Pop3")->IsDisabled());
    EXPECT_FALSE(ui.CanClick("Formal_Pop3"));
    EXPECT_FALSE(Web()->IsLeaving());
    Click("Formal_Pop1");
    EXPECT_NE(Web()->GetExchangeDialog(), nullptr);
    // Closed before the next menu: it holds the screen.
    ASSERT_TRUE(Click("CloseDlg"));
    ASSERT_TRUE(RunUntil([&] { return Web() && Web()->GetExchangeDialog() == nullptr; }));

    Click("rankhouse");
    Click("Apply_Pop2");
    EXPECT_TRUE(Web()->IsLeaving());
    EXPECT_EQ(ui.States().m_nHallAction, 27);
    EXPECT_EQ(ui.States().m_nRouteViaHall, 1);
    EXPECT_EQ(Web()->GetNextState(), 15);
    // Through the hall: the manager goes to 16 and keeps 15.
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
    EXPECT_EQ(ui.States().m_nDeferredStateId, 15);
    ui.States().m_nRouteViaHall = 0;
}

// 1005: the refusals, the contest mode bytes, and the entry that leaves for the contest lobby.
TEST_F(StateWebTest, ChannelReEntryAnswers) {
    ConfiguredWebEndpoints() = WebEndpoints{"", "game.example", ""};
    Enter(CStateWeb::KIND_CONTEST);
    CRoomInfo::Instance()->channelGroup = 5;
    CRoomInfo::Instance()->channelId = 2;
    struct Case {
        const char* what;
        int32_t result;
        int32_t codeOrMode;
        int box;  // -1: none
        const char* text;
        uint8_t mode;
    } cases[] = {
        {"refused with an unknown code", 1, -6, 1, "", 9},
        {"refused: full", 1, -1, 1, "频道已满", 9},
        {"result 2 with mode 14", 2, 14, -1, "", 0},
        {"result 2 with mode 13", 2, 13, -1, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRoomInfo::Instance()->contestModeIndex = 9;
        peer.Expect(1004).U16(5).U16(2);
        Click("enter");
        ASSERT_TRUE(peer.WaitDone());
        plat::CMsg answer(1005);
        answer << c.result;
        if (c.result == 1)
            answer << c.codeOrMode;
        else
            answer << static_cast<uint8_t>(c.codeOrMode);
        Serve(answer);
        EXPECT_EQ(BoxKind(), c.box);
        if (c.box >= 0) {
            EXPECT_EQ(BoxText(), c.text);
            EXPECT_FALSE(Web()->GetBrowser()->IsShown());  // hidden until the box closes
            ui.Mgr().CloseMessageBox();
            ui.Frames(2);
            EXPECT_TRUE(Web()->GetBrowser()->IsShown());
        }
        EXPECT_EQ(CRoomInfo::Instance()->contestModeIndex, c.mode);
        EXPECT_FALSE(Web()->IsLeaving());
    }
    peer.Expect(1004).U16(5).U16(2);
    Click("enter");
    ASSERT_TRUE(peer.WaitDone());
    Serve(plat::CMsg(1005) << int32_t{0} << uint8_t{1});
    EXPECT_TRUE(Web()->IsLeaving());
    EXPECT_EQ(Web()->GetNextState(), 4);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 4; }));
}

// The love-house question: No answers 13003 with accept 0 and what 13002 brought; an entry
// allowed from a screen that cannot leave sets no busy flag.
TEST_F(StateWebTest, LoveHouseInvitationAndEntry) {
    EnterRanking();
    Serve(plat::CMsg(13002) << std::string("Amy") << uint8_t{7});
    EXPECT_EQ(BoxKind(), 6);
    EXPECT_NE(BoxText().find("Amy"), std::string::npos);
    peer.Expect(13003).U8(0).Text("Amy").U8(7);
    ui.AnswerBox("Dialog-No");
    ASSERT_TRUE(peer.WaitDone());

    Serve(plat::CMsg(13006) << int32_t{0});
    EXPECT_TRUE(Web()->IsLeaving());
    EXPECT_EQ(ui.States().m_nHallAction, 27);
    EXPECT_EQ(ui.States().m_nRouteViaHall, 1);
    EXPECT_EQ(Web()->GetNextState(), 26);
    ui.States().m_nRouteViaHall = 0;
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 26; }));

    // From the developer menu (no screen the web state returns to) the entry is noted but nothing
    // leaves, so the next state change must not be sent through the hall.
    Enter(CStateWeb::KIND_RANKING, 29);
    if (HasFatalFailure()) return;
    ui.States().m_nHallAction = 0;
    // The rankings only leave: a box open over them stays, and no guide task is asked for (the
    // next request out is the tab's).
    Serve(plat::CMsg(13002) << std::string("Bo") << uint8_t{2});
    ASSERT_EQ(BoxKind(), 6);
    Serve(plat::CMsg(13006) << int32_t{0});
    EXPECT_FALSE(Web()->IsLeaving());
    EXPECT_EQ(ui.States().m_nHallAction, 27);
    EXPECT_EQ(ui.States().m_nRouteViaHall, 0);
    EXPECT_EQ(Web()->GetNextState(), 26);
    ui.Frames(30);
    EXPECT_EQ(ui.States().GetCurStateId(), CStateWeb::STATE_ID);
    EXPECT_EQ(BoxKind(), 6);
    EXPECT_NE(BoxText().find("Bo"), std::string::npos);
    peer.Expect(13003).U8(0).Text("Bo").U8(2);
    ui.AnswerBox("Dialog-No");
    ASSERT_TRUE(peer.WaitDone());
}

// A stage contest's result goes to state 17: the contest panel with the notice, and back leads to
// the server selection.
TEST_F(StateWebTest, AContestPlayEndsOnTheContestPanelAndBackLeaves) {
    Enter(CStateWeb::KIND_CONTEST, 12);
    EXPECT_EQ(Web()->GetPrevState(), 2);
    EXPECT_EQ(BoxText(), "本轮大赛已经结束,相关大赛信息请关注官方公告");
    EXPECT_TRUE(Shown("MatchWeb"));
    ASSERT_NE(Web()->GetBrowser(), nullptr);
    EXPECT_FALSE(Web()->GetBrowser()->IsShown());
    ui.Mgr().CloseMessageBox();
    ui.Frames(2);
    EXPECT_TRUE(Web()->GetBrowser()->IsShown());
    Click("back");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 2; }));
}

// The reward dialog: the kinds, six prizes with their tips, a draw, and Escape as its close.
TEST_F(StateWebTest, TheRewardDialogListsAndDraws) {
    EnterRanking();
    Click("GetReward");
    ui.Frames(2);
    auto* reward = dynamic_cast<CRankRewardDlg*>(Web()->GetRewardDialog());
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(Shown("GetReward"));
    peer.Expect(55018).U32(2);
    Click("GetRewardBtn2");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("ChooseReward"));
    RankPrize prizes[CRankRewardDlg::kPrizes];
    for (int i = 0; i < CRankRewardDlg::kPrizes; ++i)
        prizes[i] = {static_cast<uint32_t>(1000 + i), static_cast<uint16_t>(i == 0 ? 65535 : 2), 65535, "奖品" + std::to_string(i)};
    Serve(RankPrizeListAck(prizes));
    EXPECT_EQ(reward->GetPrize(0).name, "奖品0");
    EXPECT_EQ(CRankRewardDlg::PrizeTip(reward->GetPrize(0)), "奖品0\n期限：永久\n");
    EXPECT_EQ(CRankRewardDlg::PrizeTip(reward->GetPrize(5)), "奖品5\n期限：永久\n个数：2\n");
    peer.Expect(55016).U32(2);
    Click("Draw");
    ASSERT_TRUE(peer.WaitDone());
    Serve(plat::CMsg(55017) << int32_t{-1});
    EXPECT_EQ(BoxText(), "您今天已经领过礼包了，请下次再来！");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    // The box holds the notice layer until it has faded; Escape is the dialog's after that.
    ASSERT_TRUE(RunUntil([&] { return !ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerNotice); }));
    // Escape finishes the dialog and leaves the screen in the same step (the frame's dialog step
    // deletes it).
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(Web()->GetRewardDialog(), nullptr);
    EXPECT_TRUE(Web()->IsLeaving());
    EXPECT_EQ(ui.States().m_nHallAction, 14);
}

}  // namespace
