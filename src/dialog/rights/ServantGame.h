// The servant game's state and rules, shared by its two views: the hall's panel (CRightsGameDlg)
// and the profile's servants page. One game reads every servant message once; each view owns its
// screen and its close button, and binds the game to the controls of that screen, which carry the
// same names in both.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PaidRequest.h"
#include "dialog/rights/RightsGameMsgs.h"

namespace Ctl2D {
class CCtlElement;
class CCtlListCtrl;
}

class CServantGame {
public:
    static constexpr uint32_t kDailyInteractions = 6;
    static constexpr uint32_t kMaxCapacity = 7;
    static constexpr uint32_t kVoucherPoints = 750;
    static constexpr int kRows = 3;
    static constexpr int kFriendRows = 9;
    static constexpr uint32_t kShieldItem = 101246, kCharmItem = 101247, kSoberItem = 101248;

    // Finds and binds the game's controls of the shown screen and sets them as a new game shows.
    void Bind();
    // The game's messages; false for any other.
    bool OnMessage(plat::CMsg& msg);
    // Countdowns by the seconds that passed.
    void Update();
    // Called when the shown player turned out to be offline (the detail answer's result 1).
    void SetOfflineHandler(std::function<void()> offline) { m_offline = std::move(offline); }
    // The clock in seconds the countdowns step by; the system clock unless a test sets one.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    const rights_game::GameInfo& GetInfo() const { return m_info; }
    const rights_game::ServantList& GetList() const { return m_list; }
    const std::vector<rights_game::Friend>& GetFriends() const { return m_friends; }
    const std::vector<rights_game::NewsEntry>& GetOwnNews() const { return m_ownNews; }
    const std::vector<rights_game::NewsEntry>& GetFriendNews() const { return m_friendNews; }
    int GetPage() const { return m_page; }
    int GetLastPage() const { return m_lastPage; }
    uint32_t GetLastTorment() const { return m_lastTorment; }
    uint32_t GetLastCurse() const { return m_lastCurse; }
    bool IsShieldActive() const { return m_shieldActive != 0; }
    // The servant list of the bound screen.
    Ctl2D::CCtlListCtrl* ServantListControl() const { return m_servantList; }

    void OnButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFirstRow(Ctl2D::CCtlElement* source, int32_t row);

private:
    void Ask(const std::string& question, std::function<void()> onYes);

    void OnInfo(plat::CMsg& msg);
    void ShowRole();
    void OnList(plat::CMsg& msg);
    void OnDetail(int32_t result, plat::CMsg& msg);
    void OnAttemptBought(bool rescue);
    void OnSlotBought();
    void OnTormentDone(const rights_game::NewsEntry& torment);
    void OnCurseDone(uint32_t curse);
    void OnReleased(const std::string& servant);
    void OnBought(plat::CMsg& msg);
    void OnFreed();
    void OnEscaped(const std::string& name);
    void OnFriendData(plat::CMsg& msg);
    // The friend a rescue was asked for: its place in the list and its name.
    struct RescueAsk {
        int index = -1;
        std::string name;
    };
    void OnRescued(const RescueAsk& asked);

    void Torment(int row);
    void Release(int row);
    void Rescue(int row);
    void TrimServants(rights_game::ServantList& list) const;
    void ShowServants();
    void ShowRows();
    void ShowCapacity();
    void ShowItems();
    void ShowPage(int page);
    void FillServantList(bool fromTop);
    void StepCountdowns();
    void ClearGame();
    void AddOwnNews(const rights_game::NewsEntry& entry);
    void AddFriendNews(const rights_game::NewsEntry& entry, bool notice);
    void AddLine(const char* list, const std::string& line);
    void StepShield(int64_t elapsed);
    void ShowRefusal(const std::string& text);

    std::function<int64_t()> m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    std::function<void()> m_offline;
    Ctl2D::CCtlListCtrl* m_servantList = nullptr;  // owned by the view's screen
    rights_game::GameInfo m_info;
    rights_game::ServantList m_list;
    std::vector<rights_game::NewsEntry> m_ownNews, m_friendNews;
    std::vector<rights_game::Friend> m_friends;
    int m_page = 1;
    int m_lastPage = 0;
    int32_t m_firstRow = 0;
    uint32_t m_lastTorment = 0, m_lastCurse = 0;
    // Torments (kind and servant), curses and releases sent and not yet answered, oldest first:
    // each answer belongs to the oldest, whatever was clicked since.
    std::deque<rights_game::NewsEntry> m_torments;
    std::deque<uint32_t> m_curses;
    std::deque<std::string> m_releases;
    uint8_t m_shieldActive = 0;
    uint8_t m_friendsWanted = 1;
    // Paid requests, each once until its answer: a charm or rescue attempt (true for rescue, G
    // coins), a servant place (M coins) and one of the three shop items (its item id).
    CPaidRequest<bool> m_attemptBuy{CPaidRequestBase::LockControls({"Confuseadd", "Rescueadd"})};
    CPaidRequest<int> m_slotBuy{CPaidRequestBase::LockControls({"Attendantadd"})};
    CPaidRequest<uint32_t> m_itemBuy{CPaidRequestBase::LockControls({"buybutton1", "buybutton2", "buybutton3"})};
    // A rescue uses up a sober potion: one at a time, its answer applied to the friend asked for.
    CPaidRequest<RescueAsk> m_rescue{CPaidRequestBase::LockControls(
        {"UseProps0", "UseProps1", "UseProps2", "UseProps3", "UseProps4", "UseProps5", "UseProps6", "UseProps7",
         "UseProps8", "LCBT", "RCBT"})};
    int64_t m_lastStep = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
