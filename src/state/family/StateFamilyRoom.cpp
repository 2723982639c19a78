/*
 * Runs the room of one family as a screen state: it loads the layout, binds the controls, asks the
 * server for furniture, notice, family details and the players present, and leaves for other
 * states. Control handlers either send a request, fill a dialog slot or start a transition;
 * answers arrive through OnMessage, and DriveDialogs steps the open dialogs each frame. Prepare's
 * pictures and the layout must be there before Initialize, which looks up controls and effects by
 * name. Panel changes and the way out both wait for an effect's end in OnTransitionEnd, where
 * m_bLeaving decides which of the two is meant.
 */
#include "state/family/StateFamilyRoom.h"

#include <algorithm>
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/RoomWire.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/family/AfficheAmendDlg.h"
#include "dialog/family/BadgeExchangeDlg.h"
#include "dialog/family/CheckInDlg.h"
#include "dialog/family/FamilyFortuneDlg.h"
#include "dialog/family/MessageBoardDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/timer/Timer.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "sound/SoundPlayer.h"
#include "state/RefineTurns.h"
#include "state/family/FamilyCenterControls.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/PlayerListCells.h"
#include "state/social/SocialHallReplies.h"
#include "state/social/SocialHost.h"
#include "state/social/SocialHouseReplies.h"
#include "store/FamilyShopData.h"
#include "system/ByteFields.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "data/RoomWire.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Prepare loads these sets and Leave unloads the same ones, so a dialog of the room that needs its
// own pictures adds its set here and both sides stay paired.
constexpr const char* kFrPictureSets[] = {"MessageBoardDlg\\", "CheckInDlg\\",   "FamilyFortuneDlg\\", "AfficheAmend\\",
                                          "BadgeExchange\\",   "FamilyRoom\\", "DodozCallDlg\\"};
// OnTransitionEnd is attached to each of these but acts on just four ends: the three panel exits,
// and tranwin42 while leaving. The other ends pass through it without effect.
constexpr const char* kFrEffects[] = {"tranwin01", "tranwin02", "tranwin11", "tranwin12", "tranwin21",
                                      "tranwin22", "tranwin31", "tranwin32", "tranwin41", "tranwin42"};
// The in and out transitions of the three side panels.
constexpr const char* kFrPanelIn[3] = {"tranwin11", "tranwin21", "tranwin31"};
// Both tables are indexed with the panel number in m_nPanel, so their order must follow the PANEL_
// values and entry i of one must move the same window as entry i of the other.
constexpr const char* kFrPanelOut[3] = {"tranwin12", "tranwin22", "tranwin32"};
// The clickable controls of each furniture kind, one per look.
constexpr const char* kFrFurniture[CStateFamilyRoom::kKinds] = {"BnFamCheckIn", "BnFamBBS", "affiche", "clockshow",
                                                                "BnFamFortune"};
constexpr uint32_t kFrNoticeColours[3] = {0xFF002F08u, 0xFF2D0000u, 0xFF410040u};
// For the requests whose answer has a case in OnMessage, the answer's number is the request's plus
// one: 7585 comes back as 7586, 2104 as 2105. The leave request 7543 has no case there.
constexpr uint16_t kFrLeaveReq = 7543, kFrDetailReq = 7545, kFrPlayersReq = 7585, kFrShopSetReq = 7587;
constexpr uint16_t kFrNoticeReq = 7593, kFrClockReq = 2104;
constexpr uint16_t kFrRefineNotice = 19005;
constexpr uint32_t kFrOrange = 0xFFFF7600u;

// Deleting null does nothing, so callers pass an empty slot without a check. Clearing the slot
// afterwards is up to them.
void FrDeleteDialog(CDlgBase* dialog) { delete dialog; }

// The room lends the love-house replies no lists: it only leaves for the house.
class CFamilyRoomSocialHost final : public ISocialHost {
public:
    // Holds a plain reference to the room, which owns this host and therefore outlives it. The
    // room's constructor builds m_houseReplies from *m_socialHost, and members are initialised in
    // declaration order, so m_socialHost has to be declared first.
    explicit CFamilyRoomSocialHost(CStateFamilyRoom& room) : m_room(room) {}
    SocialForm Form() const override { return SocialForm::Lobby; }
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    void LeaveForLoveHouse(bool) override { m_room.LeaveForLoveHouse(); }
    // The hall the way leads through asks for the guide task itself.
    bool GuidesAfterHouseEntry() const override { return false; }

private:
    CStateFamilyRoom& m_room;
};

void FrBox(const std::string& text) { OpenNoticeBox(1, text); }

std::string FrName(const char* prefix, int i) { return prefix + std::to_string(i); }

// A control that is absent, or is not a label, makes the cast give null, and both the text and the
// colour are skipped.
void FrLabel(const char* name, const std::string& text, uint32_t colour) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) {
        label->SetText(text);
        label->SetColor(colour);
    }
}

