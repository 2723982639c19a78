#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlDragView.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DemoDialogPictures.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "MsgHelpers.h"
#include "PicSetWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/FriendNoticeDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/PanelDialogSet.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Time.h"
#include "store/SmallStores.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

constexpr uint16_t kPanelMarker = 60000;

// The demo's "OptionDlg\" pictures as the UI pack holds them: the sliders' handles have their width,
// so a click at a track's far end reaches the end value.
std::vector<std::pair<std::string, std::string>> OptionTestPictures() {
    std::vector<std::pair<std::string, std::string>> entries;
    // The password box of a paid request loads its own set when it opens.
    for (const char* set : {"OptionDlg\\", "SecurityPassword\\"}) {
        std::string lower = set;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        DemoPicSetPart part = DemoDialogPictures(lower, 0);
        const PicSetTables tables = WritePicSet(part.pictures, part.animations);
        entries.push_back({std::string(set) + "pid.dat", tables.pid});
        entries.push_back({std::string(set) + "ani.dat", tables.ani});
        entries.push_back({std::string(set) + "ann.dat", tables.ann});
        for (auto& [name, bytes] : part.files) entries.push_back({name.substr(3), bytes});  // below "UI\"
    }
    return entries;
}

class PanelDialogsTest : public ::testing::Test {
protected:
    PanelDialogsTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(pictures.LoadPics("OptionDlg\\", 0));  // one of the sets start-up loads
    }
    ~PanelDialogsTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }
    template <class D>
    D* Open(D* made) {
        delete dialog;
        dialog = made;
        for (int i = 0; i < 50 && !dialog->IsOpened() && !dialog->IsClosed(); ++i) Frame();
        return made;
    }
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    bool Closes() {
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
        return dialog->IsClosed();
    }
    // Turns the options to the page the control lies on, as the player does with the page's tab;
    // a key slot also needs its key mode's row shown.
    static bool IsKeySlot(const std::string& name) {
        return name.rfind("k4", 0) == 0 || name.rfind("k6", 0) == 0 || name.rfind("Drumk", 0) == 0;
    }
    void ShowPageOf(const std::string& name) {
        // The tabs themselves, and the password page the tests open with its tab.
        if (dynamic_cast<COptionDlg*>(dialog) == nullptr || name.rfind("Option", 0) == 0 || name.rfind("SP", 0) == 0)
            return;
        const bool volume = name.find("Volume") != std::string::npos || name == "Transparence";
        const char* page = IsKeySlot(name) ? "OptionKeyWindow" : volume ? "OptionVolumeWindow" : "OptionGameWindow";
        if (!Shown(page)) Press(IsKeySlot(name) ? "OptionKeyCheck" : volume ? "OptionVolumeCheck" : "OptionGameCheck");
        if (!IsKeySlot(name)) return;
        const bool drum = name.rfind("Drumk", 0) == 0, six = name.rfind("k6", 0) == 0;
        if (!Shown(drum ? "Windrumkey" : six ? "Win6key" : "Win4key")) Press(drum ? "DrumCheck" : six ? "SixKeyCheck" : "FourKeyCheck");
    }
    // A check box's click: its own handler toggles it before the dialog's run.
    void Tick(const std::string& name) {
        ASSERT_NE(dynamic_cast<CCtl3StateButton*>(FindControl(name)), nullptr) << name;
        ShowPageOf(name);
        Press(name);
    }
    static bool Ticked(const std::string& name) {
        auto* box = dynamic_cast<CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    }
    // The key of that scan code pressed at the keyboard (the label's group takes the ticked slot's
    // keys).
    void Key(const std::string& label, uint32_t code) {
        ASSERT_NE(FindControl(label), nullptr) << label;
        const std::map<uint32_t, const char*> names = {{1, "Escape"}, {30, "A"},     {36, "J"},
                                                       {44, "Z"},     {57, "Space"}, {203, "Left"}};
        ASSERT_TRUE(names.count(code)) << code;
        ASSERT_TRUE(ui.PressKey(names.at(code)));
    }
    // The player moves the slider to its far end (right: the maximum) by clicks on its track.
    void Drag(const std::string& name, bool right) {
        auto* slider = dynamic_cast<CCtlScrollBar*>(FindControl(name));
        ASSERT_NE(slider, nullptr) << name;
        ShowPageOf(name);
        ASSERT_TRUE(ScrollBarTo(ui, name, right ? slider->GetMax() : slider->GetMin()));
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    void Answer(const char* button) {
        ASSERT_TRUE(ui.AnswerBox(button));
        for (int i = 0; i < 3; ++i) Frame();
    }
    void ExpectNothingMore() {
        peer.Expect(kPanelMarker);
        SendToServer(plat::CMsg(kPanelMarker), 0);
    }

    CUserSettings settings;
    CPlayerMgr players;
    CFriendNoticeQueue notices;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui{OptionTestPictures()};
    CUIPicMgr pictures;
    CDlgBase* dialog = nullptr;
};

