/*
 * Shows one player's record and, where there is one, the partner's, and lets players edit their
 * own. The constructor stores the name, Create builds the controls and Activate asks for the
 * details. OnMessage routes the answers: OnPlayerDetail fills m_shown first and m_partner second,
 * with m_byReplies telling which is due, and ends in ShowSingle or ShowCouple, which both draw
 * through StatsFill. The boxes checkme and checkcouple decide which side the buttons and redraws
 * refer to. The worn-item bag runs beside this, from OpenBag over Buy to OnBuyAck.
 */
#include "dialog/info/PlayerInformationDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTable.h"
#include "DlgResult.h"
#include "MsgMapDlg.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChannelList.h"
#include "chat/LevelBadge.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "data/TitleTables.h"
#include "dialog/DialogControls.h"
#include "dialog/info/MonsterCodexPage.h"
#include "dialog/info/PetInfoDlg.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/DressTable.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialPetNews.h"
#include "store/AngelBadgeMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kInfoHallState = 16, kInfoWaitingRoomState = 6;

// The 22 special costumes are the record's worn-item flags 9 to 30, the cloud first.
constexpr int kInfoCostumeFirst = 9, kInfoCostumeFlags = 22;

// Before the couple view: a special costume (any of the 22 but the 8th, the 11th and the last
// two) puts worn slot 8 back to its base part, and slot 18 goes back to its base part unless it
// holds 0. The answer carries neither base part, so both slots are usually emptied for the pair.
void InfoCoupleWornAdjust(CPlayerInfo& record) {
    // k counts from 0, so the exempt costumes are k = 7, 10, 20 and 21, which are the worn-item
    // flags 16, 19, 29 and 30. A single other raised flag is enough to reset slot 8.
    bool costume = false;
    for (int k = 0; k < kInfoCostumeFlags; ++k)
        if (k != 7 && k != 10 && k != 20 && k != 21 && record.itemFlags[kInfoCostumeFirst + k] != 0) costume = true;
    if (costume) record.wornItems[8] = record.baseParts[8];
    if (record.wornItems[18] != 0) record.wornItems[18] = record.baseParts[18];
}
constexpr uint32_t kInfoOrangeName = 0xFFFF7600;
constexpr const char* kInfoFolder = "PlayerInformationDlg\\";
constexpr const char* kInfoPrivacy[3] = {"OpenBill", "OpenInvite", "OpenInfo"};
constexpr const char* kInfoEdits[4] = {"age_edit", "city_edit", "IM_edit", "constellation_edit"};
constexpr const char* kInfoNoCohabit = "尚未开启爱的小屋功能，可通过大厅-小屋-创建爱的小屋来购置";

// Null while there is no manager or no own player yet, so each caller has to check the result
// before reading from it.
CPlayerInfo* InfoOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The format must take exactly one long long, as in "%lld". Text beyond 63 characters is cut, and
// the result is terminated in either case.
std::string InfoFormat(const char* format, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void InfoBox(const std::string& text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// Null stands both for a control the layout lacks and for one of another type, so a single check
// covers both cases and callers can skip the step.
template <class T>
T* InfoControl(const std::string& name) {
    return dynamic_cast<T*>(FindControl(name));
}

void InfoShowEnable(const std::string& name, bool on) {
    ShowControl(name, on);
    EnableControl(name, on);
}

void InfoCheck(const std::string& name, bool checked) {
    if (auto* box = InfoControl<Ctl2D::CCtl3StateButton>(name)) box->SetChecked(checked);
}

bool InfoChecked(const std::string& name) {
    auto* box = InfoControl<Ctl2D::CCtl3StateButton>(name);
    return box && box->IsChecked();
}

void InfoBar(const std::string& name, int32_t pos, uint32_t colour) {
    auto* bar = InfoControl<Ctl2D::CCtlProgressBar>(name);
    if (!bar) return;
    bar->SetPos(pos);
    if (Ctl2D::CCtlLabel* label = bar->GetLabel()) {
        label->SetColor(colour);
        label->SetBold();
    }
}

void InfoLabelColour(const char* name, uint32_t colour) {
    if (auto* label = InfoControl<Ctl2D::CCtlLabel>(name)) label->SetColor(colour);
}

// The length search stops at the field's size, so a field filled to its last byte without a
// terminator is not read past its end.
std::string InfoName(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void InfoSendName(uint16_t id, const std::string& name, int flag) {
    plat::CMsg msg(id);
    msg << name;
    SendToServer(msg, flag);
}

int InfoStateId() {
    const CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}


}  // namespace

// The name is published as the manager's target name, which the owner of the dialog reads back for
// the follow-up dialogs. It is written into m_shown only after Clear, which would wipe it;
// IsOwnProfile and the later requests depend on it. m_strOpened keeps the full name, while the
// copy in the record is cut to the size of its field.
CPlayerInformationDlg::CPlayerInformationDlg(const std::string& name, int32_t gender)
    : m_strOpened(name), m_nTargetGender(gender), m_codexPage(std::make_unique<CMonsterCodexPage>()) {
    SetEffectFlags(true, true, false);
    m_codexPage->SetOwner(this);
    InfoSendName(MSG_PHOTO_REQ, name, 0);
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        players->targetName = name;
        players->targetGender = gender;
    }
    m_shown.Clear();
    m_partner.Clear();
    CopyTextCut(m_shown.name, sizeof m_shown.name, name);
}

// The codex page holds a pointer to this dialog and is released first, while the dialog is still
// whole. The pets of both records are released by hand, as elsewhere when a record is dropped.
CPlayerInformationDlg::~CPlayerInformationDlg() {
    m_codexPage->Release();
    m_shown.ReleasePets();
    m_partner.ReleasePets();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Compares the exact names, so it holds from the constructor on, before a detail answer has
// arrived. Without an own player it is false, which keeps the editing controls off.
bool CPlayerInformationDlg::IsOwnProfile() const {
    const CPlayerInfo* own = InfoOwn();
    return own && std::strcmp(own->name, m_shown.name) == 0;
}

// checkme wins should both boxes be ticked, and null means that neither is. The caller gets the
// record itself and may change its flags.
CPlayerInfo* CPlayerInformationDlg::SelectedSide() {
    if (InfoChecked("checkme")) return &m_shown;
    if (InfoChecked("checkcouple")) return &m_partner;
    return nullptr;
}

const char* CPlayerInformationDlg::SelectedName() const {
    if (InfoChecked("checkme")) return m_shown.name;
    if (InfoChecked("checkcouple")) return m_partner.name;
    return nullptr;
}

// The request is taken once: reading it resets m_bWhisper, so the owner sets the chat input one
// time for each press. With the "Dialog" box ticked and the player abc selected the prefix is
// "[abc] ". With the box unticked the prefix is empty but the result still true, so the owner
// empties the input.
bool CPlayerInformationDlg::GetWhisperPrefix(std::string& prefix) {
    prefix.clear();
    if (!m_bWhisper) return false;
    m_bWhisper = 0;
    if (InfoChecked("Dialog")) {
        const char* name = SelectedName();
        prefix = "[" + std::string(name ? name : "") + "] ";
    }
    return true;
}

// Unlike the whisper request the flag is not reset by reading. If no side is ticked, the target
// keeps what the caller passed in and the result is still true.
bool CPlayerInformationDlg::GetMailTarget(std::string& target) const {
    if (!m_bMail) {
        target.clear();
        return false;
    }
    if (const char* name = SelectedName()) target = name;
    return true;
}

// The pack stays selected while the layout, the frame, the bag and the first pages are built, and
// ResetPack ends that before the zodiac, honour and codex pages follow. The layout has to come
// first because the other steps look their controls up by name.
void CPlayerInformationDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ui->CreatePopMenu(kPopLayout);
    if (Ctl2D::CCtlBase* pop = FindControl("Pop_Menu")) pop->Show(false);
    m_bClosed = 0;
    CreateFrame();
    CreateBag();
    CreateEffortPage();
    CreateMedalPage();
    CreatePromoterPage();
    CreateServantPage();
    CreatePageTabs();
    ResetPack();
    m_bWhisper = 0;
    m_bMail = 0;
    // The own profile is asked for with an empty name, another player's by the name shown.
    InfoSendName(MSG_ANGEL_INFO_REQ, IsOwnProfile() ? std::string() : std::string(m_shown.name), 0);
    CreateZodiacPage();
    BuildHonourPage();
    m_codexPage->Create();
}

void CPlayerInformationDlg::EnableMainWindow(bool enable) { EnableControl("WinPlayerInfo", enable); }

// Binds the buttons and sets the state before any record has arrived: whatever needs data starts
// disabled. StatsFill later enables "Confirm" and, for the own side, the privacy boxes and edits;
// ShowMainHeader enables "CohabitInfo"; OnPlayerDetail enables "checkcouple" when there is a
// partner.
void CPlayerInformationDlg::CreateFrame() {
    m_pCloseControl = BindClick("close", this, &CPlayerInformationDlg::OnFrameButton);
    for (const char* name : {"Radar", "SendMail"}) {
        BindClick(name, this, &CPlayerInformationDlg::OnFrameButton);
        InfoShowEnable(name, false);
    }
    for (const char* name : kInfoPrivacy) {
        BindClick(name, this, &CPlayerInformationDlg::OnPrivacyToggle);
        EnableControl(name, false);
    }
    BindClick("Dialog", this, &CPlayerInformationDlg::OnFrameButton);
    InfoCheck("Dialog", false);
    InfoShowEnable("Dialog", false);
    for (const char* name : {"AddFriend", "DelFriend", "AddEnemy", "DelEnemy"}) InfoShowEnable(name, false);
    BindClick("Confirm", this, &CPlayerInformationDlg::OnFrameButton);
    EnableControl("Confirm", false);
    InfoShowEnable("WinPlayerInfo", true);
    for (const char* name : {"checkme", "checkcouple"}) BindClick(name, this, &CPlayerInformationDlg::OnSideClick);
    // The shown player's side is the starting choice. SelectedName and SelectedSide read these two
    // boxes, so one of them should be ticked from here on.
    InfoCheck("checkme", true);
    InfoCheck("checkcouple", false);
    EnableControl("checkcouple", false);
    for (const char* name : {"Showpet", "NoShowpet"}) BindClick(name, this, &CPlayerInformationDlg::OnPetViewClick);
    SetControlTipText("Showpet", "显示伙伴");
    SetControlTipText("NoShowpet", "隐藏伙伴");
    ShowControl("NoShowpet", false);
    for (int i = 0; i < 4; ++i)
        if (auto* edit = InfoControl<Ctl2D::CCtlEdit>(kInfoEdits[i])) {
            edit->OnChangeListeners().PushBack(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnEditChanged));
            edit->Enable(false);
        }
    for (const char* name : {"SkillBtn", "EffortBtn"}) BindClick(name, this, &CPlayerInformationDlg::OnStatButton);
    InfoShowEnable("SkillStat", false);
    InfoCheck("EffortBtn", true);
    InfoCheck("SkillBtn", false);

    // Angel header and buttons.
    SetControlTipText("LBAngelName", "    完成天使认证后获得至高无上的天使称号，每完成一级天使认证后还将获得精美天使礼包 ");
    if (auto* bar = InfoControl<Ctl2D::CCtlProgressBar>("pro_angel")) bar->SetRange(0, 99);
    SetControlTipText("pro_angel", "    即天使点数，在天舞模式中获胜将获得TP值，失败将减少TP值。累计TP值可获得天使认证的资格 ");
    BindClick("Angel", this, &CPlayerInformationDlg::OnFrameButton);
    const CPlayerInfo* own = InfoOwn();
    const CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance();
    // The button needs all of these at once: a rank that can rise, the hall state, the own profile
    // and a level below the top. The click asks for the current level plus one, so at the top
    // level there would be nothing to ask for.
    EnableControl("Angel", angels && angels->CanRankRise() && InfoStateId() == kInfoHallState && IsOwnProfile() && own &&
                               own->angelLevel != CAngelBadgeMgr::kTopLevel);
    BindClick("CohabitInfo", this, &CPlayerInformationDlg::OnFrameButton);
    EnableControl("CohabitInfo", false);
    for (const char* name : {"PlayerAngelButton", "PlayerAngelClose", "PlayerAngelHelp", "PlayerAngelInfoClose"})
        BindClick(name, this, &CPlayerInformationDlg::OnFrameButton);
    ShowControl("PlayerAngelWin", false);
    ShowControl("PlayerAngelInfo", false);
    // The honour window opens from its page.
    ShowControl("playerHonour", false);

    BindClick("btn_ec", this, &CPlayerInformationDlg::OnFrameButton);
    EnableControl("btn_ec", false);
    BindClick("hechengshu", this, &CPlayerInformationDlg::OnFrameButton);
    EnableControl("hechengshu", IsOwnProfile());
    for (const char* name : {"Btn_HonourClose", "BtnCertificateDlg", "BtnBangleDlg", "BtnVipSystem"})
        BindClick(name, this, &CPlayerInformationDlg::OnFrameButton);
    // The frame's own closing and confirming buttons play no click sound.
    for (const char* name : {"close", "Confirm", "Angel", "CohabitInfo"})
        if (auto* button = InfoControl<Ctl2D::CCtlButton>(name)) button->m_bCommandSoundOn = 0;
}