// Null when the layout has no such list, so each user checks the result before touching rows.
Ctl2D::CCtlReportList* FrPlayerList() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("memberlist")); }

}  // namespace

CStateFamilyRoom::CStateFamilyRoom()
    : m_socialHost(std::make_unique<CFamilyRoomSocialHost>(*this)),
      m_houseReplies(std::make_unique<CSocialHouseReplies>(*m_socialHost)) {
    ShowSmallLoadingPicture();
}

CStateFamilyRoom::~CStateFamilyRoom() {
    // A dialog that still waited for its answer cleared the reply flag: set it again.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(true);
    // Every owned dialog goes with the room, the social pop-ups too.
    for (CDlgBase*& dialog : m_dialogs) {
        FrDeleteDialog(dialog);
        dialog = nullptr;
    }
}

const CPlayerInfo* CStateFamilyRoom::Own() const { return FcOwnPlayer(); }

bool CStateFamilyRoom::OwnIsFormal() const { return FcOwnIsFormal(); }

// Gives 0 without the shop data. The value names the room in the furniture and leave requests, and
// OwnFamilyIsRoom compares the player's own family with it.
uint32_t CStateFamilyRoom::RoomFamilyId() const {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    return family ? family->m_dwRoomFamilyId : 0;
}

bool CStateFamilyRoom::OwnFamilyIsRoom() const {
    // The name is tested before the number: a player without a family name never counts as
    // belonging here, even if his familyId is 0 and RoomFamilyId also falls back to 0.
    const CPlayerInfo* own = Own();
    return own && own->familyName[0] != '\0' && static_cast<uint32_t>(own->familyId) == RoomFamilyId();
}

void CStateFamilyRoom::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kFrPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

// Only the layout and its bindings here: the loader thread runs this.
void CStateFamilyRoom::Load2DInterface() {
    // The pack is selected just for reading the layout and reset right after. BindControls comes
    // last because it finds the controls by name, which needs the main screen created above.
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("FamilyRoom\\FamilyRoom.xml");
    ResetPack();
    BindControls();
}

void CStateFamilyRoom::BindControls() {
    if (Ctl2D::CCtlBase* shortcut = FindControl("shortcut"))
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyRoom::OnShortcutKey));
    ShowControl("WinMain", true);
    FcBind("RoomDisposal", this, &CStateFamilyRoom::OnRoomDisposal);
    FcBind("FamilyCenter", this, &CStateFamilyRoom::OnFamilyCenter);
    FcBind("MyFamily", this, &CStateFamilyRoom::OnMyFamily);
    FcBind("FamilyShop", this, &CStateFamilyRoom::OnFamilyShop);
    FcBind("BadgeExchange", this, &CStateFamilyRoom::OnBadgeExchange);
    FcBind("ReturnToHall", this, &CStateFamilyRoom::OnReturnToHall);
    SetControlTipText("ReturnToHall", "返回");
    // Every look of a piece of furniture gets the same handler at once, clockshow0 to clockshow2
    // for instance, so a changed look needs only ShowLooks and no new binding.
    for (int i = 0; i < 3; ++i) FcBind(FrName("clockshow", i), this, &CStateFamilyRoom::OnClock);
    for (int i = 0; i < 5; ++i) FcBind(FrName("BnFamBBS", i), this, &CStateFamilyRoom::OnMessageBoard);
    for (int i = 0; i < 5; ++i) FcBind(FrName("BnFamCheckIn", i), this, &CStateFamilyRoom::OnCheckInBoard);
    for (int i = 0; i < 3; ++i) FcBind(FrName("BnFamFortune", i), this, &CStateFamilyRoom::OnVault);
    FcBind("afficheamend", this, &CStateFamilyRoom::OnNoticeEdit);
    FcBind("roomlist", this, &CStateFamilyRoom::OnShowPlayers);
    FcBind("usershape", this, &CStateFamilyRoom::OnShowCard);
    FcBind("updatelist", this, &CStateFamilyRoom::OnRefresh);
    FcBind("listpageup", this, &CStateFamilyRoom::OnListPaging);
    FcBind("listpagedown", this, &CStateFamilyRoom::OnListPaging);
    if (Ctl2D::CCtlReportList* list = FrPlayerList())
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyRoom::OnPlayerRow));
    // The notice has one board, one head and one text label per look. All start hidden or empty,
    // and each label receives its own colour here, so ShowNotice later sets nothing but the text.
    for (int i = 0; i < 3; ++i) {
        HideControl(FrName("affiche", i));
        HideControl(FrName("affichehead", i));
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(FrName("affichedetail", i)))) {
            label->SetText("");
            label->SetShowMode(5);
            label->SetColor(kFrNoticeColours[i]);
        }
    }
    HideControl("DisposalWin");
    BindDecoration();
    // The card is the window visible at first, with the decoration and player windows hidden.
    // Initialize matches this by playing tranwin31, the third panel's entry fade.
    ShowControl("HouseUserShape", true);
    HideControl("HouseListWin");
    // Blanked so that no placeholder text of the layout shows: Initialize fills the Shape labels
    // from the own player, and OnDetailAck fills the ListFamily ones once the answer is in.
    for (const char* name : {"ShapeLevel", "ShapeGMoney", "ShapeMMoney", "ShapeHonor", "ListFamilyname",
                             "ListFamilyShaikh", "ListFamilyPopulation", "ListFamilyPop"})
        FrLabel(name, "", 0xFF000000u);
    if (auto* head = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("HeadName"))) head->SetColor(0xFF86B544u);
    FrLabel("curpage", "1", 0xFFFFFFFFu);
    FrLabel("slash", "/", 0xFFFFFFFFu);
    FrLabel("totalpage", "1", 0xFFFFFFFFu);
    for (const char* chat : {"AllChatList", "FriendChatList"})
        if (auto* lines = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(chat)))
            lines->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyRoom::OnChatListClick));
    // These two are disabled as well as hidden, which leaves AllChatList as the list in use.
    // OnChatListClick reads the disabled state of AllChatList to tell which list a click belongs
    // to.
    for (const char* hidden : {"FriendChatList", "FamilyChatList"}) {
        HideControl(hidden);
        DisableControl(hidden);
    }
    SetControlTipText("familyfamily", "消息盒子");
    DisableControl("familyfamily");
    FcBind("familyhouse", this, &CStateFamilyRoom::OnMenuA);
    SetControlTipText("familyhouse", "娱乐场所");
    FcBind("familyrank", this, &CStateFamilyRoom::OnEventsButton);
    SetControlTipText("familyrank", "赛事查询");
    HideControl("familyrank");
    FcBind("familywedding", this, &CStateFamilyRoom::OnMenuB);
    SetControlTipText("familywedding", "信息咨询");
}

