#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShowSkeletons.h"
#include "DemoGame.h"
#include "DlgResult.h"
#include "EftFixture.h"
#include "GatedState.h"
#include "system/RuntimeLog.h"
#include "EntryPoint.h"
#include "GameFolder.h"
#include "ItemExpiryMgr.h"
#include "NetTestUtil.h"
#include "SceneFixture.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "chat/BabyData.h"
#include "chat/BannerMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/ChannelList.h"
#include "chat/ChatInputRules.h"
#include "chat/RollingNotice.h"
#include "chat/RoomMemberData.h"
#include "data/CountdownMgr.h"
#include "data/GardenStore.h"
#include "data/GenderOptionList.h"
#include "data/ItemCatalog.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/RoomInfo.h"
#include "data/StaticLookupMap.h"
#include "data/WebRadio.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "scene/MotionLib.h"
#include "platform/core/Registry.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "system/CameraMgr.h"
#include "system/FontMgr.h"
#include "system/PostEffects.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/InputMgrDInput.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/RenderSysD3D.h"
#include "system/ServerConfig.h"
#include "system/SysRoot.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "system/WindowWnd.h"

namespace {

// Which global managers exist, as one text (the order of the creation table).
std::string LiveManagers() {
    std::string live;
    auto mark = [&](const char* name, bool exists) {
        if (exists) live += std::string(live.empty() ? "" : " ") + name;
    };
    mark("window", CWindowWnd::Instance());
    mark("render", g_pRenderSys);
    mark("instances", CInstanceMgr::Instance());
    mark("cameras", g_pCameraMgr);
    mark("input", CInputMgrDInput::Instance());
    mark("uipics", g_pUIPicMgr);
    mark("fonts", CFontMgr::Instance());
    mark("resources", g_pResourceMgr);
    mark("items", CItemExpiryMgr::Instance());
    mark("genders", CGenderOptionList::Instance());
    mark("players", CPlayerMgr::Instance());
    mark("names", CNameList::Instance());
    mark("catalog", CItemCatalog::Instance());
    mark("soundsystem", CSysMusic::Instance());
    mark("soundplayer", CSoundPlayer::Instance());
    mark("effects", g_p3DEftMgr);
    mark("room", CRoomInfo::Instance());
    mark("housemembers", CRoomMemberData::Instance());
    mark("chatrules", CChatInputRules::Instance());
    mark("channels", CChannelList::Instance());
    mark("garden", CGardenStore::Instance());
    mark("bulletin", CBulletinBoard::Instance());
    mark("marquee", CMarqueeNotice::Instance());
    mark("banners", CBannerMgr::Instance());
    mark("callcards", CRollingNotice::Instance());
    mark("lookup", CStaticLookupMap::Instance());
    mark("serverconfig", CServerConfig::Instance());
    mark("babies", CBabyData::Instance());
    mark("partner", CPartnerMgr::Instance());
    mark("proifo", CProifoTable::Instance());
    mark("dlgresult", CDlgResult::Instance());
    mark("countdowns", CCountdownMgr::Instance());
    mark("states", CStateMgr::Instance());
    mark("scene", g_pSceneMgr);
    mark("motions", g_pMotionLib);
    mark("radio", CWebRadio::Instance());
    mark("blur", g_pGaussianBlur);
    return live;
}

// What the effect library holds: the loaded effect ids, the meshes with a model, the textures.
std::string LoadedEffects() {
    std::string text = "effects";
    const C3DEftLib& lib = g_p3DEftMgr->GetLib();
    for (int32_t id = 0; id < C3DEftLib::EFFECTS; ++id)
        if (lib.GetDef(id)) text += " " + std::to_string(id);
    int32_t meshes = 0, textures = 0;
    for (int32_t k = 0; k < lib.GetMeshCount(); ++k) meshes += lib.GetMesh(k)->entity ? 1 : 0;
    for (int32_t k = 0; k < lib.GetTextureCount(); ++k) textures += lib.GetTexture(k) ? 1 : 0;
    return text + ", meshes " + std::to_string(meshes) + ", textures " + std::to_string(textures);
}

class WatchedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        if (++frames == 1) {
            liveAtFirstFrame = LiveManagers();
            effectsAtFirstFrame = LoadedEffects();
            proifoCount = CProifoTable::Instance()->GetCount();
            // The demo's idle and walk motions, the pet's wait and the catalogue's levelled pets.
            demoMotions = g_pMotionLib->GetMotion(0, 0, 1) && g_pMotionLib->GetMotion(6, 0, 0) &&
                          g_pMotionLib->GetPetMotion(0, 1000000, 2) && !g_pMotionLib->GetMotion(7, 0, 1) &&
                          g_pMotionLib->GetPetCatalogueEntry(1000121);
            // A countdown that has run out fires in this very frame.
            CCountdownMgr* countdowns = CCountdownMgr::Instance();
            countdowns->CreateGroup(77);
            countdowns->AddListener(77, Ctl2D::MakeDelegate(this, &WatchedGameMgr::OnCountdown));
            countdowns->ResetAndSet(77, 0);
        }
        CVogGameMgr::Frame();
        if (frames == 1) countdownFiredInFirstFrame = countdownsFired == 1;
        lastStateId = CStateMgr::Instance()->GetCurStateId();
    }
    int frames = 0;
    int lastStateId = -1;
    std::string liveAtFirstFrame;
    std::string effectsAtFirstFrame;
    size_t proifoCount = 0;
    bool demoMotions = false;
    int countdownsFired = 0;
    bool countdownFiredInFirstFrame = false;
    void OnCountdown(const char*) { ++countdownsFired; }
};