// --- options ------------------------------------------------------------------------------------

TEST_F(PanelDialogsTest, AKeyGoesToTheTickedSlotAndTheTickMovesOnWithinItsRow) {
    struct Case {
        const char* slot;
        const char* label;  // the label whose key events the layout's group takes
        uint32_t code;
        const char* nextTicked;
        int fourIndex, sixIndex, drumIndex;
    };
    const Case cases[] = {{"k4-4", "Label4-1", 30, "k4-1", 3, -1, -1},
                          {"k42-2", "Label4-1", 203, "k42-3", 5, -1, -1},
                          {"k6-6", "Label6-1", 36, "k6-1", -1, 5, -1},
                          {"Drumk-2", "Labeldrum4-1", 57, "Drumk-1", -1, -1, 1}};
    for (const Case& c : cases) {
        auto* options = Open(new COptionDlg());
        Tick(c.slot);
        Key(c.label, c.code);
        EXPECT_TRUE(Ticked(c.nextTicked)) << c.slot;
        EXPECT_FALSE(Ticked(c.slot)) << c.slot;
        if (c.fourIndex >= 0) {
            EXPECT_EQ(options->FourKeys()[c.fourIndex], c.code) << c.slot;
        }
        if (c.sixIndex >= 0) {
            EXPECT_EQ(options->SixKeys()[c.sixIndex], c.code) << c.slot;
        }
        if (c.drumIndex >= 0) {
            EXPECT_EQ(options->DrumKeys()[c.drumIndex], c.code) << c.slot;
        }
    }
    // A key without a picture cannot be bound: the slot keeps its key and its tick.
    auto* options = Open(new COptionDlg());
    Tick("k4-2");
    Key("Label4-1", 1);
    EXPECT_TRUE(Ticked("k4-2"));
    EXPECT_EQ(options->FourKeys()[1], 31);
    // The same key may go to two slots.
    Key("Label4-1", 44);
    Key("Label4-1", 44);
    EXPECT_EQ(options->FourKeys()[1], 44);
    EXPECT_EQ(options->FourKeys()[2], 44);
    EXPECT_EQ(COptionDlg::KeyPictureFile(16), "lobbyDlg\\Keys\\q.png");
    EXPECT_EQ(COptionDlg::KeyPictureFile(209), "lobbyDlg\\Keys\\PageD.png");
}

TEST_F(PanelDialogsTest, ClosingGivesTheOpeningVolumesBackButKeepsTheEffectClicksAndDropsUnsavedKeys) {
    settings.SetBGVolume(60);
    Open(new COptionDlg());
    EXPECT_TRUE(Ticked("OptionVolumeCheck"));
    EXPECT_FALSE(Shown("OptionGameWindow"));
    EXPECT_FALSE(Shown("OptionKeyWindow"));
    EXPECT_TRUE(Shown("OptionVolumeWindow"));
    Drag("BGVolume", true);
    Drag("SEVolume", false);
    EXPECT_EQ(settings.GetBGVolume(), 255);  // the sound follows the slider at once
    EXPECT_EQ(settings.GetSEVolume(), 0);
    EXPECT_TRUE(Ticked("effect_player"));
    Tick("effect_player");
    EXPECT_EQ(settings.GetPlayerEffects(), 0);
    Tick("k4-1");
    Key("Label4-1", 44);
    Press("close");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(settings.GetBGVolume(), 60);
    EXPECT_EQ(settings.GetSEVolume(), 127);
    EXPECT_EQ(settings.GetPlayerEffects(), 0);
    EXPECT_EQ(settings.GetFourKeyCodes()[0], 30);
}