void CStateFamilyRoom::BindEffects() {
    // Listeners are appended, not replaced. Binding twice would run OnTransitionEnd twice for one
    // end, and so show a panel or request the next state twice.
    if (m_bEffectsBound) return;
    m_bEffectsBound = true;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    for (const char* name : kFrEffects)
        if (CUIEffect* effect = ui->FindAnimation(name))
            effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyRoom::OnTransitionEnd));
}

void CStateFamilyRoom::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->CloseMessageBox();
    // Past the login, the fame announcement that follows it is not due any more.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->fameAnnounceEnabled = 0;
    BindEffects();
    ShowLooks();
    CFamilyShopData* family = CFamilyShopData::Instance();
    // The notice already stored is shown at once, so the board is not blank while the request
    // below is under way. OnNoticeAck then replaces both the shown text and the stored one.
    ShowNotice(family ? family->m_ownFamily.m_szAffiche : "");
    const CPlayerInfo* own = Own();
    if (own) {
        // A level of 0xFFFF is passed on as -1; without this it would be formatted as level 65535.
        // Level 12 goes through unchanged.
        SetLabelText("ShapeLevel", FamilyLevelText(own->level == 0xFFFF ? -1 : own->level));
        SetLabelText("ShapeGMoney", std::to_string(own->gCoins));
        SetLabelText("ShapeMMoney", std::to_string(own->mCoins));
        // The family contribution is the honour the room shows.
        SetLabelText("ShapeHonor", std::to_string(own->familyContribution));
    }
    const uint8_t duty = own ? own->familyByteA : 0;
    // Only the formal head and vice-head get the edit button. Whether this room is their own
    // family's is not tested here but in OnNoticeEdit, when the button is clicked.
    ShowControl("afficheamend", OwnIsFormal() && (duty == kFamilyHead || duty == kFamilyViceHead));
    lobby::AttachChat("win4");
    m_msgSend = CMsg(kFrShopSetReq);
    CMsgWriteU32(m_msgSend, RoomFamilyId());
    SendToServer(m_msgSend, 1);
    // Emptied before the request goes out, so that players from an earlier list do not stay among
    // those the answers bring. DrawPlayers below therefore starts with an empty list and page 1 of
    // 1.
    if (family) family->m_roomPlayers.clear();
    m_msgSend = CMsg(kFrPlayersReq);
    SendToServer(m_msgSend, 1);
    m_msgSend = CMsg(kFrNoticeReq);
    SendToServer(m_msgSend, 1);
    m_msgSend = CMsg(kFrDetailReq);
    m_msgSend << std::string(family ? family->m_szRoomFamilyName : "");
    SendToServer(m_msgSend, 1);
    FcRestart("tranwin01");
    FcRestart("tranwin31");
    FcRestart("tranwin41");
    DrawPlayers();
    // The own avatar is built here: its meshes belong to the main thread's context.
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow")); view && own) {
        // The avatar's data lies in a pack of its own. The reset below stands outside the inner
        // condition, so the pack is given back even when no avatar could be created.
        SelectPack("Datas\\Avatar.bin");
        if (CAvatar* avatar = CreateAvatarFromPlayer(*own, false, true, false)) {
            view->SetModel(avatar, own->gender == 1 ? 1 : 0);
            view->SetModelOffset(0.0f, 0.0f, 0.0f);
            view->SetRootScale(2.9f);
            view->SetYaw(-30.0f);
            view->SetMotion(3, true);
        }
        ResetPack();
    }
}

