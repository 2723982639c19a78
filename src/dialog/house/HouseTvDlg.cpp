/*
 * Lists the saved replays and screenshots, newest first, and lets the player play, record, view or
 * delete the selected one. Both folders are read once in Create, and each list keeps its own
 * selection as an index, or -1 for none. The two lists share one page number and one list control,
 * and the "Movie" and "Photo" check marks decide which list the handlers work on. ShowPage is the
 * common path: it sets the marks, fills the rows and passes the selection to OnSelect, which
 * updates the record button or loads the picture. Play and record store the file name in the user
 * settings, check the replay's head and then close the dialog.
 */
#include "dialog/house/HouseTvDlg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Path.h"
#include "replay/ReplayName.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace house_tv {

namespace {

// The tag is "REPLAY" and six digits, 6 + 6 = 12 bytes.
constexpr size_t kTvTagSize = 12;
// The list needs only the head part of the game information, from which it takes the dates.
constexpr size_t kTvListedInfo = ReplayGameInfo::HEAD_SIZE;

// Only the name is lowered, so the extension must be passed in lower case: "A.REC" matches ".rec".
// A name that is nothing but the extension is refused.
bool TvEndsWith(const std::string& name, const char* extension) {
    const size_t n = std::char_traits<char>::length(extension);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

// The names of a folder's files with an extension; none when the folder is missing.
std::vector<std::string> TvFolderNames(const std::string& folder, const char* extension) {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path path(plat::ResolveGamePath(folder));
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        // A separate error code, so an entry whose kind cannot be read is skipped without ending
        // the walk through the folder.
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const std::string name = it->path().filename().string();
        // Names that fail the check never enter the lists, so they can be neither shown nor
        // selected.
        if (TvEndsWith(name, extension) && IsSafeReplayName(name)) names.push_back(name);
    }
    return names;
}

// On failure the output string is left as it was, so callers must look at the result first.
bool TvReadFile(const std::string& folder, const std::string& name, std::string& bytes) {
    if (!IsSafeReplayName(name)) return false;
    std::ifstream in(plat::ResolveGamePath(folder + "\\" + name), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// The dates compare from the year down to the second, so the first differing part decides. The
// sort is stable: entries with equal dates keep the order the folder gave them.
void SortNewestFirst(std::vector<TvEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TvEntry& a, const TvEntry& b) { return a.date > b.date; });
}

// Rounds up, and an empty list still has one page, so the label never shows a total of 0.
int32_t PageCount(int32_t count) { return count <= 0 ? 1 : (count - 1) / kPageRows + 1; }

// Accepts the tags REPLAY000005 to REPLAY000013 only. Earlier versions are known to ReadReplayHead
// but do not pass here.
bool HasWholeGameInfo(const std::string& tag) {
    if (tag.size() != kTvTagSize || tag.compare(0, 6, "REPLAY") != 0) return false;
    for (int version = 5; version <= 13; ++version) {
        char known[32];
        std::snprintf(known, sizeof known, "REPLAY%06d", version);
        if (tag == known) return true;
    }
    return false;
}

// Takes input of any length, including none. When the file is shorter than the game information,
// only the bytes present are copied: a known tag and 20 bytes in all give 8 bytes of information,
// and the rest stays as ReplayHead sets it up.
ReplayHead ReadReplayHead(std::string_view bytes) {
    ReplayHead head;
    head.tag = std::string(bytes.substr(0, std::min(bytes.size(), kTvTagSize)));
    // Versions 1 to 13 count as known, and the loop ends at the first match.
    for (int version = 1; version <= 13 && !head.knownTag; ++version) {
        char known[32];
        std::snprintf(known, sizeof known, "REPLAY%06d", version);
        head.knownTag = head.tag == known;
    }
    // An unknown tag is read as if the game information started at the file's start.
    const size_t from = head.knownTag ? kTvTagSize : 0;
    if (bytes.size() > from) {
        const size_t n = std::min(bytes.size() - from, ReplayGameInfo::SIZE);
        std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()) + from, n, head.info.bytes.begin());
    }
    return head;
}