TEST(ClientRun, TheRootStartsTicksAndShutsDownEveryManager) {
    DemoGame game;
    CUserSettings settings;
    {
        CSysRoot root;
        WatchedGameMgr gameMgr;
        root.SetFrameLimit(4);
        root.Run();
        EXPECT_EQ(root.GetFrameCount(), 4u);
        EXPECT_EQ(root.GetPhase(), 1);
        EXPECT_EQ(gameMgr.frames, 4);
        EXPECT_EQ(gameMgr.liveAtFirstFrame,
                  "window render instances cameras input uipics fonts resources items genders players names "
                  "catalog soundsystem soundplayer effects room housemembers chatrules channels garden bulletin "
                  "marquee banners callcards lookup serverconfig babies partner proifo dlgresult countdowns states scene motions radio blur");
        EXPECT_EQ(gameMgr.lastStateId, 1);  // the login is requested at start
        EXPECT_EQ(gameMgr.proifoCount, 2u);  // the demo's item texts
        // The demo's effect pack: the showcase effect, the gauge's three, the call card's, the room characters'
        // halos, item-use, badge, constellation and hand effects, the waiting room's halos, steps and snowball, the
        // treasure house's jar, the result screen's fireworks and mode effects, the drum flame and the lean
        // room's level pairs, the pet's evolution, the wings' upgrade, the bangle forging's sparks, the worn wings' glows
        // and the hand trail, their mesh and textures.
        EXPECT_EQ(gameMgr.effectsAtFirstFrame,
                  "effects 1 23 24 25 37 40 42 43 61 65 66 67 68 69 70 78 91 122 125 126 129 130 131 132 133 134 135 136 137 "
                  "138 139 140 141 142 143 144 147 148 149 160 165 166 167 168 170 171 172 173 175 176 177 178 181 182 183 184 191 195 197 200 "
                  "205 207 210 211 212 213 214 215 216 217 218 219 220 221 222 223 224 225 232 233 234 237 240 253 254 255 270 "
                  "301 311 319 322 323 344 556 585 664 736, meshes 1, textures 2");
        EXPECT_TRUE(gameMgr.demoMotions);
        EXPECT_TRUE(gameMgr.countdownFiredInFirstFrame);
        EXPECT_EQ(gameMgr.countdownsFired, 1);
        EXPECT_EQ(LiveManagers(), "");
    }
    EXPECT_EQ(CSysRoot::Instance(), nullptr);
    EXPECT_EQ(IGameMgr::Instance(), nullptr);
}

// The messages the log holds from functions whose name starts with `prefix`, in order.
std::vector<std::string> LoggedMessages(const std::string& log, const std::string& prefix) {
    std::vector<std::string> messages;
    const std::string functionTag = "<Function>", messageTag = "<Message>";
    for (size_t at = log.find(functionTag); at != std::string::npos; at = log.find(functionTag, at + 1)) {
        const size_t name = at + functionTag.size();
        if (log.compare(name, prefix.size(), prefix) != 0) continue;
        const size_t text = log.find(messageTag, name) + messageTag.size();
        messages.push_back(log.substr(text, log.find("</Message>", text) - text));
    }
    return messages;
}