void CStateFamilyRoom::Leave() {
    // Gives back the chat panel that Initialize attached to win4, before the screen it sits in
    // goes.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    // A call card that came while the room was open goes with it, before its pictures do.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr)
        for (const char* set : kFrPictureSets) g_pUIPicMgr->UnloadPics(set);
}

// --- furniture, notice and panels --------------------------------------------------------------

void CStateFamilyRoom::ShowLooks() {
    // For each kind exactly the look in m_looks is shown and enabled. With three looks and look 1
    // chosen, controls 0 and 2 are hidden and also disabled, so they cannot take clicks meant for
    // the visible one. Kind 2, the notice board, is left to the loop below because it consists of
    // two controls per look.
    for (int kind = 0; kind < kKinds; ++kind) {
        if (kind == 2) continue;
        for (int look = 0; look < kLooks[kind]; ++look) {
            const std::string name = FrName(kFrFurniture[kind], look);
            ShowControl(name, look == m_looks[kind]);
            EnableControl(name, look == m_looks[kind]);
        }
    }
    for (int look = 0; look < kLooks[2]; ++look) {
        ShowControl(FrName("affiche", look), look == m_looks[2]);
        ShowControl(FrName("affichehead", look), look == m_looks[2]);
    }
}

void CStateFamilyRoom::ShowNotice(const std::string& text) {
    // All looks are blanked first, then the chosen one gets the text: with look 1, affichedetail1
    // carries it and 0 and 2 stay empty. The text does not follow a change of m_looks[2] by
    // itself, so ShowNotice has to run again after one.
    for (int look = 0; look < kLooks[2]; ++look) SetLabelText(FrName("affichedetail", look), "");
    SetLabelText(FrName("affichedetail", m_looks[2]), text);
}

void CStateFamilyRoom::ChangePanel(int panel) {
    // A change takes two steps. Going from panel 2 to panel 1 stops tranwin31 and plays tranwin32;
    // when that ends, OnTransitionEnd calls ShowPanel, which swaps the windows and plays
    // tranwin21. If the layout lacks the exit effect, no end would ever be reported, so ShowPanel
    // runs directly.
    m_nPrevPanel = m_nPanel;
    m_nPanel = panel;
    // The target may already be set while the old panel is still fading out. A second click for
    // the same panel ends here and does not start another fade.
    if (m_nPrevPanel == m_nPanel) return;
    // Both fades move the same window: an entry fade still running would hold the exit back for good.
    FcStop(kFrPanelIn[m_nPrevPanel]);
    if (!FcRestart(kFrPanelOut[m_nPrevPanel])) ShowPanel();
}

void CStateFamilyRoom::ShowPanel() {
    if (m_bLeaving) return;
    // The target is read when the exit fade ends, not when it began, so after several quick clicks
    // the panel asked for last is the one that appears. Exactly one of the three windows is left
    // visible.
    ShowControl("DisposalWin", m_nPanel == PANEL_DECORATION);
    ShowControl("HouseListWin", m_nPanel == PANEL_PLAYERS);
    ShowControl("HouseUserShape", m_nPanel == PANEL_CARD);
    if (m_nPanel != PANEL_PLAYERS) FcPress("RoomDisposal", m_nPanel == PANEL_DECORATION);
    // The new panel's own exit fade may still be running from an earlier change. It is stopped
    // before the entry fade, since both move the same window.
    FcStop(kFrPanelOut[m_nPanel]);
    FcRestart(kFrPanelIn[m_nPanel]);
}

void CStateFamilyRoom::OnTransitionEnd(CUIEffect* effect) {
    if (!effect) return;
    const std::string& name = effect->GetName();
    // While leaving, the closing panel fade and tranwin02 also end and report here. They are
    // ignored, and the switch waits for tranwin42 alone; otherwise the first effect to finish
    // would cut the others short.
    if (m_bLeaving) {
        if (name != "tranwin42") return;
        if (m_bSwitchBackground)
            if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
        return;
    }
    for (const char* out : kFrPanelOut)
        if (name == out) return ShowPanel();
}

void CStateFamilyRoom::OnCheckInBoard(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // Both conditions are needed: a formal member of another family fails the first, and an
    // applicant to this family fails the second. OnVault applies the same pair.
    if (!OwnFamilyIsRoom() || !OwnIsFormal()) return FrBox("对不起，无法查看其它家族点将台！");
    ReplaceDialog(SLOT_CHECKIN, new CCheckInDlg());
}