// Reads names of the form year, month, day, underscore, time: "20010203_040506.bmp" gives 2001, 2,
// 3, 4, 5, 6. Reading stops at the first part that does not fit, and the parts from there on stay
// 0, so a name without a date sorts to the end.
std::array<int32_t, 6> ScreenshotDate(std::string_view name) {
    std::array<int32_t, 6> date{};
    static constexpr int kWidths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int k = 0; k < 6; ++k) {
        // The underscore is required before the hour. Without it the date is kept and the time
        // stays 0.
        if (k == 3) {
            if (at >= name.size() || name[at] != '_') break;
            ++at;
        }
        int32_t value = 0;
        int digits = 0;
        // The widths are upper limits, so a part may have fewer digits if something else follows
        // them.
        while (digits < kWidths[k] && at < name.size() && name[at] >= '0' && name[at] <= '9') {
            value = value * 10 + (name[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0) break;
        date[static_cast<size_t>(k)] = value;
    }
    return date;
}

std::vector<TvEntry> ListReplays(const std::string& folder) {
    std::vector<TvEntry> entries;
    for (const std::string& name : TvFolderNames(folder, ".rec")) {
        std::string bytes;
        // A file that cannot be opened is left out of the list, and the others still appear.
        if (!TvReadFile(folder, name, bytes)) continue;
        // Only the tag and the head part are passed on, though the whole file has been read. A
        // shorter file simply gives a shorter view.
        const ReplayHead head = ReadReplayHead(std::string_view(bytes).substr(0, kTvTagSize + kTvListedInfo));
        TvEntry entry;
        entry.name = name;
        for (int k = 0; k < 6; ++k) entry.date[static_cast<size_t>(k)] = head.info.Date(k);
        entries.push_back(std::move(entry));
    }
    SortNewestFirst(entries);
    return entries;
}

// The date comes from the file name alone, so the pictures are not opened until one is selected.
std::vector<TvEntry> ListScreenshots(const std::string& folder) {
    std::vector<TvEntry> entries;
    for (const std::string& name : TvFolderNames(folder, ".bmp")) entries.push_back(TvEntry{name, ScreenshotDate(name)});
    SortNewestFirst(entries);
    return entries;
}

// The year in a replay has two digits and gets its "20" here: 7, 3, 5, 14, 5, 9 becomes
// "2007年03月05日 14:5:9". The time is not padded.
std::string ReplayRowText(const TvEntry& e) {
    char text[96];
    std::snprintf(text, sizeof text, "20%02d年%02d月%02d日 %d:%d:%d", e.date[0], e.date[1], e.date[2], e.date[3], e.date[4],
                  e.date[5]);
    return text;
}

// Takes the year as the file name has it, already with four digits, so no "20" is put in front. A
// name without a date shows as "00年00月00日 0:0:0".
std::string ScreenshotRowText(const TvEntry& e) {
    char text[96];
    std::snprintf(text, sizeof text, "%02d年%02d月%02d日 %d:%d:%d", e.date[0], e.date[1], e.date[2], e.date[3], e.date[4],
                  e.date[5]);
    return text;
}

}  // namespace house_tv

using namespace house_tv;

namespace {

Ctl2D::CCtlListCtrl* TvList() { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("TvList")); }

void TvCheck(const char* name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

bool TvChecked(const char* name) {
    auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

}  // namespace

CHouseTvDlg::CHouseTvDlg() { SetEffectFlags(true, true, true); }

CHouseTvDlg::~CHouseTvDlg() {
    if (m_picture.handle && g_pTextureMgr) g_pTextureMgr->Release(m_picture.handle);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CHouseTvDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("CloseDlg", this, &CHouseTvDlg::OnCloseButton);
    // A click on a row reaches OnSelect through this listener, with the row counted within the
    // page.
    if (Ctl2D::CCtlListCtrl* list = TvList()) list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CHouseTvDlg::OnSelect));
    BindClick("Delete", this, &CHouseTvDlg::OnDelete);
    BindClick("Movie", this, &CHouseTvDlg::OnTabClick);
    BindClick("Photo", this, &CHouseTvDlg::OnTabClick);
    BindClick("Play", this, &CHouseTvDlg::OnPlay);
    BindClick("Avi", this, &CHouseTvDlg::OnRecord);
    BindClick("PageLeft", this, &CHouseTvDlg::OnPage);
    BindClick("PageRight", this, &CHouseTvDlg::OnPage);
    TvCheck("Movie", true);
    TvCheck("Photo", false);
    HideControl("WinPhoto");
    ShowControl("Avi", true);

    m_replays = ListReplays(kReplayFolder);
    if (m_replays.empty()) DisableControl("Play");
    // The newest entry is selected at the start. With an empty list the selection is -1, which the
    // handlers test before they use it as an index.
    m_nSelectedReplay = m_replays.empty() ? -1 : 0;
    m_screenshots = ListScreenshots(kScreenshotFolder);
    m_nSelectedShot = m_screenshots.empty() ? -1 : 0;
    m_bPlayRequest = 0;
    m_nPage = 1;
    // The dialog opens on the replays, so the first page count is theirs.
    m_nPages = house_tv::PageCount(static_cast<int32_t>(m_replays.size()));
    WritePageLabel();
    // Only the first page is listed: the rows follow the pages.
    ShowPage(true, false);
}

