// The servant game panel: the player's role (noble, servant or free), the servants with their
// countdowns, torments, curses and releases, bought attempts, slots and items, the voucher
// exchange, the two news lists and the rescue page with the friends nine to a page.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "dialog/rights/RightsGameMsgs.h"

namespace Ctl2D {
class CCtlElement;
}

class CRightsGameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "RightsGame\\RightsGame.xml";
    static constexpr uint32_t kDailyInteractions = 6;
    static constexpr uint32_t kMaxCapacity = 7;
    static constexpr uint32_t kVoucherPoints = 750;
    static constexpr int kRows = 3;
    static constexpr int kFriendRows = 9;
    static constexpr uint32_t kShieldItem = 101246, kCharmItem = 101247, kSoberItem = 101248;

    CRightsGameDlg();
    ~CRightsGameDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // The clock in seconds the countdowns step by; the system clock unless a test sets one.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    const rights_game::GameInfo& GetInfo() const { return m_info; }
    const rights_game::ServantList& GetList() const { return m_list; }
    const std::vector<rights_game::Friend>& GetFriends() const { return m_friends; }
    int GetPage() const { return m_page; }
    int GetLastPage() const { return m_lastPage; }
    uint32_t GetLastTorment() const { return m_lastTorment; }
    uint32_t GetLastCurse() const { return m_lastCurse; }
    bool IsShieldActive() const { return m_shieldActive != 0; }

private:
    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFirstRow(Ctl2D::CCtlElement* source, int32_t row);
    void Ask(const std::string& question, std::function<void()> onYes);

    void OnInfo(plat::CMsg& msg);
    void OnList(plat::CMsg& msg);
    void OnAttemptBought(bool rescue);
    void OnSlotBought();
    void OnTormentDone();
    void OnCurseDone();
    void OnReleased();
    void OnBought(plat::CMsg& msg);
    void OnFreed();
    void OnEscaped(const std::string& name);
    void OnFriendData(plat::CMsg& msg);
    void OnRescued();

    void Torment(int row);
    void Release(int row);
    void Rescue(int row);
    void ShowRows();
    void ShowCapacity();
    void ShowItems();
    void ShowPage(int page);
    void FillServantList();
    void ClearGame();
    void AddOwnNews(const rights_game::NewsEntry& entry);
    void AddFriendNews(const rights_game::NewsEntry& entry, bool notice);
    void AddLine(const char* list, const std::string& line);
    void StepShield(int64_t elapsed);
    void ShowRefusal(const std::string& text);

    std::function<int64_t()> m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    rights_game::GameInfo m_info;
    rights_game::ServantList m_list;
    std::vector<rights_game::NewsEntry> m_ownNews, m_friendNews;
    std::vector<rights_game::Friend> m_friends;
    int m_page = 1;
    int m_lastPage = 0;
    int m_rescueIndex = -1;
    std::string m_rescueName;
    int32_t m_firstRow = 0;
    uint32_t m_lastTorment = 0, m_lastCurse = 0;
    std::string m_lastServant;
    int m_releaseIndex = -1;
    uint8_t m_shieldActive = 0;
    uint8_t m_friendsWanted = 1;
    uint8_t m_buyOutstanding = 0;
    int64_t m_lastStep = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
