/*
 * Runs the program from the creation of its managers to their deletion. Run creates them, reads an
 * optional tour, does the first start-up stage and enters the message loop, whose first pass does
 * the second stage. Frames come from Tick, called by the idle loop or by a timer. At the end
 * Shutdown releases what the managers hold while they all still exist, and DestroyAll then deletes
 * them. A CVogException skips both and leaves the clearing up to the destructor; other exceptions
 * go through both before they travel on.
 */
#include "system/SysRoot.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <typeinfo>
#include <utility>

#include "DlgResult.h"
#include "ItemExpiryMgr.h"
#include "StateMgr.h"
#include "TourPlayer.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "chat/BabyData.h"
#include "chat/BannerMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/ChannelList.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "chat/RollingNotice.h"
#include "chat/WordFilter.h"
#include "data/CatalogRecommender.h"
#include "data/CountdownMgr.h"
#include "data/GardenStore.h"
#include "data/GenderOptionList.h"
#include "data/ItemCatalog.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/RoomInfo.h"
#include "data/StaticLookupMap.h"
#include "modes/DomTable.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "platform/win32/InputArrival.h"
#include "2DControl/CtlAvtShowSkeletons.h"
#include "scene/3DEftMgr.h"
#include "scene/BoneTrail.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "store/AgencyStore.h"
#include "store/AngelBadgeMgr.h"
#include "store/DodozStarMgr.h"
#include "store/FamilyShopData.h"
#include "store/MonsterHuntMgr.h"
#include "store/SmallStores.h"
#include "store/UIPreloader.h"
#include "system/CameraMgr.h"
#include "system/CursorMgr.h"
#include "system/FontMgr.h"
#include "system/InputMgrDInput.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/PackTable.h"
#include "system/RecommendClient.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Lets the static TimerProc find the object; set by the constructor, null when there is no root.
CSysRoot* g_pSysRoot = nullptr;

constexpr uintptr_t FRAME_TIMER = 1;

// Lives outside the root, so it can be set before one exists. While it is empty, no step is
// reported.
CSysRoot::StepObserver g_rootStepObserver;

std::string RootClassName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the release through std::free. If it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

void RootStep(const char* phase, const std::string& what) {
    if (g_rootStepObserver) g_rootStepObserver(phase, what);
}

template <class T, class... Args>
T* Create(Args&&... args) {
    // The observer hears of an object only after its constructor has returned, so a constructor
    // that throws leaves no "create" step.
    T* object = new T(std::forward<Args>(args)...);
    if (g_rootStepObserver) RootStep("create", RootClassName(typeid(T)));
    return object;
}

template <class T>
void DeleteGlobal(T*& object) {
    // The name has to be read before the delete, since typeid looks at the living object to find
    // its actual class.
    if (object && g_rootStepObserver) RootStep("destroy", RootClassName(typeid(*object)));
    delete object;
    // The parameter is a reference, so the caller's pointer itself becomes null and a second call
    // does nothing.
    object = nullptr;
}

// Deletes a singleton reached through its Instance (its destructor clears the pointer).
template <class T>
void DeleteInstance() {
    // This is a local copy, so DeleteGlobal clears only the copy. A null instance is passed over,
    // which lets DestroyAll run after a CreateAll that stopped half-way.
    T* object = T::Instance();
    DeleteGlobal(object);
}

}  // namespace

void CSysRoot::SetStepObserver(StepObserver observer) { g_rootStepObserver = std::move(observer); }

CSysRoot::CSysRoot() { g_pSysRoot = this; }

CSysRoot::~CSysRoot() {
    // Only after a run that ended on a fatal error: the managers it left are deleted here, so
    // that nothing leaks and no thread outlives them.
    if (m_bRan && !m_bDestroyed) {
        // Run has already done this after a CVogException, but not when Shutdown itself threw; the
        // calls must therefore bear being repeated.
        StopThreads();
        ReleaseAfterFatalError();
        DestroyAll();
    }
    // A newer root may have registered itself meanwhile; its pointer must stay.
    if (g_pSysRoot == this) g_pSysRoot = nullptr;
}

