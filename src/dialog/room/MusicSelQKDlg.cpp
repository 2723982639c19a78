/*
 * Drives the song picker for the arrow-sequence game: it lists songs by tempo group, flag
 * category, search result or random BPM range, and on OK sends the chosen scene, mode and song to
 * the server. The constructor derives the starting category, page and row from the room, and
 * Create then builds the controls and draws that state. Category, group and page start are shared
 * state: handlers change them and call Redraw, which refills the rows and then the page numbers.
 * Filling the rows ends with a simulated click on the selected row, and that click loads the song
 * details and the preview path. OK relies on the song number or random range left behind by this
 * chain.
 */
#include "dialog/room/MusicSelQKDlg.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "platform/core/Time.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kQkGroupNames[] = {"QKeasy", "QKnormal", "QKhard"};
// Indexed by list position, not by sub-mode value. The values skip 4, so from the fifth name on
// the two numbers differ by one.
constexpr const char* kQkSubModeNames[CMusicSelQKDlg::SUB_MODES] = {
    "普通单人", "自由模式", "同步模式4K", "同步模式8K", "Crazy11模式4K", "Crazy11模式8K", "伙伴普通", "伙伴高级", "家族徽章战"};
constexpr const char* kQkBucketNames[] = {"随机BPM<100", "随机BPM100-120", "随机BPM120-140", "随机BPM140-160", "随机BPM>=160",
                                          "随机BPM全部"};
constexpr const char* kQkFlagIcons[] = {"new", "hot", "recommend"};
// Index of the bucket that covers the whole playable list; 0 to 4 index the separate tempo lists.
constexpr int kQkAllBucket = 5;

// The cast also absorbs a null pointer or a control of another type, so callers can pass controls
// the layout may lack.
void QkCheck(Ctl2D::CCtlBase* control, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) button->SetChecked(checked);
}

void QkEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