// The tab control switches its pages itself; the click handler bound here only adjusts the privacy
// boxes to the chosen tab.
void CPlayerInformationDlg::CreatePageTabs() {
    auto* tab = InfoControl<Ctl2D::CCtlTab>("playerTab");
    if (!tab) return;
    tab->Initialize();
    for (int i = 0; i < 5; ++i)
        BindClick("playerTabCheck" + std::to_string(i), this, &CPlayerInformationDlg::OnTabClick);
    tab->SelectTab(0);
}

// The details are asked for only while "Showpet" is visible, so not when the pet view has been
// switched on. Setting m_byReplies to 0 makes the next detail answer count as the shown player's,
// not as the partner's.
void CPlayerInformationDlg::Activate() {
    if (Ctl2D::CCtlBase* pet = FindControl("Showpet"); pet && pet->IsShown())
        InfoSendName(MSG_DETAIL_REQ, m_shown.name, 0);
    m_byReplies = 0;
    ShowControl("AvatarShow", true);
    ShowControl("PetShow", true);
}

void CPlayerInformationDlg::Deactivate() {
    ShowControl("AvatarShow", false);
    ShowControl("PetShow", false);
}

void CPlayerInformationDlg::Update() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = InfoOwn();
    if (players && own && own->currentPet) {
        const uint32_t now = plat::timeGetTime();
        // The time of the last request lives in the player manager, not in the dialog, so closing
        // and reopening a profile does not shorten the gap between two requests. Without a carried
        // pet nothing is sent.
        if (now - players->petStatusTime > kPetStatusGapMs) {
            SendToServer(plat::CMsg(MSG_PET_STATUS_REQ), 1);
            players->petStatusTime = now;
        }
    }
    const int state = InfoStateId();
    // The promoter buttons are hidden and shown anew on each update, but only on the own profile
    // and only in the hall or the waiting room.
    if (!IsClosed() && own && IsOwnProfile() && (state == kInfoHallState || state == kInfoWaitingRoomState)) {
        HidePromoterButtons();
        ShowPromoterButtons();
    }
    m_bagBuy.Update();
    m_servants.Update();
    m_codexPage->Update();
}

// One handler serves the whole frame and finds the button by comparing control pointers. Choices
// that lead to another dialog set a flag or a result code before Close, because the owner reads
// them once it sees the dialog closed.
void CPlayerInformationDlg::OnFrameButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    auto is = [source](const char* name) { return source && source == FindControl(name); };
    CPlayerMgr* players = CPlayerMgr::Instance();
    // Hands a follow-up to the owner: DrivePlayerInfo turns 11 into the certificate, 12 into the
    // bangle and 14 into the VIP dialog. The target name is set again because the owner copies it
    // from the manager, where it may have changed since the constructor.
    auto link = [&](int32_t result) {
        if (players) players->targetName = m_strOpened;
        if (CDlgResult* r = CDlgResult::Instance()) r->m_nResult = result;
        Close();
    };
    if (is("close") || code == 0) {
        Close();
    } else if (is("SendMail")) {
        m_bMail = 1;
        Close();
    } else if (is("Dialog")) {
        // The dialog stays open here. The owner picks the request up through GetWhisperPrefix
        // after its next processing of the dialog.
        m_bWhisper = 1;
    } else if (is("Radar")) {
        plat::CMsg msg(MSG_SEARCH_REQ);
        if (const char* name = SelectedName()) msg << std::string(name);
        SendToServer(msg, 1);
    } else if (is("Confirm")) {
        // What goes out are the pending values in m_bPrivacy and m_strPersonal, not the record, so
        // unsaved edits reach the server here. On another player's profile the button merely
        // closes the dialog.
        if (IsOwnProfile()) {
            plat::CMsg msg(MSG_PROFILE_SAVE_REQ);
            WriteProfileSave(msg, m_bPrivacy[0], m_bPrivacy[1], m_bPrivacy[2], m_strPersonal[0], m_strPersonal[1],
                             m_strPersonal[2], m_strPersonal[3]);
            SendToServer(msg, 1);
        }
        Close();
    } else if (is("Angel")) {
        const CPlayerInfo* own = InfoOwn();
        // The request names the level to reach: at level 0 it asks for 1. The same number starts
        // the challenge in the badge manager, so the two must agree.
        const uint8_t level = static_cast<uint8_t>((own ? own->angelLevel : 0) + 1);
        plat::CMsg msg(12202);
        CMsgWriteU8(msg, level);
        SendToServer(msg, 0);
        if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance()) angels->NewChallenge(level);
    } else if (is("CohabitInfo")) {
        // An id of 0 means that the player has no love house: a hint is shown and the dialog stays
        // open. Otherwise the flag makes the owner follow with the love house, and the id goes to
        // the server.
        if (m_shownExtra.loveHouseId == 0) {
            InfoBox(kInfoNoCohabit);
            return;
        }
        m_bLoveHouse = 1;
        Close();
        plat::CMsg msg(MSG_COHABIT_OPEN_REQ);
        CMsgWriteU32(msg, m_shownExtra.loveHouseId);
        SendToServer(msg, 1);
    } else if (is("PlayerAngelButton")) {
        // The angel windows stack, and each one opened disables the one below it: PlayerAngelWin
        // locks the main window and PlayerAngelInfo locks PlayerAngelWin. Each closing button
        // unlocks exactly the window that its opening button locked.
        EnableControl("WinPlayerInfo", false);
        ShowControl("PlayerAngelWin", true);
    } else if (is("PlayerAngelClose")) {
        EnableControl("WinPlayerInfo", true);
        ShowControl("PlayerAngelWin", false);
    } else if (is("PlayerAngelHelp")) {
        EnableControl("PlayerAngelWin", false);
        ShowControl("PlayerAngelInfo", true);
    } else if (is("PlayerAngelInfoClose")) {
        EnableControl("PlayerAngelWin", true);
        ShowControl("PlayerAngelInfo", false);
    } else if (is("btn_ec")) {
        m_codexPage->Open();
    } else if (is("hechengshu")) {
        m_bSynthesis = 1;
        Close();
    } else if (is("Btn_HonourClose")) {
        ShowControl("playerHonour", false);
        EnableControl("WinPlayerInfo", true);
    } else if (is("BtnCertificateDlg")) {
        // The certificate needs more than the result code, so gender and flag are stored in the
        // manager before link closes the dialog.
        if (players) {
            players->targetGender = m_nTargetGender;
            players->certificateFlag = 1;
        }
        link(11);
    } else if (is("BtnBangleDlg")) {
        link(12);
    } else if (is("BtnVipSystem")) {
        link(14);
    }
}