void CStateFamilyRoom::OnVault(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    if (!OwnFamilyIsRoom() || !OwnIsFormal()) return FrBox("对不起，无法查看其它家族金库！");
    ReplaceDialog(SLOT_FORTUNE, new CFamilyFortuneDlg());
}

void CStateFamilyRoom::OnMessageBoard(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // Unlike the check-in board and the vault, this handler tests neither family nor membership,
    // so visitors can open the message board too.
    ReplaceDialog(SLOT_BOARD, new CMessageBoardDlg());
}

void CStateFamilyRoom::OnClock(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Nothing is shown on the click itself. The answer, 2105, brings the text and OnClockAck opens
    // the box with it.
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) SendToServer(CMsg(kFrClockReq), 0);
}

void CStateFamilyRoom::OnNoticeEdit(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    const CPlayerInfo* own = Own();
    const uint8_t duty = own ? own->familyByteA : 0;
    // The edit button is shown by duty alone, so the head of another family sees it when visiting.
    // The comparison with the room's family is what turns him away here.
    if (!OwnFamilyIsRoom() || (duty != kFamilyHead && duty != kFamilyViceHead))
        return FrBox("对不起，您没有相应权限！");
    ReplaceDialog(SLOT_NOTICE, new CAfficheAmendDlg());
}

void CStateFamilyRoom::OnBadgeExchange(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // The button stays pressed as long as the dialog lives; DriveDialogs releases it in the frame
    // in which the closed dialog is deleted.
    FcPress("BadgeExchange", true);
    ReplaceDialog(SLOT_BADGE, new CBadgeExchangeDlg());
}

// --- the players present -------------------------------------------------------------------------

void CStateFamilyRoom::OnShowPlayers(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    m_nListStart = 0;
    // The list is redrawn from its first page before the panel changes, so the window already
    // holds the right rows when it fades in.
    DrawPlayers();
    ChangePanel(PANEL_PLAYERS);
}

void CStateFamilyRoom::OnShowCard(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) ChangePanel(PANEL_CARD);
}

void CStateFamilyRoom::OnRefresh(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    // A refused click keeps the stored time: clicking on does not open the gate.
    if (!clock || !clock->CheckInterval(&m_dwRefreshStamp, kRefreshMs, 1))
        return FrBox("您的点击速度太快，请休息一下");
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_roomPlayers.clear();
    m_msgSend = CMsg(kFrPlayersReq);
    SendToServer(m_msgSend, 1);
    m_nListStart = 0;
    DrawPlayers();
    // The button stays disabled until OnPlayersAck sees the last part of the list, so a second
    // request cannot clear the store between two parts of the first answer.
    DisableControl("updatelist");
}

void CStateFamilyRoom::OnListPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CFamilyShopData* family = CFamilyShopData::Instance();
    const int rows = family ? static_cast<int>(family->m_roomPlayers.size()) : 0;
    // The start moves by whole pages and so stays a multiple of LIST_ROWS. With exactly two pages
    // of players, down goes from 0 to LIST_ROWS; a second press fails the test, because the next
    // start would equal the row count.
    if (FcIs(source, "listpageup") && m_nListStart >= LIST_ROWS) m_nListStart -= LIST_ROWS;
    if (FcIs(source, "listpagedown") && m_nListStart + LIST_ROWS < rows) m_nListStart += LIST_ROWS;
    DrawPlayers();
}

void CStateFamilyRoom::DrawPlayers() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    Ctl2D::CCtlReportList* list = FrPlayerList();
    const int rows = family ? static_cast<int>(family->m_roomPlayers.size()) : 0;
    // The list may have shrunk or been cleared since the last draw. A start past its end would
    // give an empty page, so drawing returns to the first one.
    if (m_nListStart >= rows) m_nListStart = 0;
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("curpage"))) label->SetNumber(m_nListStart / LIST_ROWS + 1);
    // Rounds up: LIST_ROWS players make one page and one more makes two. An empty list still
    // counts as one page, which agrees with the current page number 1.
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("totalpage")))
        label->SetNumber(std::max(1, (rows + LIST_ROWS - 1) / LIST_ROWS));
    if (!list || !family) return;
    list->DeleteAllItems();
    const uint32_t room = family->m_dwRoomFamilyId;
    const bool formal = OwnIsFormal();
    for (int i = m_nListStart; i < m_nListStart + LIST_ROWS && i < rows; ++i) {
        const CFamilyRoomPlayer& p = family->m_roomPlayers[static_cast<size_t>(i)];
        const int32_t row = list->AddItem("");
        social::SetCellPicture(*list, row, 0, "FamilyRoom\\", "sex" + std::to_string(p.gender) + ".an");
        // The duty picture appears only for players of the room's family, and only if the own
        // player is a formal family member. Anyone else is drawn with otherfamily.an, and for an
        // own player who is not formal that is every row.
        social::SetCellPicture(*list, row, 1, "FamilyRoom\\",
                               p.familyId == room && formal ? "duty" + std::to_string(p.duty) + ".an"
                                                            : std::string("otherfamily.an"));
        const int32_t level = p.level == 0xFFFF ? -1 : p.level;
        // OnPlayerRow reads the name back from column 2 to know whom a row stands for, so moving
        // this column means changing that method too.
        list->SetItemText(row, 2, p.name, nullptr, FamilyLevelIsOrange(level) ? kFrOrange : 0);
        list->SetItemText(row, 3, FamilyLevelText(level).c_str());
    }
}

