/*
 * Runs a room's song picker, with category tabs, pages of entries, difficulty buttons, favourites,
 * search and a delayed sound preview. The constructor copies the room's settings, then Create
 * builds the controls, finds the page of the room's song and draws it. The handlers for tabs,
 * paging, difficulty and search change the shared category, page start, selected entry or
 * difficulty and redraw through ShowSongList. Choosing an entry leads through SelectEntryInList to
 * ShowSongInfo, which records the current song and arms the preview that Update later starts.
 * Changes to the favourites go to the server, and its answers bring the new list.
 */
#include "dialog/room/MusicSelDlg.h"

#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/UIEffect.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/TextureMgr.h"

namespace {

// Positions carry meaning in these tables: the index is the difficulty for the button names and
// the category flag minus one for the icons.
constexpr const char* kMusicSelDifficultyNames[] = {"easy", "normal", "hard"};
constexpr const char* kMusicSelMoveUpNames[] = {"moveupeasy", "moveupnormal"};
constexpr const char* kMusicSelFlagIcons[] = {"new", "hot", "recommend", "classical"};

std::string MusicSelNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

void MusicSelText(const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(text);
}

// A null control, or one that is not a three-state button, counts as unchecked, so callers can
// pass controls the layout lacks.
bool MusicSelChecked(const Ctl2D::CCtlBase* control) {
    const auto* button = dynamic_cast<const Ctl2D::CCtl3StateButton*>(control);
    return button && button->IsChecked();
}

void MusicSelCheck(Ctl2D::CCtlBase* control, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) button->SetChecked(checked);
}

void MusicSelEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

bool MusicSelEnabled(const Ctl2D::CCtlBase* control) { return control && !control->IsDisabled(); }

// The level ranges of the random entries.
bool MusicSelLevelInRange(int range, int level) {
    // The ranges overlap: level 7 lies in ranges 1, 2, 3 and 4. Range 3 takes each level but 0,
    // and ranges 4 to 6 have no upper limit.
    switch (range) {
    case 0: return level >= 1 && level <= 5;
    case 1: return level >= 1 && level <= 9;
    case 2: return level >= 5 && level <= 9;
    case 3: return level != 0;
    case 4: return level >= 5;
    case 5: return level >= 9;
    case 6: return level >= 13;
    default: return false;
    }
}

std::u16string MusicSelWide(const std::string& path) {
    std::u16string wide;
    // Reading the bytes as unsigned char keeps high ones from being sign-extended: 0xC0 becomes
    // 0x00C0, not 0xFFC0.
    for (unsigned char c : path) wide.push_back(c);
    return wide;
}

}  // namespace

// Takes a snapshot of the room, so later changes to the room record don't reach these members by
// themselves. Numbers outside the handled ranges become 0. Without a room the members keep their
// defaults.
CMusicSelDlg::CMusicSelDlg() {
    SetEffectFlags(true, true, true);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_byGameKind = room->roomKind == 1 || room->roomKind == 2 || room->roomKind == 4 ? room->roomKind : 0;
    m_byRoomType = room->roomClass <= 4 ? room->roomClass : 0;
    m_bKeyboard = room->keyboardMode == 1;
    m_nCurrentSong = m_byRoomType == 4 ? room->ravAdizSongId : room->songId;
    // Bounded to 0-2 because it picks one of three difficulty buttons and a data column of the
    // songs.
    m_byDifficulty = room->difficulty <= 2 ? room->difficulty : 0;
    m_wRoomKindNumber = room->channelGroup;
    m_nScene = room->sceneId;
    m_byRandomScene = room->sceneFlag;
    m_nFormation = room->stageLayout <= 2 ? room->stageLayout : 0;
    m_byPlayMode = room->gameMode;
    m_byKeyType = room->GetKeyMode();
    m_byOption = room->showTime;
    // Needs the play mode, key type and option set just above, so it must stay below them.
    m_byPlayModeIndex = PlayModeIndexOf(m_byPlayMode, m_byKeyType, m_byOption, room->modeCode);
    m_nPageStart = room->musicListPage;
    m_nSelectedEntry = room->musicListCursor;
    // A band other than 255 opens the dialog on the random category; levelBand decides for game
    // kind 0 and monsterBand for kind 2.
    const bool random = (m_byGameKind == 0 && room->levelBand != 255) || (m_byGameKind == 2 && room->monsterBand != 255);
    m_nCategory = random ? CMusicSelList::CAT_RANDOM : CMusicSelList::CAT_ALL;
}

