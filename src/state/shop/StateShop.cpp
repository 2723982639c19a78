/*
 * Runs the shop screen from loading to departure. Loading takes in pictures, skeletons and layout,
 * then initialization sends the opening requests and fills the avatar views, which relies on the
 * layout being there already. After that a per-frame step drives the open dialogs, timed requests,
 * page refreshes and the pending state change. Dialogs live in owned slots that are emptied when a
 * dialog closes, and leaving is a request recorded in m_nextState that the frame step carries out
 * once the fade has ended.
 */
#include "state/shop/StateShop.h"
#include "store/DodozStarMgr.h"

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/global/EventInquiresDlg.h"
#include "platform/core/Time.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/Avatar.h"
#include "sound/SoundPlayer.h"
#include "state/NowPlayingLabel.h"
#include "state/social/SocialReplies.h"
#include "system/HierarchyResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint16_t kShopRefreshReq = 5028;
constexpr uint16_t kShopRushTimeReq = 59004;
constexpr uint16_t kShopBagReq = 5023;
constexpr uint16_t kShopVoucherReq = 63442;
constexpr uint16_t kShopPetStatusReq = 11018;
constexpr uint32_t kShopPetStatusGapMs = 300000;
// The mall's own picture sets; the call card's set is loaded beside them and unloaded after the
// call card that uses it.
constexpr const char* kShopPictureSets[] = {"shop\\", "shopdlg\\", "Item2D_Pack_In_Shop\\"};
constexpr const char* kShopCallCardPictures = "DodozCallDlg\\";
// Slot order of the shop skeletons: the hands', the general and the shoes' (female, male each).
constexpr const char* kShopSkeletons[6] = {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc",
                                           "mshop0001.hrc", "mshop0003.hrc", "mshop0003.hrc"};

void ShopSend(uint16_t id) { SendToServer(CMsg(id), 1); }

// Gives null when the player manager, the own player or the pet is absent. The pointer is borrowed
// from the player data and must not be deleted.
const CPetInfo* CompanionPet() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own ? own->currentPet : nullptr;
}

}  // namespace

CStateShop::CStateShop() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Folded to 0 or 1 because Initialize uses 1 - m_gender as an index into m_personViews; any
    // other value would read outside the pair. Without an own player it falls back to 1.
    m_gender = own ? (own->gender != 0 ? 1 : 0) : 1;
    m_catalogue = CItemCatalog::Instance();
    // Registers this object with a catalogue that can outlive it, so the destructor has to remove
    // the same delegate.
    if (m_catalogue) m_catalogue->builtCallbacks.PushBack(Ctl2D::MakeDelegate(this, &CStateShop::OnCatalogueReady));
    ShowSmallLoadingPicture();
    StartSocialReplies();
}

CStateShop::~CStateShop() {
    // A catalogue built after the mall has gone would call into freed memory.
    if (m_catalogue && CItemCatalog::Instance() == m_catalogue)
        m_catalogue->builtCallbacks.Remove(Ctl2D::MakeDelegate(this, &CStateShop::OnCatalogueReady));
    DeleteDialogs();
}

void CStateShop::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kShopPictureSets) g_pUIPicMgr->LoadPics(set, 0);
    g_pUIPicMgr->LoadPics(kShopCallCardPictures, 0);
}

void CStateShop::Load2DInterface() {
    SelectPack("Datas\\Avatar.bin");
    // Slots already filled are skipped, so loading twice does not take a second hold on a skeleton
    // that Leave releases once.
    if (g_pResourceMgr)
        for (int i = 0; i < 6; ++i)
            if (!m_mannequins[i]) m_mannequins[i] = g_pResourceMgr->GetHierarchy(kShopSkeletons[i]);
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CreateMainScreen("Shop\\Shop.xml");
        ui->CloseMessageBox();
    }
    // Has to follow CreateMainScreen, since the controls belong to the layout created there.
    FindControls();
    ResetPack();
    HideControl("expre");
    m_companion.StartClock(plat::timeGetTime());
}