// Not the whole shut-down: its file steps may fail after a fatal error. Whatever holds device
// buffers or textures is released in the shut-down order, the device last, so nothing is
// given back twice; a release that fails now has nothing left to report to.
void CSysRoot::ReleaseAfterFatalError() {
    // Each step has its own try block, so a failing release does not keep the later ones from
    // running. An exception that left the destructor would end the process.
    auto release = [](auto&& step) {
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    release([] { if (IGameMgr* game = IGameMgr::Instance()) game->Release(); });
    release([] { if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Release(); });
    release([] { Ctl2D::ReleaseHierarchies(); });
    release([] { if (g_p3DEftMgr) g_p3DEftMgr->ReleaseAll(); });
    release([] { if (g_pResourceMgr) g_pResourceMgr->ReleaseAll(); });
    release([] { if (CFontMgr* fonts = CFontMgr::Instance()) fonts->Release(); });
    release([] { if (g_pRenderSys) g_pRenderSys->Release(); });
}

CSysRoot* CSysRoot::Instance() { return g_pSysRoot; }

void CSysRoot::Run() {
    // Set before anything is created, so the destructor also clears up after a CreateAll that
    // threw.
    m_bRan = true;
    try {
        CreateAll(nullptr);
        if (!StartTour()) {
            // Start-up has not begun here, so there is nothing for Shutdown to release and
            // deleting the objects is enough.
            StopThreads();
            DestroyAll();
            return;
        }
        Startup1();
        MainLoop();
    } catch (const CVogException& e) {
        // The managers stay alive while the error travels up; only the message text goes into the
        // new exception. ~CSysRoot does the rest, as m_bDestroyed is still false.
        StopThreads();
        throw CVogException(e.what());
    } catch (...) {
        // Should Shutdown throw here, its exception replaces the current one and DestroyAll is
        // skipped; the destructor then takes over.
        Shutdown();
        DestroyAll();
        throw;
    }
    Shutdown();
    DestroyAll();
}

// False means the run must not start. An empty file name is the ordinary case of a run without a
// tour, not an error.
bool CSysRoot::StartTour() {
    if (m_tourFile.empty()) return true;
    std::vector<TourStep> steps;
    std::string error;
    if (!LoadTourFile(m_tourFile, steps, error)) {
        LOG_ERROR("CSysRoot::Run", "tour refused: " + error);
        m_nExitStatus = 1;
        return false;
    }
    m_pTour = std::make_unique<CTourPlayer>(std::move(steps), m_nFrameLimit != 0);
    return true;
}

// Silences whatever could still call into the managers: the preloader, the input and the window's
// host callbacks. The null checks allow it after an incomplete CreateAll.
void CSysRoot::StopThreads() {
    if (CUIPreloader* preloader = CUIPreloader::Instance()) preloader->Stop();
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->Shutdown();
    CWindowWnd::SetHost(nullptr);
}

// Every object made here has its delete in DestroyAll, and a new manager needs a line in both.
// Most returned pointers are dropped, as later code reaches the objects through Instance or a
// global.
void CSysRoot::CreateAll(plat::HWND hostWindow) {
    m_pLog = Create<CRuntimeLog>();
    m_pWindow = Create<CWindowWnd>(hostWindow);
    Create<CRenderSysD3D>();
    Create<CInstanceMgr>();
    Create<CCameraMgr>();
    Create<CInputMgrDInput>();
    Create<CUIPicMgr>();
    Create<CFontMgr>()->SetFactory(new CFontFactoryD3DWin());
    Create<CVogUIMgr>();
    Create<CResourceMgr>();
    Create<CItemExpiryMgr>();
    Create<CGenderOptionList>();
    Create<CPlayerMgr>();
    // Only lent to the player manager: DestroyAll deletes CPlayerMgr first and this object right
    // after it, so the player manager never outlives its data.
    CPlayerMgr::Instance()->SetAgencyData(Create<CDodozStarMgr>());
    Create<CNameList>();
    Create<CChatSysMgr>();
    Create<CItemCatalog>();
    Create<CFamilyShopData>();
    Create<CSysMusic>();
    Create<CSoundPlayer>();
    Create<C3DEftMgr>();
    Create<CRoomInfo>();
    Create<CRoomMemberData>();
    Create<CChatInputRules>();
    Create<CChannelList>();
    Create<CFriendNoticeQueue>();
    Create<CMailStore>();
    Create<CRecruitPostList>();
    Create<CGardenStore>();
    Create<CBulletinBoard>();
    Create<CMarqueeNotice>();
    Create<CBannerMgr>();
    Create<CRollingNotice>();
    Create<CStaticLookupMap>();
    Create<CTextHelper>();
    Create<CServerConfig>();
    Create<CBabyData>();
    Create<CUIPreloader>();
    // The service's own library does not exist here: the catalogue recommends.
    Create<CRecommendClient>(std::make_unique<CCatalogRecommender>())->QvRecommendInit();
    Create<CPartnerMgr>();
    Create<CCursorMgr>();
    Create<CMonsterHuntMgr>();
    Create<CProifoTable>();
    Create<CAngelBadgeMgr>();
    Create<CDlgResult>();
    Create<CCountdownMgr>();
    Create<CAgencyStore>();
    // Comes last, so the window cannot call the root before all the managers exist.
    CWindowWnd::SetHost(this);
}

// First stage, up to the point where the logo is shown and the basic managers are ready. The order
// matters: the render system is given the native handle of the window initialised just before it.
void CSysRoot::Startup1() {
    CInstanceMgr::Instance()->GetNormalTimer()->Start(0, 0);
    LOG_INFO("CSysRoot::Startup1", "窗口初始化");
    m_pWindow->Initialize();
    LOG_INFO("CSysRoot::Startup1", "渲染系统初始化");
    const CUserSettings* settings = CUserSettings::Instance();
    // Without user settings the device starts windowed at 800 by 600.
    g_pRenderSys->Initialize(plat::GetNativeWindow(m_pWindow->GetRenderWindow()), settings ? settings->m_bWindowedDevice != 0 : true,
                             settings ? static_cast<uint32_t>(settings->m_nScreenWidth) : 800,
                             settings ? static_cast<uint32_t>(settings->m_nScreenHeight) : 600);
    LOG_INFO("CSysRoot::Startup1", "摄像机管理初始化");
    if (g_pCameraMgr) g_pCameraMgr->Initialize();
    LOG_INFO("CSysRoot::Startup1", "输入初始化");
    CInputMgrDInput::Instance()->Initialize();
    LOG_INFO("CSysRoot::Startup1", "字体管理初始化");
    CFontMgr::Instance()->Init();
    LOG_INFO("CSysRoot::Startup1", "游戏管理初始化");
    IGameMgr::Instance()->Initialize();
    // Selected before the logo, the first texture loaded here; Shutdown undoes it with ResetPack.
    SelectPack("Datas.bin");
    // The handle is kept until Startup2 has finished, so the logo can stand on the screen during
    // the second stage. 0 means there is none to release.
    m_hLogo = g_pTextureMgr ? g_pTextureMgr->Load("logo.png", 1, true, false) : 0;
    ShowLogo();
    if (m_bScreenshots) SaveRunScreenshot("screensave\\logo.bmp");
    LOG_INFO("CSysRoot::Startup1", "效果系统初始化");
    if (g_p3DEftMgr) g_p3DEftMgr->LoadAll();
    LOG_INFO("CSysRoot::Startup1", "公告板初始化");
    if (CBulletinBoard* bulletin = CBulletinBoard::Instance()) bulletin->InitFont();
    if (CMarqueeNotice* marquee = CMarqueeNotice::Instance()) marquee->InitFont();
    // From here on the preloader is at work, so both Shutdown and StopThreads stop it before they
    // touch anything else.
    if (CUIPreloader* preloader = CUIPreloader::Instance()) preloader->Start();
    if (CPartnerMgr* partner = CPartnerMgr::Instance()) {
        // The partner manager is given the player before its Initialize.
        partner->SetOwnPlayer(CPlayerMgr::Instance());
        partner->Initialize();
    }
    if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->Initialize();
    if (CProifoTable* proifo = CProifoTable::Instance()) proifo->Load();
    if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance()) angels->Initialize();
    if (g_pCursorMgr) g_pCursorMgr->LoadCursorFrames();
    CWordFilter::LoadWordList();
}