TEST_F(PanelDialogsTest, SaveStoresEverythingSendsTheSettingsAndMovesTheRestorePoint) {
    auto* options = Open(new COptionDlg());
    Tick("k4-1");
    Key("Label4-1", 44);
    Drag("BGVolume", false);
    Tick("call_open");
    Tick("notespadpos_centert");
    Tick("view_fixation");
    Tick("screenlight_close");
    Frame();
    // The payload as the settings object builds it once the values are in.
    std::vector<uint8_t> expected = settings.BuildSettingsPayload();
    expected[6] = 44;                   // four-key row 1 slot 1
    expected[14] = 0;                   // background music
    expected[19] = 1;                   // notes board centred
    expected[21] = 0;                   // no glow
    expected[24] = 1;                   // fixed camera
    expected[43] = 1;                   // call messages shown during dances
    peer.Expect(2039).Bytes(expected);
    Press("save");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(settings.GetCallCardsOff(), 1);
    EXPECT_EQ(settings.GetFourKeyCodes()[0], 44);
    EXPECT_EQ(expected.size(), CUserSettings::kSettingsPayloadSize);
    EXPECT_FALSE(options->TakeDisplayChanged());  // the display mode was left alone
    Press("exit");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(settings.GetBGVolume(), 0);  // saved, so closing keeps it
}

TEST_F(PanelDialogsTest, DefaultsComeBackOnTheControlsWithoutTouchingTheSoundOrTheDisplayOrSending) {
    uint8_t keys[8] = {16, 17, 18, 19, 20, 21, 22, 23};
    settings.SetKeyBindings(keys);
    settings.SetBGVolume(40);
    settings.SetTransparency(100);
    settings.SetCallCardsOff(1);
    settings.m_bFullScreen = 1;
    auto* options = Open(new COptionDlg());
    EXPECT_TRUE(Ticked("fullscreen"));
    Tick("window");
    Press("defaultoption");
    for (int i = 0; i < 3; ++i) Frame();
    const uint8_t defaults[8] = {30, 31, 17, 32, 203, 208, 200, 205};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(options->FourKeys()[i], defaults[i]) << i;
    EXPECT_EQ(options->SixKeys()[0], 31);
    EXPECT_EQ(options->DrumKeys()[1], 205);
    EXPECT_EQ(dynamic_cast<CCtlScrollBar*>(FindControl("BGVolume"))->GetPos(), 127);
    EXPECT_EQ(dynamic_cast<CCtlScrollBar*>(FindControl("Transparence"))->GetPos(), 255);
    EXPECT_TRUE(Ticked("call_close"));
    EXPECT_TRUE(Ticked("window"));  // the display pair keeps the player's choice
    EXPECT_EQ(settings.m_bFullScreen, 1);
    // ResetToDefaults stored 127, but the sound itself changes only with a slider or "save".
    EXPECT_EQ(settings.GetBGVolume(), 127);
    ExpectNothingMore();
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PanelDialogsTest, ThePasswordPageNeedsAPasswordAndItsSwitchGoesThroughTheServer) {
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 0;
    Open(new COptionDlg());
    Tick("OptionSPSwitch");
    EXPECT_FALSE(Ticked("OptionSPSwitch"));
    EXPECT_FALSE(Shown("OptionSPSwitchWindow"));
    EXPECT_NE(ui.TakeBoxText().find("安全密码"), std::string::npos);

    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 0;
    Open(new COptionDlg());
    EXPECT_TRUE(Ticked("SPoff"));
    Tick("OptionSPSwitch");
    EXPECT_TRUE(Shown("OptionSPSwitchWindow"));
    EXPECT_FALSE(Shown("OptionVolumeWindow"));
    peer.Expect(CSecurityPassword::MSG_SWITCH_REQ).Field<uint8_t>(1);
    // A refused password leaves the check as it is and sends it again unchanged.
    peer.Expect(CSecurityPassword::MSG_SWITCH_REQ).Field<uint8_t>(1);
    Tick("SPon");
    EXPECT_EQ(guard->m_bCheckEnabled, 1);
    plat::CMsg refused(COptionDlg::MSG_PASSWORD_ACK);
    refused << uint8_t{1};
    refused.Clear();
    dialog->OnMessage(refused);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Ticked("SPon"));
}