// The dialog owns the two texture handles that SetSongPictures keeps. That method releases a
// handle only when it loads the next picture, so the last pair has to be released here.
CMusicSelDlg::~CMusicSelDlg() {
    m_previewClip.Stop();
    if (g_pTextureMgr) {
        if (m_nDiskPicture) g_pTextureMgr->Release(m_nDiskPicture);
        if (m_nLabelPicture) g_pTextureMgr->Release(m_nLabelPicture);
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

CMusicSelList::Family CMusicSelDlg::ListFamily() const { return CMusicSelList::FamilyOf(m_byKeyType, m_byRoomType); }

// Builds the lists on first use and afterwards switches the family only if it differs. Without a
// server configuration m_pLists stays null, which is why the other methods test it before use.
void CMusicSelDlg::ResetFamily() {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    const CMusicSelList::Family family = ListFamily();
    if (!m_pLists) m_pLists = std::make_unique<CMusicSelList>(*config, family, m_bKeyboard);
    else if (m_pLists->GetFamily() != family) m_pLists->SetFamily(family);
}

void CMusicSelDlg::CreateControls() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    // The controls looked up and bound below belong to this layout, so the screen has to be
    // created first.
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    ResetFamily();

    m_pOk = BindClick("ok", this, &CMusicSelDlg::OnOkButton);
    m_pClose = BindClick("close", this, &CMusicSelDlg::OnCloseButton);
    m_pCancel = BindClick("cancel", this, &CMusicSelDlg::OnCloseButton);
    m_pPrev = BindClick("btleft", this, &CMusicSelDlg::OnPrevPageButton);
    m_pNext = BindClick("btright", this, &CMusicSelDlg::OnNextPageButton);
    for (int d = 0; d < 3; ++d) m_pDifficulty[d] = BindClick(kMusicSelDifficultyNames[d], this, &CMusicSelDlg::OnDifficultyButton);
    for (int d = 0; d < 2; ++d) m_pMoveUp[d] = BindClick(kMusicSelMoveUpNames[d], this, &CMusicSelDlg::OnDifficultyButton);
    for (int t = 0; t < TABS; ++t) m_pTabs[t] = BindClick(MusicSelNumbered("musictype_", t), this, &CMusicSelDlg::OnCategoryTab);
    // Control names count from 1 but the array from 0: musicSel_1 is m_pEntries[0]. The tab names
    // above start at musictype_0 and need no shift.
    for (int k = 0; k < ENTRIES; ++k) {
        m_pEntries[k] = BindClick(MusicSelNumbered("musicSel_", k + 1), this, &CMusicSelDlg::OnSongEntryClick);
        if (m_pEntries[k])
            m_pEntries[k]->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(
                Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnSongEntryRightClick));
    }
    if (Ctl2D::CCtlBase* wheel = FindControl("winmusicwhell"))
        wheel->Listeners<Ctl2D::CTL_EVT_WHEEL>().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnSongWheel));
    if (Ctl2D::CCtlBase* disk = FindControl("buttondisk")) disk->Enable(false);
    for (const char* hidden : {"winVRM", "winQK", "WinMusicSelQK", "WinMusicSelVRM", "MusicCurrentPage", "MusicTotalPage",
                               "lblMusicTime", "musicname"})
        ShowControl(hidden, false);
    for (const char* shown : {"WinMusicSelZem", "lblNotes"}) ShowControl(shown, true);
    if (Ctl2D::CCtlBase* note = FindControl("music_note")) note->m_fX -= 13.0f;

    // The favourites pop-ups.
    ui->CreatePopMenu(kPopLayout);
    m_pPopAdd = FindControl("Pop_Add");
    m_pPopDel = FindControl("Pop_Del");
    for (Ctl2D::CCtlBase* pop : {m_pPopAdd, m_pPopDel})
        if (pop) pop->Show(false);
    BindClick("Pop_AddButton", this, &CMusicSelDlg::OnAddFavouriteButton);
    BindClick("Pop_DelButton", this, &CMusicSelDlg::OnRemoveFavouriteButton);
    // The answer arrives through OnMessage in OnFavouriteListAck, which reads the list and redraws
    // the page.
    SendToServer(CMsg(MSG_FAVOURITE_LIST_REQ), 1);

    CreatePickers();
    m_pSearchBox = FindControl("SearchBox");
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(m_pSearchBox)) {
        // The hint is real text in the box. OnSearchBoxClick recognises it by comparing with
        // kPlaceholder, so both places must use the same constant.
        edit->SetText(kPlaceholder);
        edit->SetTextColor(kPlaceholderColour);
        edit->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnSearchEnter));
        // A press in an edit box comes as its command.
        edit->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CMusicSelDlg::OnSearchBoxClick));
    }
}

// Sets the starting state after CreateControls has bound the controls. Buttons and tabs come
// first, then the page and entry of the room's song, and the list is drawn last because it depends
// on them all.
void CMusicSelDlg::Create() {
    CreateControls();
    if (!CVogUIMgr::Instance()) return;
    CRoomInfo* room = CRoomInfo::Instance();
    // Difficulty buttons and the window of the family.
    for (int d = 0; d < 3; ++d) MusicSelCheck(m_pDifficulty[d], d == m_byDifficulty);
    const bool moveUp = m_byKeyType == 3;
    ShowControl("winmoveup", moveUp);
    ShowControl("winnormal", !moveUp);
    if (moveUp) {
        MusicSelCheck(m_pMoveUp[0], true);
        MusicSelCheck(m_pMoveUp[1], false);
    }
    // Category tabs.
    if (m_byRoomType == 4) {
        MusicSelEnable(m_pTabs[3], false);
        MusicSelEnable(m_pTabs[6], false);
    }
    // The category doubles as the tab index; a category above 6 has no tab of its own here and
    // checks tab 0.
    CheckTab(m_nCategory <= 6 ? m_nCategory : 0);
    ClearEntries();
    // The room's song on its page.
    if (m_nCategory == CMusicSelList::CAT_ALL && m_pLists) {
        if (m_byRoomType == 4) MusicSelEnable(m_pTabs[1], false);
        m_pLists->PageOfSong(static_cast<uint32_t>(m_nCurrentSong), m_nPageStart, m_nSelectedEntry);
    }
    if (m_nCategory == CMusicSelList::CAT_RANDOM && room)
        m_byRandomRange = room->levelBand == 255 ? 0 : room->levelBand;
    // This changes the shared room record, not just the dialog's copy. Difficulty 0 is the
    // fallback because DifficultyAllowed accepts it in each room.
    if (room && !DifficultyAllowed(room->difficulty)) room->difficulty = 0;
    if (!moveUp) m_byDifficulty = static_cast<uint8_t>(DifficultyFromButtons());
    // Selects the entry by the same path as a real click. In the CAT_ALL list, if the entry
    // already is the room's song, the click returns before drawing the details, and FillPage draws
    // them in the ShowSongList call below.
    if (m_nSelectedEntry >= 0 && m_nSelectedEntry < ENTRIES)
        OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[m_nSelectedEntry], 0);
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