// Second stage, called by the first pass of MainLoop and not by Run, while the logo is still
// loaded.
void CSysRoot::Startup2() {
    // Without sound the game still runs, so the result is not checked.
    CSysMusic::Instance()->Initialize();
    LOG_INFO("CSysRoot::Startup2", "界面资源初始化");
    if (g_pUIPicMgr) g_pUIPicMgr->LoadCommonSets();
    LOG_INFO("CSysRoot::Startup2", "界面管理初始化");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Initialize();
    LOG_INFO("CSysRoot::Startup2", "横幅初始化");
    if (CBannerMgr* banners = CBannerMgr::Instance()) banners->InitFont();
    LOG_INFO("CSysRoot::Startup2", "呼叫卡初识化");
    if (CRollingNotice* notice = CRollingNotice::Instance()) notice->InitFont();
    LOG_INFO("CSysRoot::Startup2", "声音模块初始化");
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // A sound failure is only logged. The channels are requested all the same and the start-up
    // goes on.
    if (!sound->Initialize(plat::GetNativeWindow(m_pWindow->GetRenderWindow())))
        LOG_ERROR("CSysRoot::Startup2", "create sound failed.");
    sound->CreateChannels();
    // Both calls take the current millisecond clock, so the random sequence depends on the moment
    // of the start.
    plat::srand(plat::timeGetTime());
    SkipRandomDraws(plat::timeGetTime());
    LOG_INFO("CSysRoot::Startup2", "歌曲管理初始化");
    if (CServerConfig* config = CServerConfig::Instance()) config->Load();
}