std::string QkNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The limit counts bytes, and only a to z change: "abCdef" with limit 4 gives "ABCD". Search
// passes both keyword and names through here, which makes the match ignore ASCII case.
std::string QkUpper(const std::string& text, size_t limit) {
    std::string out(text, 0, std::min(text.size(), limit));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

// Rejects 10 and above without touching subMode, so the caller's value survives. Value 4 folds
// into 3, because this dialog has no label or list item for 4.
bool CMusicSelQKDlg::SubModeOfRoom(uint8_t roomSubMode, uint8_t& subMode) {
    if (roomSubMode >= 10) return false;
    subMode = roomSubMode == 4 ? 3 : roomSubMode;
    return true;
}

CMusicSelQKDlg::CMusicSelQKDlg() {
    const CRoomInfo* room = CRoomInfo::Instance();
    m_nCurrentSong = -1;
    m_byDifficulty = 0;
    m_nPageStart = 0;
    m_nSelectedEntry = 0;
    if (!room) return;
    SubModeOfRoom(room->qkSubMode, m_bySubMode);
    // A band of 255 means the room has a specific song; other values name a random range, which
    // needs no page or row.
    if (room->qkBand != 255) {
        m_nCategory = CMusicSelList::CAT_RANDOM;
        return;
    }
    m_nCategory = CMusicSelList::CAT_ALL;
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    const ArrowSongLists& arrow = config->GetArrowLists();
    const CArrowSongEntry* song = CServerConfig::FindSong(static_cast<uint32_t>(room->qkSongId), arrow.playable);
    // A song missing from the playable list leaves the defaults: group 0, first page, first row.
    if (!song) return;
    m_byDifficulty = static_cast<uint8_t>(ArrowSongLists::BandOf(song->GetTempo()));
    const ArrowSongList& group = arrow.band[m_byDifficulty];
    const int count = static_cast<int>(group.size());
    const int position = static_cast<int>(std::find(group.begin(), group.end(), song) - group.begin());
    // Rows run from the end of the group towards its start, so the position is mirrored. In a
    // group of 20 songs, position 17 becomes index 2; the division then gives the page start and
    // the remainder the row.
    const int index = count - 1 - position;
    m_nPageStart = index / ENTRIES * ENTRIES;
    m_nSelectedEntry = index % ENTRIES;
}

void CMusicSelQKDlg::Create() {
    CreateControls();
    if (!CVogUIMgr::Instance()) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    ShowControl("winQK", true);
    for (int g = 0; g < 3; ++g) {
        m_pGroups[g] = BindClick(kQkGroupNames[g], static_cast<CMusicSelDlg*>(this), &CMusicSelDlg::OnDifficultyButton);
        QkCheck(m_pGroups[g], g == m_byDifficulty);
    }
    ShowControl("WinMusicSelQK", true);
    for (const char* hidden : {"WinMusicSelZem", "winVRM", "winnormal", "winmoveup", "lblNotes"}) ShowControl(hidden, false);
    ShowControl("lblMusicTime", true);
    QkEnable(m_pTabs[2], false);
    QkEnable(m_pTabs[6], false);
    if (m_pTabs[6]) m_pTabs[6]->Show(false);
    for (int t = 3; t <= 5; ++t) QkEnable(m_pTabs[t], true);
    if (auto* list = dynamic_cast<Ctl2D::CCtlComboButton*>(m_pTeamModeList)) {
        list->SetButtonCount(SUB_MODES);
        const auto& items = list->GetButtons();
        for (size_t i = 0; i < items.size() && i < SUB_MODES; ++i) items[i]->SetText(kQkSubModeNames[i]);
        // Computed from the stored base position, not the current one, so the raise doesn't add up
        // when Create runs again.
        list->m_fY = m_fTeamModeListY - MODE_LIST_RAISE;
        list->Show(false);
    }
    ShowModeLabel();
    // Must be set before ShowSongList, because drawing the random category clicks the row this
    // value names.
    m_byRandomRange = room && room->qkBand != 255 ? room->qkBand : 0;
    CheckTab(m_nCategory <= 6 ? m_nCategory : 0);
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

void CMusicSelQKDlg::ShowModeLabel() { SetLabelPicture("lblTeamMode", "RoomDlg\\label_qk.an", GetModeLabelIndex()); }

// Closes the gap at 4 to give a picture index: 0 to 3 stay as they are and 5 to 9 become 4 to 8.
// Another game kind or value gives -1.
int CMusicSelQKDlg::GetModeLabelIndex() const {
    if (m_byGameKind != 1) return -1;
    if (m_bySubMode <= 3) return m_bySubMode;
    if (m_bySubMode >= 5 && m_bySubMode <= 9) return m_bySubMode - 1;
    return -1;
}

// Lists and pages.

const ArrowSongList& CMusicSelQKDlg::ListOfCategory() const {
    static const ArrowSongList none;
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return none;
    const ArrowSongLists& arrow = config->GetArrowLists();
    // Clamps the group so that an oversized value can't index past the band arrays.
    const size_t group = std::min<size_t>(m_byDifficulty, ArrowSongLists::BAND_COUNT - 1);
    switch (m_nCategory) {
    case CMusicSelList::CAT_ALL: return arrow.band[group];
    case CMusicSelList::CAT_NEW:
    case CMusicSelList::CAT_HOT:
    case CMusicSelList::CAT_RECOMMENDED:
        return arrow.bandCategory[group][static_cast<size_t>(m_nCategory - CMusicSelList::CAT_NEW)];
    case CMusicSelList::CAT_SEARCH: return m_results;
    default: return none;
    }
}

// The first argument is ignored; the group comes from m_byDifficulty through ListOfCategory. OK is
// enabled again here because ShowSongInfo disables it when the list is empty.
void CMusicSelQKDlg::ShowSongList(uint16_t, int32_t pageStart) {
    QkEnable(m_pOk, true);
    ClearEntries();
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        ShowBucketEntries();
        return;
    }
    if (m_nCategory == CMusicSelList::CAT_ALL || (m_nCategory >= CMusicSelList::CAT_NEW && m_nCategory <= CMusicSelList::CAT_RECOMMENDED) ||
        m_nCategory == CMusicSelList::CAT_SEARCH)
        FillArrowPage(pageStart, ListOfCategory());
}

void CMusicSelQKDlg::ShowBucketEntries() {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return;
    const ArrowSongLists& arrow = config->GetArrowLists();
    for (int k = 0; k <= kQkAllBucket; ++k) {
        const bool any = k == kQkAllBucket ? !arrow.playable.empty() : !arrow.tempo[static_cast<size_t>(k)].empty();
        if (!any) continue;
        SetLabelText(QkNumbered("musicSel_", k + 1), kQkBucketNames[k]);
        QkEnable(m_pEntries[k], true);
    }
    // Selects the current random range as if the player had clicked it. A range above 5 has no row
    // and selects nothing.
    if (m_byRandomRange <= kQkAllBucket) OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[m_byRandomRange], 0);
}

