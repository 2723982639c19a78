// The house TV: the saved replays of "record" and the screenshots of "screensave", each listed by
// its date and time, newest first, ten a page. A replay can be played, played while recording a
// video, or deleted; a screenshot is shown and can be deleted. Playing hands the replay's name over
// through the settings and raises the play request; the owning house starts the replay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DlgBase.h"
#include "replay/ReplayTypes.h"
#include "system/TextureMgr.h"

namespace Ctl2D {
class CCtlElement;
}

namespace house_tv {

constexpr int kPageRows = 10;

// One file of a list: its name (without folder) and year, month, day, hour, minute, second.
struct TvEntry {
    std::string name;
    std::array<int32_t, 6> date{};
};

// Newest first, by year, month, day, hour, minute and second.
void SortNewestFirst(std::vector<TvEntry>& entries);
// (count - 1) / 10 + 1, signed: an empty list has one page.
int32_t PageCount(int32_t count);
// The head of a replay: whether its tag is one of the thirteen known ones and its game
// information (the bytes after the tag, or from the file's start for an unknown tag; bytes past
// the file's end read as zero).
struct ReplayHead {
    std::string tag;
    bool knownTag = false;
    ReplayGameInfo info;
};
ReplayHead ReadReplayHead(std::string_view bytes);
// Whether the tag is one of "REPLAY000005" to "REPLAY000013", whose game information is whole.
bool HasWholeGameInfo(const std::string& tag);
// The date values "%04d%02d%02d_%02d%02d%02d" reads from a screenshot's name; the scan stops at
// the first mismatch, and the values it does not reach stay 0.
std::array<int32_t, 6> ScreenshotDate(std::string_view name);
// The entries of a folder below the game folder whose names end in `extension` (any case), read
// by their full paths: the process's current folder is never changed.
std::vector<TvEntry> ListReplays(const std::string& folder);
std::vector<TvEntry> ListScreenshots(const std::string& folder);
// The row texts of the two lists.
std::string ReplayRowText(const TvEntry& entry);
std::string ScreenshotRowText(const TvEntry& entry);

}  // namespace house_tv

class CHouseTvDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MyHouseDlg\\HouseTvDlg.xml";
    static constexpr const char* kReplayFolder = "record";
    static constexpr const char* kScreenshotFolder = "screensave";
    static constexpr uint32_t kRowColour = 0xff7b0b42;

    CHouseTvDlg();
    ~CHouseTvDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    // The owner reads it once the dialog has closed.
    bool IsPlayRequested() const { return m_bPlayRequest != 0; }
    const std::vector<house_tv::TvEntry>& GetReplays() const { return m_replays; }
    const std::vector<house_tv::TvEntry>& GetScreenshots() const { return m_screenshots; }
    int32_t GetSelectedReplay() const { return m_nSelectedReplay; }
    int32_t GetSelectedScreenshot() const { return m_nSelectedShot; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPages; }

    void OnSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecord(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDelete(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    bool OnMovie() const;
    void ShowPage(bool replays, bool fromClick);
    void FollowSelectedReplay();
    void ShowScreenshot();
    void WritePageLabel();
    void DeleteSelected();
    // The bytes of "record\" + name; false when it does not open.
    static bool ReadReplay(const std::string& name, std::string& bytes);
    bool SongStillListed(const ReplayGameInfo& info) const;

    std::vector<house_tv::TvEntry> m_replays;
    std::vector<house_tv::TvEntry> m_screenshots;
    int32_t m_nSelectedReplay = -1;
    int32_t m_nSelectedShot = -1;
    int32_t m_nPage = 1;
    int32_t m_nPages = 1;
    uint8_t m_bPlayRequest = 0;
    PicRecord m_picture;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
