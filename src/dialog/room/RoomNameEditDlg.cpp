/*
 * Edits a waiting room's name, password and stage mode. Create fills the controls from the room
 * record and settles m_byMode, which the mode list then changes together with its label. While
 * that list is open, OK and Cancel are disabled, so an answer cannot be given in the middle of a
 * pick. OnOkClick reads the edits, stores the mode in the user settings and the room record, sends
 * the request and, where the old scene no longer fits the mode, a scene request after it.
 */
#include "dialog/room/RoomNameEditDlg.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "platform/core/Rand.h"
#include "system/PackTable.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// The index is the mode byte that is sent, so the order matters: entries 2 and 3 are the modes
// that the scene test in OnOkClick ties to HUNT_SCENE and DAZZLE_SCENE. The array needs MODES
// entries.
constexpr const char* kNameEditModes[] = {"时尚云梭", "天舞模式", "怪物狩猎", "炫彩模式"};
constexpr const char* kNameEditSigns[] = {"NewSign4Degree", "NewSign4Monster", "NewSign4RavAdiz"};
constexpr const char* kNameEditSuffix = "的舞蹈室";
constexpr const char* kNameEditDefaultOwner = "云梭星谣";

const CPlayerInfo* NameEditOwnPlayer() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

}  // namespace

CRoomNameEditDlg::CRoomNameEditDlg() {
    SetEffectFlags(true, true, false);
    m_nAlphaDuration = 140;
    m_nScaleDuration = 140;
    m_fSmallScaleX = 1.0f;
    m_fSmallScaleY = 0.6f;
}

CRoomNameEditDlg::~CRoomNameEditDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

std::string CRoomNameEditDlg::NameToSend(const std::string& typed, const std::string& ownName, const CWordFilter& filter) {
    // A typed name that the filter would change in any way is replaced as a whole, not just in the
    // offending word. The cut applies to the built names too: in GBK the suffix takes 8 of the 24
    // bytes, so an owner name longer than 16 bytes loses the end of the suffix.
    std::string name;
    if (typed.empty()) name = ownName + kNameEditSuffix;
    else if (filter.FilterText(typed.c_str()) != typed) name = std::string(kNameEditDefaultOwner) + kNameEditSuffix;
    else name = typed;
    // A cut inside a double-byte character would show as garbage.
    return plat::CutGbk(name, NAME_BYTES);
}

void CRoomNameEditDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pOk = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("Dialog-OK", this, &CRoomNameEditDlg::OnOkClick));
    m_pCancel = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("Dialog-Cancel", this, &CRoomNameEditDlg::OnCancelClick));
    for (Ctl2D::CCtlButton* button : {m_pOk, m_pCancel})
        if (button) button->m_bCommandSoundOn = 0;

    const CRoomInfo* room = CRoomInfo::Instance();
    m_pModeList = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("gamemode"));
    if (m_pModeList) {
        m_pModeList->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CRoomNameEditDlg::OnGameModePicked));
        // The count comes before the texts, so that the list has its four buttons when they are
        // labelled. The loop still checks the real number of buttons.
        m_pModeList->SetButtonCount(MODES);
        const CPlayerInfo* own = NameEditOwnPlayer();
        if (own && own->hallFlag) m_pModeList->Enable(false);
        const auto& buttons = m_pModeList->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < MODES; ++i) buttons[i]->SetText(kNameEditModes[i]);
        m_pModeList->Show(false);
    }

    // The room's mode byte, 1 for a degree room whose byte says plain; a byte outside the list
    // (the record can hold other modes) starts from the first.
    // Room type: 2 monster hunting; 1 and 4 the degree and dazzle stages, as the last settings
    // notice named them.
    uint8_t roomType = 0;
    // roomClass is tested first. With roomClass 2 and roomKindCopy 3 the type is 2 and the dialog
    // opens on mode 2; with another class the same copy gives type 4 and mode 3.
    if (room) roomType = room->roomClass == 2 ? 2 : room->roomKindCopy == 1 ? 1 : room->roomKindCopy == 3 ? 4 : 0;
    m_byMode = room ? room->roomKind : 0;
    if (roomType == 1 && m_byMode == 0) m_byMode = 1;
    // Keeps the index into kNameEditModes in range: a roomKind of 7 becomes 0. The two assignments
    // for types 2 and 4 come later and set 2 and 3, which are in range as well.
    if (m_byMode >= MODES) m_byMode = 0;
    m_pCurrentMode = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("currmode"));
    if (roomType == 2) m_byMode = 2;
    if (roomType == 4) m_byMode = 3;
    if (m_pCurrentMode) m_pCurrentMode->SetText(kNameEditModes[m_byMode]);

    m_pModeButton = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("mode", this, &CRoomNameEditDlg::OnModeButtonClick));
    m_pRoomName = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("roomname"));
    // Without a room record the name field keeps what the layout gave it, and OK then sends
    // whatever it holds.
    if (m_pRoomName && room) m_pRoomName->SetText(room->roomName);
    // The current password is never shown.
    m_pPassword = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("password"));
    for (int i = 0; i < 3; ++i) m_pSigns[i] = FindControl(kNameEditSigns[i]);
    ShowSigns(false);
}