void CMusicSelQKDlg::FillArrowPage(int32_t pageStart, const ArrowSongList& list) {
    m_nListCount = static_cast<int32_t>(list.size());
    char text[32];
    for (int k = 0; k < ENTRIES; ++k) {
        const int element = CMusicSelList::ElementOf(m_nListCount, pageStart, k);
        // A negative element means the list has run out, so the remaining rows stay as
        // ClearEntries left them.
        if (element < 0) break;
        const CArrowSongEntry* song = list[static_cast<size_t>(element)];
        SetLabelText(QkNumbered("musicSel_", k + 1), " " + song->GetName());
        SetLabelText(QkNumbered("musiclev_", k + 1), std::to_string(static_cast<int>(song->GetTempo())));
        const uint32_t seconds = song->GetDurationSeconds();
        // Minutes and seconds are padded to two digits: 125 seconds shows as 02′05″.
        std::snprintf(text, sizeof text, "%02u′%02u″", seconds / 60, seconds % 60);
        SetLabelText(QkNumbered("musictime_", k + 1), text);
        QkEnable(m_pEntries[k], true);
        for (int flag = 1; flag <= 3; ++flag) {
            if (song->GetCategoryFlag(flag) == 0) continue;
            ShowControl(QkNumbered(kQkFlagIcons[flag - 1], k + 1), true);
            // One icon per row: the lowest-numbered flag that is set wins over later ones.
            break;
        }
    }
    // This also happens for an empty list, where the click leads to ShowSongInfo and turns OK off.
    if (m_nSelectedEntry >= 0 && m_nSelectedEntry < ENTRIES)
        OnSongEntryClick(Ctl2D::CTL_CMD_CLICK, m_pEntries[m_nSelectedEntry], 0);
}

// Takes an index into the category's list, not a row number; for the random category the index is
// handed on to ShowRandomSongInfo. An index outside the list keeps the previous song and details.
void CMusicSelQKDlg::ShowSongInfo(int32_t index) {
    SelectPack("Datas\\UI.bin");
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        ShowRandomSongInfo(index, false);
        return;
    }
    const ArrowSongList& list = ListOfCategory();
    if (list.empty()) {
        QkEnable(m_pOk, false);
        return;
    }
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const CArrowSongEntry* song = list[static_cast<size_t>(index)];
    SetLabelText("music_producer", song->GetProducer());
    SetLabelText("music_time", std::to_string(static_cast<int>(song->GetTempo())));
    const uint32_t seconds = song->GetDurationSeconds();
    char text[48];
    std::snprintf(text, sizeof text, "%02u %s%02u %s", seconds / 60, "分", seconds % 60, "秒");
    SetLabelText("music_note", text);
    // This is the number OnOkButton sends, so the song shown last is the one requested.
    m_nCurrentSong = static_cast<int32_t>(song->GetSongNumber());
    m_nPreviewTime = plat::timeGetTime();
    const std::string file = song->GetFileName();
    m_strPreviewPath = "QKMusic\\Expr\\" + file + ".ogg";
    SetSongPictures("QKMusic\\Icons\\" + file + ".png", "QKMusic\\Labels\\" + file + ".png");
    RewindDisk();
}

