/*
 * Runs the agency screen from loading its pictures to fading out into the next state. Initialize
 * builds the controls and then takes one of two ways: a visit draws the agency already held by the
 * store, while the own agency is requested from the server. MainStep advances stage, street and
 * dialog once per call. OnMessage lets the state's reply handler read a message before the open
 * dialog gets it. Leaving takes two steps: LeaveTo notes the target and starts the fade, and
 * LeaveStep asks for the new state once the screen is dark.
 */
#include "state/agency/StateDodozStar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlElement.h"
#include "DlgBase.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/agency/AcademyDlg.h"
#include "dialog/agency/ApproveDlg.h"
#include "dialog/agency/CustomerDlg.h"
#include "dialog/agency/DailyGradeDlg.h"
#include "dialog/agency/DetectorDlg.h"
#include "dialog/agency/HelpDlg.h"
#include "dialog/agency/ManufactureDlg.h"
#include "dialog/agency/RankDlg.h"
#include "state/agency/RecordDlg.h"
#include "dialog/agency/ResearchRoomDlg.h"
#include "state/agency/AgencyBubbles.h"
#include "scene/Scene.h"
#include "scene/AvatarActor.h"
#include "data/PlayerInfo.h"
#include "sound/SoundPlayer.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/AgencyStreet.h"
#include "store/DodozStarMgr.h"
#include "BackgroundMgr.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"
#include "system/RuntimeLog.h"

namespace {

// Loaded on Prepare and unloaded on Leave, in this order.
constexpr const char* kAgencyPictureSets[] = {
    "StateDodozStar\\",           "Room\\",
    "DodozStarDialog\\SpeedUpDlg\\", "DodozStarDialog\\DetectorDlg\\",
    "DodozStarDialog\\RecordDlg\\",  "DodozStarDialog\\AcademyDlg\\",
    "DodozStarDialog\\ManufactureDlg\\", "DodozStarDialog\\DailyGradeDlg\\",
    "DodozStarDialog\\ResearchRoomDlg\\", "DodozStarDialog\\CustomerDlg\\",
    "DodozStarDialog\\RankDlg\\",    "DodozStarDialog\\HelpDlg\\",
    "DodozStarDialog\\ApproveDlg\\"};

// Indexed by shelf number. From shelf 1 on the level named is (n - 1) * 5, so shelf 4 names 15 and
// shelf 9 names 40; shelf 0 names 0 like shelf 1. These are texts only, and changing them doesn't
// change when a shelf opens.
constexpr const char* kShelfUnlockTexts[CStateDodozStar::SHELVES] = {
    "经济公司0级即可开启",  "经济公司0级即可开启",  "经济公司5级即可开启",  "经济公司10级即可开启",
    "经济公司15级即可开启", "经济公司20级即可开启", "经济公司25级即可开启", "经济公司30级即可开启",
    "经济公司35级即可开启", "经济公司40级即可开启"};

// The buttons of the screen, each bound to OnButton.
constexpr const char* kAgencyButtons[] = {"Develop_btn", "School_btn", "Detective_btn", "Client_btn", "Score_btn",
                                          "Record_btn",  "RecordUp_btn", "REC_btn", "Rank_btn", "Help_btn",
                                          "BuyApprove", "Shop_btn", "Close_btn", "Back_btn", "Up_btn",
                                          "Friend_btn", "Pre_btn", "Next_btn", "Music_On", "Music_Off",
                                          "Left_btn", "Right_btn", "HelpStudy_btn"};

std::string AgencyNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

CStateDodozStar::CStateDodozStar() {
    // The friend page is kept by the star manager and so outlives this object: entering the screen
    // again continues on the same page, until Close_btn sets it back to 0.
    if (CDodozStarMgr* stars = CDodozStarMgr::Instance()) m_nFriendPage = stars->GetFriendPage();
    // Paths are dealt out in turn: with eight paths, walker 10 gets path 2.
    for (int i = 0; i < WALKERS; ++i) m_walkers[i].path = static_cast<uint8_t>(i % STREET_PATHS);
    // The first eight stand at the start of their paths; the rest are addressed only by number.
    for (int i = 0; i < STREET_PATHS; ++i) {
        const agency_street::Point& start = agency_street::PathOf(i).start;
        m_walkers[i].position[0] = start.x;
        m_walkers[i].position[1] = start.y;
        m_walkers[i].position[2] = start.z;
    }
}

// Deletes the dialog before the stage, as Leave does. After a Leave the stage and camera pointers
// are already null, so those parts are not deleted twice.
CStateDodozStar::~CStateDodozStar() {
    m_pDialog.reset();
    DeleteStage();
}

// Picks the scene by bands of ten levels: 9 gives 55, 10 gives 56, and 40 up to TOP_AGENCY_LEVEL
// gives 59. The tests run upwards, so their order matters. A level above the top gives -1, for
// which BuildStage makes no scene.
int32_t CStateDodozStar::StageSceneId(int32_t level) {
    if (level > TOP_AGENCY_LEVEL) return -1;
    if (level < 10) return 55;
    if (level < 20) return 56;
    if (level < 30) return 57;
    if (level < 40) return 58;
    return 59;
}

// Gives an empty text, not null, for a shelf number out of range.
const char* CStateDodozStar::ShelfUnlockText(int shelf) {
    return shelf >= 0 && shelf < SHELVES ? kShelfUnlockTexts[shelf] : "";
}

void CStateDodozStar::Prepare() {
    if (g_pUIPicMgr)
        for (const char* set : kAgencyPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

// Puts the controls into their starting state and needs the main screen to exist, since it finds
// them by name. Several start hidden or disabled, to be released once there is data for them.
void CStateDodozStar::FindControls() {
    for (const char* name : kAgencyButtons) BindClick(name, this, &CStateDodozStar::OnButton);
    HideControl("Win_DodozStarBtnLst2");
    for (const char* name : {"Shop_btn", "Back_btn", "Up_btn", "ProduceTipImage", "UpgradeEffect", "Win_HelpStudy"})
        HideControl(name);
    SetControlTipText("RecordUp_btn", "当前有明星已经可以升级");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("StarLvProgress"))) bar->SetPos(-1);
    for (int n : {3, 4}) HideControl(AgencyNumbered("win", n));
    FindEffects();
    // These names have no branch in OnButton and so reach OnFriendButton through its last else.
    for (int i = 0; i < FRIENDS_PER_PAGE; ++i) BindClick(AgencyNumbered("FriendCheck_", i), this, &CStateDodozStar::OnButton);
    for (int i = 0; i < SHELVES; ++i) {
        SetControlTipText(AgencyNumbered("Lock_Label_", i), kShelfUnlockTexts[i]);
        // OnHarvestButton reads the shelf number back out of this name, so the prefix has to stay
        // the same in both places.
        BindClick(AgencyNumbered("Produce_", i), this, &CStateDodozStar::OnHarvestButton);
        HideControl(AgencyNumbered("Produce_", i));
    }
    // Enabled again when their lists arrive.
    for (const char* name : {"Detective_btn", "School_btn", "Develop_btn", "REC_btn"}) DisableControl(name);
}

void CStateDodozStar::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(BGM_KIND, 1);
    if (ui) ui->CloseMessageBox();
    SelectPack("datas\\ui.bin");
    // The screen must be created before FindControls, which binds to its controls.
    if (ui) ui->CreateMainScreen(kLayout);
    FindControls();

    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (stars) m_companyRows = agency_tables::LoadScreenTables(*stars);
    // Paired with RemoveCountdowns in Leave.
    agency::RegisterCountdowns();