// Lists and pages.

const SongList& CMusicSelDlg::ShownList() const {
    // Static, so the returned reference stays valid and callers can read a size of 0 while no
    // lists exist.
    static const SongList empty;
    return m_pLists ? m_pLists->ListOf(m_nCategory) : empty;
}

// Leaves the entries blank and disabled. The filling code then enables only those it writes, so on
// a short last page the rest can't be clicked.
void CMusicSelDlg::ClearEntries() {
    for (int k = 0; k < ENTRIES; ++k) {
        MusicSelText(MusicSelNumbered("musicSel_", k + 1), "");
        MusicSelText(MusicSelNumbered("musiclev_", k + 1), "");
        MusicSelText(MusicSelNumbered("musictime_", k + 1), "");
        MusicSelEnable(m_pEntries[k], false);
        for (const char* icon : kMusicSelFlagIcons) ShowControl(MusicSelNumbered(icon, k + 1), false);
    }
}

// Redraws the whole page for the category, with the button group that fits the key type. OK is
// enabled first, and FillPage disables it again if the list is empty. A search result returns
// before the button groups are touched.
void CMusicSelDlg::ShowSongList(uint16_t difficulty, int32_t pageStart) {
    MusicSelEnable(m_pOk, true);
    ClearEntries();
    if (m_nCategory == CMusicSelList::CAT_SEARCH) {
        // Key types 3 and 4 read song data from column 0, whatever difficulty is passed.
        FillPage(pageStart, ShownList(), m_byKeyType == 3 || m_byKeyType == 4 ? 0 : difficulty);
        return;
    }
    int column = difficulty <= 2 ? difficulty : 0;
    if (m_byKeyType == 3 && m_byRoomType != 4) {
        ShowControl("winmoveup", true);
        ShowControl("winnormal", false);
        MusicSelCheck(m_pMoveUp[0], difficulty == 0);
        MusicSelCheck(m_pMoveUp[1], difficulty != 0);
        // The second move-up button changes the check mark, yet levels and times still come from
        // column 0.
        column = 0;
    } else {
        ShowControl("winnormal", true);
        ShowControl("winmoveup", false);
        if (m_byKeyType == 4 && m_byRoomType != 4) column = 0;
        else
            for (int d = 0; d < 3; ++d) MusicSelCheck(m_pDifficulty[d], d == difficulty);
    }
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        ShowRandomEntries();
        // The random entries make up a single fixed page, so its numbers are written directly.
        MusicSelText("MusicCurrentPage", "1");
        MusicSelText("MusicTotalPage", "1");
        MusicSelText("music_curpage", "1/1");
        ShowSongInfo(0);
        return;
    }
    FillPage(pageStart, ShownList(), column);
}

// Fills the entries from the element ElementOf gives for each position and stops at the first
// negative one, which marks the end of the list. An empty list also turns OK off, as there is
// nothing to choose.
void CMusicSelDlg::FillPage(int32_t pageStart, const SongList& list, int difficulty) {
    const int count = static_cast<int>(list.size());
    if (count == 0) {
        MusicSelEnable(m_pOk, false);
        return;
    }
    char text[32];
    for (int k = 0; k < ENTRIES; ++k) {
        const int element = CMusicSelList::ElementOf(count, pageStart, k);
        if (element < 0) break;
        const CSongEntry* song = list[static_cast<size_t>(element)];
        MusicSelText(MusicSelNumbered("musicSel_", k + 1), " " + song->GetTitle());
        std::snprintf(text, sizeof text, "%02d", song->GetLevel(difficulty));
        MusicSelText(MusicSelNumbered("musiclev_", k + 1), text);
        const uint32_t seconds = song->GetLength(difficulty);
        // Whole minutes, then the seconds left over: 200 seconds gives 03′20″.
        std::snprintf(text, sizeof text, "%02u′%02u″", seconds / 60, seconds % 60);
        MusicSelText(MusicSelNumbered("musictime_", k + 1), text);
        MusicSelEnable(m_pEntries[k], true);
        // The first flag that is set wins, so an entry gets one icon at most: with flags 2 and 4
        // set it shows only "hot".
        for (int flag = 1; flag <= 4; ++flag) {
            if (song->GetCategoryFlag(flag) == 0) continue;
            ShowControl(MusicSelNumbered(kMusicSelFlagIcons[flag - 1], k + 1), true);
            break;
        }
    }
    // The list is shown from its end: with 30 songs, page start 10 and entry 2 selected, the index
    // is 30 - 1 - 2 - 10 = 17. If the page has no such entry, the old details stay.
    if (pageStart + m_nSelectedEntry < count) ShowSongInfo(count - 1 - m_nSelectedEntry - pageStart);
}

