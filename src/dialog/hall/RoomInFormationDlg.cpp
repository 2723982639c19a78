/*
 * Shows the details of one room and offers actions on the players in it. Create asks the server
 * for the room's record; the answer is parsed into a local record, kept only if it is whole and
 * successful, and then written to the labels and the player list. Clicking a row remembers that
 * player's name and opens a pop-up menu whose buttons act on it. Friend and blacklist requests are
 * sent from here, while entering, whispering, mail and profile are left as flags or names to be
 * read through the accessors.
 */
#include "dialog/hall/RoomInFormationDlg.h"

#include <cstdio>
#include <iterator>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlPopMenu.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "state/social/PlayerListCells.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// The order is the button order: entry 0 labels Pop_Button0, and OnPopButton ties each action to
// the same number.
constexpr const char* kInfoPopTexts[] = {"添加好友", "玩家信息", "玩家私聊", "发送短信", "设置阻止"};
constexpr const char* kInfoPlayModeNames[] = {"普通模式", "男女PK模式", "搭档模式", "倾斜模式", "反键模式", "ShowTime",
                                              "倾斜情侣模式", "倾斜ShowTime", "激战模式", "宠舞模式", "灿舞模式(普通)",
                                              "自由模式"};
constexpr const char* kInfoFamilyNames[] = {"", "天舞模式", "怪物狩猎", "炫彩模式"};
constexpr uint32_t kInfoSongOffset = 0xFFFFFF;
constexpr int kInfoGenderColumn = 1, kInfoLevelColumn = 3, kInfoNameColumn = 4;

void InfoLabel(const char* name, const std::string& text) { SetLabelText(name, text); }

std::string InfoPopName(int i) { return "Pop_Button" + std::to_string(i); }

}  // namespace

// Fields are read in wire order, and the record is reset first so nothing of an earlier answer
// survives. Returning true means the message was readable, not that the room was found: a nonzero
// result also returns true, with the other fields left at their defaults, so callers must test
// result too.
bool ReadRoomInfoAck(plat::CMsg& msg, RoomInfoRecord& r) {
    r = RoomInfoRecord{};
    CMsgReadU32(msg, r.result);
    if (msg.IsBad()) return false;
    if (r.result != 0) return true;
    if (!CMsgReadText(msg, r.roomName, RoomInfoRecord::NAME_BYTES)) return false;
    CMsgReadU8(msg, r.state);
    CMsgReadU8(msg, r.family);
    CMsgReadU8(msg, r.altNameFlag);
    // The alternative name and its byte are present in the message only when the flag is set;
    // reading them regardless would shift every later field.
    if (r.altNameFlag != 0) {
        CMsgReadU8(msg, r.altNameByte);
        if (!CMsgReadText(msg, r.altName, RoomInfoRecord::ALT_NAME_BYTES)) return false;
    }
    CMsgReadU8(msg, r.playMode);
    CMsgReadU8(msg, r.noteMode);
    CMsgReadU8(msg, r.players);
    CMsgReadU8(msg, r.places);
    CMsgReadU8(msg, r.spectators);
    CMsgReadU8(msg, r.spectatorPlaces);
    CMsgReadU32(msg, r.musicId);
    CMsgReadU8(msg, r.difficulty);
    CMsgReadU8(msg, r.songFlag);
    // Checked before the player count is used, so a truncated message does not drive the loop.
    if (msg.IsBad()) return false;
    // The record holds six players; an answer that names more keeps the first six.
    r.playerCount = r.players < RoomInfoRecord::MAX_PLAYERS ? r.players : RoomInfoRecord::MAX_PLAYERS;
    for (int i = 0; i < r.playerCount; ++i) {
        RoomInfoRecord::Player& p = r.list[i];
        CMsgReadU8(msg, p.gender);
        if (!CMsgReadText(msg, p.name, RoomInfoRecord::PLAYER_NAME_BYTES)) return false;
        CMsgReadU16(msg, p.level);
    }
    return !msg.IsBad();
}