    CAgencyStore* store = CAgencyStore::Instance();
    if (store && store->GetShown()) {
        // A visit: the store holds the agency to show.
        HideControl("CompanyApprove");
        // The store already knows the level that picks the scene, so the stage can be built at
        // once. The other way through this method builds none, as the agency's data has still to
        // be requested.
        BuildStage();
        ShowHeaderValues();
        // The visited agency's customers walk without buying: empty entries by number.
        const int32_t customers = store->GetShown()->customerCount;
        // The count limits the writes into m_customers, so it is clamped first: -3 becomes 0, and
        // a number above MAX_CUSTOMERS is cut to it. Either change is logged.
        m_nCustomerKinds = std::clamp(customers, 0, MAX_CUSTOMERS);
        if (customers != m_nCustomerKinds)
            LOG_WARNING("CStateDodozStar::Initialize", "customer count " + std::to_string(customers) + " capped");
        for (int32_t n = 0; n < m_nCustomerKinds; ++n) m_customers[n] = AgencyCustomer{};
        // The return after this request keeps a visit from also asking for the own agency's data
        // and settlement.
        agency::SendVisitStars(ShownName());
        return;
    }
    agency::SendPlain(agency::MSG_INFO_REQ);
    agency::SendSettle(1);
}

// Takes down what BuildStage set up and sets the pointers to null, so it can also run when there
// is no stage. The walkers and stars go first, while the scene still exists.
void CStateDodozStar::DeleteStage() {
    DeleteWalkerActors();
    DeleteStreetStars();
    if (m_pStage) {
        CSceneNode* root = m_pStage->GetRootNode();
        // Without this the parent node would keep a pointer to a root that is deleted with its
        // scene.
        if (root && root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pStage;
        m_pStage = nullptr;
    }
    if (m_pCamera) {
        // The camera manager must let go of this camera before it is deleted. If another camera is
        // current by then, it is left in place.
        if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->Reset();
        delete m_pCamera;
        m_pCamera = nullptr;
    }
}

// Starts by deleting the old stage, so a second call replaces the stage instead of adding one.
void CStateDodozStar::BuildStage() {
    DeleteStage();
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ReverseFade();
    m_pCamera = new CCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 100, -560), plat::D3DXVECTOR3(0, 60, 400));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_pCamera);
    const AgencyRecord* shown = CAgencyStore::Instance() ? CAgencyStore::Instance()->GetShown() : nullptr;
    // Without a shown agency level 0 is used, which gives scene 55.
    const int32_t sceneId = StageSceneId(shown ? shown->level : 0);
    // For a negative id m_pStage stays null, which is why MainStep tests it before updating.
    if (sceneId >= 0) {
        m_pStage = new CScene(sceneId);
        // A root that already has a parent is not attached a second time.
        if (g_pSceneMgr && m_pStage->GetRootNode() && !m_pStage->GetRootNode()->m_pParent)
            g_pSceneMgr->GetRoot()->AttachChild(m_pStage->GetRootNode());
    }
    if (g_pSceneMgr) {
        // No pointer to the light is kept here; from AttachChild on it is reached through the
        // scene's root node.
        auto* light = new CLightNode();
        light->SetDirection(-1, -1, 1);
        light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
        g_pSceneMgr->GetRoot()->AttachChild(light);
    }
}