// Tells whether a random range has at least one song to draw from, so that ShowRandomEntries can
// leave out ranges that would find none. Levels come from column 0 for key type 3 and from the
// chosen difficulty otherwise. A range above m_nLastRandomRange is refused outright.
bool CMusicSelDlg::Candidates(int range) const {
    if (!m_pLists || range > m_nLastRandomRange) return false;
    const int column = m_byKeyType == 3 ? 0 : m_byDifficulty;
    for (const CSongEntry* song : m_pLists->All())
        if (MusicSelLevelInRange(range, song->GetLevel(column))) return true;
    return false;
}

// Difficulty 0 passes even without a server configuration, so there is always one to fall back on.
// The others need the configuration's consent for the room's channel group, which
// m_wRoomKindNumber holds.
bool CMusicSelDlg::DifficultyAllowed(int d) const {
    if (d == 0) return true;
    const CServerConfig* config = CServerConfig::Instance();
    return config && config->IsRandomDifficultyEnabled(m_wRoomKindNumber, d);
}

// Chooses one of three sets of labels: by difficulty name for the plain family in play modes 1 and
// 7, by level range for key type 3, and by level range limited by the allowed difficulties for the
// rest. ShowSongList clears the entries beforehand, so an entry skipped here stays blank and
// disabled.
void CMusicSelDlg::ShowRandomEntries() {
    struct Entry {
        const char* text;
        bool shown;
    };
    const bool normal = DifficultyAllowed(1), hard = DifficultyAllowed(2);
    // Value-initialised, so positions a set doesn't fill have shown false and their null text is
    // never used.
    std::array<Entry, RANDOM_ENTRIES> entries{};
    const bool graded = m_pLists && m_pLists->GetFamily() == CMusicSelList::FAMILY_PLAIN &&
                        (m_byPlayMode == 1 || m_byPlayMode == 7);
    if (graded) {
        entries[0] = {"随机难度 Easy", true};
        entries[1] = {"随机难度 Normal", normal};
        entries[2] = {"随机难度 Hard", hard};
    } else if (m_byKeyType == 3) {
        entries[0] = {"随机难度 1-5", Candidates(0)};
        entries[1] = {"随机难度 1-9", Candidates(1)};
        entries[2] = {"随机难度 5-9", Candidates(2)};
        entries[3] = {"随机难度 全部", Candidates(3)};
        entries[4] = {"随机难度 5级以上", Candidates(4)};
        // This set has no "9 and up" entry, so its sixth position tests range 6, while the set
        // below tests range 5 there.
        entries[5] = {"随机难度 13级以上", Candidates(6)};
    } else {
        entries[0] = {"随机难度 1-5", Candidates(0)};
        entries[1] = {"随机难度 1-9", normal && Candidates(1)};
        entries[2] = {"随机难度 5-9", normal && Candidates(2)};
        entries[3] = {"随机难度 全部", hard && Candidates(3)};
        entries[4] = {"随机难度 5级以上", hard && Candidates(4)};
        entries[5] = {"随机难度 9级以上", hard && Candidates(5)};
        entries[6] = {"随机难度 13级以上", hard && Candidates(6)};
    }
    for (int k = 0; k < RANDOM_ENTRIES; ++k) {
        if (!entries[k].shown) continue;
        MusicSelText(MusicSelNumbered("musicSel_", k + 1), entries[k].text);
        MusicSelEnable(m_pEntries[k], true);
    }
}

// Random shows 1/1, and missing or empty lists show 0/0. An empty search result is told apart from
// an empty family, because songs may exist although none matched.
void CMusicSelDlg::ShowPageNumbers() {
    int current = 0, total = 0;
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        current = total = 1;
    } else if (!m_pLists || (m_pLists->All().empty() && m_nCategory != CMusicSelList::CAT_SEARCH)) {
        current = total = 0;
    } else {
        const int count = static_cast<int>(ShownList().size());
        CMusicSelList::PageNumbers(count, m_nPageStart, current, total);
        // Forces the total to 0 when a search finds nothing, whatever PageNumbers returned.
        if (m_nCategory == CMusicSelList::CAT_SEARCH && count == 0) total = 0;
    }
    MusicSelText("MusicCurrentPage", std::to_string(current));
    MusicSelText("MusicTotalPage", std::to_string(total));
    MusicSelText("music_curpage", std::to_string(current) + "/" + std::to_string(total));
}

// The index is an element of the shown list, not a position on the page; in the random category it
// is the random entry. Key types 3 and 4 take their note count from column 0.
void CMusicSelDlg::ShowSongInfo(int32_t index) {
    const int column = m_byKeyType == 3 || m_byKeyType == 4 ? 0 : (m_byDifficulty <= 2 ? m_byDifficulty : 0);
    ShowSongInfoFrom(index, SongInfoFolders{"Music\\Icons\\", "Music\\Labels\\", "music\\exper\\"}, column);
}