void CSysRoot::MainLoop() {
    plat::HWND renderWindow = m_pWindow->GetRenderWindow();
    // The timer message leads to TimerProc and so to Tick, which keeps frames coming even when
    // some other message loop is dispatching.
    plat::SetTimer(renderWindow, FRAME_TIMER, 1, &CSysRoot::TimerProc);
    for (;;) {
        // The phase is 0 exactly until Startup2 has returned; no message is taken from the queue
        // before that.
        if (m_nPhase == 0) {
            Startup2();
            m_nPhase = 1;
            if (g_pTextureMgr && m_hLogo) g_pTextureMgr->Release(m_hLogo);
            m_hLogo = 0;
            continue;
        }
        plat::MSG msg;
        // Waiting messages go first, and the direct call of Tick happens only when the queue is
        // empty.
        if (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            // Returning leads Run into the ordinary Shutdown and DestroyAll.
            if (msg.message == plat::WM_QUIT) return;
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        } else {
            Tick();
        }
    }
}

void CSysRoot::TimerProc(plat::HWND, uint32_t, uintptr_t, uint32_t) {
    // A timer may still fire when no root is registered.
    if (g_pSysRoot) g_pSysRoot->Tick();
}

void CSysRoot::Tick() {
    plat::HWND renderWindow = m_pWindow->GetRenderWindow();
    // Stopped for the length of the frame: if something inside it dispatches messages, the timer
    // cannot start a second Tick within the first. It is set again once the frame is done.
    plat::KillTimer(renderWindow, FRAME_TIMER);
    CStateMgr* states = CStateMgr::Instance();
    // A loading state gets no messages: they wait in the network library until it is done.
    if (!(states && states->IsBusy())) CInstanceMgr::Instance()->GetNetHandler()->Pump();
    // An inactive window still gets its frames, but the 100 ms pause before each holds them to
    // about ten a second.
    if (m_bActive)
        CInputMgrDInput::Instance()->Poll();
    else
        plat::SleepCollectingInput(100);  // what arrives meanwhile keeps its own time
    IGameMgr::Instance()->Frame();
    if (m_pTour) {
        // Runs after the frame, so the tour sees its outcome. A failed tour changes the exit
        // status and does not end the run here.
        m_pTour->AfterFrame();
        if (m_pTour->Failed()) m_nExitStatus = 1;
    }
    CSysMusic::Instance()->Update();
    plat::SetTimer(renderWindow, FRAME_TIMER, 1, &CSysRoot::TimerProc);
    ++m_nFrames;
    // A limit of 0 means no limit. With 300, this happens at frame 300 only; should another tick
    // run before the quit message is read, the count is 301 and nothing is repeated.
    if (m_nFrameLimit && m_nFrames == m_nFrameLimit) {
        if (m_bScreenshots) SaveRunScreenshot("screensave\\last.bmp");
        if (m_pTour && !m_pTour->IsFinished()) {
            LOG_ERROR("CSysRoot::Tick", "the frame limit ended the run before the tour");
            m_nExitStatus = 1;
        }
        // Quits through the queue, so the loop ends the same way as for a user who leaves.
        plat::PostQuitMessage(0);
    }
}