void CStateFamilyRoom::OnPlayersAck() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    // The list can arrive in several parts. While the store reports more to come, nothing is
    // redrawn and the refresh button stays disabled; the last part does both.
    if (!family || family->m_byRoomPlayersMore) return;
    EnableControl("updatelist", true);
    m_nListStart = 0;
    DrawPlayers();
}

void CStateFamilyRoom::OnPlayerRow(Ctl2D::CCtlElement*, int32_t row) {
    Ctl2D::CCtlReportList* list = FrPlayerList();
    std::string name;
    // A row without a name opens no dialog, which covers clicks below the last player.
    if (!list || !list->GetItemText(row, 2, name) || name.empty()) return;
    const CFamilyShopData* family = CFamilyShopData::Instance();
    const CFamilyMemberInfo* member = family ? family->FindMember(name.c_str()) : nullptr;
    // The gender is taken from the family member list. A player who is not found there, such as a
    // visitor, gets 1.
    ReplaceDialog(SLOT_INFO, new CPlayerInformationDlg(name, member ? member->m_byGender : 1));
}

void CStateFamilyRoom::OnShortcutKey(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

void CStateFamilyRoom::OnChatListClick(Ctl2D::CCtlElement*, int32_t) {
    const Ctl2D::CCtlBase* all = FindControl("AllChatList");
    // The flag is true when AllChatList is disabled or absent, meaning that the click came from
    // the other list.
    lobby::WhisperFromChatLine(!all || all->IsDisabled());
}

// --- ways out ------------------------------------------------------------------------------------

void CStateFamilyRoom::LeaveFor(int nextState, int hallDestination, bool hallFirst) {
    // The first way out wins. Later calls would otherwise change the target in the middle of the
    // closing effects and send a second leave request.
    if (m_bLeaving) return;
    CStateMgr* states = CStateMgr::Instance();
    // A negative destination, as used for the family centre and the shop, leaves the hall's stored
    // action as it is. Zero and above are written.
    if (states && hallDestination >= 0) states->m_nHallAction = hallDestination;
    if (states && hallFirst) states->m_nRouteViaHall = 1;
    m_nNextState = nextState;
    // Set before any closing effect starts, so that the ends they report take the leaving branch
    // of OnTransitionEnd and do not bring a panel back.
    m_bLeaving = 1;
    m_bSwitchBackground = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    m_msgSend = CMsg(kFrLeaveReq);
    CMsgWriteU32(m_msgSend, RoomFamilyId());
    SendToServer(m_msgSend, 0);
    FcRestart(kFrPanelOut[m_nPanel]);
    FcRestart("tranwin02");
    // A layout without the closing effect switches at once.
    if (!FcRestart("tranwin42") && states) {
        if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
        states->RequestState(m_nNextState);
    }
}

// Goes to state 26 by way of the hall: the last argument sets m_nRouteViaHall, and the hall action
// becomes 32. The love-house replies reach this through the room's social host.
void CStateFamilyRoom::LeaveForLoveHouse() { LeaveFor(26, 32, true); }

void CStateFamilyRoom::OnBack() {
    // The check-in board and the message board ignore the request: then the room stays.
    bool open = false;
    // Dialogs are only asked to close; DriveDialogs deletes them once they report closed. While
    // one of these five is open the room stays, and a later request with none of them left leaves
    // for the hall. The profile, mail and other social dialogs are not in the list and do not hold
    // the room.
    for (Slot slot : {SLOT_BOARD, SLOT_CHECKIN, SLOT_FORTUNE, SLOT_NOTICE, SLOT_BADGE})
        if (CDlgBase* dialog = m_dialogs[slot]) {
            open = true;
            dialog->RequestClose();
        }
    if (!open) LeaveFor(HALL_STATE, 11);
}

void CStateFamilyRoom::OnReturnToHall(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(HALL_STATE, 11);
}

void CStateFamilyRoom::OnFamilyCenter(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    // Tells the family centre which page to open: 1 for the rankings, while OnMyFamily stores 2
    // for the own family. It is written after the m_bLeaving test, so a click during the closing
    // effects cannot change the page already chosen.
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_nPageAfterRoom = 1;
    LeaveFor(CENTRE_STATE, -1);
}

void CStateFamilyRoom::OnMyFamily(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    if (!OwnIsFormal()) return FrBox("对不起，您还没有家族！");
    if (CFamilyShopData* family = CFamilyShopData::Instance()) family->m_nPageAfterRoom = 2;
    LeaveFor(CENTRE_STATE, -1);
}

void CStateFamilyRoom::OnFamilyShop(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(SHOP_STATE, -1);
}

void CStateFamilyRoom::OnMenuA(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) FcShowHallMenu(true, this, &CStateFamilyRoom::OnHallMenuChoice);
}