// --- friend notices -----------------------------------------------------------------------------

TEST_F(PanelDialogsTest, TheNoticesAreWalkedOneByOneAndConfirmTakesTheShownOne) {
    for (const char* name : {"阿甲", "阿乙", "阿丙"}) {
        plat::CMsg msg(CFriendNoticeQueue::MSG_FRIEND_NOTICE);
        msg << std::string(name);
        msg.Clear();
        notices.OnMessage(msg);
    }
    ASSERT_EQ(notices.GetCount(), 3);
    players.FindPlayer("星光");
    CPlayerInfo friendOne;
    std::snprintf(friendOne.name, sizeof friendOne.name, "%s", "阿丙");
    friendOne.isFriend = 1;
    players.AddPlayer(friendOne, false, true);

    Open(new CFriendNoticeDlg());
    EXPECT_EQ(Text("Text"), "阿甲已将你添加为好友");
    EXPECT_TRUE(Shown("Next"));
    EXPECT_TRUE(Enabled("AddFriend"));
    peer.Expect(2033).Text("阿甲");
    Press("AddFriend");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(notices.GetCount(), 3);  // adding back leaves the notice

    Press("Next");
    EXPECT_EQ(Text("Text"), "阿乙已将你添加至好友列表");
    EXPECT_TRUE(Shown("Next"));
    Press("Next");
    EXPECT_EQ(Text("Text"), "阿丙已将你添加至好友列表");
    EXPECT_FALSE(Shown("Next"));
    Frame();
    EXPECT_FALSE(Enabled("AddFriend"));  // already a friend
    Press("Confirm");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(notices.GetCount(), 0);

    // With nothing queued the dialog finishes without building anything.
    Open(new CFriendNoticeDlg());
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(FindControl("Confirm"), nullptr);
}

TEST_F(PanelDialogsTest, AddingAFriendNeedsANameAndSendsIt) {
    Open(new CAddFriendDlg());
    Press("btn_OK");
    EXPECT_EQ(ui.TakeBoxText(), "请选择邀请对象");
    EXPECT_FALSE(dialog->IsClosed());
    ASSERT_TRUE(Retype(ui, "playername", "舞者"));
    peer.Expect(2033).Text("舞者");
    Press("btn_OK");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
}

TEST_F(PanelDialogsTest, TheSetOpensOneDialogAtATimeAndTellsWhenTheNoticesAreRead) {
    CPanelDialogSet set;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            set.Drive();
            ui.Frame();
        }
    };
    EXPECT_FALSE(set.OpenFriendNotice());
    plat::CMsg msg(CFriendNoticeQueue::MSG_FRIEND_NOTICE);
    msg << std::string("阿甲");
    msg.Clear();
    notices.OnMessage(msg);
    set.OpenOptions();
    run(20);
    // The dialogs share one layer: the notice takes the options' place.
    ASSERT_TRUE(set.OpenFriendNotice());
    EXPECT_FALSE(set.IsOpen(CPanelDialogSet::OPTIONS));
    run(20);
    EXPECT_FALSE(set.TakeNoticesDone());
    // The set's own close, as the hall's Escape chain calls it: its answer (whether it closed
    // something) decides whether Escape goes on to the hall's next dialog, so it is called here.
    EXPECT_TRUE(set.RequestClose());
    run(30);
    EXPECT_FALSE(set.AnyOpen());
    EXPECT_TRUE(set.TakeNoticesDone());
    EXPECT_FALSE(set.TakeNoticesDone());
    EXPECT_FALSE(set.RequestClose());
}