void CRoomNameEditDlg::ShowSigns(bool show) {
    for (Ctl2D::CCtlBase* sign : m_pSigns)
        if (sign) sign->Show(show);
}

void CRoomNameEditDlg::EnableAnswers(bool enable) {
    for (Ctl2D::CCtlButton* button : {m_pOk, m_pCancel})
        if (button) button->Enable(enable);
}

// The list, the answers and the signs change together: opening the list disables OK and Cancel and
// shows the signs, and a second press reverses all three.
void CRoomNameEditDlg::OnModeButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pModeList) return;
    const bool shown = !m_pModeList->IsShown();
    m_pModeList->Show(shown);
    EnableAnswers(!shown);
    ShowSigns(shown);
}

// Ends a pick the way a second press on the mode button would, but with a new mode. The index is
// checked first because it goes straight into kNameEditModes. Only the dialog's own copy changes
// here; the room record waits for OK.
void CRoomNameEditDlg::OnGameModePicked(Ctl2D::CCtlElement*, uint32_t index) {
    if (index >= MODES) return;
    if (m_pModeList) m_pModeList->Show(false);
    m_byMode = static_cast<uint8_t>(index);
    if (m_pCurrentMode) m_pCurrentMode->SetText(kNameEditModes[m_byMode]);
    EnableAnswers(true);
    ShowSigns(false);
}

void CRoomNameEditDlg::OnCancelClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CRoomNameEditDlg::OnOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CPlayerInfo* own = NameEditOwnPlayer();
    // A missing name field counts as an empty name. Without an own player the owner part is empty
    // too, so the name is the suffix alone.
    const std::string name =
        NameToSend(m_pRoomName ? m_pRoomName->GetText() : std::string(), own ? own->name : "", m_filter);
    std::string password = m_pPassword ? m_pPassword->GetText() : std::string();
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byLastStageMode = m_byMode;
    CRoomInfo* room = CRoomInfo::Instance();
    if (room) {
        room->stageMode = m_byMode;
        // Choosing mode 2 also sets the record's gameMode back to 0; the other modes leave it
        // alone.
        if (m_byMode == 2) room->gameMode = 0;
    }
    CMsg request(MSG_ROOM_SET_REQ);
    request << name << password << m_byMode;
    SendToServer(request, 0);
    // The typed password is overwritten in this string once it is in the request. The wipe has to
    // stay after the line that writes the message, or zeros would be sent in its place.
    password.assign(password.size(), '\0');
    // Leaving a stage with its own scene draws another; an empty scene list has none to draw.
    const CServerConfig* config = CServerConfig::Instance();
    // Scene 38 is kept with mode 2 and scene 37 with mode 3. Going from scene 38 to mode 1 draws a
    // new scene, and so does going from 38 to mode 3. Without a room record nothing is drawn.
    const bool leaves = room && ((m_byMode != 2 && room->sceneId == HUNT_SCENE) || (m_byMode != 3 && room->sceneId == DAZZLE_SCENE));
    if (leaves && config && !config->GetSceneList().empty()) {
        const std::vector<uint32_t>& scenes = config->GetSceneList();
        CMsg scene(MSG_ROOM_SCENE_REQ);
        // The remainder keeps the index below the list size, and the test for an empty list above
        // prevents a division by zero.
        CMsgWriteU32(scene, scenes[static_cast<size_t>(plat::rand()) % scenes.size()]);
        CMsgWriteU32(scene, 1);
        SendToServer(scene, 1);
    }
    Close();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("更改舞台模式中，请稍候。");
    }
}