// Only the pending value is flipped, between 0 and 1; the record stays as it is until the server
// sends a new one. Clicks on another player's profile are ignored even if a box is enabled.
void CPlayerInformationDlg::OnPrivacyToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !InfoOwn() || !IsOwnProfile()) return;
    for (int i = 0; i < 3; ++i)
        if (source && source == FindControl(kInfoPrivacy[i])) m_bPrivacy[i] = m_bPrivacy[i] ? 0 : 1;
}

// The privacy boxes lie outside the tab pages, so they are hidden by hand on the fifth tab and
// brought back on the other four.
void CPlayerInformationDlg::OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool fifth = source && source == FindControl("playerTabCheck4");
    for (const char* name : kInfoPrivacy) InfoShowEnable(name, !fifth);
}

// The two statistics pages exclude each other. A source other than "SkillBtn" counts as the effort
// button, so one page is shown in either case.
void CPlayerInformationDlg::OnStatButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool skill = source && source == FindControl("SkillBtn");
    InfoShowEnable("SkillStat", skill);
    InfoShowEnable("EffortStat", !skill);
    InfoCheck("SkillBtn", skill);
    InfoCheck("EffortBtn", !skill);
}

// Both boxes are set afresh, whatever the click did to them, so exactly one is ticked before
// StatsFill reads them through RefreshConstellation's side or the other handlers.
void CPlayerInformationDlg::OnSideClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool me = source && source == FindControl("checkme");
    InfoCheck("checkme", me);
    InfoCheck("checkcouple", !me);
    StatsFill(me ? &m_shown : &m_partner);
}

// The text is stored on each change, so StatsFill can put it back after a redraw and "Confirm" can
// send it without asking the edits.
void CPlayerInformationDlg::OnEditChanged(Ctl2D::CCtlElement* source) {
    for (int i = 0; i < 4; ++i)
        if (auto* edit = InfoControl<Ctl2D::CCtlEdit>(kInfoEdits[i]); edit && edit == source)
            m_strPersonal[i] = edit->GetText();
}

// Server messages.

void CPlayerInformationDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_FRIEND_ADD_ACK: OnFriendAck(msg, true); break;
    case MSG_FRIEND_DEL_ACK: OnFriendAck(msg, false); break;
    case MSG_DETAIL_ACK: OnPlayerDetail(msg); break;
    case MSG_SEARCH_ACK: OnSearchAck(msg); break;
    case MSG_BLACK_ADD_ACK: OnBlackAck(msg, true); break;
    case MSG_BLACK_DEL_ACK: OnBlackAck(msg, false); break;
    case MSG_PHOTO_NTF: OnPlayerPhoto(msg); break;
    case MSG_BAG_ACK: OnBagAck(msg); break;
    case MSG_BUY_MULTI_ACK: OnBuyAck(msg); break;
    case MSG_CONSTELLATION_ACK: OnConstellation(msg); break;
    case MSG_ACHIEVE_LIST_ACK: OnAchieveListAck(msg); break;
    case MSG_ACHIEVE_SHOW_ACK: OnAchieveSlotAck(msg, true); break;
    case MSG_ACHIEVE_FLAG_ACK: OnAchieveSlotAck(msg, false); break;
    case MSG_BADGE_EQUIP_ACK: OnBadgeEquipAck(msg); break;
    case MSG_VIP_LEVEL_NTF: OnVipLevelNtf(msg); break;
    case CPetInfoDlg::MSG_PET_STATUS_NTF: OnPetStatusNtf(msg); break;
    case MSG_CONSTELLATION_TRIAL_ACK: OnConstellationTrialAck(msg); break;
    case MSG_CONSTELLATION_TRIAL_ACCEPT_ACK:
    case MSG_CONSTELLATION_TRIAL_DONE_ACK:
    case MSG_CONSTELLATION_LIGHT_ACK:
    case MSG_GUARDIAN_SUMMON_ACK: OnZodiacAnswer(msg); break;
    case MSG_BADGE_LIST_ACK: OnBadgeListAck(msg); break;
    case MSG_FRAGMENT_COMBINE_ACK:
    case MSG_ANGEL_INFO_ACK:
    case MSG_CERTIFY_ACK: OnCollectionAnswer(msg); break;
    default:
        // The promoter part is asked first, and the servants see the message only if it was not
        // taken there.
        if (OnPromoterAck(msg)) break;
        m_servants.OnMessage(msg);
        break;
    }
    // The codex page gets each message, also one that a case above has already read from, so the
    // message goes through Clear before it is handed on. Leaving a case with return instead of
    // break would keep the message from that page.
    msg.Clear();
    m_codexPage->OnMessage(msg);
}

// The status the dialog asks for every five minutes: the own carried pet takes it, whatever the
// screen under the dialog does with the message.
void CPlayerInformationDlg::OnPetStatusNtf(plat::CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!social::ReadPetStatus(msg, own ? own->currentPet : nullptr))
        LOG_WARNING("CPlayerInformationDlg::OnMessage", "message 11019 dropped: short");
}

void CPlayerInformationDlg::OnPlayerPhoto(plat::CMsg& msg) {
    int32_t card = -1;
    msg >> card;
    if (msg.IsBad()) return;
    // Both -1 and 0 stand for the standard background. Any other card names its picture directly:
    // card 7 gives PlayerInformationDlg\7.an.
    m_nBackgroundCard = card;
    const std::string picture = card != -1 && card != 0 ? std::string(kInfoFolder) + std::to_string(card) + ".an"
                                                        : std::string(kInfoFolder) + "PlayerInformationDlg0_man.an";
    SetControlPicture("DailogBg", picture);
}

// Serves two answers in turn. With m_byReplies at 0 the answer fills m_shown and may ask for the
// partner; with 1 it fills m_partner. A result other than 0 closes the dialog in either phase.
void CPlayerInformationDlg::OnPlayerDetail(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result != 0) {
        InfoBox("读取用户信息失败");
        Close();
        return;
    }
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = InfoOwn();
    const std::string ownName = own ? own->name : std::string();
    PartTypeLookup partType;
    if (players) partType = [players](int32_t id) { return players->GetPartType(id); };
    if (m_byReplies == 0) {
        // Read into a copy: a damaged answer or one for another player changes nothing.
        CPlayerInfo record(m_shown);
        PlayerDetailExtra extra;
        CPetInfo pets[16];
        // The worn list comes whole: every flag it raises is raised afresh.
        std::fill(std::begin(record.itemFlags), std::end(record.itemFlags), uint8_t{0});
        if (!ReadPlayerDetailBody(msg, record, extra, pets, false, ownName, partType)) {
            LOG_WARNING("CPlayerInformationDlg::OnPlayerDetail", "a damaged player detail answer was dropped");
            record.ReleasePets();
            return;
        }
        if (std::strcmp(record.name, m_shown.name) != 0) {
            record.ReleasePets();
            return;
        }
        // The old pets are released before the assignment overwrites the record that leads to
        // them. The assignment has to give m_shown pets of its own, because those of the local
        // record are released right after it. Each way out of this branch releases the local
        // record's pets.
        m_shown.ReleasePets();
        m_shown = record;
        record.ReleasePets();
        m_shownExtra = extra;
        std::copy(std::begin(pets), std::end(pets), m_shownPets);
        // Only the value 1 counts as set. These and the personal texts become the pending values,
        // so a new answer replaces edits that were not confirmed.
        m_bPrivacy[0] = m_shown.openBill == 1;
        m_bPrivacy[1] = m_shown.openInvite == 1;
        m_bPrivacy[2] = m_shown.openInfo == 1;
        m_strPersonal[0] = m_shown.age == 0 ? std::string() : std::to_string(m_shown.age);
        m_strPersonal[1] = InfoName(m_shown.city, sizeof m_shown.city);
        m_strPersonal[2] = InfoName(m_shown.imNumber, sizeof m_shown.imNumber);
        m_strPersonal[3] = InfoName(m_shown.constellation, sizeof m_shown.constellation);
        // Friend and blacklist marks come from the local player list, not from the answer. A
        // player who is not listed counts as neither.
        if (const CPlayerInfo* listed = players ? players->FindPlayer(m_shown.name) : nullptr) {
            m_shown.isFriend = listed->isFriend ? 1 : 0;
            m_shown.isBlacklisted = listed->isBlacklisted ? 1 : 0;
        } else {
            m_shown.isFriend = m_shown.isBlacklisted = 0;
        }
        // The pet with state 1 is the one on show, and if several have it the last one wins. -1
        // means none, which ShowSingle also uses to place the avatar.
        m_nShownPet = -1;
        for (int i = 0; i < m_shownExtra.petCount; ++i)
            if (m_shownPets[i].petState == 1) m_nShownPet = i;
        ShowMainHeader();
        if (m_nShownPet >= 0) ShowPetOf(m_shownPets[m_nShownPet]);
        if (m_shownExtra.hasBaby) ShowBaby();
        // The first partner goes before the second: partner2 is used only when partnerName is
        // empty.
        std::string target = m_shown.partnerName[0] ? std::string(m_shown.partnerName) : m_shownExtra.partner2;
        if (!target.empty()) {
            EnableControl("checkcouple", true);
            // From here on the next detail answer is taken as the partner's. The worn slots are
            // adjusted only on this path, since a player alone is drawn with the clothes as they
            // came.
            m_byReplies = 1;
            InfoSendName(MSG_DETAIL_REQ, target, 0);
            InfoCoupleWornAdjust(m_shown);
        } else {
            ShowSingle();
        }
        InfoSendName(MSG_CONSTELLATION_REQ, m_shown.name, 0);
        return;
    }
    // The counter stays at 1 after the partner has arrived, so a further partner answer refreshes
    // the pair until Activate sets it back to 0.
    if (m_byReplies != 1) return;
    CPlayerInfo record;
    PlayerDetailExtra extra;
    CPetInfo pets[16];
    if (!ReadPlayerDetailBody(msg, record, extra, pets, true, ownName, partType)) {
        LOG_WARNING("CPlayerInformationDlg::OnPlayerDetail", "a damaged partner detail answer was dropped");
        record.ReleasePets();
        return;
    }
    const std::string name = record.name;
    // The empty name needs its own check: a player with only a second partner has an empty
    // partnerName, which an empty answer would match.
    if (name.empty() || (name != m_shown.partnerName && name != m_shownExtra.partner2)) {
        record.ReleasePets();
        return;
    }
    m_partner.ReleasePets();
    m_partner = record;
    record.ReleasePets();
    m_partnerExtra = extra;
    std::copy(std::begin(pets), std::end(pets), m_partnerPets);
    ShowCouple();
    InfoSendName(MSG_CONSTELLATION_REQ, m_partner.name, 0);
}