void CMusicSelQKDlg::ShowPageNumbers() {
    int current = 0, total = 0;
    // The random buckets fit on one page, shown as 1/1. An empty list shows 0/0, since the zeros
    // are kept.
    if (m_nCategory == CMusicSelList::CAT_RANDOM) current = total = 1;
    else if (m_nListCount != 0) CMusicSelList::PageNumbers(m_nListCount, m_nPageStart, current, total);
    SetLabelText("MusicCurrentPage", std::to_string(current));
    SetLabelText("MusicTotalPage", std::to_string(total));
    SetLabelText("music_curpage", std::to_string(current) + "/" + std::to_string(total));
}

void CMusicSelQKDlg::Redraw() {
    ShowSongList(m_byDifficulty, m_nPageStart);
    ShowPageNumbers();
}

void CMusicSelQKDlg::Update() { UpdatePreview(false); }

void CMusicSelQKDlg::OnPrevPageButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nPageStart = CMusicSelList::PrevPage(m_nListCount, m_nPageStart);
    Redraw();
}

void CMusicSelQKDlg::OnNextPageButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nPageStart = CMusicSelList::NextPage(m_nListCount, m_nPageStart);
    Redraw();
}

void CMusicSelQKDlg::OnCategoryTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int tab = TabIndexOf(source);
    if (tab < 0) return;
    // Runs before the early return, so pressing the active tab again still sets the tab checks
    // while the list and page stay put.
    CheckTab(tab);
    // The tab index doubles as the category value.
    if (tab == m_nCategory) return;
    m_nCategory = tab;
    m_nPageStart = 0;
    Redraw();
}

void CMusicSelQKDlg::OnSongEntryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int entry = BeginEntryClick(source);
    if (entry < 0) return;
    const int count = static_cast<int>(ListOfCategory().size());
    // An empty list or a row past its end gives a negative element, raised to 0 here. ShowSongInfo
    // then disables OK for an empty list, or shows the first element.
    ShowSongInfo(std::max(0, CMusicSelList::ElementOf(count, m_nPageStart, entry)));
}

void CMusicSelQKDlg::OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    int group = -1;
    for (int g = 0; g < 3; ++g)
        if (m_pGroups[g] && static_cast<Ctl2D::CCtlElement*>(m_pGroups[g]) == source) group = g;
    if (group < 0) return;
    CheckOnly(m_pGroups.data(), m_pGroups.size(), m_pGroups[group]);
    // Pressing the current group changes nothing, except during a search: the search has unticked
    // the groups, so the press must go on to leave the results.
    if (group == m_byDifficulty && m_nCategory != CMusicSelList::CAT_SEARCH) return;
    m_byDifficulty = static_cast<uint8_t>(group);
    if (m_nCategory == CMusicSelList::CAT_SEARCH) {
        m_nCategory = CMusicSelList::CAT_ALL;
        CheckTab(0);
    }
    m_nSelectedEntry = 0;
    m_nPageStart = 0;
    Redraw();
}

void CMusicSelQKDlg::OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    // Changing the mode ends a search and returns to the full list of group 0. The picker handler
    // relies on this part by calling in with a null source, which stops before the button logic.
    if (m_nCategory == CMusicSelList::CAT_SEARCH) {
        m_nCategory = CMusicSelList::CAT_ALL;
        m_byDifficulty = 0;
        CheckOnly(m_pGroups.data(), m_pGroups.size(), m_pGroups[0]);
        CheckTab(0);
        m_nSelectedEntry = 0;
        m_nPageStart = 0;
        Redraw();
    }
    if (!source) return;
    if (source == static_cast<Ctl2D::CCtlElement*>(m_pTeamModePrev)) {
        // Steps back with wrap-around from 0 to 9 and skips the unused 4: from 5 the subtraction
        // gives 4, which the next line turns into 3.
        m_bySubMode = m_bySubMode == 0 ? 9 : static_cast<uint8_t>(m_bySubMode - 1);
        if (m_bySubMode == 4) m_bySubMode = 3;
        ShowModeLabel();
        return;
    }
    TogglePickerList(m_pTeamModeList);
}