void CSysRoot::SaveRunScreenshot(const char* path) {
    std::error_code error;
    // The error_code form does not throw. A directory that already exists is no error, and a
    // failure to create one is ignored.
    std::filesystem::create_directory("screensave", error);
    if (g_pRenderSys && g_pRenderSys->GetDevice()) g_pRenderSys->WriteScreenToFile(path);
}

// Releases contents but deletes no manager, since later steps may still need earlier ones. Each
// step is reported before it runs, so after an exception the last report names the step that
// failed. The null checks let it run after an incomplete CreateAll.
void CSysRoot::Shutdown() {
    RootStep("shutdown", "CUIPreloader");
    if (CUIPreloader* preloader = CUIPreloader::Instance()) preloader->Stop();
    RootStep("shutdown", "ReleaseDomTables");
    ReleaseDomTables();
    RootStep("shutdown", "ResetPack");
    ResetPack();
    RootStep("shutdown", "CBannerMgr");
    if (CBannerMgr* banners = CBannerMgr::Instance()) banners->ReleasePics();
    RootStep("shutdown", "CUIPicMgr");
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadSetsAtExit();
    RootStep("shutdown", "CVogGameMgr");
    if (IGameMgr* game = IGameMgr::Instance()) game->Release();
    RootStep("shutdown", "CVogUIMgr");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Release();
    // After the states: a login still loading on its thread may load the shop skeletons until then.
    RootStep("shutdown", "ReleaseHierarchies");
    Ctl2D::ReleaseHierarchies();
    RootStep("shutdown", "C3DEftMgr");
    if (g_p3DEftMgr) g_p3DEftMgr->ReleaseAll();
    RootStep("shutdown", "CResourceMgr");
    if (g_pResourceMgr) g_pResourceMgr->ReleaseAll();
    RootStep("shutdown", "CFontMgr");
    if (CFontMgr* fonts = CFontMgr::Instance()) fonts->Release();
    RootStep("shutdown", "CInputMgrDInput");
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->Shutdown();
    RootStep("shutdown", "CCameraMgr");
    if (g_pCameraMgr) g_pCameraMgr->Release();
    RootStep("shutdown", "CRenderSysD3D");
    // Follows the effects, resources and fonts, whose releases need the device, and precedes the
    // window, because the device was set up on its handle.
    if (g_pRenderSys) g_pRenderSys->Release();
    RootStep("shutdown", "CWindowWnd");
    if (m_pWindow) m_pWindow->Destroy();
    RootStep("shutdown", "CSysMusic");
    if (CSysMusic* music = CSysMusic::Instance()) music->Release();
    RootStep("shutdown", "CPartnerMgr");
    if (CPartnerMgr* partner = CPartnerMgr::Instance()) partner->Release();
    RootStep("shutdown", "CMonsterHuntMgr");
    if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->Release();
    RootStep("shutdown", "CProifoTable");
    if (CProifoTable* proifo = CProifoTable::Instance()) proifo->Release();
    RootStep("shutdown", "CAngelBadgeMgr");
    if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance()) angels->DeleteChallenge();
}

