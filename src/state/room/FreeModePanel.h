// Free mode (play mode 11 in an ordinary room below the contest channels): every player but the
// master picks the difficulty himself and the reward grows with the ready players. The room
// object keeps the mode's flag and the own choice (freeModeFlag, freeModeValue); the room screen
// shows the profits and, for players other than the master, the difficulty selector.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CRoomInfo;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

// The free-mode record of the room object.
class CFreeModeState {
public:
    static constexpr int32_t kNoChoice = 3;

    // Clears the flag and the own choice (the room object's construction).
    static void Init(CRoomInfo& room);
    // The room's mode list: below the contest channels free mode goes off.
    static void Clear(CRoomInfo& room);
    // On when the room plays mode 11 in an ordinary room below the contest channels. The first
    // activation since start-up takes the room's difficulty as the own choice; later the master's
    // choice is kept and everybody else's own choice overrides what the room reports.
    static void Update(CRoomInfo& room);
    static bool IsOn(const CRoomInfo& room);
    // The program-wide first activation; tests start it afresh.
    static void ResetFirstActivation();
};

class CFreeModePanel {
public:
    using Profits = std::array<std::array<int32_t, 5>, 6>;
    static const Profits& ProfitTable();
    static const char* DifficultyName(int difficulty);  // null outside 0..2

    // What the room screen shows of the chosen difficulty (the song's level and the difficulty
    // picture), installed by the room screen.
    using LevelShown = std::function<void(int32_t level, int difficulty)>;

    CFreeModePanel() = default;
    void SetLevelShown(LevelShown shown) { m_levelShown = std::move(shown); }

    // Finds the controls of the room layout and binds the arrows and the information buttons.
    void Create();
    // The profits of the ready seats and the selector of a non-master player.
    void Refresh();
    void Toggle();
    bool IsActive() const { return m_bActive != 0; }

    void OnLevelLeft(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLevelRight(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInfoToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The program-wide toggle and information flags; tests start them afresh.
    static bool ToggleFlag();
    static bool InfoFlag();
    static void ResetFlags();

private:
    void ShowLevel();
    void StepDifficulty(int by);

    uint8_t m_bActive = 0;
    LevelShown m_levelShown;
    Ctl2D::CCtlBase* m_pPanel = nullptr;
    Ctl2D::CCtlBase* m_pInfoHide = nullptr;
    Ctl2D::CCtlBase* m_pInfoShow = nullptr;
    Ctl2D::CCtlBase* m_pInfo = nullptr;
    std::array<Ctl2D::CCtlBase*, 5> m_profits{};
    Ctl2D::CCtlBase* m_pPercent1 = nullptr;
    Ctl2D::CCtlBase* m_pPercent2 = nullptr;
    Ctl2D::CCtlBase* m_pGameLevel = nullptr;
    Ctl2D::CCtlBase* m_pLevelLeft = nullptr;
    Ctl2D::CCtlBase* m_pLevelRight = nullptr;
    Ctl2D::CCtlBase* m_pLevelChoose = nullptr;
};