void CMusicSelDlg::ShowSongInfoFrom(int32_t index, const SongInfoFolders& folders, int noteColumn) {
    SelectPack("Datas\\UI.bin");
    // The empty flag is tested before the category, so code that finds songs again has to clear it
    // first, as SelectEntryInList and OnSearchEnter do. Otherwise the details would stay blank.
    if (m_bListEmpty) {
        for (const char* name : {"music_producer", "music_note", "music_time"}) MusicSelText(name, "");
        SetSongPictures(folders.icons + "none.png", folders.labels + "none.png");
        RewindDisk();
        StopPreview();
        return;
    }
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        ShowRandomSongInfo(index, true);
        return;
    }
    const SongList& list = ShownList();
    // An index outside the list leaves the details, the current song and the preview as they are.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const CSongEntry* song = list[static_cast<size_t>(index)];
    MusicSelText("music_caption", song->GetTitle());
    MusicSelText("music_producer", song->GetMaker());
    MusicSelText("music_time", std::to_string(static_cast<int>(song->GetTempo())));
    MusicSelText("music_note", std::to_string(song->GetNoteCount(noteColumn)));
    // Arms the preview, which UpdatePreview starts once the delay has passed. Each further call
    // restarts the wait, so someone stepping quickly through songs hears only the one they stop
    // on.
    m_nPreviewTime = plat::timeGetTime();
    // The record names one picture; the title label and the preview share the song's file names.
    m_strPreviewPath = folders.preview + song->GetMusicFile();
    m_nCurrentSong = static_cast<int32_t>(song->GetMusicNumber());
    SetSongPictures(folders.icons + song->GetIconFile(), folders.labels + song->GetIconFile());
    RewindDisk();
}

void CMusicSelDlg::ShowRandomSongInfo(int32_t index, bool withNotes) {
    MusicSelText("music_producer", "随机");
    MusicSelText("music_time", "随机");
    if (withNotes) MusicSelText("music_note", "随机");
    // In the random category this member holds the number of the random entry instead of a music
    // number.
    m_nCurrentSong = index;
    SetSongPictures("Music\\Icons\\random.png", "Music\\Labels\\random.png");
    RewindDisk();
    StopPreview();
}

void CMusicSelDlg::SetSongPictures(const std::string& icon, const std::string& label) {
    if (!g_pTextureMgr) return;
    auto show = [](const char* name, const std::string& path, uint32_t& held) {
        auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name));
        // The new handle is taken before the held one is released, and it is stored even if the
        // control is missing, so that the next call or the destructor can release it. A held value
        // of 0 means there is nothing to release.
        const uint32_t handle = g_pTextureMgr->Load(path, 1, true, false);
        if (held) g_pTextureMgr->Release(held);
        held = handle;
        if (!picture) return;
        PicRecord frame;
        frame.handle = handle;
        picture->SetFrame(frame);
    };
    show("disk", icon, m_nDiskPicture);
    show("musicname", label, m_nLabelPicture);
}

void CMusicSelDlg::RewindDisk() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* disk = ui->FindAnimation("Cirwin")) disk->Stop();
}

// Cancels a preview that is still waiting as well as one that is playing; -1 is the mark for none
// waiting.
void CMusicSelDlg::StopPreview() {
    m_nPreviewTime = -1;
    m_bPreviewStarted = 0;
    m_previewClip.Stop();
}

// Starts the armed preview once more than PREVIEW_DELAY_MS have passed. A negative time means none
// is armed, so the frequent calls from Update usually end at the first test.
void CMusicSelDlg::UpdatePreview(bool plainRule) {
    const int64_t now = plat::timeGetTime();
    if (m_nPreviewTime < 0 || now - m_nPreviewTime <= PREVIEW_DELAY_MS) return;
    // Returns without clearing the time, so the preview stays armed and can start once tab 1 is no
    // longer checked and the list is not empty.
    if (plainRule && (MusicSelChecked(m_pTabs[1]) || m_bListEmpty)) return;
    // Disarmed before playing, so a song gets one attempt even if its sample can't be played;
    // otherwise each update would try again and log again.
    m_nPreviewTime = -1;
    m_previewClip.Stop();
    // A sample plays at the effect volume.
    m_bPreviewStarted = m_previewClip.Play(MusicSelWide(m_strPreviewPath), 1, false, true) ? 1 : 0;
    if (!m_bPreviewStarted) LOG_INFO("CMusicSelDlg::Update", "no preview for " + m_strPreviewPath);
    // The disk turns once over five seconds as the preview starts.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* disk = ui->FindAnimation("Cirwin")) {
            disk->Restart();
            // Only a CEftCircumgyrate takes a period; an effect of another type just restarts.
            if (auto* turn = dynamic_cast<CEftCircumgyrate*>(disk)) turn->SetPeriod(DISK_TURN_MS);
        }
}

