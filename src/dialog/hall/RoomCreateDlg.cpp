/*
 * Collects the settings for a new room and sends them as one request, and separately asks for the
 * password of an existing room. The create dialog starts from the remembered stage mode and asks
 * the server for the love-house record; the answer decides which house boxes can be ticked.
 * Opening the mode list locks the other controls until it is closed again. A wedding overrides
 * both mode and house, on screen and in the request. The password dialog just stores what was
 * typed, and its owner takes the text out once.
 */
#include "dialog/hall/RoomCreateDlg.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

namespace {

// Indexed by the mode byte. The fifth text lies past MODES, so the list loop stops before it and
// ModeText reaches it with MODE_WEDDING.
constexpr const char* kCreateModeTexts[] = {"时尚云梭", "天舞模式", "怪物狩猎", "炫彩模式", "婚礼模式"};
constexpr const char* kCreateBadges[] = {"NewSign4Degree", "NewSign4Monster", "NewSign4RavAdiz"};
// Names given when the player leaves the name empty or uses a banned word.
constexpr const char* kCreateDefaultOwner = "云梭星谣";

const CPlayerInfo* CreateOwnPlayer() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->ownPlayer : nullptr;
}

// Gives null both for a missing name and for a control of another class, so a changed layout shows
// up as a null member that users of the result must test.
template <class T>
T* CreateFind(const char* name) {
    return dynamic_cast<T*>(FindControl(name));
}

void CreateEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

}  // namespace

const char* CRoomCreateDlg::ModeText(uint8_t mode) {
    // A mode above MODE_WEDDING gets the first text instead of reading past the table: 4 gives
    // 婚礼模式, 5 gives 时尚云梭.
    return mode <= MODE_WEDDING ? kCreateModeTexts[mode] : kCreateModeTexts[0];
}

CRoomCreateDlg::CRoomCreateDlg() {
    SetEffectFlags(true, true, false);
    m_nAlphaDuration = 140;
    m_nScaleDuration = 140;
    // The horizontal scale stays at 1.0, so the small size differs in height alone, at 0.6.
    m_fSmallScaleX = 1.0f;
    m_fSmallScaleY = 0.6f;
}

CRoomCreateDlg::~CRoomCreateDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

bool CRoomCreateDlg::HasWedding() {
    const CPlayerInfo* own = CreateOwnPlayer();
    return own && own->hallFlag != 0;
}

bool CRoomCreateDlg::HasUsableHouse() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // Both conditions count: a record with id 0 is no house, and a nonzero byteC rules out a house
    // that does exist.
    return house && house->cohabit.id != 0 && house->cohabit.byteC == 0;
}

void CRoomCreateDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;

    m_pOk = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("Dialog-OK", this, &CRoomCreateDlg::OnOKButtonClick));
    m_pCancel = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("Dialog-Cancel", this, &CRoomCreateDlg::OnCancelClick));
    for (Ctl2D::CCtlButton* button : {m_pOk, m_pCancel})
        if (button) button->m_bCommandSoundOn = 0;

    m_pModeList = CreateFind<Ctl2D::CCtlComboButton>("gamemode");
    if (m_pModeList) {
        m_pModeList->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CRoomCreateDlg::OnModeListClick));
        m_pModeList->SetButtonCount(MODES);
        const auto& buttons = m_pModeList->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < MODES; ++i) buttons[i]->SetText(kCreateModeTexts[i]);
        m_pModeList->Show(false);
    }

    // A remembered mode outside the list (none of this dialog's doing) falls back to the first.
    const CUserSettings* settings = CUserSettings::Instance();
    // The byte comes from stored settings, so it is range-checked before it is used as a mode.
    m_byMode = settings ? settings->m_byLastStageMode : 0;
    if (m_byMode >= MODES) m_byMode = 0;
    m_pCurrentMode = CreateFind<Ctl2D::CCtlLabel>("currmode");
    if (m_pCurrentMode) m_pCurrentMode->SetText(ModeText(m_byMode));

    const bool wedding = HasWedding();
    m_pModeButton = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("mode", this, &CRoomCreateDlg::OnModeButtonClick));
    // The label shows the wedding mode and the mode button is locked, but m_byMode keeps the
    // remembered value. That way OK saves the player's usual mode, not the wedding one, as the
    // last stage mode.
    if (wedding) {
        if (m_pCurrentMode) m_pCurrentMode->SetText(ModeText(MODE_WEDDING));
        CreateEnable(m_pModeButton, false);
    }

    m_pRoomName = CreateFind<Ctl2D::CCtlEdit>("roomname");
    const CPlayerInfo* own = CreateOwnPlayer();
    const std::string owner = own ? std::string(own->name) : std::string();
    if (m_pRoomName)
        m_pRoomName->SetText(social::Format(wedding ? "%s的婚礼礼堂" : "%s的舞蹈室", owner.c_str()).c_str());
    m_pPassword = CreateFind<Ctl2D::CCtlEdit>("password");

    for (int i = 0; i < 3; ++i) m_pBadges[i] = FindControl(kCreateBadges[i]);
    ShowBadges(false);

    m_pNormalRoom = dynamic_cast<Ctl2D::CCtl3StateButton*>(BindClick("NorHouse", this, &CRoomCreateDlg::OnHouseClick));
    m_pLoveHouse = dynamic_cast<Ctl2D::CCtl3StateButton*>(BindClick("CohHouse", this, &CRoomCreateDlg::OnHouseClick));
    // Both boxes start unticked and disabled, because the house record is asked for at the end of
    // this method. RefreshHouseChoice opens them when the answer comes; for a wedding the ordinary
    // room is ticked at once and stays locked.
    SetHouseBoxes(false, false, false, false);
    m_byHouse = 0;
    if (wedding) SetHouseBoxes(true, false, false, false);

    SendToServer(CMsg(MSG_LOVE_HOUSE_INFO_REQ), 0);
}