void CMusicSelQKDlg::OnPlayModeListPick(Ctl2D::CCtlElement*, uint32_t item) {
    if (item >= SUB_MODES) return;
    m_bySubMode = SubModeOfItem(item);
    OnPlayModeButton(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    ShowModeLabel();
    // The list is hidden before the entries are handled, since the next call depends on whether it
    // is still showing.
    if (m_pTeamModeList) m_pTeamModeList->Show(false);
    ReEnableEntriesIfListsHidden(m_pTeamModeList);
}

void CMusicSelQKDlg::OnFavouriteListAck(plat::CMsg&) { ShowSongList(m_byDifficulty, m_nPageStart); }

// Searches the playable songs of every tempo group by substring. An empty keyword is found in each
// name, so it lists them all.
void CMusicSelQKDlg::OnSearchEnter(Ctl2D::CCtlElement*, uint32_t) {
    for (Ctl2D::CCtlBase* group : m_pGroups) QkCheck(group, false);
    // The results hold pointers to songs owned by the configuration, so clearing the list frees no
    // songs.
    m_results.clear();
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(m_pSearchBox);
    m_strKeyword = edit ? edit->GetText() : std::string();
    const std::string key = QkUpper(m_strKeyword, CMusicSelList::KEYWORD_BYTES);
    if (const CServerConfig* config = CServerConfig::Instance())
        for (CArrowSongEntry* song : config->GetArrowLists().playable)
            if (QkUpper(song->GetName(), CMusicSelList::NAME_BYTES).find(key) != std::string::npos) m_results.push_back(song);
    m_nCategory = CMusicSelList::CAT_SEARCH;
    m_nSelectedEntry = 0;
    m_nPageStart = 0;
    // Tab 0 is ticked for display only; the category stays on search.
    CheckTab(0);
    Redraw();
}

void CMusicSelQKDlg::OnOkButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Keyboard mode 0 gets a message box and the dialog stays open, with nothing sent.
    if (room->keyboardMode == 0) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString("该模式不支持跳舞毯");
        }
        return;
    }
    // Room class 2 has a fixed scene, written straight into the room object in place of a scene
    // request.
    if (room->roomClass == 2) {
        room->sceneId = HUNT_SCENE;
    } else {
        CMsg scene(MSG_ROOM_SCENE_REQ);
        CMsgWriteU32(scene, static_cast<uint32_t>(m_nScene));
        CMsgWriteU8(scene, m_byRandomScene);
        SendToServer(scene, 1);
    }
    CMsg mode(MSG_ROOM_MODE_REQ);
    CMsgWriteU8(mode, 1);
    CMsgWriteU8(mode, WireSubMode(m_bySubMode));
    CMsgWriteU8(mode, m_byKeyType);
    CMsgWriteU8(mode, m_byOption);
    SendToServer(mode, 1);
    SendSpectatorLimit();
    // A random pick sends the range instead of a song number. Otherwise a song is requested only
    // if one has been shown, as the number starts at -1; the favourites category requests none.
    if (m_nCategory == CMusicSelList::CAT_RANDOM) {
        room->RequestRandomQKSong(m_byRandomRange);
    } else if (m_nCategory != CMusicSelList::CAT_FAVOURITES && m_nCurrentSong >= 0) {
        // The arrow-sequence song travels by its own number; the last field is four bytes wide, as
        // the room's random arrow-sequence request sends it.
        CMsg song(MSG_ROOM_SONG_REQ);
        CMsgWriteU8(song, 1);
        CMsgWriteU32(song, static_cast<uint32_t>(m_nCurrentSong));
        CMsgWriteU8(song, 0);
        CMsgWriteU32(song, 255);
        SendToServer(song, 1);
    }
    Close();
}
