/*
 * Shows the songs of the checked tab a page at a time and previews one of them. The current list
 * is not stored: handlers ask CheckedList, which reads the tab buttons, and then use that list's
 * page state. Four lists come from the server configuration, while the favourites are song numbers
 * that arrive after the request sent by Create. A preview starts from a row's button or from a
 * message with a key and a data block, and both pause the house music first. FillRows redraws a
 * page and keeps its icons until ClearRows or the destructor releases them.
 */
#include "dialog/house/HousePlayerDlg.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/core/Gbk.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

// A null label is ignored, so callers may pass the result of a failed control lookup straight in.
void SetLabelTextF(Ctl2D::CCtlLabel* label, const char* format, ...) {
    if (!label) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[sizeof buffer - 1] = '\0';
    label->SetText(buffer);
    // Mode 5 is set again once the new text is in place, and a label in another mode is left as it
    // is.
    if (label->GetShowMode() == 5) label->SetShowMode(5);
}

namespace house_player {

// Taking one off before dividing keeps a full last page from adding an empty one: 4 songs give 3 /
// 4 + 1 = 1 page, 5 songs give 2.
int32_t PageCount(int32_t count) { return count <= 0 ? 1 : (count - 1) / kRows + 1; }

// Pages before the last are full. On the last, 9 songs over 3 pages leave 8 % 4 + 1 = 1 row, and 8
// songs over 2 pages give 7 % 4 + 1 = 4, where a plain 8 % 4 would give none.
int32_t RowsOnPage(int32_t count, int32_t page, int32_t pages) {
    if (count <= 0) return 0;
    return page < pages ? kRows : (count - 1) % kRows + 1;
}

std::string LengthText(uint32_t seconds) {
    return std::to_string(seconds / 60) + "分" + std::to_string(seconds % 60) + "秒";
}

// Callers test for an empty result before playing, since it means the song has no usable path.
std::string MusicPath(const CSongEntry& song) {
    const std::string file = song.GetMusicFile();
    // The name and its ending fill a 32-byte field with its end.
    if (file.size() > 31) return std::string();
    return "music\\" + file;
}

}  // namespace house_player

using namespace house_player;

namespace {

// The order must match the List enum, because an index into this table is cast to a List and back.
constexpr const char* kPlayerTabs[kLists] = {"AllMusic", "RecentMusic", "HotMusic", "RecommendMusic", "FavoriteMusic"};
constexpr uint32_t kPlayerPageColour = 0xFFFFF3F3;

std::string PlayerRow(const char* prefix, int row) { return prefix + std::to_string(row + 1); }

void PlayerCheck(const char* name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

bool PlayerChecked(const char* name) {
    auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

// Shown and enabled change together, so OnPlay can tell by visibility alone which row has an
// active stop button.
void PlayerButton(const std::string& name, bool on) {
    ShowControl(name, on);
    EnableControl(name, on);
}

std::u16string PlayerWide(const std::string& path) { return plat::GbkToUtf16(path); }

// Gives null for FAVOURITE, whose songs the dialog keeps itself as numbers, and also while there
// is no configuration. The result points into the configuration and is not the caller's to free.
const SongList* PlayerList(CHousePlayerDlg::List list) {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return nullptr;
    const SongModeLists& lists = config->GetLists(SONG_MODE_DANCE);
    switch (list) {
    case CHousePlayerDlg::ALL: return &lists.playable;
    case CHousePlayerDlg::RECENT: return &lists.category[0];
    case CHousePlayerDlg::HOT: return &lists.category[1];
    case CHousePlayerDlg::RECOMMEND: return &lists.category[2];
    default: return nullptr;
    }
}

}  // namespace

CHousePlayerDlg::CHousePlayerDlg() { SetEffectFlags(true, true, true); }

// Closing by any route lets the house music go on, even if no preview was ever started. Icons
// still on the page are released here because no further ClearRows will do it.
CHousePlayerDlg::~CHousePlayerDlg() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
    m_clip.Stop();
    if (g_pTextureMgr)
        for (PicRecord& picture : m_pictures)
            if (picture.handle) g_pTextureMgr->Release(picture.handle);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CHousePlayerDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("Close", this, &CHousePlayerDlg::OnCloseButton);
    BindClick("PageUp", this, &CHousePlayerDlg::OnPageClick);
    BindClick("PageDown", this, &CHousePlayerDlg::OnPageClick);
    for (const char* tab : kPlayerTabs) BindClick(tab, this, &CHousePlayerDlg::OnTab);
    for (int r = 0; r < kRows; ++r) {
        BindClick(PlayerRow("playmusic", r), this, &CHousePlayerDlg::OnPlay);
        BindClick(PlayerRow("stopmusic", r), this, &CHousePlayerDlg::OnStop);
        // Both buttons start hidden, and FillRows later shows one of them only for a row that has
        // a song.
        PlayerButton(PlayerRow("playmusic", r), false);
        PlayerButton(PlayerRow("stopmusic", r), false);
    }
    HideControl("CurrentPage");
    HideControl("TotalPage");
    for (int t = 0; t < kLists; ++t) PlayerCheck(kPlayerTabs[t], t == ALL);
    // The counts are taken once, here. The paging handlers work from these stored numbers and do
    // not ask the configuration again.
    for (int list = ALL; list <= RECOMMEND; ++list) {
        const SongList* songs = PlayerList(static_cast<List>(list));
        ResetPage(static_cast<List>(list), songs ? static_cast<int32_t>(songs->size()) : 0);
    }
    // The favourites count as empty until the answer to the request below has been read.
    ResetPage(FAVOURITE, 0);
    m_bPlaying = false;
    m_nPlayingIndex = -1;
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("lblPage"))) label->SetColor(kPlayerPageColour);
    WritePageLabel();
    CMsg list(MSG_MUSIC_LIST_REQ);
    SendToServer(list, 1);
    FillRows();
    ui->ReverseFade();
}