// Enables and shows the three difficulty buttons on each call, then takes away what the key type
// and server configuration rule out. A change of either therefore shows at the next update, but a
// button state set elsewhere is overwritten here.
void CMusicSelDlg::Update() {
    UpdatePreview(true);
    // What the room's kind allows.
    for (Ctl2D::CCtlBase* button : m_pDifficulty) {
        MusicSelEnable(button, true);
        if (button) button->Show(true);
    }
    // Key type 4 has one difficulty, so only the first button remains.
    if (m_byKeyType == 4) {
        for (int d = 1; d < 3; ++d) {
            MusicSelEnable(m_pDifficulty[d], false);
            if (m_pDifficulty[d]) m_pDifficulty[d]->Show(false);
        }
        return;
    }
    const bool moveUp = m_byKeyType == 3;
    // Key type 3 passes null for the normal buttons. MusicSelEnable ignores null, so just the
    // second move-up button and the random entries are limited.
    ApplyDifficultyAllowance(moveUp ? nullptr : m_pDifficulty[1], moveUp ? nullptr : m_pDifficulty[2]);
}

void CMusicSelDlg::ApplyDifficultyAllowance(Ctl2D::CCtlBase* normalButton, Ctl2D::CCtlBase* hardButton) {
    const bool random = m_nCategory == CMusicSelList::CAT_RANDOM;
    if (!DifficultyAllowed(2)) {
        MusicSelEnable(hardButton, false);
        MusicSelEnable(m_pMoveUp[1], false);
        if (random) {
            for (int k = 3; k <= 5; ++k) MusicSelEnable(m_pEntries[k], false);
            // In play modes 1 and 7 the third random entry can be the Hard one and goes off with
            // difficulty 2. In other modes it is the 5-9 range, which depends on difficulty 1.
            MusicSelEnable(m_pEntries[2], m_byPlayMode != 1 && m_byPlayMode != 7);
        }
    }
    // Has to come after the test for difficulty 2, which may have just enabled the third entry; if
    // difficulty 1 is refused too, that entry is switched off again here.
    if (!DifficultyAllowed(1)) {
        MusicSelEnable(normalButton, false);
        MusicSelEnable(m_pMoveUp[1], false);
        if (random)
            for (int k = 1; k <= 2; ++k) MusicSelEnable(m_pEntries[k], false);
    }
}

// Paging and selection.

void CMusicSelDlg::OnPrevPageButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nPageStart = CMusicSelList::PrevPage(static_cast<int>(ShownList().size()), m_nPageStart);
    // Holds a list position only for the moment: ShowSongList puts the music number of the
    // selected entry here if the new page has that entry.
    m_nCurrentSong = m_nPageStart;
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

void CMusicSelDlg::OnNextPageButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nPageStart = CMusicSelList::NextPage(static_cast<int>(ShownList().size()), m_nPageStart);
    m_nCurrentSong = m_nPageStart;
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

// Compares pointers, so a null `checked` clears the whole group. CheckTab and CheckEntry use that
// for an index out of range.
void CMusicSelDlg::CheckOnly(Ctl2D::CCtlBase* const* group, size_t count, const Ctl2D::CCtlBase* checked) {
    for (size_t i = 0; i < count; ++i) MusicSelCheck(group[i], group[i] == checked);
}

void CMusicSelDlg::CheckTab(int tab) {
    CheckOnly(m_pTabs.data(), m_pTabs.size(), tab >= 0 && tab < TABS ? m_pTabs[tab] : nullptr);
}

void CMusicSelDlg::CheckEntry(int entry) {
    CheckOnly(m_pEntries.data(), m_pEntries.size(), entry >= 0 && entry < ENTRIES ? m_pEntries[entry] : nullptr);
}

// Missing entries are skipped, so a null source can't match an empty slot and gives -1.
int CMusicSelDlg::EntryIndexOf(const Ctl2D::CCtlElement* source) const {
    for (int k = 0; k < ENTRIES; ++k)
        if (m_pEntries[k] && static_cast<const Ctl2D::CCtlElement*>(m_pEntries[k]) == source) return k;
    return -1;
}

// A button counts only if it is both enabled and checked; if none qualifies, the present
// difficulty is kept.
int CMusicSelDlg::DifficultyFromButtons() const {
    for (int d = 0; d < 3; ++d)
        if (MusicSelEnabled(m_pDifficulty[d]) && MusicSelChecked(m_pDifficulty[d])) return d;
    return m_byDifficulty;
}

int CMusicSelDlg::TabIndexOf(const Ctl2D::CCtlElement* source) const {
    for (int t = 0; t < TABS; ++t)
        if (m_pTabs[t] && static_cast<const Ctl2D::CCtlElement*>(m_pTabs[t]) == source) return t;
    return -1;
}

void CMusicSelDlg::OnCategoryTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int tab = TabIndexOf(source);
    if (tab < 0) return;
    CheckTab(tab);
    // The tab index is used as the category number, so the order of the tabs in the layout has to
    // match the list categories.
    m_nCategory = tab;
    if (m_byKeyType != 3) m_byDifficulty = static_cast<uint8_t>(DifficultyFromButtons());
    // Must be reset before the click below, which works out the chosen song from the page start.
    m_nPageStart = 0;
    OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[0], 0);
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

// The part of a click that comes before the list is consulted. It returns the entry, or -1 when
// the caller has nothing more to do: the source is no entry, or the random category was dealt with
// here. A random click sets m_byRandomRange and leaves m_nSelectedEntry alone.
int CMusicSelDlg::BeginEntryClick(const Ctl2D::CCtlElement* source) {
    const int entry = EntryIndexOf(source);
    if (entry < 0) return -1;
    CheckEntry(entry);
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        m_byRandomRange = static_cast<uint8_t>(entry);
        ShowSongInfo(entry);
        return -1;
    }
    m_nSelectedEntry = entry;
    return entry;
}