// Everything is read into locals first, so a short message or one for an unknown name leaves both
// records as they were.
void CPlayerInformationDlg::OnConstellation(plat::CMsg& msg) {
    int32_t result = 0;
    std::string name;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> name;
    CPlayerInfo* target = name == m_shown.name ? &m_shown : name == m_partner.name ? &m_partner : nullptr;
    uint8_t progress[12] = {}, passed[12] = {}, guardian = 0;
    uint32_t spirits = 0;
    // The three groups of four arrive in reverse: the first four bytes go to places 8 to 11, the
    // next four to 4 to 7 and the last four to 0 to 3. The twelve passed marks that follow are in
    // plain order.
    for (int group = 2; group >= 0; --group)
        for (int i = 0; i < 4; ++i) msg >> progress[group * 4 + i];
    for (uint8_t& p : passed) msg >> p;
    msg >> guardian >> spirits;
    if (msg.IsBad() || !target) return;
    // The 24 bytes are shared by both sets: 0 to 11 hold the progress and 12 to 23 the passed
    // marks at the same order, so mark i belongs to progress i.
    std::copy(std::begin(progress), std::end(progress), target->tailBytes24);
    std::copy(std::begin(passed), std::end(passed), target->tailBytes24 + 12);
    target->guardianKind = guardian;
    target->tailValueI = static_cast<int32_t>(spirits);
    // The data is stored for either side, but the page is redrawn only if that side is ticked. The
    // other side shows it when OnSideClick runs StatsFill.
    if (InfoChecked("checkcouple") && target == &m_partner)
        RefreshConstellation(m_partner);
    else if (InfoChecked("checkme") && target == &m_shown)
        RefreshConstellation(m_shown);
}

void CPlayerInformationDlg::OnFriendAck(plat::CMsg& msg, bool added) {
    std::string name;
    int32_t result = 0;
    msg >> name >> result;
    if (msg.IsBad()) return;
    name = plat::CutGbk(name, 19);
    // The answer names its player: a ticked side showing someone else keeps its flags, as the
    // blacklist answers already do.
    CPlayerInfo* side = SelectedSide();
    if (side && name != side->name) side = nullptr;
    if (added) {
        if (result != 0) return InfoBox("添加好友失败或该用户已在好友列表中");
        // Friend and blacklisted exclude each other, so adding a friend also drops the blacklist
        // mark; OnBlackAck does the reverse. Deleting a friend does not touch the blacklist mark.
        if (side) {
            side->isFriend = 1;
            side->isBlacklisted = 0;
        }
        InfoBox("已将" + name + "添加到好友列表");
        return;
    }
    if (result != 0) return InfoBox("删除好友失败");
    if (side) side->isFriend = 0;
    InfoBox("已将" + name + "从好友列表删除");
}

void CPlayerInformationDlg::OnSearchAck(plat::CMsg& msg) {
    std::string name;
    int32_t result = 0;
    msg >> name >> result;
    if (msg.IsBad()) return;
    name = plat::CutGbk(name, 19);
    switch (result) {
    // Only this result carries group and channel, so they are read here and not with the name.
    // Both buffers start empty, and a missing channel list or a group of -1 leaves the name
    // concerned empty in the message.
    case 0: {
        int32_t group = 0, channel = 0;
        msg >> group >> channel;
        if (msg.IsBad()) return;
        char groupName[260] = {};
        char channelName[20] = {};
        if (const CChannelList* channels = CChannelList::Instance()) {
            channels->GetGroupName(group, groupName, sizeof groupName);
            if (group != -1) channels->GetChannelName(group, channel, channelName, sizeof channelName);
        }
        InfoBox("超级雷达搜索到玩家" + name + "在\r\n" + groupName + channelName);
        break;
    }
    case 1: InfoBox("超级雷达搜索到玩家" + name + "不在线"); break;
    case 2: InfoBox("超级雷达未搜索到玩家" + name); break;
    case 3: InfoBox("请去商城购买超级雷达"); break;
    default: break;
    }
}

void CPlayerInformationDlg::OnBlackAck(plat::CMsg& msg, bool added) {
    std::string name;
    int32_t result = 0;
    // The two answers differ in order: adding sends the result first, deleting the name first. For
    // -1 the method returns before it reads a name, as the notice needs none.
    if (added) {
        msg >> result;
        if (msg.IsBad()) return;
        if (result == -1) return InfoBox("对不起，无法将结婚伴侣加入黑名单！");
        msg >> name;
    } else {
        msg >> name >> result;
    }
    if (msg.IsBad() || result != 0) return;
    name = plat::CutGbk(name, 19);
    const struct {
        const char* box;
        CPlayerInfo* record;
    } sides[] = {{"checkme", &m_shown}, {"checkcouple", &m_partner}};
    // The box and the new mark appear only if the answer names the player of a ticked side. An
    // answer for someone else changes nothing and stays silent.
    for (const auto& s : sides) {
        if (!InfoChecked(s.box) || name != s.record->name) continue;
        s.record->isBlacklisted = added ? 1 : 0;
        if (added) s.record->isFriend = 0;
        InfoBox("已将玩家" + name + (added ? "添加至黑名单" : "从黑名单中删除"));
    }
}

// Statistics page.

