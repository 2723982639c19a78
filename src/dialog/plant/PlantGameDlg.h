// The timing game that cheers up an unhappy plant: a pot drops into one of two lanes and slides
// left; space pressed as it passes the mark lands it, held while the flower grows and released
// when it is full. Twelve rounds, five lives (a success gives its round's life back), seven
// successes win. A won game, and any game raised together, reports its result to the server.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"

class CUIEffect;

namespace Ctl2D {
class CCtlElement;
}

class CPlantGameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MiniGame\\PlantGameDlg.xml";
    static constexpr uint32_t kSpaceKey = 57;
    static constexpr uint32_t kRounds = 12;
    static constexpr uint32_t kLives = 5;
    static constexpr uint32_t kTarget = 7;
    static constexpr uint32_t kDropMs = 600;
    static constexpr uint32_t kWinPauseMs = 5000;
    static constexpr float kExitX = -50.0f;
    static constexpr int kSoundLand = 276;
    static constexpr int kSoundEasy = 277;
    static constexpr int kSoundFail = 280;
    static constexpr int kSoundGood = 281;

    enum Phase : uint32_t { kDrop = 0, kSlide = 1, kGrow = 2, kLeave = 3, kOver = 4 };

    CPlantGameDlg(uint8_t pot, uint8_t together);
    ~CPlantGameDlg() override;

    void Create() override;
    void Update() override;
    // Escape does not leave the game.
    void RequestClose() override {}

    uint32_t GetPhase() const { return m_phase; }
    uint32_t GetLane() const { return m_lane; }
    uint32_t GetLives() const { return m_lives; }
    uint32_t GetRounds() const { return m_rounds; }
    uint32_t GetSuccesses(int lane) const { return m_successes[lane & 1]; }
    uint8_t GetResult() const { return m_result; }
    uint8_t IsResultPending() const { return m_pending; }
    uint8_t GetDifficulty() const { return m_difficulty; }
    uint32_t GetSpeed() const { return m_speed; }
    bool IsJudged() const { return m_judged != 0; }
    bool IsPerfectLanding() const { return m_perfect != 0; }
    float GetTargetX() const { return m_targetX; }
    // Where a press now would land: the sprout's x plus the lane's landing offset.
    float GetLandingX() const;
    // The growth value a release now would be judged by.
    float GetGrowValue() const;

private:
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayAgain(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStart(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDifficulty(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSpaceDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnSpaceUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnPressEffect(CUIEffect* effect);

    void NextRound();
    void ResetLanes();
    void SendResult();
    std::string Figure(const char* stem) const { return stem + std::to_string(m_lane); }

    uint8_t m_pot;
    uint8_t m_together;
    uint8_t m_difficulty = 1;
    uint32_t m_speed = 20;
    uint32_t m_successes[2] = {};
    uint32_t m_rounds = 0;
    uint32_t m_lives = 0;
    uint32_t m_growFactor[2] = {1, 2};
    float m_potOffset[2] = {190.0f, 132.0f};
    float m_landingOffset[2] = {65.0f, 46.0f};
    uint32_t m_phase = kDrop;
    uint32_t m_phaseStart = 0;
    uint32_t m_lane = 0;
    uint8_t m_running = 0;
    uint8_t m_keyHeld = 0;
    uint8_t m_judged = 0;
    uint8_t m_perfect = 0;
    uint8_t m_result = 0;
    uint8_t m_pending = 0;
    uint8_t m_sent = 0;
    uint32_t m_endTime = 0;
    float m_startX[2] = {}, m_startY[2] = {};
    float m_targetX = 0.0f;
    float m_hitX = 0.0f;
    CUIEffect* m_press[2] = {};
    CUIEffect* m_idle = nullptr;
};