void CMusicSelDlg::OnSongEntryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || BeginEntryClick(source) < 0) return;
    const SongList& list = ShownList();
    // The song already shown keeps its details, its preview and the turning disk.
    const int count = static_cast<int>(list.size());
    // The bounds test comes first so that ElementOf gives a usable index. Other categories don't
    // take this shortcut and reload the details on each click.
    if (m_nCategory == CMusicSelList::CAT_ALL && m_nPageStart + m_nSelectedEntry < count) {
        const size_t element = static_cast<size_t>(CMusicSelList::ElementOf(count, m_nPageStart, m_nSelectedEntry));
        if (static_cast<int32_t>(list[element]->GetMusicNumber()) == m_nCurrentSong) return;
    }
    SelectEntryInList(list);
}

// Keeps m_bListEmpty in step with the list and shows the selected song. The flag is set before
// ShowSongInfo because that method reads it to choose between blank and filled details. A position
// past the end of the list changes nothing.
void CMusicSelDlg::SelectEntryInList(const SongList& list) {
    const int count = static_cast<int>(list.size());
    if (count == 0) {
        m_bListEmpty = 1;
        ShowSongInfo(0);
        return;
    }
    if (m_nPageStart + m_nSelectedEntry >= count) return;
    m_bListEmpty = 0;
    ShowSongInfo(CMusicSelList::ElementOf(count, m_nPageStart, m_nSelectedEntry));
}

void CMusicSelDlg::OnSongWheel(Ctl2D::CCtlElement*, int32_t steps) {
    // Stays at ENTRIES if no entry is checked, which tells WheelEntry that there is no starting
    // point.
    int checked = ENTRIES;
    std::array<bool, ENTRIES> enabled{};
    for (int k = 0; k < ENTRIES; ++k) {
        if (MusicSelChecked(m_pEntries[k]) && checked == ENTRIES) checked = k;
        enabled[k] = MusicSelEnabled(m_pEntries[k]);
    }
    const int entry = CMusicSelList::WheelEntry(checked, steps, enabled);
    // A negative result means no move. An entry that is already checked is skipped too, so turning
    // the wheel at the end of a page doesn't select it again.
    if (entry < 0 || MusicSelChecked(m_pEntries[entry])) return;
    OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[entry], 0);
}

// Serves both button groups, and the position within a group is the difficulty: the second move-up
// button gives 1, just like "normal". A source from neither group is ignored.
void CMusicSelDlg::OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    int difficulty = -1;
    for (int d = 0; d < 3; ++d)
        if (m_pDifficulty[d] && static_cast<Ctl2D::CCtlElement*>(m_pDifficulty[d]) == source) {
            difficulty = d;
            CheckOnly(m_pDifficulty.data(), m_pDifficulty.size(), m_pDifficulty[d]);
        }
    for (int d = 0; d < 2; ++d)
        if (m_pMoveUp[d] && static_cast<Ctl2D::CCtlElement*>(m_pMoveUp[d]) == source) {
            difficulty = d;
            CheckOnly(m_pMoveUp.data(), m_pMoveUp.size(), m_pMoveUp[d]);
        }
    if (difficulty < 0) return;
    m_byDifficulty = static_cast<uint8_t>(difficulty);
    // The choice goes straight into the shared room record, without waiting for OK.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->difficulty = m_byDifficulty;
    if (m_byKeyType == 3) ShowPlayModeLabel(8);
    ShowControl("teammode8_hard", m_byKeyType == 3 && m_byDifficulty != 0);
    m_nCurrentSong = m_nPageStart;
    ShowSongList(m_byDifficulty, m_nPageStart);
}

// Favourites.

void CMusicSelDlg::OnSongEntryRightClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int entry = EntryIndexOf(source);
    if (entry < 0 || !MusicSelEnabled(m_pEntries[entry])) return;
    CheckEntry(entry);
    if (m_nCategory == CMusicSelList::CAT_RANDOM) return;
    m_nSelectedEntry = entry;
    // The song is selected before the menu opens because the menu commands act on that selection:
    // adding sends m_nCurrentSong, removing uses the selected entry.
    SelectEntryInList(ShownList());
    // The favourites category offers removal; the other song lists offer adding.
    Ctl2D::CCtlBase* pop = m_nCategory == CMusicSelList::CAT_FAVOURITES ? m_pPopDel : m_pPopAdd;
    if (!pop) return;
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(pop)) menu->PopupAtCursor();
    pop->Show(true);
    pop->Enable(true);
}

// On the wire a song is its music number plus SONG_ID_OFFSET, for adding and removing alike.
void CMusicSelDlg::SendSong(uint32_t number, uint16_t msgId) {
    CMsg request(msgId);
    CMsgWriteU32(request, number + CMusicSelList::SONG_ID_OFFSET);
    SendToServer(request, 1);
}

void CMusicSelDlg::OnAddFavouriteButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (m_pPopAdd) m_pPopAdd->Show(false);
    if (m_nCurrentSong >= 0) SendSong(static_cast<uint32_t>(m_nCurrentSong), MSG_FAVOURITE_ADD_REQ);
}