void CPlayerInformationDlg::StatsFill(CPlayerInfo* e) {
    // The record must be m_shown or m_partner itself, not a copy: the side is told by comparing
    // addresses, and the extra data has to come from the same side. Another pointer would be
    // paired with the partner's extras.
    if (!e) return;
    const CPlayerInfo* own = InfoOwn();
    const bool shownSide = e == &m_shown;
    const PlayerDetailExtra& x = shownSide ? m_shownExtra : m_partnerExtra;
    // The zodiac page and its angel buttons follow the ticked side too.
    RefreshConstellation(*e);
    EnableControl("Confirm", true);
    // Fills the boxes and edits from the record. Bill and invitation are shown the other way
    // round: openBill 1 unticks its box, while openInfo 1 ticks its own. A value other than 0 or 1
    // leaves the box as it is.
    auto followRecord = [&] {
        if (e->openBill == 1) InfoCheck("OpenBill", false);
        if (e->openBill == 0) InfoCheck("OpenBill", true);
        if (e->openInvite == 1) InfoCheck("OpenInvite", false);
        if (e->openInvite == 0) InfoCheck("OpenInvite", true);
        if (e->openInfo == 1) InfoCheck("OpenInfo", true);
        if (e->openInfo == 0) InfoCheck("OpenInfo", false);
        const std::string texts[4] = {e->age == 0 ? std::string() : std::to_string(e->age),
                                      InfoName(e->city, sizeof e->city), InfoName(e->imNumber, sizeof e->imNumber),
                                      InfoName(e->constellation, sizeof e->constellation)};
        for (int i = 0; i < 4; ++i)
            if (auto* edit = InfoControl<Ctl2D::CCtlEdit>(kInfoEdits[i])) edit->SetText(texts[i].c_str());
    };
    const bool ownSide = own && std::strcmp(e->name, own->name) == 0;
    // Four cases meet here. On the own profile's own side the pending edits are shown, so unsaved
    // changes survive a redraw. If the own player is the partner on someone's profile, the record
    // is shown and editing is switched off again. For other players the fields are read-only, and
    // the search and mail buttons appear.
    if (ownSide) {
        for (const char* name : kInfoPrivacy) EnableControl(name, true);
        for (const char* name : kInfoEdits) EnableControl(name, true);
        InfoShowEnable("Radar", false);
        InfoShowEnable("SendMail", false);
        if (shownSide) {
            InfoCheck("OpenBill", !m_bPrivacy[0]);
            InfoCheck("OpenInvite", !m_bPrivacy[1]);
            InfoCheck("OpenInfo", m_bPrivacy[2] != 0);
            for (int i = 0; i < 4; ++i)
                if (auto* edit = InfoControl<Ctl2D::CCtlEdit>(kInfoEdits[i])) edit->SetText(m_strPersonal[i].c_str());
            // Minutes become whole hours, so 150 minutes show as 2.
            SetLabelText("zaixiantime", own->onlineHidden ? std::string("N/A")
                                                            : InfoFormat("%lld小时", own->onlineMinutes / 60));
            SetLabelText("SendNum", std::to_string(x.sendCount));
            EnableControl("btn_ec", true);
        } else {
            followRecord();
            for (const char* name : kInfoPrivacy) EnableControl(name, false);
            for (const char* name : kInfoEdits) EnableControl(name, false);
        }
    } else {
        for (const char* name : kInfoPrivacy) EnableControl(name, false);
        for (const char* name : kInfoEdits) EnableControl(name, false);
        for (const char* name : {"Radar", "SendMail", "BuyOtherEquipedButton"}) InfoShowEnable(name, true);
        if (!shownSide) {
            SetLabelText("SendNum", std::to_string(x.sendCount));
            // The bag is filled from the clothes of m_shown, so it is not offered while the
            // partner's side is on view.
            InfoShowEnable("BuyOtherEquipedButton", false);
        }
        followRecord();
        EnableControl("btn_ec", false);
    }
    SetLabelText("emblem", InfoFormat("%lld胜", e->emblemWins) + InfoFormat("%lld负", e->emblemLosses));
    SetLabelText("exp", std::to_string(e->experience));
    SetControlTipText("explabel", "经验值:" + std::to_string(e->experience));
    const uint32_t expColour = m_nTargetGender == 0 ? 0xFFB65100 : 0xFF990497;
    // This level has no thresholds to measure against, so the bar gets question marks as its text
    // and its position is left alone.
    if (e->level == NO_EXPERIENCE_LEVEL) {
        if (auto* bar = InfoControl<Ctl2D::CCtlProgressBar>("pro_exp")) {
            bar->SetLabelText("???");
            if (Ctl2D::CCtlLabel* label = bar->GetLabel()) {
                label->SetColor(expColour);
                label->SetBold();
            }
        }
    } else {
        // The bar runs between the threshold of the level before and that of the current one, so
        // it shows the way through this level and not the total experience.
        InfoBar("pro_exp", PlayerInfoBarPos(e->experience, ExperienceThreshold(e->level - 1), ExperienceThreshold(e->level)),
                expColour);
    }
    int32_t angelPos = 0;
    uint32_t angelUpper = 0;
    PlayerInfoAngelBar(e->angelLevel, static_cast<uint32_t>(e->angelPoints), angelPos, angelUpper);
    InfoBar("pro_angel", angelPos, 0xFF990497);
    if (auto* bar = InfoControl<Ctl2D::CCtlProgressBar>("pro_angel"))
        bar->SetLabelText(" " + std::to_string(static_cast<uint32_t>(e->angelPoints)) + "/" + std::to_string(angelUpper));
    SetLabelText("costenergy_key", std::to_string(e->costEnergyKey));
    SetLabelText("costenergy_twt", std::to_string(e->costEnergyTwt));
    static constexpr const char* kShapes[] = {"特瘦", "瘦", "标准", "胖", "特胖"};
    // Sizes above 4 use the last text, which keeps the index inside the table of five.
    SetControlTipText("pro_weight", kShapes[std::min<int>(e->bodySize, 4)]);
    InfoBar("pro_weight", std::max(0, PlayerInfoBodyBar(e->bodySize, e->gender)), 0xFF99042B);
    // The picture stops at 40, while the tip gives the real number: level 45 shows PlayerMvp40.an
    // with a 45 in the tip.
    SetControlPicture("mvp", std::string(kInfoFolder) + "PlayerMvp" + std::to_string(std::min<int>(x.mvpLevel, 40)) + ".an");
    SetControlTipText("mvp", "MVP LV : " + std::to_string(x.mvpLevel) + " (" + std::to_string(e->mvpPoints) + ")");
    const std::vector<bool> charm = PlayerInfoCharmIcons(e->charm);
    // Icons count from 1 to 96 and index the vector directly, so it needs at least 97 entries and
    // place 0 is not used.
    for (int i = 1; i <= 96; ++i) ShowControl("Charm" + std::to_string(i), charm[static_cast<size_t>(i)]);
    // A charm up to 48 takes the first picture and 49 to 96 the second; above 96 the label keeps
    // the picture it has.
    if (e->charm <= 96)
        SetControlPicture("charmlabel", std::string(kInfoFolder) +
                                            (e->charm <= 48 ? "PlayerInformationDlg42.an" : "CharmLevel3_4BK.an"));
    SetControlTipText("charmlabel", "魅力值 LV：" + std::to_string(e->charm) + "(" + std::to_string(e->charmPoints) + ")");
    const int luck = PlayerInfoLuckIcons(e->luck);
    for (int i = 1; i <= 24; ++i) ShowControl("lucky" + std::to_string(i), i <= luck);
    SetControlTipText("luckylabel", "幸运值: " + std::to_string(e->luck));
    e->UpdateLevel2();
    int suns = 0, moons = 0, stars = 0;
    PlayerInfoFameIcons(e->fameLevel, suns, moons, stars);
    // The ten places are filled with suns, then moons, then stars, and the rest stays empty. One
    // sun, two moons and three stars give a sun at 1, moons at 2 and 3, stars at 4 to 6 and empty
    // pictures at 7 to 10.
    for (int i = 1; i <= 10; ++i) {
        const int k = i - 1;
        const char* icon = k < suns ? "Playersun.an" : k < suns + moons ? "Playermoon.an"
                                                     : k < suns + moons + stars ? "Playerstar.an" : "empty.an";
        SetControlPicture("zhimingdu" + std::to_string(i), std::string(kInfoFolder) + icon);
    }
    SetControlTipText("zhimingdulabel", "等级:" + std::to_string(e->fameLevel) + "(" + std::to_string(e->famePoints) +
                                            ")，升级需:" + std::to_string(int64_t{FameThreshold(e->fameLevel)} - e->famePoints));
    SetControlTipText("zmdlabel", " 云梭世界身份的象征，通过刷喇叭、花费M币、在线时间累积，高知名度能开启各种特色功能，使你成为知名人士");
    SetLabelText("minidancertime", InfoFormat("%lld 小时", e->miniDancerMinutes / 60));
    if (e->familyByteB) SetLabelText("familyname", e->familyName);
    SetLabelText("offer", std::to_string(e->familyContribution));
    SetLabelText("intimate", std::to_string(e->intimacy));
    SetLabelText("luckvalue", std::to_string(e->luck));
    // Hidden results are replaced by question marks on another player's profile; on the own
    // profile they are shown even when the flag is set.
    if (x.statsHidden != 0 && !IsOwnProfile()) {
        SetLabelText("performance", "???");
        SetLabelText("performanceau", "???");
    } else {
        SetLabelText("performance", InfoFormat("%lld胜", e->winCount) + InfoFormat("%lld负", e->lossCount));
        SetLabelText("performanceau", InfoFormat("%lld胜", e->winCount2) + InfoFormat("%lld负", e->lossCount2));
    }
    SetLabelText("rank", "");
    // The counts are added in 64 bits, so two large ones cannot overflow. With 30 and 10 wins and
    // 50 and 10 losses the rate is taken from 40 wins in 100 games. A gamesTotal of 0 makes the
    // number of games 0 whatever the counts say.
    const uint64_t wins = static_cast<uint32_t>(e->winCount) + static_cast<uint64_t>(static_cast<uint32_t>(e->winCount2));
    const uint64_t games = e->gamesTotal == 0 ? 0 : wins + static_cast<uint32_t>(e->lossCount) + static_cast<uint32_t>(e->lossCount2);
    // The four judgements are the base of the other five rates. For 50, 30, 15 and 5 the base is
    // 100, and the hit rate uses the first two together, 80 of 100.
    const uint64_t j = uint64_t{x.judgements[0]} + x.judgements[1] + x.judgements[2] + x.judgements[3];
    const struct {
        const char* label;
        const char* bar;
        double rate;
    } rates[] = {{"winrate", "pro_winrate", PlayerInfoRate(wins, games)},
                 {"hitrate", "pro_hitrate", PlayerInfoRate(uint64_t{x.judgements[0]} + x.judgements[1], j)},
                 {"perfectrate", "pro_perfectrate", PlayerInfoRate(x.judgements[0], j)},
                 {"goodrate", "pro_goodrate", PlayerInfoRate(x.judgements[1], j)},
                 {"badrate", "pro_badrate", PlayerInfoRate(x.judgements[2], j)},
                 {"missrate", "pro_missrate", PlayerInfoRate(x.judgements[3], j)}};
    for (const auto& r : rates) {
        char text[32];
        // The label keeps two decimals while the bar drops them: a rate of 66.67 gives "66.67%"
        // and position 66.
        std::snprintf(text, sizeof text, "%.2f%%", r.rate);
        SetLabelText(r.label, text);
        InfoBar(r.bar, static_cast<int32_t>(r.rate), 0xFF99042B);
    }
    SetLabelText("familyoffer", std::to_string(e->familyContribution));
    SetLabelText("privity", std::to_string(e->privity));
    SetLabelText("duanweidian", std::to_string(e->level3Points));
    SetLabelText("duanwei", std::to_string(e->level3));
    InfoBar("pro_duanwei", PlayerInfoBarPos(e->level3Points, Level3Threshold(e->level3 - 1), Level3Threshold(e->level3)),
            0xFF990497);
    SetLabelText("weeklyscore", std::to_string(e->weeklyScore));
    SetLabelText("duanweitip", "LV: " + std::to_string(e->level3));
    FillBackgrounds(*e, x, shownSide);
    RefreshMedals(*e);
    FillFragments(*e);
    InfoSendName(MSG_BADGE_LIST_REQ, m_shown.name, 0);
}