// The root creates its managers, starts them, shuts them down and deletes them in the orders of
// its design (deletion is not the reverse of creation), and logs each start-up step. Managers
// not part of the program yet (banners and others) are left out.
TEST(ClientRun, TheRootKeepsItsOrdersAndLogsItsStartUpSteps) {
    DemoGame game;
    CUserSettings settings;
    std::vector<std::string> created, shutDown, destroyed;
    CSysRoot::SetStepObserver([&](const char* phase, const std::string& what) {
        const std::string step = phase;
        if (step == "create") {
            created.push_back(what);
            // Information entries are written from level 2 on.
            if (what == "CRuntimeLog") CRuntimeLog::Instance()->MainWriter()->m_nLevel = 2;
        } else if (step == "shutdown") {
            shutDown.push_back(what);
        } else if (step == "destroy") {
            destroyed.push_back(what);
        }
    });
    {
        CSysRoot root;
        CVogGameMgr gameMgr;
        root.SetFrameLimit(2);
        root.Run();
    }
    CSysRoot::SetStepObserver({});
    using Names = std::vector<std::string>;
    EXPECT_EQ(created, (Names{"CRuntimeLog", "CWindowWnd", "CRenderSysD3D", "CInstanceMgr", "CCameraMgr",
                              "CInputMgrDInput", "CUIPicMgr", "CFontMgr", "CVogUIMgr", "CResourceMgr",
                              "CItemExpiryMgr", "CGenderOptionList", "CPlayerMgr", "CDodozStarMgr", "CNameList", "CChatSysMgr", "CItemCatalog",
                              "CFamilyShopData", "CSysMusic", "CSoundPlayer", "C3DEftMgr", "CRoomInfo", "CRoomMemberData",
                              "CChatInputRules", "CChannelList", "CFriendNoticeQueue", "CMailStore",
                              "CRecruitPostList", "CGardenStore", "CBulletinBoard", "CMarqueeNotice",
                              "CBannerMgr", "CRollingNotice", "CStaticLookupMap", "CTextHelper",
                              "CServerConfig", "CBabyData", "CUIPreloader", "CRecommendClient", "CPartnerMgr", "CCursorMgr", "CMonsterHuntMgr", "CProifoTable", "CAngelBadgeMgr", "CDlgResult",
                              "CCountdownMgr", "CAgencyStore"}));
    EXPECT_EQ(shutDown, (Names{"CUIPreloader", "ReleaseDomTables", "ResetPack", "CBannerMgr", "CUIPicMgr", "CVogGameMgr", "CVogUIMgr",
                               "ReleaseHierarchies", "C3DEftMgr", "CResourceMgr", "CFontMgr", "CInputMgrDInput", "CCameraMgr",
                               "CRenderSysD3D", "CWindowWnd", "CSysMusic", "CPartnerMgr", "CMonsterHuntMgr", "CProifoTable", "CAngelBadgeMgr"}));
    EXPECT_EQ(destroyed, (Names{"CCursorMgr", "CBabyData", "CServerConfig", "CTextHelper", "CBulletinBoard",
                                "CMarqueeNotice", "CBannerMgr", "CRollingNotice", "CMailStore", "CRecruitPostList",
                                "CRoomInfo", "CItemExpiryMgr", "CGenderOptionList", "CFamilyShopData",
                                "C3DEftMgr", "CResourceMgr", "CVogUIMgr", "CFontMgr", "CUIPicMgr", "CInputMgrDInput",
                                "CInstanceMgr", "CCameraMgr", "CRenderSysD3D", "CWindowWnd", "CSoundPlayer",
                                "CRuntimeLog", "CChatInputRules", "CChannelList", "CSysMusic", "CFriendNoticeQueue",
                                "CItemCatalog", "CStaticLookupMap", "CPlayerMgr", "CDodozStarMgr", "CAgencyStore", "CNameList", "CChatSysMgr", "CUIPreloader",
                                "CRecommendClient", "CPartnerMgr", "CMonsterHuntMgr", "CProifoTable", "CAngelBadgeMgr",
                                "CRoomMemberData", "CGardenStore", "CDlgResult", "CCountdownMgr"}));
    const std::string log = game.Read("DefaultLog.xml");
    EXPECT_EQ(LoggedMessages(log, "CSysRoot::Startup1"),
              (Names{"窗口初始化", "渲染系统初始化", "摄像机管理初始化", "输入初始化", "字体管理初始化", "游戏管理初始化",
                     "效果系统初始化", "公告板初始化"}));
    EXPECT_EQ(LoggedMessages(log, "CSysRoot::Startup2"),
              (Names{"界面资源初始化", "界面管理初始化", "横幅初始化", "呼叫卡初识化", "声音模块初始化", "歌曲管理初始化"}));
    EXPECT_EQ(LoggedMessages(log, "CVogGameMgr::Initialize"), (Names{"资源管理初始化"}));
}