// --- rainbow task -------------------------------------------------------------------------------

TEST(RainbowCountdown, CountsDownFromTheStampAndStopsAtZero) {
    struct Case {
        uint32_t start, minutes, now;
        const char* text;
        bool running;
    };
    const Case cases[] = {{100000, 5, 161000, "00:3:59", true},
                          {100000, 5, 400000, "00:0:0", true},  // the last moment still counts
                          {100000, 5, 400001, "00:0:0", false},
                          {0, 5, 161000, "00:0:0", false},
                          {0xFFFFF000u, 1, 0x1000u, "00:0:51", true}};  // across the counter's wrap
    for (const Case& c : cases) {
        bool running = !c.running;
        EXPECT_EQ(CRainbowDlg::CountdownText(c.start, c.minutes, c.now, running), c.text) << c.now;
        EXPECT_EQ(running, c.running) << c.now;
    }
}

class RainbowDlgTest : public PanelDialogsTest {
protected:
    RainbowDlgTest() {
        // Colour rows: G, M, item counts, chance, free bonus, G price, G bonus, M price, M bonus, texts.
        std::vector<std::string> rows;
        for (int colour = 0; colour < 7; ++colour)
            rows.push_back(std::to_string(100 * (colour + 1)) + " 0 1 1 " + std::to_string(80 - 10 * colour) +
                           " 0 300 5 20 15 女装 男装");
        players.ParseColourRewards(rows);
        players.ParseSingleRewards({"50 0 0 0 甲 乙"});
        players.ParseRainbowMissions({"跳三首歌"});
    }
    void State(uint8_t colour, uint8_t accepted, uint8_t stage, uint8_t mission = 0) {
        players.rainbowColour = colour;
        players.rainbowByteB = accepted;
        players.rainbowByteD = stage;
        players.rainbowMission = mission;
    }
    static std::string ShownPage() {
        std::string shown;
        for (const char* root : {"RainbowTransformBGRoot", "RainbowMissionABGRoot", "RainbowMissionBBGRoot",
                                 "RainbowMissionCompletedBGRoot"})
            if (Shown(root)) shown += std::string(shown.empty() ? "" : ",") + root;
        return shown;
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
};

TEST_F(RainbowDlgTest, TheCupsAndThePageFollowTheStoredTask) {
    struct Case {
        uint8_t colour, accepted, stage;
        const char* page;
        bool submit, reload;
    };
    const Case cases[] = {{3, 0, 0, "RainbowTransformBGRoot", false, true},
                          {3, 1, 0, "RainbowMissionABGRoot", false, true},
                          {3, 1, 1, "RainbowMissionBBGRoot", true, true},
                          {6, 1, 2, "RainbowMissionCompletedBGRoot", false, false},
                          {3, 2, 0, "", false, true}};
    for (const Case& c : cases) {
        State(c.colour, c.accepted, c.stage);
        Open(new CRainbowDlg());
        EXPECT_EQ(ShownPage(), c.page) << int(c.accepted) << "/" << int(c.stage);
        if (*c.page) {
            EXPECT_EQ(Enabled("RainbowDlg_Mission_Submission"), c.submit) << c.page;
            EXPECT_EQ(Enabled("RainbowDlg_Mission_Reload"), c.reload) << c.page;
        }
        for (int i = 0; i < 7; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(Shown("RainbowCup" + n + "BG"), i <= c.colour) << i;
            EXPECT_EQ(Shown("RainbowNowCup" + n + "BG"), i == c.colour) << i;
            EXPECT_EQ(Shown("RainbowNextCup" + n + "BG"), i == c.colour + 1) << i;
        }
        EXPECT_EQ(Text("RainbowNextCupMission"), c.colour == 6 ? "" : std::to_string(100 * (c.colour + 2)) + "G币+男装");
    }
    State(0, 1, 0, 0);
    Open(new CRainbowDlg());
    EXPECT_EQ(Text("RainbowMissionNumBG"), "1");
    EXPECT_EQ(Text("RainbowMissionBG"), "跳三首歌");
    EXPECT_EQ(Text("RainbowHortationBG"), "50G币");
    EXPECT_EQ(Text("RainbowFastCostABG"), "1500M");
}

TEST_F(RainbowDlgTest, TheMCoinBoxAsksWithTheMPriceAndOnlyAYesSendsTheRefresh) {
    State(2, 0, 0);
    Open(new CRainbowDlg());
    EXPECT_FALSE(Enabled("RainbowDlg_Transform"));
    Tick("RainbowDlg_MB_Transform_chk");
    EXPECT_EQ(players.rainbowMode, 2);
    EXPECT_TRUE(Enabled("RainbowDlg_Transform"));
    EXPECT_EQ(Text("RainbowBaseBG"), "60%+");
    EXPECT_EQ(Text("RainbowBaseAddBG"), "15%");
    Press("RainbowDlg_Transform");
    EXPECT_EQ(BoxText(), "七彩变幻任务需要花费20M币,是否继续?");
    Answer("Dialog-No");
    Press("RainbowDlg_Transform");
    peer.Expect(CRainbowDlg::MSG_REFRESH_REQ).Field<uint32_t>(2);
    Answer("Dialog-Yes");
    EXPECT_TRUE(peer.WaitDone());
    // The answer stores the new colour and asks for the cool-down; a refusal asks all the same.
    peer.Expect(CRainbowDlg::MSG_TASK_INFO_REQ);
    peer.Expect(CRainbowDlg::MSG_TASK_INFO_REQ);
    Deliver(plat::CMsg(CRainbowDlg::MSG_REFRESH_ACK) << int32_t{0} << uint8_t{2} << uint8_t{4} << uint32_t{7}
                                                      << uint32_t{30});
    EXPECT_EQ(BoxText(), "七彩变幻成功");
    EXPECT_EQ(players.rainbowColour, 4);
    EXPECT_EQ(players.rainbowBase, 7);
    Deliver(plat::CMsg(CRainbowDlg::MSG_REFRESH_ACK) << int32_t{-4});
    EXPECT_EQ(BoxText(), "冷却时间未到");
    EXPECT_EQ(players.rainbowColour, 4);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(RainbowDlgTest, SubmitAnswersDrawTheCompletedPageAndStoreWhatComesNext) {
    struct Case {
        uint8_t fast, mission;
        uint8_t storedMission, storedStage;
        const char* notice;
    };
    for (const Case& c : {Case{0, 20, 20, 2, "提交任务成功"}, Case{0, 7, 7, 0, "提交任务成功"},
                          Case{1, 0, 19, 2, "快速完成了20环任务，您可以提交任务一次获得所有的奖励"}}) {
        State(1, 1, 1, 5);
        Open(new CRainbowDlg());
        Deliver(plat::CMsg(CRainbowDlg::MSG_SUBMIT_ACK) << int32_t{0} << uint8_t{1} << c.fast << c.mission);
        EXPECT_EQ(ShownPage(), c.mission == 7 ? "RainbowMissionABGRoot" : "RainbowMissionCompletedBGRoot")
            << int(c.fast);
        EXPECT_EQ(players.rainbowMission, c.storedMission);
        EXPECT_EQ(players.rainbowByteD, c.storedStage);
        EXPECT_EQ(BoxText(), c.notice);
        // The next redraw (here the dialog opened again) follows what was stored: a finished
        // chain stays on its completed page instead of offering a twenty-first sub-task.
        Open(new CRainbowDlg());
        EXPECT_EQ(ShownPage(), c.storedStage == 2 ? "RainbowMissionCompletedBGRoot" : "RainbowMissionABGRoot")
            << int(c.mission);
    }
    // A failed answer shows its text and changes nothing.
    Deliver(plat::CMsg(CRainbowDlg::MSG_SUBMIT_ACK) << int32_t{-8});
    EXPECT_EQ(BoxText(), "该任务已提交");
    EXPECT_EQ(players.rainbowMission, 19);
}

TEST_F(RainbowDlgTest, TheFastCompletionGoesOutAsOneSubmitAndNothingGoesOutAboveTheLastColour) {
    State(3, 1, 0, 7);
    Open(new CRainbowDlg());
    EXPECT_FALSE(Enabled("RainbowDlg_Mission_FastA"));
    Tick("RainbowDlg_FastMissionA_GB_chk");
    EXPECT_TRUE(Enabled("RainbowDlg_Mission_FastA"));
    Press("RainbowDlg_Mission_FastA");
    peer.Expect(CRainbowDlg::MSG_SUBMIT_REQ).Field<uint8_t>(3).Field<uint8_t>(1).Field<uint8_t>(0);
    Answer("Dialog-Yes");
    EXPECT_TRUE(peer.WaitDone());

    State(7, 0, 0);
    Open(new CRainbowDlg());
    Press("RainbowDlg_Mission_Accept");
    ExpectNothingMore();
    EXPECT_TRUE(peer.WaitDone());
}

// A fast box that a redraw shows unticked no longer asks for the paid fast completion: the plain
// submission confirmed then goes out as a plain one, straight to the server.
TEST_F(RainbowDlgTest, ARedrawnFastBoxLeavesAPlainSubmissionPlain) {
    State(3, 1, 1, 5);
    Open(new CRainbowDlg());
    Tick("RainbowDlg_FastMissionB_GB_chk");
    EXPECT_TRUE(Enabled("RainbowDlg_Mission_FastB"));
    // The cool-down skipped: its answer redraws the page.
    peer.Expect(CRainbowDlg::MSG_COOL_REQ);
    Press("RainbowDlg_Add");
    Answer("Dialog-Yes");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CRainbowDlg::MSG_COOL_ACK) << int32_t{0});
    EXPECT_EQ(BoxText(), "冷却时间已清除");
    ui.Mgr().CloseMessageBox();
    EXPECT_FALSE(Ticked("RainbowDlg_FastMissionB_GB_chk"));
    EXPECT_FALSE(Enabled("RainbowDlg_Mission_FastB"));
    CSecurityPassword::GetInstance()->m_bPasswordSet = 1;  // a paid request would be held
    peer.Expect(CRainbowDlg::MSG_SUBMIT_REQ).Field<uint8_t>(3).Field<uint8_t>(0).Field<uint8_t>(5);
    Press("RainbowDlg_Mission_Submission");
    EXPECT_EQ(BoxText(), "提交该任务,是否继续?");
    Answer("Dialog-Yes");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(CSecurityPassword::GetInstance()->HasHeldRequest());
}