namespace {

// Backgrounds are item pictures of the data pack's item folder.
void InfoItemPicture(const std::string& control, const std::string& picture) {
    // Pack and picture folder are shared settings that later pictures depend on. SwapPicFolder
    // returns the former folder, which is put back before ResetPack, so each call leaves both as
    // other code expects them.
    SelectPack("Datas.bin");
    const std::string folder = SwapPicFolder("Datas\\Item2D\\");
    SetControlPicture(control, picture);
    SwapPicFolder(folder);
    ResetPack();
}

}  // namespace

void CPlayerInformationDlg::FillBackgrounds(const CPlayerInfo& e, const PlayerDetailExtra& x, bool shownSide) {
    // The couple background is chosen until one has been set; from then on m_bCoupleBack skips the
    // choice, also when the other side is ticked. Without a partner name its controls are hidden,
    // and an unknown couple level changes nothing.
    if (!m_bCoupleBack) {
        if (e.partnerName[0] == '\0') {
            for (const char* name : {"CoupleBack", "CoupleBack1", "CoupleBack2", "CoupleBack3", "CoupleFore"})
                ShowControl(name, false);
        } else if (const CoupleBackLook look = PlayerInfoCoupleBack(e.coupleLevel); look.known) {
            for (const auto& [control, picture] : look.pictures) InfoItemPicture(control, picture);
            for (const std::string& name : look.hidden) ShowControl(name, false);
            for (const std::string& name : look.shown) ShowControl(name, true);
            m_bCoupleBack = look.coupleBack ? 1 : 0;
            if (look.charBack) m_bCharBack = 1;
        }
    }
    const uint32_t item = x.backgroundItem;
    // True only for the shown player and for couple levels outside 8 to 10: level 7 or 11
    // qualifies, level 9 does not. It is passed to the item check and also decides whether a
    // background that does not fit may be hidden.
    const bool ownKinds = shownSide && (e.coupleLevel < 8 || e.coupleLevel > 10);
    if (PlayerInfoCharBackItem(item, ownKinds)) {
        // The table is read only after the item has passed the check above. If neither branch
        // applies, the background from an earlier call stays.
        InfoItemPicture("CharBack", GetDressTable()[static_cast<int32_t>(item)].viewModel);
        ShowControl("CharBack", true);
        m_bCharBack = 1;
    } else if (ownKinds) {
        ShowControl("CharBack", false);
        m_bCharBack = 0;
    }
}

void CPlayerInformationDlg::SwapPairLabels() {
    // Only the texts change places, the colours stay with the labels. A second call restores the
    // first state, which OnPetViewClick relies on. A pair with a missing label is skipped, so no
    // text is lost.
    for (const auto& [a, b] : {std::pair{"name", "couplename"}, std::pair{"level", "couplelevel"}}) {
        auto* first = InfoControl<Ctl2D::CCtlLabel>(a);
        auto* second = InfoControl<Ctl2D::CCtlLabel>(b);
        if (!first || !second) continue;
        const std::string text = first->GetText();
        first->SetText(second->GetText());
        second->SetText(text);
    }
}

// Header and views.

void CPlayerInformationDlg::ShowTitleText(const CPlayerInfo& record, const PlayerDetailExtra& extra, const char* label) {
    // Records with kind ids get no title from here. For the others the label changes colour only
    // if the title brings one; otherwise it keeps the colour it had.
    if (record.hasKindIds) return;
    // The answer carries the worn title beside the record: the level badge reads it from there.
    CPlayerInfo worn;
    worn.wornTitle = extra.titleId;
    const CLevelBadge badge(&worn, CLevelBadge::NO_TABLE);
    const LevelTitle* high = badge.GetHighLevelPicture();
    const ::TitleText title = TitleTextOf(extra.titleId, high ? high->title : nullptr);
    auto* control = InfoControl<Ctl2D::CCtlLabel>(label);
    if (!control) return;
    control->SetText(title.text);
    if (title.coloured) {
        control->SetColor(title.colour);
        control->m_dwShadowColor = title.shadowColour;
    }
}

// Text and picture exclude each other: levels 191 to 195 get a picture, as level_pic193.an for
// 193, with an empty text, and the others a text with an empty picture. Both are reset first so
// that nothing of an earlier level remains. The unknown level returns before the picture is
// touched.
void CPlayerInformationDlg::LevelPicture(const CPlayerInfo& record, const char* text, const char* picture) {
    SetLabelText(text, "");
    if (record.level == NO_EXPERIENCE_LEVEL) {
        SetLabelText(text, "Level:???");
        return;
    }
    SetControlPicture(picture, std::string(kInfoFolder) + "empty.an");
    if (record.level >= 191 && record.level <= 195)
        SetControlPicture(picture, std::string(kInfoFolder) + "level_pic" + std::to_string(record.level) + ".an");
    else
        SetLabelText(text, PlayerInfoLevelText(record.level));
}

// Despite their names the labels "couplename" and "couplelevel" take the shown player here, while
// ShowCouple starts by writing the partner to "name" and "level".
void CPlayerInformationDlg::ShowMainHeader() {
    ShowTitleText(m_shown, m_shownExtra, "chenghao");
    if (m_shown.level >= 196 && m_shown.level != NO_EXPERIENCE_LEVEL) InfoLabelColour("couplename", kInfoOrangeName);
    SetLabelText("couplename", m_shown.name);
    LevelPicture(m_shown, "couplelevel", "levelEmblem");
    ShowControl("PlayerTWT", m_shownExtra.twtHidden == 0);
    SetLabelText("SendNum", std::to_string(m_shownExtra.sendCount));
    EnableControl("CohabitInfo", true);
    // The level is limited to 10 and picks a frame of the name picture. If the picture has fewer
    // frames, it keeps its current one.
    const int l = std::min<int>(m_shown.angelLevel, 10);
    SetControlPicture("LBAngelName", std::string(kInfoFolder) + (m_shown.gender == 1 ? "AngelName_man.an" : "AngelName.an"));
    if (auto* name = InfoControl<Ctl2D::CCtlStatic>("LBAngelName")) {
        const std::vector<PicRecord> frames = name->GetFrames();
        if (static_cast<size_t>(l) < frames.size()) name->SetFrame(frames[static_cast<size_t>(l)]);
    }
    // Level 0 has no badge, and the badges count from 0, so level 1 uses badge 0 and level 10
    // badge 9.
    ShowControl("LBAngelBadge", l != 0);
    if (l > 0)
        if (CAngelBadgeMgr* angels = CAngelBadgeMgr::Instance(); angels && angels->LoadBadgePictures())
            angels->ShowSmallBadge(l - 1, InfoControl<Ctl2D::CCtlStatic>("LBAngelBadge"));
}

// The avatar pack is selected only while the model is created, and ResetPack runs before the null
// check so that a failure does not leave it selected. With a pet the avatar is moved by 20 to make
// room for the pet view.
void CPlayerInformationDlg::ShowSingleAvatar(bool withPet) {
    auto* view = InfoControl<Ctl2D::CCtlAvtShow>("AvatarShow");
    if (!view) return;
    view->ClearModels();
    view->SetViewMode(2);
    view->SetModelOffset(withPet ? 20.0f : 0.0f, -5.0f, 0.0f);
    SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = CreateAvatarFromPlayer(m_shown, false, true, false);
    ResetPack();
    if (!avatar) return;
    view->SetModel(avatar, m_shown.gender == 1 ? 1 : 0);
    view->SetMotion(3, true);
}

// A baby needs the same room as a pet, so either one moves the avatar.
void CPlayerInformationDlg::ShowSingle() {
    StatsFill(&m_shown);
    ShowSingleAvatar(m_nShownPet >= 0 || m_shownExtra.hasBaby);
}

void CPlayerInformationDlg::ShowCoupleAvatars() {
    auto* view = InfoControl<Ctl2D::CCtlAvtShow>("AvatarShow");
    if (!view) return;
    view->ClearModels();
    view->SetModelOffset(0.0f, 0.0f, 0.0f);
    SelectPack("Datas\\Avatar.bin");
    CAvatar* shown = CreateAvatarFromPlayer(m_shown, false, true, false);
    CAvatar* partner = CreateAvatarFromPlayer(m_partner, false, true, false);
    ResetPack();
    // The pair is shown only if both models exist. Until they are handed to the view they belong
    // to this method, so the one that was made has to be deleted here; deleting null does nothing.
    // The view stays empty, as its models were cleared above.
    if (!shown || !partner) {
        delete shown;
        delete partner;
        return;
    }
    const uint8_t gender = m_shown.gender == 1 ? 1 : 0;
    // The partner named in the record and the second partner use different pair views. For the
    // first, motion 137 is taken only if the shown player's gender is not 1 and the partner's is;
    // the other combinations take 136. The second partner has motion 80.
    if (std::strcmp(m_partner.name, m_shown.partnerName) == 0) {
        view->SetModelPairMode3(shown, partner, gender);
        view->SetMotion(m_shown.gender != 1 && m_partner.gender == 1 ? 137 : 136, true);
    } else {
        view->SetModelPair9(shown, partner, gender, 0);
        view->SetMotion(80, true);
    }
}