void CRoomCreateDlg::OnMessage(plat::CMsg& msg) {
    // The message serves as a signal and its body is not read here: the choice is worked out from
    // CRoomMemberData, which has to hold the new record by then.
    if (msg.GetID() == MSG_LOVE_HOUSE_INFO_NTF && IsCreated()) RefreshHouseChoice();
}

void CRoomCreateDlg::SetHouseBoxes(bool normalTicked, bool normalEnabled, bool houseTicked, bool houseEnabled) {
    if (m_pNormalRoom) {
        m_pNormalRoom->SetChecked(normalTicked);
        m_pNormalRoom->Enable(normalEnabled);
    }
    if (m_pLoveHouse) {
        m_pLoveHouse->SetChecked(houseTicked);
        m_pLoveHouse->Enable(houseEnabled);
    }
}

void CRoomCreateDlg::ShowBadges(bool show) {
    for (Ctl2D::CCtlBase* badge : m_pBadges)
        if (badge) badge->Show(show);
}

// Has to run after every other change to the boxes, since those enable them again. It leaves
// m_byHouse alone, which does no harm because the wedding request does not send that byte.
void CRoomCreateDlg::WeddingOverride() {
    if (!HasWedding()) return;
    SetHouseBoxes(true, false, false, false);
}

void CRoomCreateDlg::RefreshHouseChoice() {
    if (!HasUsableHouse()) {
        SetHouseBoxes(true, true, false, false);
        m_byHouse = 0;
    } else {
        // The love-house room is offered first to a couple.
        SetHouseBoxes(false, true, true, true);
        m_byHouse = 1;
    }
    WeddingOverride();
}

// Unlike RefreshHouseChoice, this keeps the player's pick: with a usable house and m_byHouse 0,
// the ordinary room stays ticked instead of jumping back to the love house.
void CRoomCreateDlg::ReevaluateHouseBoxes() {
    if (!HasUsableHouse()) {
        SetHouseBoxes(true, true, false, false);
        m_byHouse = 0;
        return;
    }
    SetHouseBoxes(m_byHouse == 0, true, m_byHouse == 1, true);
}

void CRoomCreateDlg::OnModeButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pModeList) return;
    const bool shown = !m_pModeList->IsShown();
    m_pModeList->Show(shown);
    CreateEnable(m_pOk, !shown);
    CreateEnable(m_pCancel, !shown);
    ShowBadges(shown);
    // m_bListOpen moves together with the list's visibility. The first press opens the list and
    // locks the house boxes; a second press closes it without a pick and restores them from
    // m_byHouse.
    if (!m_bListOpen) {
        CreateEnable(m_pNormalRoom, false);
        CreateEnable(m_pLoveHouse, false);
        m_bListOpen = 1;
    } else {
        ReevaluateHouseBoxes();
        m_bListOpen = 0;
    }
    WeddingOverride();
}