// Returns false and leaves name untouched when the pair has no name, so the caller can keep the
// label as it is. Special pairs are settled in the switch; the rest fall through to the name
// table. Play mode 1 ends there as 男女PK模式, and play mode 4 with note mode 2 has no name.
bool RoomInfoModeName(uint8_t playMode, uint8_t noteMode, std::string& name) {
    switch (playMode) {
    case 0:
        switch (noteMode) {
        case 1: name = "倾斜模式"; break;
        case 2: name = "反键模式"; break;
        case 3: name = "灿舞模式"; break;
        case 4: name = "激鼓模式普通版"; break;
        case 5: name = "六键模式"; break;
        default: name = "普通模式"; break;
        }
        return true;
    case 2:
        // This break leaves the switch, not the method: play mode 2 with any note mode but 1 takes
        // entry 2 of the table, 搭档模式.
        if (noteMode != 1) break;
        name = "倾斜情侣模式";
        return true;
    case 4:
        if (noteMode > 1) return false;
        name = noteMode == 0 ? "ShowTime" : "倾斜ShowTime";
        return true;
    case 5: name = "激战模式"; return true;
    case 6: name = "宠舞模式"; return true;
    case 7: name = "家族徽章战"; return true;
    case 8: name = "宝石对战模式"; return true;
    case 9: name = "普通模式"; return true;
    case 12: name = "婚礼模式"; return true;
    default: break;
    }
    // The play-mode name list has twelve entries; a larger mode has no name.
    if (playMode >= std::size(kInfoPlayModeNames)) return false;
    name = kInfoPlayModeNames[playMode];
    return true;
}

std::string RoomInfoLevelText(uint16_t level) {
    // Tested before the ranges so that the marker value is not formatted as a number.
    if (level == RoomInfoRecord::NO_LEVEL) return "???";
    if (level >= 191 && level <= 195) return "";
    // Levels from 196 up count again from one with an S in front: 190 gives "190", 196 gives "S1"
    // and 200 gives "S5". The empty text for 191 to 195 goes with the pictures SetLevelCell draws
    // for them.
    return social::Format(level >= 196 ? "S%d" : "%d", level >= 196 ? level - 195 : level);
}

CRoomInFormationDlg::CRoomInFormationDlg(uint8_t room) : m_byRoom(room) {}

CRoomInFormationDlg::~CRoomInFormationDlg() {
    // Goes through PopMenu and not the raw member, because the menu may have been replaced since
    // it was built.
    if (Ctl2D::CCtlBase* menu = PopMenu()) menu->Show(false);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CRoomInFormationDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pPlayers = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("RoomPlayerList"));
    if (m_pPlayers) {
        m_pPlayers->SetAlign(1);
        m_pPlayers->SetVAlign(4);
        m_pPlayers->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CRoomInFormationDlg::OnPlayerClick));
    }
    for (const char* button : {"enter", "close", "cancel"}) BindClick(button, this, &CRoomInFormationDlg::OnButtonClick);
    BuildPopMenu();
    // Sent last, when the list and the labels that the answer fills already exist.
    CMsg request(MSG_ROOM_INFO_REQ);
    CMsgWriteU8(request, m_byRoom);
    SendToServer(request, 0);
}

// Runs from Create and again from OnPlayerClick when the menu has been displaced. The buttons are
// bound anew each time because the layout is created afresh; the menu stays hidden and disabled
// until a player is clicked.
void CRoomInFormationDlg::BuildPopMenu() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kPopLayout);
    m_pPopMenu = FindControl("Pop_Menu");
    if (m_pPopMenu) {
        m_pPopMenu->Show(false);
        m_pPopMenu->Enable(false);
    }
    for (int i = 0; i < POP_BUTTONS; ++i) {
        Ctl2D::CCtlBase* button = BindClick(InfoPopName(i), this, &CRoomInFormationDlg::OnPopButton);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(button)) label->SetText(kInfoPopTexts[i]);
    }
}

Ctl2D::CCtlBase* CRoomInFormationDlg::PopMenu() const {
    // Another pop-up menu (the chat's, a player list's) empties the layer this one lives in.
    if (!m_pPopMenu || FindControl("Pop_Menu") != m_pPopMenu) return nullptr;
    return m_pPopMenu;
}

void CRoomInFormationDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_ROOM_INFO_ACK) return;
    RoomInfoRecord record;
    if (!ReadRoomInfoAck(msg, record)) {
        LOG_WARNING("CRoomInFormationDlg::OnRoomInfoAck", "a damaged room information answer was dropped");
        return;
    }
    if (record.result != 0) return;
    // Taken over only after both tests, so a damaged or refused answer leaves the previous record
    // and display in place.
    m_record = std::move(record);
    ShowRoomInfo();
}

void CRoomInFormationDlg::ShowRoomInfo() {
    const RoomInfoRecord& r = m_record;
    InfoLabel("roomname", r.altNameFlag ? r.altName : r.roomName);
    // Full is judged against the six players a record can hold, not against places. A state other
    // than 1 or 2 leaves the label unchanged.
    if (r.state == 1)
        InfoLabel("gamestate", r.players >= RoomInfoRecord::MAX_PLAYERS ? "(满员)" : "(等待)");
    else if (r.state == 2)
        InfoLabel("gamestate", "(游戏)");
    InfoLabel("playersnum", social::Format("%d/%d", r.players, r.places));
    InfoLabel("audinum", social::Format("%d/%d", r.spectators, r.spectatorPlaces));
    if (m_pPlayers) {
        m_pPlayers->DeleteAllItems();
        for (int i = 0; i < r.playerCount; ++i) {
            const RoomInfoRecord::Player& p = r.list[i];
            // The name given to AddRow is what OnPlayerClick reads back from column 0, while the
            // visible name goes into its own column below. Dropping either would break selection
            // or display.
            const int32_t row = m_pPlayers->AddRow(p.name.c_str(), false);
            if (row < 0) continue;
            // A gender byte other than 0 or 1 gets no picture.
            if (p.gender == 1 || p.gender == 0)
                social::SetCellPicture(*m_pPlayers, row, kInfoGenderColumn, "StateCommunityHall\\",
                                       p.gender == 1 ? "RoomInfoMale.an" : "RoomInfoFemale.an");
            // The marker is excluded first, so a player of unknown level is not coloured like one
            // at 196 or above.
            const bool orange = p.level != RoomInfoRecord::NO_LEVEL && p.level >= 196;
            if (orange)
                m_pPlayers->SetItemText(row, kInfoNameColumn, p.name.c_str(), nullptr, ORANGE_NAME);
            else
                m_pPlayers->SetItemText(row, kInfoNameColumn, p.name.c_str());
            SetLevelCell(row, p.level);
        }
        m_pPlayers->UpdateScrollRange();
    }
    if (r.family >= 1 && r.family <= 3) {
        InfoLabel("gamemode", kInfoFamilyNames[r.family]);
    } else if (r.family == 0) {
        std::string name;
        if (RoomInfoModeName(r.playMode, r.noteMode, name)) InfoLabel("gamemode", name);
    }
    // The value 255 marks a room with a definite song; with any other value the music id is not
    // looked at.
    if (r.songFlag != 255) {
        InfoLabel("musicname", "随机");
        return;
    }
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    // Family 3 is tested first, so it wins even when the note mode is 3. The mode selects which
    // playable list is searched.
    const SongMode mode = r.family == 3 ? SONG_MODE_RAVADIZ : r.noteMode == 3 ? SONG_MODE_MOVEUP : SONG_MODE_DANCE;
    // The id is sent with a fixed offset of 16777215, so 16777227 stands for song number 12. The
    // subtraction is unsigned: a smaller id wraps to a very large number instead of going
    // negative.
    const CSongEntry* song = CServerConfig::FindSongByNumber(r.musicId - kInfoSongOffset, config->GetLists(mode).playable);
    if (!song) return;
    // A difficulty past the song's three levels shows the name alone.
    if (r.difficulty <= 2)
        InfoLabel("musicname", social::Format("%s (%d级)", song->GetTitle().c_str(), song->GetLevel(r.difficulty)));
    else
        InfoLabel("musicname", song->GetTitle());
}