void CHousePlayerDlg::ResetPage(List list, int32_t count) {
    PageState& state = m_pages[list];
    state.count = std::max(count, 0);
    state.first = 0;
    state.pages = house_player::PageCount(state.count);
    state.page = 1;
}

// The first checked tab wins, and with none checked the favourites are taken, so the result is
// always a valid index into m_pages.
CHousePlayerDlg::List CHousePlayerDlg::CheckedList() const {
    for (int t = ALL; t <= FAVOURITE; ++t)
        if (PlayerChecked(kPlayerTabs[t])) return static_cast<List>(t);
    return FAVOURITE;
}

// The index is a position in the whole list, not a row of the page. A null result means the
// position is out of range or, for a favourite, that its number is no longer found among the
// playable songs.
const CSongEntry* CHousePlayerDlg::SongAt(List list, int32_t index) const {
    if (index < 0) return nullptr;
    if (list == FAVOURITE) {
        const CServerConfig* config = CServerConfig::Instance();
        if (!config || static_cast<size_t>(index) >= m_favourites.size()) return nullptr;
        return CServerConfig::FindSongByNumber(m_favourites[static_cast<size_t>(index)], config->GetLists(SONG_MODE_DANCE).playable);
    }
    const SongList* songs = PlayerList(list);
    return songs && static_cast<size_t>(index) < songs->size() ? (*songs)[static_cast<size_t>(index)] : nullptr;
}

// Reads the page state of the checked tab, so it must run after the tab buttons and the page
// number have changed.
void CHousePlayerDlg::WritePageLabel() {
    const PageState& state = m_pages[CheckedList()];
    SetLabelText("CurrentPage", std::to_string(state.page));
    SetLabelText("TotalPage", std::to_string(state.pages));
    SetLabelTextF(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("lblPage")), "%d / %d", state.page, state.pages);
}

void CHousePlayerDlg::ClearRows() {
    for (int r = 0; r < kRows; ++r) {
        for (const char* label : {"musicname", "musiclevel", "artist", "maker", "notenum", "speed"})
            SetLabelText(PlayerRow(label, r), "");
        HideControl(PlayerRow("musicpic", r));
        if (m_pictures[static_cast<size_t>(r)].handle && g_pTextureMgr) g_pTextureMgr->Release(m_pictures[static_cast<size_t>(r)].handle);
        // Resetting the record after the release keeps the same handle from being released again
        // by the next clearing or by the destructor.
        m_pictures[static_cast<size_t>(r)] = PicRecord{};
        PlayerButton(PlayerRow("playmusic", r), false);
        PlayerButton(PlayerRow("stopmusic", r), false);
        for (const char* mark : {"new", "hot", "recommend"}) HideControl(PlayerRow(mark, r));
    }
}