void CStateShop::Initialize() {
    // The requests, the wait box and the section's first page wait for the main thread: the
    // loader thread must not send or touch the catalogue while the main thread serves the link.
    ShopSend(kShopRefreshReq);
    ShopSend(kShopRushTimeReq);
    m_saleLastTimeRequest = plat::timeGetTime();
    SetChecked(m_sections[6], true);
    ApplyMainSection();
    m_catalogueWait = 0;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Without finished lists the wait box stays up and m_catalogueWait becomes 1, which keeps
    // RequestPageRefresh from filling a page. The rest of the setup still runs.
    if (!m_catalogue || !m_catalogue->listsBuilt) {
        if (ui) {
            ui->MessageBox(0, 0, 0, false);
            ui->SetMessageBoxString("请稍候……");
        }
        m_catalogueWait = 1;
    }
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->Load3dEft();

    UndoChange();
    ShowOwnBaby();
    // The other gender's view shows that gender's default body.
    if (Ctl2D::CCtlAvtShow* other = m_personViews[1 - m_gender]) {
        CPlayerInfo body;
        body.Clear();
        body.gender = static_cast<uint8_t>(1 - m_gender);
        // Slots 0 to 5 get consecutive item ids and later slots stay empty. With m_gender 1 the
        // body has gender 0 and wears 900007 to 900012; with m_gender 0 it has gender 1 and wears
        // 900001 to 900006.
        for (int slot = 0; slot < CPlayerInfo::PART_SLOTS; ++slot)
            body.wornItems[slot] = slot <= 5 ? (m_gender != 0 ? 900007 : 900001) + slot : CPlayerInfo::EMPTY_ID;
        SelectPack("Datas\\Avatar.bin");
        if (CAvatar* avatar = CreateAvatarFromPlayer(body, false, true, false)) {
            other->SetModel(avatar, m_gender == 0 ? 1 : 0);
            other->SetMotion(21, true);
        }
    }
    ResetPack();
    if (ui) {
        // The box is closed here just when the catalogue was ready; otherwise it must stay over
        // the screen while the fade is reversed.
        if (m_catalogueWait == 0) ui->CloseMessageBox();
        ui->ReverseFade();
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->m_bgmRestart = true;
        sound->m_bgmOff = false;
    }
    m_entryTime = plat::timeGetTime();
    ShopSend(kShopBagReq);
    if (auto* banner = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        banner->SetShowMode(5);
        banner->SetShadowMode(1);
        banner->m_dwShadowColor = 0xFF335400;
    }
    CNowPlayingLabel::MakeDue(m_entryTime);
    HideControl("MusicName");
    ShopSend(kShopVoucherReq);
    m_initialized = 1;
}

// The own baby stands beside the mannequin, playing its motion (the pet page hides it again).
void CStateShop::ShowOwnBaby() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    CPetChildInfo* baby = own ? own->petChild : nullptr;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtBaby"));
    // A childId of -1 counts as having no baby. Returning before the first SelectPack means no
    // pack is left selected on this path.
    if (!baby || baby->childId == -1 || !view) return;
    // Model and motion come from different packs, so the selection changes between building the
    // avatar and setting its motion, and is reset once both are done.
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    view->SetViewMode(5);
    if (CAvatar* avatar = CreateBabyAvatar(*baby)) view->SetModelKeepMode(avatar);
    SelectPack("Datas\\Baby\\BabyMotion.bin");
    view->SetMotionParams(0, baby->childId, true, true);
    ResetPack();
    view->Show(true);
}

void CStateShop::Leave() {
    ReleasePreloads();
    if (g_pResourceMgr)
        for (CHierarchyResource*& skeleton : m_mannequins) {
            if (skeleton) g_pResourceMgr->Release(skeleton);
            skeleton = nullptr;
        }
    // The views still point at the skeletons: they go with the layout, never drawn again.
    DeleteDialogs();
    if (g_pUIPicMgr)
        for (const char* set : kShopPictureSets) g_pUIPicMgr->UnloadPics(set);
    // A call card that came while the mall was open goes with it, before its pictures do.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(kShopCallCardPictures);
    // Drops the pointers without deleting the pictures, so none are left over from this visit.
    for (auto& tab : m_featuredPictures)
        for (std::vector<Ctl2D::CCtlBase*>& pictures : tab) pictures.clear();
}

// Reached from both Leave and the destructor. Nulling each slot after its delete makes the second
// pass harmless, as deleting null does nothing.
void CStateShop::DeleteDialogs() {
    static constexpr Slot kOrder[] = {SLOT_BUY,  SLOT_GIFT,    SLOT_PET_GIFT, SLOT_PACK,   SLOT_RISK,    SLOT_ONSALE,
                                      SLOT_PACK_GIFT, SLOT_BUY_ALL, SLOT_BAG, SLOT_EVENTS, SLOT_EXCHANGE};
    for (Slot slot : kOrder) {
        delete m_dialogs[slot];
        m_dialogs[slot] = nullptr;
    }
}

namespace {

void DiscardShopDialog(CDlgBase* dialog) { delete dialog; }

}  // namespace