void CRoomInFormationDlg::SetLevelCell(int32_t row, uint16_t level) {
    if (!m_pPlayers) return;
    if (level >= 191 && level <= 195) {
        // Level 193, for example, uses level_pic193.an.
        social::SetCellPicture(*m_pPlayers, row, kInfoLevelColumn, "levelEmblem\\", social::Format("level_pic%d.an", level));
        return;
    }
    m_pPlayers->SetItemText(row, kInfoLevelColumn, RoomInfoLevelText(level).c_str());
}

void CRoomInFormationDlg::OnPlayerClick(Ctl2D::CCtlElement*, int32_t row) {
    // The clicked name is kept in m_strSelected, which all the menu actions and the whisper and
    // mail accessors use afterwards.
    if (!m_pPlayers || !m_pPlayers->GetItemText(row, 0, m_strSelected)) return;
    if (!PopMenu()) BuildPopMenu();
    Ctl2D::CCtlBase* menu = PopMenu();
    if (!menu) return;
    if (auto* pop = dynamic_cast<Ctl2D::CCtlPopMenu*>(menu)) pop->PopupAtCursor();
    menu->Show(true);
    menu->Enable(true);
}

void CRoomInFormationDlg::OnButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Enter differs from the other two buttons by this flag alone; all three close the dialog.
    if (source->GetName() == "enter") m_bEnter = 1;
    Close();
}

void CRoomInFormationDlg::OnPopButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Copied before the menu is hidden, and compared with the generated names to find the action.
    const std::string name = source->GetName();
    if (Ctl2D::CCtlBase* menu = PopMenu()) menu->Show(false);
    if (name == InfoPopName(0)) {
        if (m_strSelected.empty()) {
            social::ShowBox(social::kBoxNotice, "请选择邀请对象");
            return;
        }
        CMsg request(MSG_FRIEND_ADD_REQ);
        request << m_strSelected;
        SendToServer(request, 0);
    } else if (name == InfoPopName(1)) {
        if (!m_strSelected.empty()) m_strProfile = m_strSelected;
    } else if (name == InfoPopName(2)) {
        // Whisper leaves the dialog open and waits for GetWhisperPrefix, whereas mail below closes
        // it and leaves the name for GetMailTarget.
        m_bWhisper = 1;
    } else if (name == InfoPopName(3)) {
        m_bMail = 1;
        Close();
    } else if (name == InfoPopName(4)) {
        // The lambda holds a plain this, which is valid only while the dialog exists; m_alive is
        // handed over with it.
        social::AskBox(social::kBoxOkCancel, "确定要将该玩家加入黑名单吗？", m_alive,
                       [this](int answer) { OnBlacklistConfirm(answer); });
    }
}

void CRoomInFormationDlg::OnBlacklistConfirm(int answer) {
    if (answer != social::kAnswerOk) return;
    CMsg request(MSG_BLACK_ADD_REQ);
    request << m_strSelected;
    SendToServer(request, 0);
}

// Hands the request out once: the flag is cleared, so the next call returns false until the menu
// button is pressed again. A selected name abc gives "[abc] ", with the trailing space.
bool CRoomInFormationDlg::GetWhisperPrefix(std::string& prefix) {
    if (!m_bWhisper) return false;
    prefix = "[" + m_strSelected + "] ";
    m_bWhisper = 0;
    return true;
}

// Does not clear the flag, so it can be asked repeatedly. Without a mail request the target is
// emptied, not left as it was.
bool CRoomInFormationDlg::GetMailTarget(std::string& target) const {
    target = m_bMail ? m_strSelected : std::string();
    return m_bMail != 0;
}

bool CRoomInFormationDlg::TakeProfileRequest(std::string& name) {
    if (m_strProfile.empty()) return false;
    name = std::move(m_strProfile);
    // Cleared explicitly because a moved-from string may still hold text, and an empty string is
    // what marks that no request is pending.
    m_strProfile.clear();
    return true;
}