// The check mark is the only record of which list is showing, so a change to the marks changes
// what select, page, play and delete act on.
bool CHouseTvDlg::OnMovie() const { return TvChecked("Movie"); }

void CHouseTvDlg::WritePageLabel() {
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", m_nPage, m_nPages);
    SetLabelText("lblPage", text);
}

// With fromClick the page follows the list's selection. Without it the caller has already set
// m_nPage and, where needed, the label.
void CHouseTvDlg::ShowPage(bool replays, bool fromClick) {
    TvCheck("Movie", false);
    TvCheck("Photo", false);
    Ctl2D::CCtlListCtrl* list = TvList();
    if (list) list->DeleteAllItems();
    const std::vector<TvEntry>& entries = replays ? m_replays : m_screenshots;
    const int32_t selected = replays ? m_nSelectedReplay : m_nSelectedShot;
    // The mark must be set before OnSelect is called below, because OnSelect asks it which list
    // the row belongs to.
    TvCheck(replays ? "Movie" : "Photo", true);
    if (fromClick) {
        // Returns to the page holding the list's last selection. With none, -1 is raised to 0,
        // which gives page 1.
        m_nPage = std::max(selected, 0) / kPageRows + 1;
        m_nPages = house_tv::PageCount(static_cast<int32_t>(entries.size()));
        WritePageLabel();
    }
    const int32_t first = (m_nPage - 1) * kPageRows;
    for (int32_t i = first; i < first + kPageRows && i >= 0 && i < static_cast<int32_t>(entries.size()); ++i) {
        if (!list) break;
        const int32_t row = list->AddItem("");
        const std::string text = replays ? ReplayRowText(entries[static_cast<size_t>(i)]) : ScreenshotRowText(entries[static_cast<size_t>(i)]);
        if (row >= 0) list->SetItemTextEx(row, 1, text.c_str(), nullptr, kRowColour);
    }
    // A selection on another page is left alone: no row is highlighted and OnSelect is not called.
    if (selected >= first && selected < first + kPageRows && list) {
        list->SetCurSel(selected % kPageRows);
        // Called directly, so the record button or the picture follows the selection without a
        // click.
        OnSelect(list, selected % kPageRows);
    }
    if (replays) {
        EnableControl("Play", !m_replays.empty());
        ShowControl("Play", true);
        HideControl("WinPhoto");
    } else {
        // Shown again because DeleteSelected hides it once the last picture is gone.
        if (selected >= 0) ShowControl("LabelPhoto", true);
        DisableControl("Play");
        ShowControl("WinPhoto", true);
        // Recording is for replays only. On the way back it is FollowSelectedReplay that enables
        // the button again.
        DisableControl("Avi");
    }
}

void CHouseTvDlg::OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    ShowPage(source->GetName() == "Movie", true);
}

void CHouseTvDlg::OnSelect(Ctl2D::CCtlElement*, int32_t row) {
    if (row < 0) return;
    // Turns the row on the page into a position in the whole list. The checks below drop a row
    // past the end, as on a short last page.
    const int32_t index = (m_nPage - 1) * kPageRows + row;
    if (OnMovie()) {
        if (index >= static_cast<int32_t>(m_replays.size())) return;
        m_nSelectedReplay = index;
        FollowSelectedReplay();
    } else {
        if (index >= static_cast<int32_t>(m_screenshots.size())) return;
        m_nSelectedShot = index;
        ShowScreenshot();
    }
}