void CPlayerInformationDlg::ShowCouple() {
    ShowTitleText(m_partner, m_partnerExtra, "couplechenghao");
    if (m_partner.level >= 196 && m_partner.level != NO_EXPERIENCE_LEVEL) InfoLabelColour("name", kInfoOrangeName);
    SetLabelText("name", m_partner.name);
    LevelPicture(m_partner, "level", "couplelevelEmblem");
    ShowControl("CoupleTWT", m_partnerExtra.twtHidden == 0);
    // Levels from 196 on are written as S levels, so 198 becomes "Level:S3", while 50 becomes
    // "LV:50".
    auto pairLevel = [](const CPlayerInfo& r) {
        return r.level >= 196 && r.level != NO_EXPERIENCE_LEVEL ? "Level:S" + std::to_string(r.level - 195)
                                                               : "LV:" + std::to_string(r.level);
    };
    StatsFill(&m_shown);
    // Decides who stands in the "couplename" labels. With the named partner it is the shown player
    // as soon as one of the two has gender 1, otherwise the partner. With a second partner it is
    // the partner, unless that name is empty. The four texts written before are replaced by this
    // order.
    const bool realPartner = std::strcmp(m_partner.name, m_shown.partnerName) == 0;
    bool shownFirst = true;
    if (realPartner)
        shownFirst = m_shown.gender == 1 || m_partner.gender == 1;
    else
        shownFirst = m_partner.name[0] == '\0';
    const CPlayerInfo& first = shownFirst ? m_shown : m_partner;
    const CPlayerInfo& second = shownFirst ? m_partner : m_shown;
    SetLabelText("couplename", first.name);
    SetLabelText("couplelevel", pairLevel(first));
    SetLabelText("name", second.name);
    SetLabelText("level", pairLevel(second));
    // With a second partner the names have changed places against the earlier writing, so the
    // label colours must follow; otherwise the orange of a high level would stand on the wrong
    // name.
    if (!realPartner && m_partner.name[0] != '\0') {
        auto* mine = InfoControl<Ctl2D::CCtlLabel>("couplename");
        auto* theirs = InfoControl<Ctl2D::CCtlLabel>("name");
        if (mine && theirs) {
            const uint32_t colour = mine->GetColor();
            mine->SetColor(theirs->GetColor());
            theirs->SetColor(colour);
        }
    }
    ShowControl("PetShow", false);
    ShowCoupleAvatars();
    SetLabelText("SendNum", std::to_string(m_shownExtra.sendCount));
}

// A player alone has the pet view beside the avatar; a couple's view takes its place.
void CPlayerInformationDlg::PlaceCompanionView(Ctl2D::CCtlAvtShow& view) {
    // Alone means neither a named nor a second partner. Then the pet is in view at once and the
    // avatar moves aside. With a partner the pet view stays hidden until "Showpet" is pressed.
    const bool single = m_shown.partnerName[0] == '\0' && m_shownExtra.partner2.empty();
    if (single) {
        ShowControl("Showpet", false);
        EnableControl("NoShowpet", true);
        view.SetModelOffset(-10.0f, 20.0f, 0.0f);
        view.SetRootScale(4.3f);
        if (auto* avatar = InfoControl<Ctl2D::CCtlAvtShow>("AvatarShow")) avatar->SetModelOffset(20.0f, -5.0f, 0.0f);
    } else {
        ShowControl("PetTipShow", false);
        ShowControl("PetShow", false);
    }
}

// Fills the tip, places the view and only then loads the model, so the tip works even if the model
// cannot be made. A tip longer than the buffer is cut.
void CPlayerInformationDlg::ShowPetOf(CPetInfo& pet) {
    InfoShowEnable("Showpet", true);
    EnableControl("PetTipShow", true);
    char tip[160];
    std::snprintf(tip, sizeof tip, "%s\nLV:%d\n%s", pet.petName, pet.petLevel,
                  CPetInfoDlg::GetPetPerkText(pet.petValueA, pet.petLevel));
    SetControlTipText("PetTipShow", tip);
    auto* view = InfoControl<Ctl2D::CCtlAvtShow>("PetShow");
    if (!view) return;
    view->SetViewMode(5);
    PlaceCompanionView(*view);
    SelectPack("Datas\\PetAvatar.bin");
    CAvatar* model = CreatePetAvatar(pet, true, 0);
    ResetPack();
    if (!model) return;
    view->SetModelKeepMode(model);
    // The two conditions are independent: a pet with petByteB 0 and an id from 1000122 on gets
    // both calls, the second one last.
    if (pet.petByteB == 0) view->SetMotionByItem(0, pet.petValueA, true, true);
    if (pet.petValueA >= 1000122) view->SetMotionByItemEx(0, pet.petValueA, true, true, pet.petByteB);
}

// Follows the same steps as ShowPetOf with its own pack. OnPlayerDetail calls it after the pet, so
// for a player with both the tip ends up with the baby's text.
void CPlayerInformationDlg::ShowBaby() {
    if (!m_shown.petChild) return;
    CPetChildInfo& baby = *m_shown.petChild;
    InfoShowEnable("Showpet", true);
    EnableControl("PetTipShow", true);
    char tip[160];
    std::snprintf(tip, sizeof tip, "%s\nLV:%d\n%s", baby.childName, baby.childLevel, "");
    SetControlTipText("PetTipShow", tip);
    auto* view = InfoControl<Ctl2D::CCtlAvtShow>("PetShow");
    if (!view) return;
    view->SetViewMode(5);
    PlaceCompanionView(*view);
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    CAvatar* model = CreateBabyAvatar(baby);
    ResetPack();
    if (!model) return;
    view->SetModelKeepMode(model);
    view->SetMotionParams(1, baby.childValueA, true, true);
}

// Switches between the avatar with its pet and the view without it. For a player with a partner
// the pet replaces the couple: the partner's box and labels are switched off and the statistics go
// back to the shown player. Hiding the pet undoes these steps and builds the couple again.
void CPlayerInformationDlg::OnPetViewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool show = source && source == FindControl("Showpet");
    const bool partnered = m_shown.partnerName[0] != '\0' || !m_shownExtra.partner2.empty();
    // A second partner of the same gender swaps the pair's labels on every switch.
    const bool swapLabels = m_shown.partnerName[0] == '\0' && partnered && m_shown.gender == m_partner.gender;
    ShowControl("Showpet", !show);
    ShowControl("NoShowpet", show);
    if (show) {
        if (partnered) {
            EnableControl("checkcouple", false);
            for (const char* name : {"name", "level", "chenghao"}) ShowControl(name, false);
            // The same condition guards the swap on showing and on hiding, so each pair of clicks
            // brings the labels back to their former order.
            if (swapLabels) SwapPairLabels();
        }
        ShowControl("PetTipShow", true);
        if (auto* pet = InfoControl<Ctl2D::CCtlAvtShow>("PetShow")) {
            pet->SetViewMode(5);
            pet->SetModelOffset(-10.0f, 20.0f, 0.0f);
            pet->SetRootScale(4.3f);
            pet->Show(true);
        }
        ShowSingleAvatar(true);
        if (partnered) StatsFill(&m_shown);
        return;
    }
    ShowControl("PetShow", false);
    if (partnered) {
        EnableControl("checkcouple", true);
        ShowControl("PetTipShow", false);
        for (const char* name : {"name", "level", "chenghao"}) ShowControl(name, true);
        if (swapLabels) SwapPairLabels();
        // The couple's models are built anew, because ShowSingleAvatar cleared them when the pet
        // was shown.
        ShowCoupleAvatars();
        StatsFill(&m_shown);
        return;
    }
    ShowSingleAvatar(false);
}

// Worn-item bag.

void CPlayerInformationDlg::CreateBag() {
    BindClick("BuyOtherEquipedButton", this, &CPlayerInformationDlg::OnBagButton);
    InfoShowEnable("BuyOtherEquipedButton", false);
    InfoShowEnable("PlayerShoppingBag", false);
    for (const char* name : {"ok", "cancel", "bagClose"}) BindClick(name, this, &CPlayerInformationDlg::OnBagButton);
    if (auto* scroll = InfoControl<Ctl2D::CCtlScrollBar>("ItemScroll"))
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnBagScroll));
    // Each row has a box to tick, a price button and a price list. A click on the box ticks its
    // row, a double click sets all entries, and the list opens only from the price button.
    for (int i = 0; i < PAGE_ROWS; ++i) {
        const std::string n = std::to_string(i);
        if (Ctl2D::CCtlBase* select = BindClick("select" + n, this, &CPlayerInformationDlg::OnBagSelect))
            select->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(
                Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnBagSelectAll));
        BindClick("price" + n, this, &CPlayerInformationDlg::OnBagButton);
        if (Ctl2D::CCtlBase* list = FindControl("price_list" + n)) {
            list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
                Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnBagPriceList));
            list->Show(false);
        }
        ShowControl("ItemShow" + n, false);
    }
    // The payment chooser has no use: it stays hidden.
    for (const char* name : {"payment_list", "payment", "curpayment"}) ShowControl(name, false);
    // These are the plain balances. Once the bag opens, UpdateBagTotals writes what would be left
    // after the purchase into the same labels.
    const CPlayerInfo* own = InfoOwn();
    SetLabelText("G_count", std::to_string(own ? own->gCoins : 0) + " G");
    SetLabelText("M_count", std::to_string(own ? own->mCoins : 0) + " M");
    SendToServer(plat::CMsg(MSG_BAG_REQ), 1);
}

void CPlayerInformationDlg::OnBagAck(plat::CMsg& msg) {
    uint8_t percent = 0;
    int32_t threshold = 0;
    std::string bulletin;
    msg >> percent >> threshold >> bulletin;
    // The values are stored only after all three have been read, so a short answer keeps the
    // former discount. The totals use them from the next UpdateBagTotals on.
    if (msg.IsBad()) return;
    m_byPayPercent = percent;
    m_nDiscountThreshold = threshold;
    m_strBulletin = plat::CutGbk(bulletin, 127);
    SetLabelText("bulletin", m_strBulletin);
}

