/*
 * Builds the game's managers at start, runs them once a frame and takes them down again. A frame
 * is three steps: the update moves clocks, states, interface and scene on, the drawing lays 3D and
 * interface passes over one another, and the screenshot key is looked at last. The recording flag
 * changes both halves: the clock then moves by a fixed step, and the drawing goes through the
 * record target. The lost-link check runs at the end of the update and, once the player answers
 * its notice, asks the state manager for state 1.
 */
#include "VogGameMgr.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "BackgroundMgr.h"
#include "StateMgr.h"
#include "chat/BulletinBoard.h"
#include "chat/ChatSysMgr.h"
#include "chat/RollingNotice.h"
#include "data/PartnerMgr.h"
#include "platform/core/Path.h"
#include "platform/win32/Message.h"
#include "scene/3DEftMgr.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressLookups.h"
#include "scene/MotionLib.h"
#include "store/ActPrizeCache.h"
#include "store/UIPreloader.h"
#include "system/ArcFile.h"
#include "system/CameraMgr.h"
#include "system/CursorMgr.h"
#include "system/InputMgrDInput.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "VogUIMgr.h"
#include "data/CountdownMgr.h"
#include "data/WebRadio.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "modes/DomTable.h"
#include "modes/ScriptMgr.h"
#include "system/PostEffects.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/SysRoot.h"
#include "system/WindowWnd.h"

namespace {

IGameMgr* g_pGameMgr = nullptr;

constexpr uint32_t KEY_PRINT_SCREEN = 0xB7;
// At 50 ms a frame, 20 recorded frames make one second of game time, however long they took to
// draw.
constexpr uint32_t RECORD_STEP_MS = 50;
// Clears depth only: the colours drawn so far stay, and the next pass is not hidden behind them.
constexpr uint32_t CLEAR_ZBUFFER = 0x2;

}  // namespace

IGameMgr::IGameMgr() { g_pGameMgr = this; }

IGameMgr::~IGameMgr() {
    // A manager constructed later has taken the pointer over, so only the one still registered
    // clears it.
    if (g_pGameMgr == this) g_pGameMgr = nullptr;
}

IGameMgr* IGameMgr::Instance() { return g_pGameMgr; }

CVogGameMgr::~CVogGameMgr() {
    // Release leaves these pointers null, so after a normal shutdown nothing runs a second time
    // here.
    if (m_pStateMgr || m_pBackgroundMgr || m_pWebRadio || m_pMotionLib || m_pScriptMgr) Release();
}

void CVogGameMgr::Initialize() {
    // The archive is opened before any manager exists and closed as the last step of Release, so
    // it stays open for as long as they live.
    CArcFile::StartArc("Datas");
    RememberStartFolder();
    LOG_INFO("CVogGameMgr::Initialize", "资源管理初始化");
    if (g_pResourceMgr) g_pResourceMgr->InitBindPoses();
    LoadDomTables();
    if (CServerConfig* config = CServerConfig::Instance()) config->SetArrowSongTable(&MusicTableSongs);
    m_pScriptMgr = new CScriptMgr();
    m_pBackgroundMgr = new CBackgroundMgr();
    m_pBackgroundMgr->Initialize();
    m_pStateMgr = new CStateMgr();
    // Start runs while the scene manager and the motion library are still null; a start-up state
    // that needs them has to wait for a later frame.
    m_pStateMgr->Start();
    m_pSceneMgr = new CSceneMgr();
    m_pSceneMgr->ReserveQueues();
    m_pMotionLib = new CMotionLib();
    m_pMotionLib->LoadAll();
    m_pActPrizeCache = new CActPrizeCache();
    m_pActPrizeCache->Load();
    m_pWebRadio = new CWebRadio();
    m_pWebRadio->Init();
    LoadDressCatalogs();
    m_pMotionLib->LoadPetMotionTable();
    LoadPetHeadOrnamentTable();
    LoadCohabitHouseSet();
    // The catalogue's categories and the worn slots come from the tables from here on.
    InstallDressLookups();
    m_pBlur = new CGaussianBlur(128, 3, 0);
    m_bLinkLostShown = 0;
    m_bRecording = 0;
}