// "Avi" records only replays whose songs can be played again by the replay state with video.
void CHouseTvDlg::FollowSelectedReplay() {
    // Enabled first and taken back only for a replay whose tag promises whole game information and
    // whose play kind is 1, the kind looked up in the arrow lists. A replay that cannot be read
    // keeps the button, and OnRecord deals with it.
    EnableControl("Avi", true);
    if (m_nSelectedReplay < 0 || static_cast<size_t>(m_nSelectedReplay) >= m_replays.size()) return;
    std::string bytes;
    if (!ReadReplay(m_replays[static_cast<size_t>(m_nSelectedReplay)].name, bytes)) return;
    const ReplayHead head = ReadReplayHead(bytes);
    if (HasWholeGameInfo(head.tag) && head.info.PlayKind() == 1) DisableControl("Avi");
}

void CHouseTvDlg::ShowScreenshot() {
    if (m_nSelectedShot < 0 || static_cast<size_t>(m_nSelectedShot) >= m_screenshots.size() || !g_pTextureMgr) return;
    // The pack is put aside while the picture loads, as it comes from the screenshot folder and
    // not from UI.bin, which is selected again afterwards for the dialog's own pictures.
    ResetPack();
    // The old picture must be released before its record is overwritten, or its handle would be
    // lost.
    if (m_picture.handle) g_pTextureMgr->Release(m_picture.handle);
    m_picture = g_pTextureMgr->LoadPic(std::string(kScreenshotFolder) + "\\" + m_screenshots[static_cast<size_t>(m_nSelectedShot)].name,
                                       1, true, false);
    if (auto* photo = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("LabelPhoto"))) photo->SetFrame(m_picture);
    SelectPack("Datas\\UI.bin");
}

void CHouseTvDlg::OnPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source->GetName() == "PageRight") {
        if (m_nPage < m_nPages) ++m_nPage;
    } else if (m_nPage > 1) {
        --m_nPage;
    }
    // Written here because ShowPage updates the label only after a tab click.
    WritePageLabel();
    const bool replays = OnMovie();
    // The page's first entry, or none when the page has none (an emptied list, or pages counted
    // before a delete): a selection past the list would show a deleted picture again.
    const int32_t first = (m_nPage - 1) * kPageRows;
    const auto count = static_cast<int32_t>((replays ? m_replays : m_screenshots).size());
    (replays ? m_nSelectedReplay : m_nSelectedShot) = first < count ? first : -1;
    ShowPage(replays, false);
}

// The name is checked again here, so the method does not depend on how its caller came by it. The
// string is filled only on success.
bool CHouseTvDlg::ReadReplay(const std::string& name, std::string& bytes) {
    if (!IsSafeReplayName(name)) return false;
    std::ifstream in(plat::ResolveGamePath(std::string(kReplayFolder) + "\\" + name), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool CHouseTvDlg::SongStillListed(const ReplayGameInfo& info) const {
    // Another song table names no list to check.
    if (info.PlayKind() > 2) return true;
    // Without a configuration no song of the kinds 0 to 2 can be confirmed, so it counts as
    // withdrawn.
    const CServerConfig* config = CServerConfig::Instance();
    if (!config) return false;
    const auto music = static_cast<uint32_t>(info.MusicId());
    // Each kind has its own song table. Kinds 0 and 2 search by song number, kind 1 uses FindSong
    // on the arrow lists, so the same id can mean different songs.
    switch (info.PlayKind()) {
    case 0: return CServerConfig::FindSongByNumber(music, config->GetLists(SONG_MODE_DANCE).playable) != nullptr;
    case 1: return CServerConfig::FindSong(music, config->GetArrowLists().playable) != nullptr;
    case 2: return CServerConfig::FindSongByNumber(music, config->GetLists(SONG_MODE_ZANTU).playable) != nullptr;
    default: return true;
    }
}

void CHouseTvDlg::OnPlay(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !OnMovie() || m_nSelectedReplay < 0 || static_cast<size_t>(m_nSelectedReplay) >= m_replays.size())
        return;
    const std::string& name = m_replays[static_cast<size_t>(m_nSelectedReplay)].name;
    // Stored before the checks, so the name stays in the settings even when the replay is then
    // refused. Only m_bPlayRequest says whether to play it.
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetReplayFileName(name);
    std::string bytes;
    // A replay that no longer opens is not played.
    if (!ReadReplay(name, bytes)) {
        LOG_WARNING("CHouseTvDlg::OnPlay", "replay does not open: " + name);
        m_bPlayRequest = 0;
        Close();
        return;
    }
    const ReplayHead head = ReadReplayHead(bytes);
    const uint8_t mode = head.info.PlayMode();
    // These modes are refused with a notice, and the dialog stays open so that another replay can
    // be chosen.
    if (mode == 1 || mode == 3 || mode == 7) {
        OpenNoticeBox(1, "该模式不支持录像播放");
        m_bPlayRequest = 0;
        return;
    }
    if (!SongStillListed(head.info)) {
        m_bPlayRequest = 0;
        OpenNoticeBox(1, "对不起，这首歌曲已经下架");
        return;
    }
    m_bPlayRequest = 1;
    Close();
}

void CHouseTvDlg::OnRecord(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !OnMovie() || m_nSelectedReplay < 0 || static_cast<size_t>(m_nSelectedReplay) >= m_replays.size())
        return;
    const std::string& name = m_replays[static_cast<size_t>(m_nSelectedReplay)].name;
    CUserSettings* settings = CUserSettings::Instance();
    if (settings) settings->SetReplayFileName(name);
    std::string bytes;
    if (!ReadReplay(name, bytes)) {
        LOG_WARNING("CHouseTvDlg::OnRecord", "replay does not open: " + name);
        m_bPlayRequest = 0;
        Close();
        return;
    }
    const ReplayHead head = ReadReplayHead(bytes);
    const CServerConfig* config = CServerConfig::Instance();
    // Looks in the dance list alone, whatever the play kind, so this is stricter than the check
    // made for playing.
    if (!config ||
        !CServerConfig::FindSongByNumber(static_cast<uint32_t>(head.info.MusicId()), config->GetLists(SONG_MODE_DANCE).playable)) {
        OpenNoticeBox(1, "对不起，这首歌曲已经下架");
        return;
    }
    m_bPlayRequest = 1;
    Close();
    // Set only after every check has passed, so a refused recording does not turn video on for a
    // later replay.
    if (settings) settings->SetRecordVideo(1);
}