// The whole entry point: a clean run leaves no log behind.
TEST(ClientRun, HeadlessRunWithThreeTokensExitsCleanly) {
    DemoGame game;
    setenv("LUMEN_FRAMES", "3", 1);
    EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 0);
    EXPECT_FALSE(game.Has("DefaultLog.xml"));
    EXPECT_EQ(LiveManagers(), "");
    EXPECT_EQ(plat::RegGetDword(plat::RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status"), 0u);
    EXPECT_TRUE(plat::RegGetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "Path").has_value());
}

TEST(ClientRun, FewerThanThreeTokensExitAtOnce) {
    for (const char* line : {"", "127.0.0.1", "127.0.0.1   9  "}) {
        DemoGame empty(false);  // no game at all: a start would fail loudly
        setenv("LUMEN_FRAMES", "1", 1);
        EXPECT_EQ(ClientMain(line), 0);
        EXPECT_FALSE(empty.Has("DefaultLog.xml")) << line;
    }
}

// A fatal error ends the run with the text shown and the log kept; the input thread is stopped
// and nothing is left behind (the sanitizer finds leaks and threads still running).
TEST(ClientRun, AFatalErrorKeepsTheLogAndEndsCleanly) {
    DemoGame empty(false);
    setenv("LUMEN_FRAMES", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ClientMain("127.0.0.1 9 0 0"), 0);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Exception: "), std::string::npos) << shown;
    ASSERT_TRUE(empty.Has("DefaultLog.xml"));
    EXPECT_NE(empty.Read("DefaultLog.xml").find("Datas.sai"), std::string::npos);
    EXPECT_EQ(CSysRoot::Instance(), nullptr);
    EXPECT_EQ(LiveManagers(), "");
}

// A fatal error in the middle of the run, after the UI and its sprite batch exist: the root
// deletes what is left without touching buffers the render system has already given back.
// Fails in a frame once the login's loader thread has loaded the shop skeletons (from the second
// frame on), or after half a minute: how many frames the loader takes depends on the machine.
class FailingGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        CVogGameMgr::Frame();
        ++frames;
        const bool loaded = Ctl2D::GetShopHierarchy(0) != nullptr;
        if (frames >= 2 && (loaded || std::chrono::steady_clock::now() > m_giveUp))
            THROW_ERROR("Frame", "layout %s failed", "Test.xml");
    }
    int frames = 0;

private:
    std::chrono::steady_clock::time_point m_giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

TEST(ClientRun, AFatalErrorDuringAFrameLeavesNothingBehind) {
    DemoGame game;
    CUserSettings settings;
    std::string text;
    {
        CSysRoot root;
        FailingGameMgr gameMgr;
        root.SetFrameLimit(1000000);
        try {
            root.Run();
        } catch (const CVogException& e) {
            text = e.what();
        }
        EXPECT_GE(gameMgr.frames, 2);
        // The login loaded the shop skeletons into the resource manager about to go.
        EXPECT_NE(Ctl2D::GetShopHierarchy(0), nullptr);
    }
    EXPECT_EQ(Ctl2D::GetShopHierarchy(0), nullptr);
    EXPECT_NE(text.find("layout Test.xml failed"), std::string::npos) << text;
    EXPECT_EQ(CSysRoot::Instance(), nullptr);
    EXPECT_EQ(LiveManagers(), "");
}