void CStateDodozStar::Leave() {
    // An open call card goes with the screen, as on every other one.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr)
        for (const char* set : kAgencyPictureSets) g_pUIPicMgr->UnloadPics(set);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        // A "Music_Off" choice ends with the screen.
        sound->m_bgmRestart = true;
        sound->m_bgmOff = false;
    }
    // The dialog is destroyed while the main screen and the store's data are still there; both may
    // go further down.
    m_pDialog.reset();
    DeleteStage();
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    ForgetEffects();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMainScreen();
    CAgencyStore* store = CAgencyStore::Instance();
    // Three cases follow. Without the visiting flag the store is cleared and the leave request
    // sent. With the flag and the own name the store is kept and the request sent. With the flag
    // and another name the store is kept and nothing is sent.
    const bool visitingFriend = m_bVisiting && ShownName() != CDodozStarMgr::OwnName();
    if (!m_bVisiting && store) store->Clear();
    if (!visitingFriend) agency::SendPlain(agency::MSG_LEAVE_REQ);
    agency::RemoveCountdowns();
}

// One pass of the screen: buttons and music, then header, stage, a pending departure, the street
// and last the dialog. Parts whose data or objects don't exist yet are skipped.
void CStateDodozStar::MainStep() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const bool levelUp = stars && stars->CanAnyStarLevelUp();
    // The two buttons take turns: RecordUp_btn stands in while some star can level up, and both
    // open the same dialog.
    ShowControl("Record_btn", !levelUp);
    ShowControl("RecordUp_btn", levelUp);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(BGM_KIND);
    CAgencyStore* store = CAgencyStore::Instance();
    // The header is refreshed only when an agency is shown and at least one tech is loaded.
    if (store && store->GetShown() && store->GetTechCount() > 0) RefreshHeader();
    if (m_pStage) m_pStage->Update();
    LeaveStep();
    UpdateStreetActors();
    if (IsOwnAgency()) UpdateEmptiedShelves();
    StreetInput();
    StreetFrame();
    // The record dialog renews star items: a renewal the password box dropped is given up.
    if (CDodozStarMgr* stars = CDodozStarMgr::Instance()) stars->UpdatePurchase();
    if (m_pDialog) {
        m_pDialog->Process();
        // Tested again because Process may have led to the dialog being dropped. A closed dialog
        // is deleted here, after its own code has returned, and not from inside one of its
        // handlers.
        if (m_pDialog && m_pDialog->IsClosed()) m_pDialog.reset();
    }
}

// Waits until the fade has finished, then asks for the background, if wanted, and for the noted
// state. Without a UI manager there is no fade to wait for and it goes on at once.
void CStateDodozStar::LeaveStep() {
    if (!m_bLeaving) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && !(ui->IsFading() && ui->IsFadedOut())) return;
    if (m_bChangeBackground)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextStateId);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextStateId);
}

