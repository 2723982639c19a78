/*
 * Runs the song picker of a key-mode room on top of the shared song dialog. The constructor takes
 * the song and sub-mode from the room record, Create binds the controls and finds the page that
 * holds that song, and the handlers change difficulty, category and sub-mode members. The lists
 * are redrawn through ShowSongList, which reads the category and page left in those members. The
 * chosen sub-mode and song go to the server from OnOkButton, in a fixed order of requests, before
 * the dialog closes.
 */
#include "dialog/room/MusicSelVRMDlg.h"

#include "2DControl/CtlButton.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"

namespace {

constexpr const char* kVrmLevelNames[] = {"VRMeasy", "VRMnormal", "VRMhard"};

// The cast gives null both for a missing control and for one of another type, so callers may pass
// whatever the layout returned.
void VrmCheck(Ctl2D::CCtlBase* control, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) button->SetChecked(checked);
}

void VrmEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

}  // namespace

// Without a room record the base's song and sub-mode 0 stay. A variantSubKind of 5 or more is
// ignored as well, which keeps m_bySubMode within 0 to 4.
CMusicSelVRMDlg::CMusicSelVRMDlg() {
    m_nLastRandomRange = 5;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_nCurrentSong = room->monsterSongId;  // the key-mode room keeps its song here
    if (room->variantSubKind < SUB_MODES) m_bySubMode = room->variantSubKind;
}

void CMusicSelVRMDlg::Create() {
    CreateControls();
    if (!CVogUIMgr::Instance()) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    // The shared difficulty buttons are switched off because the three VRM buttons bound below
    // take their place.
    for (Ctl2D::CCtlBase* button : m_pDifficulty) VrmEnable(button, false);
    ShowControl("winVRM", true);
    for (int d = 0; d < 3; ++d) {
        // The handler is named through the base class but is virtual, so a click still arrives at
        // the override in this class.
        m_pLevels[d] = BindClick(kVrmLevelNames[d], static_cast<CMusicSelDlg*>(this), &CMusicSelDlg::OnDifficultyButton);
        VrmCheck(m_pLevels[d], d == m_byDifficulty);
    }
    ShowControl("WinMusicSelVRM", true);
    for (const char* hidden : {"WinMusicSelZem", "WinMusicSelQK", "winQK", "winnormal", "winmoveup"}) ShowControl(hidden, false);
    // The list is cut down to its single key mode, put at the height kept in m_fTeamModeListY and
    // left closed until the mode button opens it.
    if (auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(m_pTeamModeList)) {
        list->SetButtonCount(1);
        const auto& items = list->GetButtons();
        if (!items.empty()) items[0]->SetText("灵键模式");
        list->m_fY = m_fTeamModeListY;
        list->Show(false);
    }
    ShowModeLabel(m_bySubMode);
    // Just the first two tabs stay usable; a category above 1 is shown with tab 0 checked.
    for (int t = 2; t < TABS; ++t) VrmEnable(m_pTabs[t], false);
    CheckTab(m_nCategory <= 1 ? m_nCategory : 0);
    ClearEntries();
    if (m_nCategory == CMusicSelList::CAT_ALL && m_pLists)
        m_pLists->PageOfSong(static_cast<uint32_t>(m_nCurrentSong), m_nPageStart, m_nSelectedEntry);
    // A stored band of 255 counts as none and starts the range at 0. OnOkButton writes the band
    // back, so the next opening begins with the range last confirmed.
    m_byRandomRange = room && room->monsterBand != 255 ? room->monsterBand : 0;
    // The lookup above is skipped outside the all category, so the entry index is range-checked
    // before it is used on m_pEntries.
    if (m_nSelectedEntry >= 0 && m_nSelectedEntry < ENTRIES)
        OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[m_nSelectedEntry], 0);
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

// The sub-mode number serves directly as the picture cell, so the cells have to follow the
// sub-mode order.
void CMusicSelVRMDlg::ShowModeLabel(int cell) { SetLabelPicture("lblTeamMode", "RoomDlg\\label_vrm.an", cell); }

// Redraws one page for a difficulty. A value above 2 checks none of the three buttons and fills
// the page as difficulty 0: 7 gives no checked button and the songs of 0.
void CMusicSelVRMDlg::ShowSongList(uint16_t difficulty, int32_t pageStart) {
    VrmEnable(m_pOk, true);
    ClearEntries();
    for (int d = 0; d < 3; ++d) VrmCheck(m_pLevels[d], d == difficulty);
    ShowControl("winmoveup", false);
    ShowControl("winnormal", false);
    // Random entries are no paged songs, so the counters are fixed at page 1 of 1 and the method
    // returns before FillPage.
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        ShowRandomEntries();
        SetLabelText("MusicCurrentPage", "1");
        SetLabelText("MusicTotalPage", "1");
        SetLabelText("music_curpage", "1/1");
        ShowSongInfo(0);
        return;
    }
    FillPage(pageStart, ShownList(), difficulty <= 2 ? difficulty : 0);
}