// Works without a preceding Shutdown, as after a refused tour. The order is not simply the reverse
// of CreateAll, so a new delete has to be placed by what the object uses.
void CSysRoot::DestroyAll() {
    // Set first, so the destructor does not start a second clean-up.
    m_bDestroyed = true;
    // Window events caused by the destruction must not reach the root while its managers are
    // disappearing.
    CWindowWnd::SetHost(nullptr);
    // After a normal Shutdown this is the second Destroy, so that method has to bear repetition.
    if (m_pWindow) m_pWindow->Destroy();
    DeleteGlobal(g_pCursorMgr);
    DeleteInstance<CBabyData>();
    DeleteInstance<CServerConfig>();
    DeleteInstance<CTextHelper>();
    DeleteInstance<CBulletinBoard>();
    DeleteInstance<CMarqueeNotice>();
    DeleteInstance<CBannerMgr>();
    DeleteInstance<CRollingNotice>();
    DeleteInstance<CMailStore>();
    DeleteInstance<CRecruitPostList>();
    DeleteInstance<CRoomInfo>();
    DeleteInstance<CItemExpiryMgr>();
    DeleteInstance<CGenderOptionList>();
    DeleteInstance<CFamilyShopData>();
    DeleteGlobal(g_p3DEftMgr);
    DeleteGlobal(g_pResourceMgr);
    DeleteInstance<CVogUIMgr>();
    DeleteInstance<CFontMgr>();
    DeleteGlobal(g_pUIPicMgr);
    DeleteInstance<CInputMgrDInput>();
    DeleteInstance<CInstanceMgr>();
    DeleteGlobal(g_pCameraMgr);
    // Goes after the effect, resource, interface, font and picture managers, and before the window
    // it was initialised with.
    DeleteGlobal(g_pRenderSys);
    DeleteGlobal(m_pWindow);
    DeleteInstance<CSoundPlayer>();
    // The managers deleted after the log may still log: they write to stderr then.
    DeleteGlobal(m_pLog);
    DeleteInstance<CChatInputRules>();
    DeleteInstance<CChannelList>();
    DeleteInstance<CSysMusic>();
    DeleteInstance<CFriendNoticeQueue>();
    DeleteInstance<CItemCatalog>();
    DeleteInstance<CStaticLookupMap>();
    DeleteInstance<CPlayerMgr>();
    DeleteInstance<CDodozStarMgr>();
    DeleteInstance<CAgencyStore>();
    DeleteInstance<CNameList>();
    DeleteInstance<CChatSysMgr>();
    DeleteInstance<CUIPreloader>();
    // Not a plain DeleteInstance, because the client has to log out and exit before it is deleted.
    if (CRecommendClient* recommend = CRecommendClient::Instance()) {
        recommend->LogOut();
        recommend->Exit();
        DeleteGlobal(recommend);
    }
    DeleteInstance<CPartnerMgr>();
    DeleteInstance<CMonsterHuntMgr>();
    DeleteInstance<CProifoTable>();
    DeleteInstance<CAngelBadgeMgr>();
    DeleteInstance<CRoomMemberData>();
    DeleteInstance<CGardenStore>();
    DeleteInstance<CDlgResult>();
    DeleteInstance<CCountdownMgr>();
    // The window's quit request and any timer outlive the loop that would have read them; a
    // later run in this process starts with an empty queue.
    plat::ResetMessageQueue();
}

void CSysRoot::OnActivate(int active) {
    // Tick reads this to choose between polling the input and pausing.
    m_bActive = active;
    // DirectInput devices can lose their acquisition when the focus changes, so a new one is
    // requested on every change, in either direction.
    if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->RequestReacquire();
}

bool CSysRoot::IsStateBusy() const {
    CStateMgr* states = CStateMgr::Instance();
    // The same test by which Tick holds back network messages. Without a state manager nothing can
    // be busy.
    return states && states->IsBusy();
}

void CSysRoot::SetQuitWhileBusy() {
    // Only leaves a mark for the state manager; without one the request is dropped.
    if (CStateMgr* states = CStateMgr::Instance()) states->m_bQuitWhileBusy = 1;
}

// Before the game manager has made the state manager there is nothing to confirm with.
void CSysRoot::OnCloseRequest() {
    if (CStateMgr* states = CStateMgr::Instance()) {
        // The root itself does not quit here; the outcome is left to the dialog.
        states->OpenCloseDialog();
    } else {
        plat::PostQuitMessage(0);
    }
}