// Doesn't change the state itself: it blocks input, starts the fade and notes the target, and
// LeaveStep does the rest from MainStep.
void CStateDodozStar::LeaveTo(int state) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // A silent, empty box keeps the player's clicks off the screen while it fades.
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
        ui->FadeOut(FADE_MS);
    }
    m_nNextStateId = state;
    m_bLeaving = 1;
    m_bChangeBackground = 1;
}

// Takes ownership of the dialog passed in. The new one is already constructed when the old one is
// destroyed, so a dialog's destructor must not undo something its successor has just set up.
void CStateDodozStar::OpenDialog(CDlgBase* dialog) {
    // One dialog at a time: a new one replaces the one still open.
    m_pDialog.reset(dialog);
}

void CStateDodozStar::NotifyDialog(CMsg& notice) {
    if (!m_pDialog) return;
    notice.Clear();
    m_pDialog->OnMessage(notice);
}

// The first row with the message's id handles it for the screen, and the dialog gets the same
// message afterwards. The dialog is tested after the handler, which may have opened or closed one.
void CStateDodozStar::OnMessage(CMsg& msg) {
    for (const ReplyRow& row : ReplyTable())
        if (row.id == msg.GetID()) {
            (this->*row.handler)(msg);
            break;
        }
    if (!m_pDialog) return;
    // The handler above may have read the message already. The dialogs still read fields from it
    // after this call, so it must come before the dialog's turn.
    msg.Clear();
    m_pDialog->OnMessage(msg);
}

// Handles clicks by control name. Names without a branch go to OnFriendButton, so a new button
// needs its branch before the last else.
void CStateDodozStar::OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    CStateMgr* states = CStateMgr::Instance();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (name == "Help_btn") {
        OpenDialog(new CHelpDlg());
    } else if (name == "Client_btn") {
        OpenDialog(new CCustomerDlg(m_customers));
    } else if (name == "Score_btn") {
        OpenDialog(new CDailyGradeDlg());
    } else if (name == "BuyApprove") {
        OpenDialog(new CApproveDlg());
    } else if (name == "REC_btn") {
        OpenDialog(new CManufactureDlg());
    } else if (name == "Detective_btn") {
        OpenDialog(new CDetectorDlg());
    } else if (name == "Develop_btn") {
        OpenDialog(new CResearchRoomDlg());
    } else if (name == "Rank_btn") {
        OpenDialog(new CRankDlg());
    } else if (name == "School_btn") {
        OpenDialog(new CAcademyDlg());
    } else if (name == "Record_btn" || name == "RecordUp_btn") {
        OpenDialog(new CRecordDlg());
    } else if (name == "Close_btn") {
        // Noted before leaving, so that it is already set when the hall state starts.
        if (states) states->m_nHallAction = HALL_ARRIVAL_CODE;
        if (stars) stars->SetFriendPage(0);
        LeaveTo(HALL_STATE);
    } else if (name == "Back_btn") {
        // Asks for this same state again, so the screen is left and entered anew; Up_btn does so
        // after sending its request.
        LeaveTo(STATE_ID);
    } else if (name == "Up_btn") {
        agency::SendUpgrade2();
        LeaveTo(STATE_ID);
    } else if (name == "Shop_btn") {
        if (stars) stars->agencyShopFlag = 1;
        LeaveTo(SHOP_STATE);
    } else if (name == "Friend_btn") {
        agency::SendPlain(agency::MSG_FRIEND_LIST_REQ, 1);
    } else if (name == "Music_On") {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(BGM_KIND, 1);
    } else if (name == "Music_Off") {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    } else if (name == "Left_btn" || name == "Right_btn") {
        CStarInfo* star = !stars                ? nullptr
                          : name == "Left_btn" ? stars->NextStarInState(ShownName())
                                               : stars->PrevStarInState(ShownName());
        // The star may be null when the manager finds none in that state; the shown one then
        // stays.
        if (star) ShowHelpStar(*star);
    } else if (name == "HelpStudy_btn") {
        if (CStarInfo* star = stars ? stars->GetCursorStar(ShownName()) : nullptr) {
            agency::SendHelpStudy(ShownName(), std::string(star->name, strnlen(star->name, sizeof(star->name))));
            // Locked once the request is sent, so the player can't send it twice or move to
            // another star meanwhile.
            for (const char* lock : {"Left_btn", "Right_btn", "HelpStudy_btn"}) DisableControl(lock);
        }
    } else {
        OnFriendButton(name);
    }
    // The other agency dialogs come with their own parts of the screen.
}

void CStateDodozStar::OnHarvestButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    const std::string prefix = "Produce_";
    // A name without the prefix is ignored; "Produce_4" passes and harvests shelf 4.
    if (name.compare(0, prefix.size(), prefix) != 0) return;
    HarvestStar(std::atoi(name.c_str() + prefix.size()));
}