// Clearing first matters because a short last page writes fewer than four rows, and the rest would
// otherwise keep the previous page's songs. It also frees the old icons before their records are
// overwritten.
void CHousePlayerDlg::FillRows() {
    ClearRows();
    SelectPack("Datas\\UI.bin");
    const List list = CheckedList();
    const PageState& state = m_pages[list];
    const int32_t rows = RowsOnPage(state.count, state.page, state.pages);
    char text[64];
    for (int r = 0; r < rows; ++r) {
        const CSongEntry* song = SongAt(list, state.first + r);
        // A position without a song leaves its row blank and without buttons, and the rows after
        // it are still filled.
        if (!song) continue;
        SetLabelText(PlayerRow("musicname", r), song->GetTitle());
        std::snprintf(text, sizeof text, "%d/%d/%d", song->GetLevel(0), song->GetLevel(1), song->GetLevel(2));
        SetLabelText(PlayerRow("musiclevel", r), text);
        SetLabelText(PlayerRow("artist", r), song->GetArtist());
        SetLabelText(PlayerRow("maker", r), song->GetMaker());
        std::snprintf(text, sizeof text, "%u/%u/%u", song->GetNoteCount(0), song->GetNoteCount(1), song->GetNoteCount(2));
        SetLabelText(PlayerRow("notenum", r), text);
        SetLabelText(PlayerRow("speed", r), LengthText(song->GetLength(0)));
        if (g_pTextureMgr) {
            m_pictures[static_cast<size_t>(r)] = g_pTextureMgr->LoadPic("Music\\IconsS\\" + song->GetIconFile(), 1, true, false);
            if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(PlayerRow("musicpic", r))))
                picture->SetFrame(m_pictures[static_cast<size_t>(r)]);
        }
        ShowControl(PlayerRow("musicpic", r), true);
        // A row gets one mark at most: new goes before hot, and hot before recommend.
        const char* mark = song->GetCategoryFlag(1) ? "new" : song->GetCategoryFlag(2) ? "hot" : song->GetCategoryFlag(3) ? "recommend" : nullptr;
        if (mark) ShowControl(PlayerRow(mark, r), true);
        // The playing song is kept as a list position, so its stop button comes back when its page
        // does. With position 5 playing, page 2 starts at 4 and row index 1 shows stop.
        const bool playing = m_bPlaying && state.first + r == m_nPlayingIndex;
        PlayerButton(PlayerRow(playing ? "stopmusic" : "playmusic", r), true);
    }
}

// Does not resume the house music. That is left to the caller: OnStop resumes it, OnTab does not.
void CHousePlayerDlg::StopPreview() {
    m_clip.Stop();
    m_bPlaying = false;
    m_nPlayingIndex = -1;
}

void CHousePlayerDlg::OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const std::string name = source ? source->GetName() : std::string();
    for (int t = ALL; t <= FAVOURITE; ++t)
        if (name == kPlayerTabs[t]) {
            // The tabs act as one group: the clicked one is checked and the others are cleared,
            // which is what CheckedList relies on.
            for (int other = ALL; other <= FAVOURITE; ++other) PlayerCheck(kPlayerTabs[other], other == t);
            m_pages[t].first = 0;
            m_pages[t].page = 1;
        }
    // The house music stays paused until a stop or the player's closing.
    StopPreview();
    // This has to follow StopPreview, since the playing position belongs to the list just left and
    // would otherwise mark a row of the new one.
    FillRows();
    WritePageLabel();
}

// The page number and the first position move together, by 1 and by 4, and stop at both ends. A
// running preview goes on while the pages turn.
void CHousePlayerDlg::OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    PageState& state = m_pages[CheckedList()];
    if (source->GetName() == "PageUp") {
        if (state.page > 1) {
            --state.page;
            state.first -= kRows;
            FillRows();
        }
    } else if (state.page < state.pages) {
        ++state.page;
        state.first += kRows;
        FillRows();
    }
    WritePageLabel();
}

// The house music is paused and the old clip stopped before the new one starts, so two pieces do
// not sound together.
void CHousePlayerDlg::PlaySong(const CSongEntry& song) {
    m_strPlayingPath = MusicPath(song);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(true);
    m_clip.Stop();
    if (m_strPlayingPath.empty()) LOG_WARNING("CHousePlayerDlg::OnPlay", "music file name too long: " + song.GetMusicFile());
    else m_clip.Play(PlayerWide(m_strPlayingPath), 1, false, true);
    m_bPlaying = true;
}