// Collects the catalogue entries of the shown player's clothes; empty slots and ids the catalogue
// lacks are skipped. The list holds the catalogue's own pointers, so it must not delete them.
void CPlayerInformationDlg::OpenBag() {
    m_bagFound.clear();
    const CItemCatalog* catalog = CItemCatalog::Instance();
    const CPlayerInfo* own = InfoOwn();
    for (int32_t id : m_shown.wornItems) {
        if (id == CPlayerInfo::EMPTY_ID || !catalog) continue;
        auto it = std::find_if(catalog->items.begin(), catalog->items.end(),
                               [id](const CItemInfo* item) { return item && item->itemId == static_cast<uint32_t>(id); });
        if (it == catalog->items.end()) continue;
        m_bagFound.push_back(*it);
        // Gender 2 fits everyone. A single item for the other gender disables buying for the whole
        // bag, and without an own player only items of gender 2 pass.
        if ((*it)->gender != 2 && (!own || (*it)->gender != own->gender)) EnableControl("ok", false);
    }
    InfoShowEnable("PlayerShoppingBag", true);
    m_bag = BuildBagEntries(m_bagFound);
    if (auto* scroll = InfoControl<Ctl2D::CCtlScrollBar>("ItemScroll")) {
        const int n = static_cast<int>(m_bag.size());
        // The last position is the one at which the final page is full: with three entries more
        // than PAGE_ROWS it is 3. A bag that fits on one page cannot scroll.
        scroll->SetRange(0, n > PAGE_ROWS ? n - PAGE_ROWS : 0);
        scroll->SetPos(0);
    }
    // The rows go first because UpdateBagTotals chooses the tips by the boxes that ShowBagRows has
    // just set.
    ShowBagRows(0);
    UpdateBagTotals();
    EnableControl("WinPlayerInfo", false);
}

void CPlayerInformationDlg::CloseBag() {
    m_bagFound.clear();
    m_bag.clear();
    m_bagRequest.clear();
    InfoShowEnable("PlayerShoppingBag", false);
    EnableControl("WinPlayerInfo", true);
}

// Row i shows entry first + i, so with first = 4 row 2 shows entry 6. Rows past the end are
// hidden. The boxes and prices are taken from the entries, which keep their state while they are
// scrolled out of view.
void CPlayerInformationDlg::ShowBagRows(int first) {
    for (int i = 0; i < PAGE_ROWS; ++i) {
        const std::string n = std::to_string(i);
        const size_t e = static_cast<size_t>(first + i);
        if (first < 0 || e >= m_bag.size()) {
            ShowControl("WinItem" + n, false);
            continue;
        }
        BagEntry& entry = m_bag[e];
        ShowControl("WinItem" + n, true);
        SetLabelText("ItemName" + n, entry.name);
        // A choice outside the options is set back to the first before it is read, and the totals
        // are worked out again because the price may have changed.
        if (entry.chosen >= entry.options.size()) {
            entry.chosen = 0;
            UpdateBagTotals();
        }
        SetLabelText("CurPrice" + n, entry.Chosen().text);
        InfoCheck("select" + n, entry.ticked != 0);
        if (auto* list = InfoControl<Ctl2D::CCtlComboButton>("price_list" + n)) {
            // The count is set before the buttons are fetched so that there is one for each
            // option. The loop still stops at the shorter of the two lists.
            list->SetButtonCount(static_cast<int32_t>(entry.options.size()));
            const auto& buttons = list->GetButtons();
            for (size_t k = 0; k < buttons.size() && k < entry.options.size(); ++k)
                if (buttons[k]) buttons[k]->SetText(entry.options[k].text);
            list->Show(false);
        }
    }
}

// Has to run after each change of a tick, a price or the discount values, as nothing else
// refreshes the sums. Without an own player the balances count as 0.
void CPlayerInformationDlg::UpdateBagTotals() {
    const CPlayerInfo* own = InfoOwn();
    m_bagTotals = ComputeBagTotals(m_bag, own ? own->gCoins : 0, own ? own->mCoins : 0, m_byPayPercent,
                                   m_nDiscountThreshold);
    const BagTotals& t = m_bagTotals;
    ShowControl("lblDiscountG", t.discount);
    ShowControl("lblDiscountM", t.discount);
    if (t.discount) {
        SetLabelText("lblDiscountG", std::to_string(t.gDiscounted));
        SetLabelText("lblDiscountM", std::to_string(t.mDiscounted));
    }
    SetLabelText("M_Total", std::to_string(t.mTotal));
    SetLabelText("G_Total", std::to_string(t.gTotal));
    SetLabelText("M_count", std::to_string(t.mLeft));
    SetLabelText("G_count", std::to_string(t.gLeft));
    for (int i = 0; i < PAGE_ROWS; ++i) {
        const std::string n = "select" + std::to_string(i);
        SetControlTipText(n, InfoChecked(n) ? "双击全部取消" : "双击全部选中");
    }
}

// The scroll position is the index of the entry in the first row. Without a scroll bar the bag
// always starts at entry 0.
int CPlayerInformationDlg::BagFirstRow() const {
    auto* scroll = InfoControl<Ctl2D::CCtlScrollBar>("ItemScroll");
    return scroll ? scroll->GetPos() : 0;
}

void CPlayerInformationDlg::OnBagButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    auto is = [source](const std::string& name) { return source && source == FindControl(name); };
    if (is("BuyOtherEquipedButton")) return OpenBag();
    if (is("ok")) return Buy();
    if (is("cancel") || is("bagClose")) return CloseBag();
    for (int i = 0; i < PAGE_ROWS; ++i) {
        if (!is("price" + std::to_string(i))) continue;
        for (int k = 0; k < PAGE_ROWS; ++k) {
            Ctl2D::CCtlBase* list = FindControl("price_list" + std::to_string(k));
            // The list of the pressed row is toggled and the others are closed, so at most one is
            // open at a time.
            if (list) list->Show(k == i ? !list->IsShown() : false);
        }
        InfoCheck("payment", false);
        ShowControl("payment_list", false);
    }
}

void CPlayerInformationDlg::OnBagSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int first = BagFirstRow();
    for (int i = 0; i < PAGE_ROWS; ++i) {
        const std::string name = "select" + std::to_string(i);
        const size_t e = static_cast<size_t>(first + i);
        // Only the row whose box was pressed is taken over, and the box is the source: the entry
        // follows it. The index check skips a row that has no entry.
        if (source == FindControl(name) && e < m_bag.size()) m_bag[e].ticked = InfoChecked(name) ? 1 : 0;
    }
    ShowControl("payment", false);
    UpdateBagTotals();
}

void CPlayerInformationDlg::OnBagSelectAll(Ctl2D::CCtlElement* source, uint32_t) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(source);
    if (!box) return;
    // The new state is the opposite of the pressed box and goes to all entries, also those
    // scrolled out of view. The rows are then redrawn, because only the entries were changed.
    const uint8_t tick = box->IsChecked() ? 0 : 1;
    for (BagEntry& e : m_bag) e.ticked = tick;
    ShowBagRows(BagFirstRow());
    UpdateBagTotals();
}

void CPlayerInformationDlg::OnBagPriceList(Ctl2D::CCtlElement* source, uint32_t index) {
    const int first = BagFirstRow();
    for (int i = 0; i < PAGE_ROWS; ++i) {
        auto* list = InfoControl<Ctl2D::CCtlComboButton>("price_list" + std::to_string(i));
        if (!list || source != list) continue;
        const size_t e = static_cast<size_t>(first + i);
        if (e < m_bag.size() && index < list->GetButtons().size()) {
            BagEntry& entry = m_bag[e];
            // An index beyond the options of this entry falls back to the first price. The list is
            // closed afterwards, whether or not the choice was taken.
            entry.chosen = index < entry.options.size() ? index : 0;
            SetLabelText("CurPrice" + std::to_string(i), entry.Chosen().text);
            UpdateBagTotals();
        }
        list->Show(false);
    }
}

void CPlayerInformationDlg::OnBagScroll(Ctl2D::CCtlElement*, int32_t position) { ShowBagRows(position); }

CPaidRequestBase::LockFn CPlayerInformationDlg::BagBuyLock() {
    // The inner lock is captured by value, so the returned function stays usable after this method
    // has ended. Called with true it blocks the main screen and the three bag buttons, with false
    // it frees them again.
    CPaidRequestBase::LockFn buttons = CPaidRequestBase::LockControls({"ok", "cancel", "bagClose"});
    return [buttons](bool locked) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(!locked);
        buttons(locked);
    };
}

void CPlayerInformationDlg::Buy() {
    // While an answer is due a second press does nothing, so one bag is not paid for twice. An
    // empty request is answered with a hint and not sent.
    if (m_bagBuy.IsPending()) return;
    m_bagRequest = BagRequestList(m_bag);
    if (m_bagRequest.empty()) return InfoBox("请选择至少一件商品");
    plat::CMsg msg(MSG_BUY_MULTI_REQ);
    WriteBuyMulti(msg, m_bagRequest);
    m_bagBuy.Send(m_bagRequest, msg, 1);
}

void CPlayerInformationDlg::OnBuyAck(plat::CMsg& msg) {
    // Gives the screen and the bag back; an answer no purchase of ours is out for changes nothing.
    if (!m_bagBuy.TakeAnswer()) return;
    int32_t result = 0;
    uint32_t fame = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // The fame value follows only on success, so it is read only then, and the message is checked
    // again before anything is shown.
    if (result == 0) msg >> fame;
    if (msg.IsBad()) return;
    if (result == 0)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(242);
    InfoBox(BagBuyAnswerText(result, fame));
    if (result != 0) return;
    // Reached only on success: the found items are dropped and the new balance is asked for. After
    // a refusal the bag keeps its contents and the purchase can be tried again.
    m_bagFound.clear();
    SendToServer(plat::CMsg(MSG_BALANCE_REQ), 1);
}