void CMusicSelDlg::OnRemoveFavouriteButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pLists) return;
    if (m_pPopDel) m_pPopDel->Show(false);
    const SongList& favourites = m_pLists->Favourites(m_pLists->GetFamily());
    const int count = static_cast<int>(favourites.size());
    // The favourites may have shrunk since the menu opened, so the position is checked again
    // before it is used.
    if (m_nPageStart + m_nSelectedEntry >= count) return;
    const CSongEntry* song = favourites[static_cast<size_t>(CMusicSelList::ElementOf(count, m_nPageStart, m_nSelectedEntry))];
    m_nCurrentSong = static_cast<int32_t>(song->GetMusicNumber());
    SendSong(song->GetMusicNumber(), MSG_FAVOURITE_DEL_REQ);
}

void CMusicSelDlg::OnFavouriteAddAck(plat::CMsg& msg) {
    // Starts as a failure, so a message too short to hold a result isn't taken for success, which
    // is 0. The local list isn't edited; a fresh one is requested instead.
    uint32_t result = 1;
    msg >> result;
    if (!msg.IsBad() && result == 0) SendToServer(CMsg(MSG_FAVOURITE_LIST_REQ), 1);
}

void CMusicSelDlg::OnFavouriteDelAck(plat::CMsg& msg) {
    uint32_t result = 1;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    SendToServer(CMsg(MSG_FAVOURITE_LIST_REQ), 1);
    // Draws the list as it stands now; the updated one is drawn when OnFavouriteListAck has read
    // it.
    ShowSongList(m_byDifficulty, m_nPageStart);
}

void CMusicSelDlg::OnFavouriteListAck(plat::CMsg& msg) {
    if (!m_pLists || !m_pLists->ReadFavourites(msg)) return;
    // Key type 4 also takes the difficulty from the buttons again and repeats the click on the
    // selected entry, so that the details follow the new list.
    if (m_byKeyType == 4) {
        m_byDifficulty = static_cast<uint8_t>(DifficultyFromButtons());
        if (m_nSelectedEntry >= 0 && m_nSelectedEntry < ENTRIES)
            OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[m_nSelectedEntry], 0);
        ShowSongList(m_byDifficulty, m_nPageStart);
        ShowPageNumbers();
        return;
    }
    ShowSongList(m_byDifficulty, m_nPageStart);
}

void CMusicSelDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_FAVOURITE_ADD_ACK: OnFavouriteAddAck(msg); break;
    case MSG_FAVOURITE_DEL_ACK: OnFavouriteDelAck(msg); break;
    case MSG_FAVOURITE_LIST_ACK: OnFavouriteListAck(msg); break;
    default: break;
    }
}

// Search.

void CMusicSelDlg::OnSearchEnter(Ctl2D::CCtlElement*, uint32_t) {
    // Search does nothing in play modes 1 and 7, or while there are no lists.
    if (m_byPlayMode == 1 || m_byPlayMode == 7 || !m_pLists) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(m_pSearchBox);
    m_strKeyword = edit ? edit->GetText() : std::string();
    m_pLists->Search(m_strKeyword);
    // From here ShownList returns the search results, so the search itself has to run before this
    // switch and the redraw.
    m_nCategory = CMusicSelList::CAT_SEARCH;
    m_nSelectedEntry = 0;
    m_nPageStart = 0;
    CheckTab(0);
    CheckEntry(0);
    m_bListEmpty = m_pLists->SearchResults().empty() ? 1 : 0;
    ShowSongList(m_byDifficulty, 0);
    // With no hits FillPage returns before it reaches the details, so they are blanked by this
    // call. With hits FillPage has already shown the first song.
    if (m_bListEmpty) ShowSongInfo(0);
    ShowPageNumbers();
}

void CMusicSelDlg::OnSearchBoxClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(m_pSearchBox);
    // Clears only the hint, so a keyword already typed survives another press in the box.
    if (edit && edit->GetText() == kPlaceholder) edit->SetText("");
}

// Closing.

void CMusicSelDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// Takes the same way as the close button, so it closes only if IsPress accepts code 0.
void CMusicSelDlg::RequestClose() { OnCloseButton(0, m_pClose, 0); }

// The picker lists lock the song entries while one is open.

void CMusicSelDlg::DisableSongEntries() {
    // A second open list finds the entries locked already: counting again would find none, and
    // closing the lists would never unlock them.
    if (m_nDisabledEntries > 0) return;
    // On a page filled by FillPage the enabled entries run from the top without gaps, so the loop
    // can stop at the first disabled one. The count then says which to unlock: 3 songs on the page
    // give 3.
    for (Ctl2D::CCtlBase* entry : m_pEntries) {
        if (!entry || entry->IsDisabled()) break;
        entry->Enable(false);
        ++m_nDisabledEntries;
    }
}

// Unlocks just the entries that were locked, so blank ones stay disabled. Setting the count to 0
// lets the next open list lock them again; a second call in a row does nothing.
void CMusicSelDlg::EnableSongEntries() {
    for (int k = 0; k < m_nDisabledEntries && k < ENTRIES; ++k) MusicSelEnable(m_pEntries[k], true);
    m_nDisabledEntries = 0;
}