void CHousePlayerDlg::OnPlay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    // The row comes from the last character of the button's name: "playmusic3" gives '3' - '1' =
    // 2. This holds only while a page has at most nine rows.
    const int row = name.empty() ? -1 : name.back() - '1';
    if (row < 0 || row >= kRows) return;
    const List list = CheckedList();
    const int32_t index = m_pages[list].first + row;
    const CSongEntry* song = SongAt(list, index);
    if (!song) return;
    m_nPlayingIndex = index;
    // Kept for a later parameter message, which names no song itself and looks this number up.
    m_nMusicNumber = list == FAVOURITE ? m_favourites[static_cast<size_t>(index)] : song->GetMusicNumber();
    // Only rows whose stop button is showing get their play button back. Switching all four would
    // put play buttons on blank rows.
    for (int r = 0; r < kRows; ++r)
        if (Ctl2D::CCtlBase* stop = FindControl(PlayerRow("stopmusic", r)); stop && stop->IsShown()) {
            PlayerButton(PlayerRow("playmusic", r), true);
            PlayerButton(PlayerRow("stopmusic", r), false);
        }
    PlayerButton(PlayerRow("playmusic", row), false);
    PlayerButton(PlayerRow("stopmusic", row), true);
    PlaySong(*song);
}

void CHousePlayerDlg::OnStop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    const int row = name.empty() ? -1 : name.back() - '1';
    const PageState& state = m_pages[CheckedList()];
    // Goes over the rows the page really has, so the blank rows of a short page stay without a
    // button.
    for (int r = 0; r < RowsOnPage(state.count, state.page, state.pages); ++r) PlayerButton(PlayerRow("playmusic", r), true);
    if (row >= 0 && row < kRows) PlayerButton(PlayerRow("stopmusic", row), false);
    StopPreview();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
}

void CHousePlayerDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CHousePlayerDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() == MSG_MUSIC_LIST_ACK) {
        OnMusicListAck(msg);
    } else if (msg.GetID() == MSG_MUSIC_PARAM_NTF) {
        // Starts as a failure, so a message too short to hold a result is not taken for a success.
        int32_t result = -1;
        msg >> result;
        if (!msg.IsBad() && result == 0) {
            uint8_t count = 0;
            msg >> count;
            uint8_t key[8] = {}, block[512] = {};
            // Each record is 8 + 512 = 520 bytes and overwrites the one before, so the last key
            // and block are the ones used.
            for (int i = 0; i < count && !msg.IsBad(); ++i) {
                msg.ReadData(key, sizeof key);
                msg.ReadData(block, sizeof block);
            }
            const CServerConfig* config = CServerConfig::Instance();
            const CSongEntry* song =
                config ? CServerConfig::FindSongByNumber(m_nMusicNumber, config->GetLists(SONG_MODE_DANCE).playable) : nullptr;
            // Checked after the whole loop, so a message cut off in the middle of a record plays
            // nothing.
            if (msg.IsBad() || count == 0) {
                LOG_WARNING("CHousePlayerDlg::OnMessage", "damaged music parameters dropped");
            } else if (song && !MusicPath(*song).empty()) {
                m_strPlayingPath = MusicPath(*song);
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(true);
                m_clip.Stop();
                m_clip.PlayDecrypted(PlayerWide(m_strPlayingPath), key, block, 1, false, true);
                m_bPlaying = true;
            }
        }
        // The notice is closed for a failed or damaged answer too, otherwise it would stay over
        // the dialog.
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseNoticeScreen();
    }
}

// The favourites are read whole first: a damaged list changes nothing.
void CHousePlayerDlg::OnMusicListAck(plat::CMsg& msg) {
    uint32_t count = 0;
    msg >> count;
    // The count is held against the bytes left, four to a number, before it sizes the vector: 10
    // remaining bytes allow at most 2 numbers.
    if (msg.IsBad() || count > msg.GetRemaining() / 4) {
        LOG_WARNING("CHousePlayerDlg::OnMusicListAck", "damaged favourite list dropped");
        return;
    }
    std::vector<uint32_t> values(count);
    for (uint32_t& value : values) msg >> value;
    if (msg.IsBad()) return;
    m_favourites.clear();
    const CServerConfig* config = CServerConfig::Instance();
    for (uint32_t value : values) {
        // Favourites are sent with a fixed offset: 16777315 stands for song 100. A smaller value
        // wraps around to a very large number and is kept only if a song has it.
        const uint32_t number = value - kFavouriteBase;
        if (config && CServerConfig::FindSongByNumber(number, config->GetLists(SONG_MODE_DANCE).playable)) m_favourites.push_back(number);
    }
    PageState& state = m_pages[FAVOURITE];
    // Counts the numbers kept, not those sent, so songs missing from the playable list take up no
    // rows.
    state.count = static_cast<int32_t>(m_favourites.size());
    state.page = 1;
    state.pages = house_player::PageCount(state.count);
}
