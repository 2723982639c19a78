// The servant game panel: the player's role (noble, servant or free), the servants with their
// countdowns, torments, curses and releases, bought attempts, slots and items, the voucher
// exchange, the two news lists and the rescue page with the friends nine to a page. The game
// itself (CServantGame) is shared with the profile's servants page.
#pragma once

#include <cstdint>
#include <functional>

#include "DlgBase.h"
#include "dialog/rights/ServantGame.h"

class CRightsGameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "RightsGame\\RightsGame.xml";
    static constexpr uint32_t kDailyInteractions = CServantGame::kDailyInteractions;
    static constexpr uint32_t kMaxCapacity = CServantGame::kMaxCapacity;
    static constexpr uint32_t kVoucherPoints = CServantGame::kVoucherPoints;
    static constexpr int kRows = CServantGame::kRows;
    static constexpr int kFriendRows = CServantGame::kFriendRows;
    static constexpr uint32_t kShieldItem = CServantGame::kShieldItem, kCharmItem = CServantGame::kCharmItem,
                              kSoberItem = CServantGame::kSoberItem;

    CRightsGameDlg();
    ~CRightsGameDlg() override;

    void Create() override;
    void Update() override { m_game.Update(); }
    void OnMessage(plat::CMsg& msg) override { m_game.OnMessage(msg); }
    void RequestClose() override { Close(); }

    void SetClock(std::function<int64_t()> clock) { m_game.SetClock(std::move(clock)); }
    const CServantGame& Game() const { return m_game; }
    const rights_game::GameInfo& GetInfo() const { return m_game.GetInfo(); }
    const rights_game::ServantList& GetList() const { return m_game.GetList(); }
    const std::vector<rights_game::Friend>& GetFriends() const { return m_game.GetFriends(); }
    int GetPage() const { return m_game.GetPage(); }
    int GetLastPage() const { return m_game.GetLastPage(); }
    uint32_t GetLastTorment() const { return m_game.GetLastTorment(); }
    uint32_t GetLastCurse() const { return m_game.GetLastCurse(); }
    bool IsShieldActive() const { return m_game.IsShieldActive(); }

private:
    CServantGame m_game;
};