void CVogGameMgr::Release() {
    // The lookups were installed last, so they go first, before any manager is deleted.
    RemoveDressLookups();
    if (m_pBackgroundMgr) m_pBackgroundMgr->Release();
    delete m_pBackgroundMgr;
    m_pBackgroundMgr = nullptr;
    // The states are released while the script manager, the scene manager and the motion library
    // still exist, so their shutdown can still reach them.
    if (m_pStateMgr) m_pStateMgr->Release();
    delete m_pStateMgr;
    m_pStateMgr = nullptr;
    delete m_pScriptMgr;
    m_pScriptMgr = nullptr;
    delete m_pBlur;
    m_pBlur = nullptr;
    delete m_pSceneMgr;
    m_pSceneMgr = nullptr;
    if (m_pMotionLib) m_pMotionLib->ReleaseAll();
    delete m_pMotionLib;
    m_pMotionLib = nullptr;
    if (m_pWebRadio) m_pWebRadio->Stop();
    delete m_pWebRadio;
    m_pWebRadio = nullptr;
    delete m_pActPrizeCache;
    m_pActPrizeCache = nullptr;
    CArcFile::EndArc();
}

void CVogGameMgr::Frame() {
    // The update runs even when Render gives up on a lost device, so clocks and states go on. The
    // screenshot comes last, when the frame is drawn but the next Render has not yet swapped the
    // buffers.
    Update();
    Render();
    TakeScreenshotOnKey();
}

void CVogGameMgr::Update() {
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->Update();
    if (CUIPreloader* preloader = CUIPreloader::Instance()) preloader->ReportWorkerError();
    if (CMarqueeNotice* marquee = CMarqueeNotice::Instance()) marquee->CheckClick();
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (instances) {
        // The clocks move before anything below is updated, so states, interface and scene see the
        // same time within one frame.
        if (INormalTimer* normal = instances->GetNormalTimer()) normal->Advance();
        if (ILocalTime* local = instances->GetLocalTime()) {
            // A recorded video advances by exactly one step per frame, whatever the real time.
            if (m_bRecording) {
                local->SetTime(local->GetTime() + RECORD_STEP_MS);
                local->SetFixedStep(RECORD_STEP_MS);
            } else {
                local->Advance();
            }
        }
    }
    if (g_pCursorMgr) g_pCursorMgr->ApplyCursor();
    if (g_pCameraMgr) g_pCameraMgr->Update();
    if (m_pBackgroundMgr) m_pBackgroundMgr->Apply();
    if (m_pStateMgr) m_pStateMgr->Update();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->Update();
    if (m_pSceneMgr) m_pSceneMgr->Update();
    if (CPartnerMgr* partner = CPartnerMgr::Instance()) partner->Update();
    if (g_p3DEftMgr) g_p3DEftMgr->Update();

    // A quit asked for while the state manager was busy is held in this flag and tested again
    // every frame; the window is told to close in the first frame that finds the manager idle.
    if (m_pStateMgr && m_pStateMgr->m_bQuitWhileBusy && !m_pStateMgr->IsBusy()) {
        if (CWindowWnd* window = CWindowWnd::Instance()) plat::PostMessage(window->GetTopWindow(), plat::WM_DESTROY, 0, 0);
    }
    CheckLinkLost();
    if (CRollingNotice* notice = CRollingNotice::Instance()) notice->Update();
}

// Polled every frame. The shown flag keeps the notice from being opened again while it waits for
// its answer.
void CVogGameMgr::CheckLinkLost() {
    if (!m_pStateMgr || m_bLinkLostShown) return;
    if (!NeedsLink(m_pStateMgr->GetCurStateId())) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (!instances || !instances->GetNetHandler() || instances->GetNetHandler()->IsConnected()) return;
    // Nothing is marked yet, so a link lost in the middle of a state change is reported by the
    // first idle frame.
    if (m_pStateMgr->IsBusy()) return;
    m_bLinkLostShown = 1;
    ++m_nLinkLostNotices;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The open box, the tips and the pop-up menu are put away before the notice takes over the
    // message box.
    ui->CloseMessageBox();
    ui->ClearTips();
    ui->HidePopMenuLayer();
    ui->MessageBox(1, 0, 0, false);
    ui->SetMessageBoxText("%s", LINK_LOST_TEXT);
    if (CNoticeDlg* box = ui->GetMessageBox())
        box->AddResultCallback(Ctl2D::MakeDelegate(this, &CVogGameMgr::OnLinkLostConfirm));
}

void CVogGameMgr::OnLinkLostConfirm(int answer) {
    (void)answer;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    // Clearing the flag lets a later loss be reported. State 1 lies outside the range of
    // NeedsLink, so the login itself does not bring the notice back.
    m_bLinkLostShown = 0;
    if (m_pBackgroundMgr) m_pBackgroundMgr->Request(1);
    if (m_pStateMgr) m_pStateMgr->RequestState(1);
}