void CStateFamilyRoom::OnMenuB(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_bLeaving) FcShowHallMenu(false, this, &CStateFamilyRoom::OnHallMenuChoice);
}

void CStateFamilyRoom::OnHallMenuChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    FcMenuTarget target{};
    // The target is used only when the menu item is recognised; any other source leaves the room
    // as it is.
    if (code == Ctl2D::CTL_CMD_CLICK && FcHallMenuTarget(source, target))
        LeaveFor(target.state, target.hallDestination, target.hallFirst);
}

void CStateFamilyRoom::OnEventsButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ReplaceDialog(SLOT_EVENTS, new CEventInquiresDlg());
}

// --- answers ---------------------------------------------------------------------------------------

void CStateFamilyRoom::OnClockAck(CMsg& msg) {
    std::string text;
    if (!CMsgReadText(msg, text, 26)) {
        LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged clock answer dropped");
        return;
    }
    // The server's text is the box's text, never a format.
    FrBox(text);
}

void CStateFamilyRoom::OnNoticeChangeAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged notice answer dropped");
    switch (result) {
        case 0:
            FrBox("公告已修改");
            // The new text is not taken from the dialog but requested again, so the board shows
            // what the server has stored. It arrives as 7594 and goes through OnNoticeAck.
            m_msgSend = CMsg(kFrNoticeReq);
            SendToServer(m_msgSend, 1);
            break;
        case -1: FrBox("您不是族长，不可以修改"); break;
        case -2: FrBox("您输入的字符过长"); break;
        default: break;
    }
}

void CStateFamilyRoom::OnNoticeAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    std::string text;
    // The text is read for result 0 only. An error answer without a text is thus not dropped as
    // damaged and still reaches its message below.
    if (msg.IsBad() || (result == 0 && !CMsgReadText(msg, text, 100)))
        return LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged family notice dropped");
    switch (result) {
        case 0: {
            ShowNotice(text);
            if (CFamilyShopData* family = CFamilyShopData::Instance())
                CopyTextCut(family->m_ownFamily.m_szAffiche, sizeof family->m_ownFamily.m_szAffiche, text);
            break;
        }
        case -1: FrBox("数据库错误"); break;
        case 1: FrBox("当前家族信息错误"); break;
        default: break;
    }
}

void CStateFamilyRoom::OnDetailAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    CFamilyInfo read;
    // The details are read into a local record first, so a damaged message leaves the labels as
    // they were and never half filled.
    if (!ReadFamilyDetail(msg, read)) return LOG_WARNING("CStateFamilyRoom::OnMessage", "damaged family details dropped");
    SetLabelText("ListFamilyname", read.m_szName);
    SetLabelText("ListFamilyShaikh", read.m_szLeader);
    SetLabelText("ListFamilyPopulation", std::to_string(read.m_wMemberCount));
    SetLabelText("ListFamilyPop", std::to_string(read.m_dwPopularity));
}

// --- dialogs, frame and dispatch ---------------------------------------------------------------

void CStateFamilyRoom::ReplaceDialog(Slot slot, CDlgBase* dialog) {
    // An occupied slot's dialog goes first, never leaked.
    FrDeleteDialog(m_dialogs[slot]);
    // The caller has already constructed the new dialog when the old one is deleted, so for a
    // short time both exist. From here the slot owns the dialog, and DriveDialogs or the
    // destructor deletes it.
    m_dialogs[slot] = dialog;
}