// Takes ownership of the dialog whatever the result. If the slot is occupied, the new dialog is
// destroyed and false returned, so the caller must not touch its pointer afterwards; the dialog
// already open is kept.
bool CStateShop::OpenDialog(Slot slot, CDlgBase* dialog) {
    if (m_dialogs[slot]) {
        DiscardShopDialog(dialog);
        return false;
    }
    m_dialogs[slot] = dialog;
    return true;
}

// The reference lets the slot itself be nulled. Closing is tested after Process, so a dialog that
// closes during its step is deleted in the same frame and the slot can be filled again.
void CStateShop::DriveSlot(Slot slot) {
    CDlgBase*& dialog = m_dialogs[slot];
    if (!dialog) return;
    dialog->Process();
    if (dialog->IsClosed()) {
        delete dialog;
        dialog = nullptr;
    }
}

void CStateShop::ServeActivityPanel() {
    CStateMgr* states = CStateMgr::Instance();
    auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr;
    if (!panel) return;
    // Held by reference so that clearing it consumes the request; a copy would leave it set and
    // reopen the dialog each frame.
    uint8_t& flag = panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH);
    if (!flag) return;
    flag = 0;
    // Unlike OpenDialog, this replaces a dialog already in the slot. The events slot has been
    // driven by now, so the new dialog gets its first step in the next frame.
    delete m_dialogs[SLOT_EVENTS];
    m_dialogs[SLOT_EVENTS] = new CEventInquiresDlg();
    panel->SetFinished();
}

void CStateShop::DriveDialogs() {
    DriveSlot(SLOT_RISK);
    DriveSlot(SLOT_EVENTS);
    ServeActivityPanel();
    for (Slot slot : {SLOT_EXCHANGE, SLOT_BUY, SLOT_GIFT, SLOT_PET_GIFT, SLOT_PACK, SLOT_PACK_GIFT, SLOT_ONSALE,
                      SLOT_BUY_ALL, SLOT_BAG})
        DriveSlot(slot);
}

void CStateShop::MainStep() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    m_frameTime = plat::timeGetTime();
    UpdateRushShopCountdown(m_frameTime);
    StepPartnerNotice(m_frameTime);
    if (IsChecked(m_sections[5])) m_companion.Step(m_frameTime, m_entryTime, CompanionPet());
    StepSocial();
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Asks again once more than 300000 ms, five minutes, have passed. The timestamp is kept in the
    // player manager, so reopening the shop does not restart the interval.
    if (own && own->currentPet && m_frameTime - players->petStatusTime > kShopPetStatusGapMs) {
        ShopSend(kShopPetStatusReq);
        players->petStatusTime = m_frameTime;
    }
    DriveDialogs();
    if (CDodozStarMgr* stars = CDodozStarMgr::Instance()) stars->UpdatePurchase();
    UpdateSwitch();
    RequestPageRefresh(m_frameTime);
    StepZoom(m_frameTime);
    m_banner.Update(m_frameTime);
}

// A negative m_nextState means no change is pending. While a fade is running and has not reached
// full black the switch is held back; with no fade or no UI manager it goes ahead at once.
void CStateShop::UpdateSwitch() {
    if (m_nextState < 0) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsFading() && !ui->IsFadedOut()) return;
    if (m_leaving)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nextState);
    // Asked again every frame until the manager switches.
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nextState);
}

void CStateShop::RequestPageRefresh(uint32_t now) {
    if (m_section == STAR_SECTION || m_fillCount >= PAGE_FILLS || now - m_refreshClock < PAGE_REFRESH_MS) return;
    // Stamped before the catalogue check, so the interval keeps restarting during the wait and the
    // first refresh afterwards can come up to PAGE_REFRESH_MS later.
    m_refreshClock = now;
    if (m_catalogueWait) return;
    // Passing the current scroll position refills the page where the player is; without an active
    // scroll bar it starts at 0.
    FillItemPage(m_activeScroll ? m_activeScroll->GetPos() : 0);
}

void CStateShop::OnBack() { LeaveFor(9, HALL_STATE); }

// Records the target and starts the fade; UpdateSwitch makes the actual request in later frames. A
// negative spot leaves m_nHallAction as it was, while OnBack passes 9.
void CStateShop::LeaveFor(int spot, int nextState) {
    CStateMgr* states = CStateMgr::Instance();
    if (states && spot >= 0) states->m_nHallAction = spot;
    m_nextState = nextState;
    m_leaving = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(FADE_MS);
        ui->MessageBox(0, 0, 0, false);
    }
}