// Each paid request of the task, pressed by the player: asked once, through the security
// password, the task's buttons out of reach until its answer; a cancelled password box gives them
// back, a repeated answer changes nothing.
TEST_F(RainbowDlgTest, EveryPaidRequestGoesOnceThroughThePasswordAndLocksTheTaskUntilItsAnswer) {
    struct Case {
        const char* what;
        uint8_t colour, accepted, mission;
        const char* tick;  // a check box the request needs ticked first, or null
        const char* button;
        uint16_t request, answer;
        const char* notice;
    };
    const Case cases[] = {
        {"reset", 3, 1, 0, nullptr, "RainbowDlg_Mission_Reload", CRainbowDlg::MSG_RESET_REQ, CRainbowDlg::MSG_RESET_ACK,
         "重置任务任务成功"},
        {"keep", 3, 0, 0, nullptr, "RainbowDlg_Mission_Save", CRainbowDlg::MSG_KEEP_REQ, CRainbowDlg::MSG_KEEP_ACK, "保留进度成功！"},
        {"M draw", 2, 0, 0, "RainbowDlg_MB_Transform_chk", "RainbowDlg_Transform", CRainbowDlg::MSG_REFRESH_REQ,
         CRainbowDlg::MSG_REFRESH_ACK, "七彩变幻成功"},
        {"fast completion", 3, 1, 7, "RainbowDlg_FastMissionA_GB_chk", "RainbowDlg_Mission_FastA", CRainbowDlg::MSG_SUBMIT_REQ,
         CRainbowDlg::MSG_SUBMIT_ACK, "快速完成了20环任务，您可以提交任务一次获得所有的奖励"},
        {"cool-down skip", 3, 0, 0, nullptr, "RainbowDlg_Add", CRainbowDlg::MSG_COOL_REQ, CRainbowDlg::MSG_COOL_ACK, "冷却时间已清除"},
    };
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State(c.colour, c.accepted, 0, c.mission);
        Open(new CRainbowDlg());
        if (c.tick) {
            ASSERT_TRUE(ui.Click(c.tick));
        }
        // Held for the password; its cancel gives the button back.
        guard->m_bPasswordSet = 1;
        ASSERT_TRUE(ui.Click(c.button));
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        ASSERT_TRUE(guard->HasHeldRequest());
        EXPECT_EQ(guard->GetHeldRequest().GetID(), c.request);
        EXPECT_FALSE(ui.CanClick(c.button));
        ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
        ASSERT_TRUE(ui.Click("Cancel"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            Frame();
            return ui.CanClick(c.button);
        }));
        // Asked again, the password confirmed: it leaves once.
        ASSERT_TRUE(ui.Click(c.button));
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        ASSERT_TRUE(guard->HasHeldRequest());
        peer.Expect(c.request).AndMore();
        guard->ResendHeld();
        ASSERT_TRUE(peer.WaitDone());
        Frame();
        for (const char* button : {"RainbowDlg_Transform", "RainbowDlg_Mission_Submission", "RainbowDlg_Mission_Save",
                                   "RainbowDlg_Mission_Reload", "RainbowDlg_Add", "RainbowDlg_Mission_FastA"})
            EXPECT_FALSE(ui.CanClick(button)) << button;
        guard->Reset();
        plat::CMsg answer(c.answer);
        answer << int32_t{0};
        if (c.answer == CRainbowDlg::MSG_REFRESH_ACK) {
            answer << uint8_t{2} << uint8_t{4} << uint32_t{7} << uint32_t{30};
            peer.Expect(CRainbowDlg::MSG_TASK_INFO_REQ);
        } else if (c.answer == CRainbowDlg::MSG_SUBMIT_ACK) {
            answer << uint8_t{3} << uint8_t{1} << uint8_t{0};
        }
        Deliver(answer);
        EXPECT_EQ(BoxText(), c.notice);
        ui.Mgr().CloseMessageBox();
        ExpectNothingMore();
        EXPECT_TRUE(peer.WaitDone());
        // A repeated answer of a request none is out for changes nothing.
        if (c.answer != CRainbowDlg::MSG_REFRESH_ACK && c.answer != CRainbowDlg::MSG_SUBMIT_ACK) {
            Deliver(plat::CMsg(c.answer) << int32_t{0});
            EXPECT_EQ(BoxText(), "<no box>");
        }
    }
}

TEST_F(RainbowDlgTest, CloseAsksForTheBalanceAndTheCountdownRunsFromTheOwnersStamp) {
    players.rainbowStartTime = plat::timeGetTime() - 61000;
    players.rainbowTimeLimit = 5;
    Open(new CRainbowDlg());
    auto* rainbow = static_cast<CRainbowDlg*>(dialog);
    EXPECT_TRUE(rainbow->IsCountdownRunning());
    EXPECT_EQ(Text("RainbowTimeBG").rfind("00:3:", 0), 0u) << Text("RainbowTimeBG");
    ui.Frame(300000);
    Frame();
    EXPECT_EQ(Text("RainbowTimeBG"), "00:0:0");
    EXPECT_FALSE(rainbow->IsCountdownRunning());
    peer.Expect(CRainbowDlg::MSG_BALANCE_REQ);
    Press("RainbowDlg_Close");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
}

}  // namespace