void CStateFamilyRoom::DriveDialogs() {
    // Returns true just in the frame in which the dialog was found closed and deleted, with the
    // slot already null. That makes it usable for work due once after closing, such as refreshing
    // the money label or releasing the badge button.
    auto drive = [this](Slot slot) {
        CDlgBase*& dialog = m_dialogs[slot];
        if (!dialog) return false;
        dialog->Process();
        if (!dialog->IsClosed()) return false;
        FrDeleteDialog(dialog);
        dialog = nullptr;
        return true;
    };
    drive(SLOT_BOARD);
    drive(SLOT_CHECKIN);
    drive(SLOT_EVENTS);
    CStateMgr* states = CStateMgr::Instance();
    if (auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr) {
        // The activity panel can ask for the events dialog. The flag is cleared when it is seen,
        // so one request opens one dialog, and the panel is then told to finish.
        uint8_t& flag = panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH);
        if (flag) {
            flag = 0;
            ReplaceDialog(SLOT_EVENTS, new CEventInquiresDlg());
            panel->SetFinished();
        }
    }
    // The vault can change the player's money, so the card's label is written again from the own
    // player once that dialog is gone.
    if (drive(SLOT_FORTUNE))
        if (const CPlayerInfo* own = Own()) SetLabelText("ShapeMMoney", std::to_string(own->mCoins));
    drive(SLOT_NOTICE);
    if (drive(SLOT_BADGE)) FcPress("BadgeExchange", false);
    if (CDlgBase* info = m_dialogs[SLOT_INFO]) {
        auto* profile = dynamic_cast<CPlayerInformationDlg*>(info);
        std::string prefix;
        if (profile && profile->GetWhisperPrefix(prefix)) lobby::AddressWhisper(prefix);
        info->Process();
        if (info->IsClosed()) {
            std::string receiver;
            // Everything the profile asked for is read out before it is deleted, the player's name
            // included, because the requests live in the dialog. Mail takes precedence over the
            // love house, while a synthesis request is handled independently. The dialogs opened
            // below are driven further down, still in this frame.
            const bool wantsSynthesis = profile && profile->TakeSynthesisRequest();
            const bool mail = profile && profile->GetMailTarget(receiver);
            const bool loveHouse = !mail && profile && profile->LoveHouseRequested();
            const std::string houseOwner = loveHouse ? profile->GetPlayerName() : std::string();
            FrDeleteDialog(info);
            m_dialogs[SLOT_INFO] = nullptr;
            if (wantsSynthesis) ReplaceDialog(SLOT_SYNTHESIS, new CRefineExDlg());
            if (mail) {
                auto* writer = new CMailDlg();
                writer->SetReceiver(receiver.c_str());
                ReplaceDialog(SLOT_MAIL, writer);
            }
            if (loveHouse) ReplaceDialog(SLOT_HOUSE_INFO, new CCohabitHouseInfoDlg(houseOwner));
        }
    }
    drive(SLOT_HOUSE_INFO);
    RefineDriveTurn(m_dialogs[SLOT_REFINE], m_dialogs[SLOT_SYNTHESIS]);
    drive(SLOT_SYNTHESIS);
    drive(SLOT_MAIL);
}

void CStateFamilyRoom::MainStep() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    DriveDialogs();
}

void CStateFamilyRoom::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    // Several readers may look at one message. Each gets it after Clear, so that none depends on
    // how much the one before has read.
    auto forward = [&msg](CDlgBase* dialog) {
        if (!dialog) return;
        msg.Clear();
        dialog->OnMessage(msg);
    };
    msg.Clear();
    // The mail a profile opens reads its mailbox, letters and answers here as in the family centre;
    // the dialogs after the table hear them too.
    social::RouteMailAnswer(msg, m_dialogs[SLOT_MAIL], "CStateFamilyRoom::OnMessage");
    msg.Clear();
    switch (id) {
        case 2105: OnClockAck(msg); break;
        case 7534: OnNoticeChangeAck(msg); break;
        // The vault and the check-in dialog use the family details as well as the room, so both
        // get the answer before the room reads it for its own labels.
        case 7546:
            forward(m_dialogs[SLOT_FORTUNE]);
            forward(m_dialogs[SLOT_CHECKIN]);
            msg.Clear();
            OnDetailAck(msg);
            break;
        case 7554: case 7556: forward(m_dialogs[SLOT_CHECKIN]); break;
        case 7558: case 7560: case 7562: forward(m_dialogs[SLOT_FORTUNE]); break;
        case 7572: case 7576: case 7578: case 7580: case 7582: forward(m_dialogs[SLOT_BOARD]); break;
        case 7586: OnPlayersAck(); break;
        case 7588: OnXGFamilyShopSetAck(msg); break;
        case 7592: OnXGFamilyShopArrangeAck(msg); break;
        case 7594: OnNoticeAck(msg); break;
        case 7598: case 7602: forward(m_dialogs[SLOT_BADGE]); break;
        case 13001: case 13002: case 13006: case 13056: m_houseReplies->OnMessage(msg); break;
        case kFrRefineNotice: RefineOpenNotice(m_dialogs[SLOT_REFINE], m_dialogs[SLOT_SYNTHESIS]); break;
        default: break;
    }
    // These slots hear every message, whatever the table did with it, so their dialogs must pass
    // over numbers that are not theirs. The slots are read only now, so a dialog opened by a case
    // above already receives the message that opened it.
    for (Slot slot : {SLOT_REFINE, SLOT_SYNTHESIS, SLOT_EVENTS, SLOT_INFO, SLOT_HOUSE_INFO}) forward(m_dialogs[slot]);
}