// Deleting asks first: the file is gone for good.
void CHouseTvDlg::OnDelete(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const bool replays = OnMovie();
    const int32_t selected = replays ? m_nSelectedReplay : m_nSelectedShot;
    if (selected < 0) return;
    // The question remembers which list it was asked for. If the player has changed the tab by the
    // time of the answer, nothing is deleted.
    if (CNoticeDlg* box = OpenNoticeBox(3, "确定要删除这个文件吗？"))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, replays](int answer) {
            if ((answer == CNoticeDlg::ANSWER_OK || answer == CNoticeDlg::ANSWER_YES) && replays == OnMovie()) DeleteSelected();
        }));
}

void CHouseTvDlg::DeleteSelected() {
    const bool replays = OnMovie();
    std::vector<TvEntry>& entries = replays ? m_replays : m_screenshots;
    // A reference, so the correction after the erase goes straight into the member of the list in
    // use.
    int32_t& selected = replays ? m_nSelectedReplay : m_nSelectedShot;
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return;
    // This refers into the entry itself, so it may be used only until the erase below.
    const std::string& name = entries[static_cast<size_t>(selected)].name;
    if (IsSafeReplayName(name)) {
        // With an error code a failed removal is logged instead of throwing out of the answer
        // callback.
        std::error_code error;
        std::filesystem::remove(plat::ResolveGamePath(std::string(replays ? kReplayFolder : kScreenshotFolder) + "\\" + name), error);
        if (error) LOG_WARNING("CHouseTvDlg::OnDelete", "file not deleted: " + name);
    }
    entries.erase(entries.begin() + selected);
    if (Ctl2D::CCtlListCtrl* list = TvList()) list->DeleteItem(selected % kPageRows);
    WritePageLabel();
    // The selection stays in place and so moves to the next entry, except at the end: with 5
    // entries, deleting position 4 selects 3. Deleting the only entry gives -1.
    selected = std::min(selected, static_cast<int32_t>(entries.size()) - 1);
    if (selected >= 0) {
        // Removing the only entry of the last page takes that page away, so the page number is
        // pulled back before the rows are drawn.
        m_nPage = std::min(m_nPage, house_tv::PageCount(static_cast<int32_t>(entries.size())));
        ShowPage(replays, false);
    } else if (!replays) {
        // With no picture left ShowPage is not called, so the deleted one has to be hidden here.
        HideControl("LabelPhoto");
    }
    // Needed for the same reason: an emptied replay list does not reach ShowPage, which otherwise
    // sets this button.
    if (replays && m_replays.empty()) DisableControl("Play");
}

void CHouseTvDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}