void CMusicSelVRMDlg::ShowSongInfo(int32_t index) {
    ShowSongInfoFrom(index, SongInfoFolders{"zantumusic\\Iconb\\", "zantumusic\\Labels\\", "music\\exper\\zantu\\"},
                     m_byDifficulty <= 2 ? m_byDifficulty : 0);
}

void CMusicSelVRMDlg::Update() {
    UpdatePreview(true);
    // The buttons are all enabled and shown first, and only then are normal and hard handed to the
    // allowance check. The other way round, this loop would undo what the check had switched off.
    for (Ctl2D::CCtlBase* button : m_pLevels) {
        VrmEnable(button, true);
        if (button) button->Show(true);
    }
    ApplyDifficultyAllowance(m_pLevels[1], m_pLevels[2]);
}

void CMusicSelVRMDlg::OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) {
    if (!IsPress(code)) return;
    int level = -1;
    for (int d = 0; d < 3; ++d)
        if (m_pLevels[d] && static_cast<Ctl2D::CCtlElement*>(m_pLevels[d]) == source) level = d;
    if (level < 0) {
        // moveupeasy and moveupnormal behave as in every song list.
        CMusicSelDlg::OnDifficultyButton(code, source, argument);
        return;
    }
    CheckOnly(m_pLevels.data(), m_pLevels.size(), m_pLevels[level]);
    m_byDifficulty = static_cast<uint8_t>(level);
    // The room record takes the level at once, without waiting for OK.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->difficulty = m_byDifficulty;
    m_nCurrentSong = m_nPageStart;
    ShowSongList(m_byDifficulty, m_nPageStart);
}

// A press always returns the category to all songs. A null source asks for nothing more, the
// previous button steps the sub-mode, and another source opens or closes the list.
void CMusicSelVRMDlg::OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    m_nCategory = CMusicSelList::CAT_ALL;
    if (!source) return;
    if (source == static_cast<Ctl2D::CCtlElement*>(m_pTeamModePrev)) {
        // Steps down with wrap-around: 2 becomes 1, and 0 becomes 4.
        m_bySubMode = m_bySubMode == 0 ? SUB_MODES - 1 : static_cast<uint8_t>(m_bySubMode - 1);
        ShowModeLabel(m_bySubMode);
        return;
    }
    TogglePickerList(m_pTeamModeList);
}

void CMusicSelVRMDlg::OnPlayModeListPick(Ctl2D::CCtlElement*, uint32_t item) {
    if (item >= 1) return;  // the list holds the one key mode
    m_bySubMode = static_cast<uint8_t>(item);
    // The null source makes this call reset the category without toggling the list, which is
    // closed explicitly below.
    OnPlayModeButton(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    ShowModeLabel(static_cast<int>(item));
    if (m_pTeamModeList) m_pTeamModeList->Show(false);
    ReEnableEntriesIfListsHidden(m_pTeamModeList);
}

void CMusicSelVRMDlg::OnFavouriteListAck(plat::CMsg& msg) {
    if (!m_pLists || !m_pLists->ReadFavourites(msg, CMusicSelList::FAMILY_ZANTU)) return;
    ShowSongList(m_byDifficulty, m_nPageStart);
}

// Without a room record nothing is sent and the dialog stays open.
void CMusicSelVRMDlg::OnOkButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    room->modeCode = m_byPlayModeIndex;
    SendFormation();
    SendScene(*room);
    CMsg mode(MSG_ROOM_MODE_REQ);
    CMsgWriteU8(mode, 2);
    CMsgWriteU8(mode, m_bySubMode);
    CMsgWriteU8(mode, m_byKeyType);
    CMsgWriteU8(mode, m_byOption);
    SendToServer(mode, 1);
    // A random pick is requested through the room record. Otherwise the song itself is sent, and a
    // negative m_nCurrentSong means there is none to send.
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        room->monsterBand = m_byRandomRange;
        room->RequestRandomSong(m_byPlayMode, m_byKeyType, m_byOption, m_byDifficulty);
    } else if (m_nCurrentSong >= 0) {
        CMsg song(MSG_ROOM_SONG_REQ);
        CMsgWriteU8(song, 2);
        // The dialog holds the song id without the offset, while the message carries it with
        // SONG_ID_OFFSET added.
        CMsgWriteU32(song, static_cast<uint32_t>(m_nCurrentSong) + CMusicSelList::SONG_ID_OFFSET);
        CMsgWriteU8(song, m_byDifficulty);
        CMsgWriteU32(song, 255);
        SendToServer(song, 1);
    }
    SendSpectatorLimit();
    Close();
}
