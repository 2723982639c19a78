// The house music player: the songs of five lists (all, new, hot, recommended and the player's
// favourites from the server), four to a page, each row with its name, levels, artist, chart
// maker, note counts, length, icon and mark; a row's play button previews the song's music while
// the house music waits, and closing the player lets the house music go on.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "SoundClip.h"
#include "platform/net/Msg.h"
#include "system/TextureMgr.h"

class CSongEntry;

namespace Ctl2D {
class CCtlElement;
class CCtlLabel;
}

// printf-style text of up to 1,023 bytes set on a label; a scrolling label keeps scrolling.
void SetLabelTextF(Ctl2D::CCtlLabel* label, const char* format, ...) __attribute__((format(printf, 2, 3)));

namespace house_player {

constexpr int kRows = 4;
constexpr int kLists = 5;
constexpr uint32_t kFavouriteBase = 16777215;

// (count - 1) / 4 + 1, signed: an empty list has one page.
int32_t PageCount(int32_t count);
// The rows a page shows.
int32_t RowsOnPage(int32_t count, int32_t page, int32_t pages);
// "2分5秒" for 125 seconds.
std::string LengthText(uint32_t seconds);
// "music\" and the song's music file, or empty when the name does not fit its 32-byte field.
std::string MusicPath(const CSongEntry& song);

}  // namespace house_player

class CHousePlayerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MyHouseDlg\\HousePlayerDlg.xml";
    static constexpr uint16_t MSG_MUSIC_PARAM_NTF = 2070;
    static constexpr uint16_t MSG_MUSIC_LIST_REQ = 3019;
    static constexpr uint16_t MSG_MUSIC_LIST_ACK = 3020;
    enum List { ALL = 0, RECENT, HOT, RECOMMEND, FAVOURITE };

    CHousePlayerDlg();
    ~CHousePlayerDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    int32_t GetCount(List list) const { return m_pages[list].count; }
    int32_t GetPage(List list) const { return m_pages[list].page; }
    int32_t GetPageCount(List list) const { return m_pages[list].pages; }
    const std::vector<uint32_t>& GetFavourites() const { return m_favourites; }
    bool IsPlaying() const { return m_bPlaying; }
    int32_t GetPlayingIndex() const { return m_nPlayingIndex; }
    const std::string& GetPlayingPath() const { return m_strPlayingPath; }

    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    struct PageState {
        int32_t count = 0;
        int32_t first = 0;
        int32_t pages = 1;
        int32_t page = 1;
    };
    List CheckedList() const;
    const CSongEntry* SongAt(List list, int32_t index) const;
    void ResetPage(List list, int32_t count);
    void ClearRows();
    void FillRows();
    void WritePageLabel();
    void StopPreview();
    void PlaySong(const CSongEntry& song);
    void OnMusicListAck(plat::CMsg& msg);

    std::array<PageState, house_player::kLists> m_pages{};
    std::vector<uint32_t> m_favourites;
    std::array<PicRecord, 4> m_pictures{};
    CSoundClip m_clip;
    bool m_bPlaying = false;
    int32_t m_nPlayingIndex = -1;
    uint32_t m_nMusicNumber = 0;
    std::string m_strPlayingPath;
};