void CRoomCreateDlg::OnModeListClick(Ctl2D::CCtlElement*, uint32_t index) {
    if (index >= MODES) return;
    if (m_pModeList) m_pModeList->Show(false);
    m_byMode = static_cast<uint8_t>(index);
    if (m_pCurrentMode) m_pCurrentMode->SetText(ModeText(m_byMode));
    // A pick closes the list without passing through OnModeButtonClick, so everything that opening
    // it had locked or shown is undone here.
    CreateEnable(m_pOk, true);
    CreateEnable(m_pCancel, true);
    ShowBadges(false);
    ReevaluateHouseBoxes();
    m_bListOpen = 0;
    WeddingOverride();
}

void CRoomCreateDlg::OnHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // A box that is ticked stays ticked: the pair works as radio buttons.
    if (source == m_pNormalRoom) {
        if (m_pNormalRoom) m_pNormalRoom->SetChecked(true);
        if (m_pLoveHouse) m_pLoveHouse->SetChecked(false);
        m_byHouse = 0;
    } else if (source == m_pLoveHouse) {
        if (m_pLoveHouse) m_pLoveHouse->SetChecked(true);
        if (m_pNormalRoom) m_pNormalRoom->SetChecked(false);
        m_byHouse = 1;
    }
    WeddingOverride();
}

void CRoomCreateDlg::OnCancelClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CRoomCreateDlg::OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    std::string name = m_pRoomName ? m_pRoomName->GetText() : std::string();
    std::string password = m_pPassword ? m_pPassword->GetText() : std::string();
    // Built before the tests because an empty name and a banned one share it. It uses the ordinary
    // room wording for a wedding too.
    const std::string fallback = social::Format("%s的舞蹈室", kCreateDefaultOwner);
    if (name.empty()) {
        name = fallback;
    } else if (CWordFilter().FilterText(name.c_str()) != name) {
        // A name with a banned word is replaced, never sent masked.
        name = fallback;
    }
    // Cut on a character boundary: a split double-byte character would show as garbage.
    name = plat::CutGbk(name, NAME_BYTES);
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byLastStageMode = m_byMode;

    CMsg request(MSG_CREATE_ROOM_REQ);
    request << name << password;
    uint8_t mode = m_byMode;
    // The two forms differ in width, not just in values: a wedding writes mode and flag as 32-bit
    // numbers, other rooms write mode and house as single bytes. The field order and widths are
    // part of the message format.
    if (HasWedding()) {
        CMsgWriteU32(request, MODE_WEDDING);
        CMsgWriteU32(request, 1);
        mode = MODE_WEDDING;
    } else {
        CMsgWriteU8(request, m_byMode);
        CMsgWriteU8(request, m_byHouse);
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) room->stageMode = mode;
    SendToServer(request, 0);
    // Overwrites the local copy with zeros of the same length. This has to stay after the password
    // was written to the request.
    password.assign(password.size(), '\0');
    Close();
}

CPasswordDlg::CPasswordDlg(uint8_t room) : m_byRoom(room) {
    SetEffectFlags(true, true, false);
    m_nAlphaDuration = 140;
    m_nScaleDuration = 140;
    m_fSmallScaleX = 1.0f;
    m_fSmallScaleY = 0.6f;
}

CPasswordDlg::~CPasswordDlg() {
    // Covers a password that was confirmed but not taken; after TakePassword the string is empty
    // and nothing is left to overwrite.
    m_strPassword.assign(m_strPassword.size(), '\0');
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CPasswordDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    BindClick("btn_OK", this, &CPasswordDlg::OnOKButtonClick);
    BindClick("btn_cancel", this, &CPasswordDlg::OnCancelClick);
    m_pPassword = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("password"));
}

void CPasswordDlg::OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Copied out before Close, since the edit control belongs to the dialog screen and the owner
    // asks for the text later.
    m_strPassword = m_pPassword ? m_pPassword->GetText() : std::string();
    Close();
}

void CPasswordDlg::OnCancelClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

std::string CPasswordDlg::TakePassword() {
    std::string password = std::move(m_strPassword);
    // A moved-from string has no guaranteed content, so it is cleared explicitly; a second call
    // then returns an empty password.
    m_strPassword.clear();
    return password;
}