TEST(ClientRun, CommandLineTokens) {
    struct Case {
        const char* line;
        int tokens;
        std::string server;
        int port;
        int movie;
        int area;
        bool advertising;
    };
    const Case cases[] = {
        {"host 7000 1 300", 4, "host", 7000, 1, 44, false},
        {"  host   7000   2  ", 3, "host", 7000, 0, 0, false},
        {"h 1 0 0 -iga", 5, "h", 1, 0, 0, false},
        {"h 1 0 0 -IGAx", 5, "h", 1, 0, 0, false},
        {"h 1 0 0 x -IGA y", 6, "h", 1, 0, 0, true},
        {"h 1 0 0 -IGA", 5, "h", 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        CUserSettings settings;
        bool advertising = false;
        EXPECT_EQ(ParseCommandLine(c.line, settings, &advertising), c.tokens) << c.line;
        EXPECT_EQ(settings.m_strLoginServer, c.server) << c.line;
        EXPECT_EQ(settings.m_nLoginPort, c.port) << c.line;
        EXPECT_EQ(settings.m_bMovie, c.movie) << c.line;
        EXPECT_EQ(settings.m_byArea, c.area) << c.line;
        EXPECT_EQ(advertising, c.advertising) << c.line;
    }
    CUserSettings settings;
    ParseCommandLine(std::string(2000, 'a') + " 1 0", settings);
    EXPECT_EQ(settings.m_strLoginServer.size(), 1023u);
}

// The game manager on the demo game, and a server that drops the link once the client has
// spoken (message 42).
struct DroppingLink {
    DroppingLink() {
        gameMgr.Initialize();
        peer.Expect(42);
        peer.Disconnect();
    }
    INetHandler& Net() { return *instances.GetNetHandler(); }
    bool Connect() {
        return Net().Connect("127.0.0.1", peer.Port()) && PumpUntil(Net(), [&] { return Net().IsConnected(); });
    }
    bool Drop() {
        Net().Send(CMsg(42), 0);
        return PumpUntil(Net(), [&] { return !Net().IsConnected(); });
    }

    DemoGame game;
    CInstanceMgr instances;
    CVogGameMgr gameMgr;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

// The notice opens once when the link drops in a state that needs it, and confirming it goes
// back to the login.
TEST(ClientRun, TheLostLinkNoticeOpensOnce) {
    DroppingLink link;
    CVogGameMgr& gameMgr = link.gameMgr;
    gameMgr.Frame();
    CStateMgr& states = *CStateMgr::Instance();
    // State 3 stands for a screen that needs the link (its class is not built).
    states.SetStateFactory([](int id) -> IState* { return id == 3 ? new GatedState(nullptr) : CStateMgr::CreateState(id); });
    states.RequestState(3);  // no link yet: dropped
    gameMgr.Frame();
    EXPECT_EQ(states.GetCurStateId(), 1);
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 0);  // the login needs no link

    ASSERT_TRUE(link.Connect());
    states.RequestState(3);
    gameMgr.Frame();
    EXPECT_EQ(states.GetCurStateId(), 3);
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 0);
    ASSERT_TRUE(link.Drop());
    gameMgr.Frame();
    gameMgr.Frame();
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 1);
    EXPECT_TRUE(gameMgr.IsLinkLostShown());

    gameMgr.OnLinkLostConfirm(0);
    gameMgr.Frame();
    EXPECT_EQ(states.GetCurStateId(), 1);
    EXPECT_FALSE(gameMgr.IsLinkLostShown());
    gameMgr.Frame();
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 1);
    gameMgr.Release();
}

// A link lost while a state loads is shown once the loading is over.
TEST(ClientRun, ALostLinkNoticedWhileAStateLoadsIsShownWhenTheLoadingEnds) {
    DroppingLink link;
    CVogGameMgr& gameMgr = link.gameMgr;
    plat::Event gate(true, false);
    CStateMgr& states = *CStateMgr::Instance();
    states.SetStateFactory([&](int id) -> IState* { return new GatedState(id == 3 ? &gate : nullptr); });
    ASSERT_TRUE(link.Connect());
    gameMgr.Frame();
    states.RequestState(3);
    gameMgr.Frame();
    ASSERT_TRUE(states.IsBusy());
    ASSERT_TRUE(link.Drop());
    gameMgr.Frame();
    gameMgr.Frame();
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 0);
    gate.Set();
    for (int i = 0; i < 200 && states.IsBusy(); ++i) gameMgr.Frame();
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 1);
    gameMgr.Frame();
    EXPECT_EQ(gameMgr.GetLinkLostNotices(), 1);
    gameMgr.Release();
}

}  // namespace

// The game frame steps the effects by the local clock and draws modes 0 and 2 itself.
TEST(ClientRun, TheFrameStepsAndDrawsTheEffectsOfItsOwnPasses) {
    DemoGame game;
    CUserSettings settings;
    TestRenderSys render;
    EffectWorld effects;
    CVogGameMgr gameMgr;
    gameMgr.Initialize();
    effects.Define(7, *DefOf({QuadTemplate(50)}));
    C3DEft scene, interface, elsewhere;
    scene.Play(7, 2, 0);
    interface.Play(7, 2, 2);
    elsewhere.Play(7, 2, 4);  // the scene manager's, which nobody hooked here
    gameMgr.Frame();
    EXPECT_FALSE(effects.Mgr().GetLiveElements()[0]->m_bStepped);  // no 20 ms yet: nothing drawn
    effects.Advance(20);
    const uint64_t before = render.Device()->GetStats().drawCalls;
    gameMgr.Frame();
    EXPECT_TRUE(effects.Mgr().GetLiveElements()[0]->m_bStepped);
    EXPECT_EQ(render.Device()->GetStats().drawCalls - before, 2u);
    gameMgr.Release();
}

