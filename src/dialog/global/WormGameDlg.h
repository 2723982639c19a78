// The worm mini-game a raised plant may bring: the player picks a difficulty, worms crawl in along
// six lanes and are hit with the keypad; six misses lose. The outcome goes to the server as the
// raising report. The house and room states open it and delete it once it is closed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DlgBase.h"
#include "dialog/global/WormGrid.h"

class CUIEffect;

namespace Ctl2D {
class CCtlElement;
class CCtlBeatupNote;
class IBeatupLane;
}

class CWormGameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MiniGame\\WormGameDlg.xml";
    static constexpr uint16_t MSG_PLANT_RAISE_REQ = 13048;
    static constexpr int32_t kLives = 6;
    static constexpr uint32_t kWinPauseMs = 5000;
    static constexpr int kSoundMiss = 272;
    static constexpr int kSoundWormHit = 273;
    static constexpr int kSoundLoop = 274;
    static constexpr int kSoundKey = 275;

    enum Step : int32_t {
        kStepGenerate = 0,
        kStepIntroChoice = 1,
        kStepIntroPlay = 2,
        kStepStartPlay = 3,
        kStepPlaying = 4,
        kStepResult = 5,
        kStepWon = 6,
        kStepWait = 7,
    };

    // `mode` 1: the plant is raised together with the partner, 0 alone.
    CWormGameDlg(uint8_t plant, uint8_t mode);
    ~CWormGameDlg() override;

    void Create() override;
    void Update() override;

    // The report's seven bytes as they are sent.
    std::vector<uint8_t> BuildReport() const;

    int32_t GetStep() const { return m_nStep; }
    uint8_t GetDifficulty() const { return m_nDifficulty; }
    int32_t GetLives() const { return m_nHP; }
    int32_t GetGames() const { return m_nGames; }
    int32_t GetProgressMax() const { return m_nProgressMax; }
    float GetProgress() const { return m_fProgress; }
    const WormGrid& GetGrid() const { return m_grid; }
    bool IsWon() const;

private:
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayAgain(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDifficulty(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStart(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLogoEnd(CUIEffect* effect);
    void OnWormsHit(Ctl2D::CCtlElement* source, Ctl2D::IBeatupLane* engine, const std::vector<int32_t>* hits);
    void OnMiss(Ctl2D::CCtlElement* source, Ctl2D::IBeatupLane* engine, int32_t lane);
    void OnLaneKey(Ctl2D::CCtlElement* source, Ctl2D::IBeatupLane* engine, int32_t lane);
    void OnProgress(Ctl2D::CCtlElement* source, Ctl2D::IBeatupLane* engine, float amount);

    void GenerateGrid();
    void StartLogo(int index);
    void CheckDifficulty(uint8_t difficulty);
    void ReportAndClose();
    bool IsPlayFinished() const;

    uint8_t m_nPlant;
    uint8_t m_nMode;
    int32_t m_nStep = kStepIntroChoice;
    uint8_t m_nDifficulty = 1;
    int32_t m_nHP = kLives;
    int32_t m_nGames = 0;
    WormGrid m_grid;
    int32_t m_nProgressMax = 0;
    float m_fProgress = 0.0f;
    uint32_t m_nWinTime = 0;
    // The logo whose end the dialog waits for (-1 none): an ended effect keeps reporting its end.
    int m_nLogoWaited = -1;
    uint8_t m_bReported = 0;
    Ctl2D::CCtlBeatupNote* m_pLanes = nullptr;
    CUIEffect* m_pLogo[2] = {};
    // The player's key bindings from before the keypad took over, put back on close.
    std::vector<std::pair<uint32_t, uint32_t>> m_savedBindings;
    uint8_t m_bBindingsSaved = 0;
};