void CVogGameMgr::Render() {
    IRenderSys* render = g_pRenderSys;
    if (!render || !render->GetDevice()) return;
    // The swap comes before the drawing: what this call draws is shown by the swap at the start of
    // the next one.
    render->SwapBuffers();
    if (!render->BeginScene()) return;  // device lost: the frame's updates have run
    CVogUIMgr* ui = CVogUIMgr::Instance();
    render->BeginStandInRendering();
    if (m_bRecording) render->SetRecordRenderTarget();
    if (ui) ui->RenderBackLayer();
    // The back layer was drawn with an identity view and a flat projection, which the scene must
    // not inherit.
    ApplyCamera();
    if (m_pSceneMgr) m_pSceneMgr->Render();
    render->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    render->SetAlphaTest(RCF_ALWAYS, 0);
    if (g_p3DEftMgr) g_p3DEftMgr->Render(0, nullptr);
    if (ui) ui->RenderSlotLayer();
    render->EndStandInRendering();
    // The slot layer's 2D pass has replaced the view and projection again, so the camera is put
    // back for the state.
    ApplyCamera();
    if (m_pStateMgr) m_pStateMgr->RenderState();
    render->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (ui) ui->Render();
    if (m_pStateMgr) m_pStateMgr->RenderStateOverlay();
    if (m_pBlur) m_pBlur->Render();
    ApplyCamera();
    render->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0);
    RenderInterfaceEffects();
    ApplyCamera();
    render->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0);
    // RenderModalLayer sets up no projection of its own and draws with what is in force after
    // RenderFade, so the order of these two calls matters.
    if (ui) {
        ui->RenderFade();
        ui->RenderModalLayer();
    }
    // CVogUIMgr::Render leaves the record overlay out; it is drawn here, after the recorded frame
    // has been ended.
    if (m_bRecording) {
        render->EndRecordFrame();
        if (ui) ui->RenderRecordOverlay();
    }
    render->EndScene();
}

// The effects of the interface pass look through a fixed camera of their own.
void CVogGameMgr::RenderInterfaceEffects() {
    // The eye looks along +z and slightly down: 8 units over a depth of 202, about 2 degrees. The
    // field of view is 45 degrees and the aspect stays 4:3 whatever the window's size. The caller
    // puts the normal camera back afterwards.
    if (!g_p3DEftMgr || !g_pRenderSys) return;
    plat::D3DXMATRIX world, view, projection;
    plat::D3DXMatrixIdentity(&world);
    const plat::D3DXVECTOR3 eye(-3, 46, -181), at(-2, 38, 21), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    plat::D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, 4.0f / 3.0f, 5.0f, 75000.0f);
    g_pRenderSys->SetWorldTransform(&world);
    g_pRenderSys->SetViewTransform(&view);
    g_pRenderSys->SetProjectionTransform(&projection);
    g_pRenderSys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);
    g_p3DEftMgr->Render(2, nullptr);
}

void CVogGameMgr::ApplyCamera() {
    if (!g_pCameraMgr || !g_pRenderSys) return;
    g_pRenderSys->SetViewTransform(&g_pCameraMgr->GetView());
    g_pRenderSys->SetProjectionTransform(&g_pCameraMgr->GetProjection());
}

void CVogGameMgr::TakeScreenshotOnKey() {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    CSysRoot* root = CSysRoot::Instance();
    if (!input || !root || !root->IsActive() || !input->WasKeyPressed(KEY_PRINT_SCREEN)) return;
    std::error_code error;
    std::filesystem::create_directory("screensave", error);
    // create_directory also returns false when the folder is already there, so its result says
    // little; this test decides, and it also catches a plain file of that name.
    if (!std::filesystem::is_directory("screensave", error)) return;
    SaveScreenshot("screensave\\", ".bmp");
}

void CVogGameMgr::SaveScreenshot(const char* folder, const char* extension) {
    if (!g_pRenderSys) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. A shot at 14:07:09 gets a
    // name ending in "_140709".
    std::snprintf(name, sizeof(name), "%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string base = std::string(folder) + name;
    std::string path = base + extension;
    // Two shots within one second would share a name: the later one gets a number instead of
    // replacing the earlier.
    std::error_code error;
    // With base.bmp and base_1.bmp present, the loop goes on to base_2.bmp and stops there. An
    // error while looking counts as "not there" and ends the search too.
    for (int n = 1; n < 100 && std::filesystem::exists(plat::ResolveGamePath(path), error); ++n)
        path = base + "_" + std::to_string(n) + extension;
    g_pRenderSys->WriteScreenToFile(path.c_str());
    m_lastScreenshot = path;
}
