/*
 * Plays a game of hitting worms in six lanes, driven by m_nStep. Update carries out the current
 * step, and the buttons, the logos and the lane control move it on: a choice of difficulty, a
 * second logo, the play itself and a result. StartLogo and OnLogoEnd bridge the waits in
 * kStepWait. The lane control reports hits, misses, keys and progress, and from these come the
 * lives, the sounds and the bar. A loss allows another game; a win waits a moment and then goes
 * through ReportAndClose, as the close button does.
 */
#include "dialog/global/WormGameDlg.h"

#include <algorithm>
#include <string>

#include "2DControl/CtlBeatupNote.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftTransform.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/GardenStore.h"
#include "dialog/DialogControls.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "system/InputActionMap.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

// The order gives the difficulty: index 0, 1 and 2 stand for m_nDifficulty 1, 2 and 3, which
// leaves 0 for no choice.
const char* const kWormDifficultyBoxes[3] = {"BNDiffEasy", "BNDiffNomal", "BNDiffHard"};
// Left top, left, left bottom, right top, right, right bottom: the keypad's 7, 4, 1, 9, 6, 3.
const char* const kWormLaneAnimations[6] = {"LT", "L", "LB", "RT", "R", "RB"};
const char* const kWormLogos[2] = {"TransformLogo0", "TransformLogo1"};

void WormPlay(int sound) {
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(sound);
}

CUIEffect* WormAnimation(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui != nullptr ? ui->FindAnimation(name) : nullptr;
}

// From the first frame again: a move starts from its start point, other kinds from their first step.
void WormRestart(CUIEffect* effect) {
    if (effect == nullptr) return;
    if (auto* move = dynamic_cast<CEftTransform*>(effect)) {
        move->Start();
        return;
    }
    effect->Restart();
}

void WormSetChecked(const char* name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

void WormSilence(const char* name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) button->m_bCommandSoundOn = 0;
}

}  // namespace

CWormGameDlg::CWormGameDlg(uint8_t plant, uint8_t mode) : m_nPlant(plant), m_nMode(mode) {
    if (CStateMgr* states = CStateMgr::Instance()) states->m_bMiniGame = 1;
}

CWormGameDlg::~CWormGameDlg() {
    if (CStateMgr* states = CStateMgr::Instance()) states->m_bMiniGame = 0;
    if (CSoundPlayer* player = CSoundPlayer::Instance()) {
        player->AllowBgmAgain();
        player->StopLoopEffect();
    }
    // The keypad binding was the game's; the player's own keys come back.
    if (m_bBindingsSaved) {
        if (CInputActionMap* map = CInputActionMap::Instance()) {
            // The map is emptied first, or keypad keys the player never bound would stay beside
            // the restored ones.
            map->ClearBindings();
            for (const auto& [key, action] : m_savedBindings) map->Bind(key, action);
        }
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CWormGameDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("BNclose", this, &CWormGameDlg::OnCloseButton);
    BindClick("BNplayAgain", this, &CWormGameDlg::OnPlayAgain);
    for (const char* box : kWormDifficultyBoxes) BindClick(box, this, &CWormGameDlg::OnDifficulty);
    BindClick("BNStartGame", this, &CWormGameDlg::OnStart);
    for (int i = 0; i < 2; ++i) {
        m_pLogo[i] = WormAnimation(kWormLogos[i]);
        if (m_pLogo[i] != nullptr) {
            m_pLogo[i]->Stop();
            m_pLogo[i]->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CWormGameDlg::OnLogoEnd));
        }
    }
    m_pLanes = dynamic_cast<Ctl2D::CCtlBeatupNote*>(FindControl("BUNote"));
    if (m_pLanes != nullptr) {
        m_pLanes->HitListeners().PushBack(Ctl2D::MakeDelegate(this, &CWormGameDlg::OnWormsHit));
        m_pLanes->EscapedListeners().PushBack(Ctl2D::MakeDelegate(this, &CWormGameDlg::OnMiss));
        m_pLanes->KeyListeners().PushBack(Ctl2D::MakeDelegate(this, &CWormGameDlg::OnLaneKey));
        m_pLanes->StepListeners().PushBack(Ctl2D::MakeDelegate(this, &CWormGameDlg::OnProgress));
        m_pLanes->Show(false);
    }
    for (const char* name : {"BNclose", "BNplayAgain", "BNStartGame"}) WormSilence(name);
    DisableControl("BNplayAgain");
    CheckDifficulty(1);
    HideControl("BNStartGame");
    HideControlRange("LBHP", 1, kLives);
    HideControl("LBWin");
    HideControl("LBLose");
    HideControl("win_tips");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_bugs"))) {
        bar->SetRange(0, 99);
        bar->SetPos(99);
    }
    for (const char* name : kWormLaneAnimations) {
        if (CUIEffect* hit = WormAnimation(name)) {
            hit->Stop();
            hit->SetRepeat(1);
        }
    }
    // The keypad plays the lanes while the game is open.
    if (CInputActionMap* map = CInputActionMap::Instance()) {
        // The bindings must be copied before ApplyNumpadLayout changes them, or the destructor
        // would restore the keypad layout instead of the player's keys.
        m_savedBindings = map->GetBindings();
        m_bBindingsSaved = 1;
    }
    if (CUserSettings* settings = CUserSettings::Instance()) settings->ApplyNumpadLayout();
    if (CSoundPlayer* player = CSoundPlayer::Instance()) {
        player->PlayLoopEffect(kSoundLoop);
        player->StopBgm();
    }
}

void CWormGameDlg::Update() {
    switch (m_nStep) {
        case kStepGenerate:
            GenerateGrid();
            m_nHP = kLives;
            if (m_pLanes != nullptr) m_pLanes->ResetFrameTimer();
            m_nStep = kStepIntroPlay;
            break;
        case kStepIntroChoice:
            for (const char* name : {"win_difficult", "win_hp", "win_nboard"}) HideControl(name);
            m_nStep = kStepWait;
            StartLogo(0);
            break;
        case kStepIntroPlay:
            for (const char* name : {"win_difficult", "BNStartGame", "win_tips"}) HideControl(name);
            // The step is set before the logo starts because a missing logo calls OnLogoEnd at
            // once, and that call picks the next step; set afterwards, kStepWait would overwrite
            // it.
            m_nStep = kStepWait;
            StartLogo(1);
            break;
        case kStepStartPlay:
            if (m_pLanes != nullptr) {
                m_pLanes->Start();
                m_pLanes->Show(true);
            }
            ++m_nGames;
            m_nStep = kStepPlaying;
            break;
        case kStepPlaying:
            // Running out of lives ends the play even with worms left. When both happen together,
            // kStepResult looks at the lives first and it counts as a loss.
            if (IsPlayFinished() || m_nHP <= 0) {
                if (m_pLanes != nullptr) {
                    m_pLanes->Show(false);
                    m_pLanes->Stop();
                }
                m_nStep = kStepResult;
            }
            break;
        case kStepResult:
            HideControl("LBWin");
            HideControl("LBLose");
            // After a loss the dialog waits for the player to try again or close; after a win no
            // second game is offered and the time is noted for the pause.
            if (m_nHP <= 0) {
                ShowControl("LBLose", true);
                EnableControl("BNplayAgain", true);
                m_nStep = kStepWait;
            } else {
                ShowControl("LBWin", true);
                DisableControl("BNplayAgain");
                m_nWinTime = plat::timeGetTime();
                m_nStep = kStepWon;
            }
            break;
        case kStepWon:
            // For whole milliseconds this is true from kWinPauseMs on. The unsigned difference
            // stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
            if (plat::timeGetTime() - m_nWinTime > kWinPauseMs - 1) {
                m_nStep = kStepWait;
                ReportAndClose();
            }
            break;
        default: break;
    }
}

bool CWormGameDlg::IsPlayFinished() const { return m_pLanes == nullptr || m_pLanes->IsCleared(); }

bool CWormGameDlg::IsWon() const { return m_nHP > 0 && IsPlayFinished(); }

void CWormGameDlg::GenerateGrid() {
    const WormDifficulty difficulty = WormDifficultyOf(m_nDifficulty);
    plat::srand(plat::timeGetTime());
    if (m_pLanes != nullptr) m_pLanes->SetSpeed(difficulty.speed);
    m_grid = GenerateWormGrid(difficulty);
    const int32_t column = m_pLanes != nullptr ? m_pLanes->GetColumnWidth() : 0;
    // The full distance for the bar, in the units OnProgress adds up: a column width of 31 and a
    // last column of 20 give 32 * 20 = 640.
    m_nProgressMax = (column + 1) * m_grid.lastColumn;
    m_fProgress = 0.0f;
    MixWormGrid(m_grid);
    if (m_pLanes != nullptr) m_pLanes->Build(m_grid.cells.data(), WormGrid::kLanes, m_grid.length);
}

void CWormGameDlg::StartLogo(int index) {
    m_nLogoWaited = index;
    if (m_pLogo[index] != nullptr) WormRestart(m_pLogo[index]);
    else OnLogoEnd(nullptr);  // a layout without the intro goes straight on
}

void CWormGameDlg::OnLogoEnd(CUIEffect* effect) {
    // Only the logo being waited for counts; an end from the other logo, or one after the wait was
    // cleared, is ignored. With a missing logo both pointers are null and the call passes.
    if (m_nLogoWaited < 0 || effect != m_pLogo[m_nLogoWaited]) return;
    const int logo = m_nLogoWaited;
    m_nLogoWaited = -1;
    if (logo == 0) {
        for (const char* name : {"win_difficult", "BNStartGame", "win_tips"}) ShowControl(name, true);
        m_nStep = kStepWait;
    } else {
        for (const char* name : {"win_hp", "win_nboard"}) ShowControl(name, true);
        ShowControlRange("LBHP", 1, kLives, true);
        m_nStep = kStepStartPlay;
    }
}

// One box is marked for 1 to 3 and none for 0. m_nDifficulty is not touched, so a caller that
// changes the choice sets it too.
void CWormGameDlg::CheckDifficulty(uint8_t difficulty) {
    for (int i = 0; i < 3; ++i) WormSetChecked(kWormDifficultyBoxes[i], i + 1 == difficulty);
}

void CWormGameDlg::OnDifficulty(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        if (source->GetName() != kWormDifficultyBoxes[i]) continue;
        m_nDifficulty = static_cast<uint8_t>(i + 1);
        CheckDifficulty(m_nDifficulty);
        return;
    }
}

void CWormGameDlg::OnStart(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nDifficulty == 0) return;
    HideControl("BNStartGame");
    m_nHP = kLives;
    // The handler only asks for the game; the next Update builds the grid, and the one after it
    // starts the second logo.
    m_nStep = kStepGenerate;
}

void CWormGameDlg::OnPlayAgain(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("LBWin");
    HideControl("LBLose");
    DisableControl("BNplayAgain");
    for (CUIEffect* logo : m_pLogo)
        if (logo != nullptr) logo->Stop();
    // With no logo awaited, OnLogoEnd ignores a late end from the logos just stopped, until
    // kStepIntroChoice starts the first one again.
    m_nLogoWaited = -1;
    CheckDifficulty(1);
    m_nStep = kStepIntroChoice;
    m_nDifficulty = 1;
}

void CWormGameDlg::OnCloseButton(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ReportAndClose();
}

void CWormGameDlg::OnWormsHit(CCtlElement*, Ctl2D::IBeatupLane*, const std::vector<int32_t>* hits) {
    if (hits == nullptr) return;
    // One sound is played for each worm hit; negative entries are skipped.
    for (int32_t lane : *hits)
        if (lane >= 0) WormPlay(kSoundWormHit);
}

void CWormGameDlg::OnMiss(CCtlElement*, Ctl2D::IBeatupLane*, int32_t) {
    --m_nHP;
    // The LBHP controls go from the highest number down: a miss with 3 lives left leaves 2 and
    // hides LBHP3, and the last life hides LBHP1. Misses after zero hide nothing.
    if (m_nHP >= 0 && m_nHP <= kLives - 1) HideControl("LBHP" + std::to_string(m_nHP + 1));
    WormPlay(kSoundMiss);
}

void CWormGameDlg::OnLaneKey(CCtlElement*, Ctl2D::IBeatupLane*, int32_t lane) {
    if (lane >= 0 && lane < 6) WormRestart(WormAnimation(kWormLaneAnimations[lane]));
    WormPlay(kSoundKey);
}

void CWormGameDlg::OnProgress(CCtlElement*, Ctl2D::IBeatupLane*, float amount) {
    m_fProgress = std::min(m_fProgress + amount, static_cast<float>(m_nProgressMax));
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_bugs"));
    if (bar == nullptr || m_nProgressMax <= 0) return;
    const float percent = m_fProgress / static_cast<float>(m_nProgressMax) * 100.0f;
    // With a maximum of 640, a progress of 160 gives 25 percent and position 25; the full 640
    // gives 100 and is held at 99, the top of the range set in Create.
    bar->SetPos(std::clamp(static_cast<int32_t>(percent), 0, 99));
}

// The order of the bytes is the message's layout, since ReportAndClose writes them one after
// another. A missing garden store gives 0 for both of its fields.
std::vector<uint8_t> CWormGameDlg::BuildReport() const {
    const CGardenStore* garden = CGardenStore::Instance();
    return {m_nPlant,
            1,
            m_nMode,
            static_cast<uint8_t>(IsWon() ? 1 : 0),
            m_nDifficulty,
            static_cast<uint8_t>(garden != nullptr ? garden->houseFlag : 0),
            static_cast<uint8_t>(garden != nullptr ? garden->togetherMarker : 0)};
}

// Raised together, the partner hears of every outcome; alone, only a win is reported. The win is
// the client's own finding.
void CWormGameDlg::ReportAndClose() {
    // Once a report has gone out, a further call neither sends nor closes again.
    if (m_bReported) return;
    // A game must have started. In mode 1 a loss goes out too, with the won byte 0; in mode 0 a
    // loss sends nothing and the dialog just closes.
    if (m_nDifficulty != 0 && m_nGames > 0 && (m_nMode == 1 || (m_nMode == 0 && IsWon()))) {
        plat::CMsg report(MSG_PLANT_RAISE_REQ);
        for (uint8_t byte : BuildReport()) CMsgWriteU8(report, byte);
        SendToServer(report, 1);
        m_bReported = 1;
    }
    Close();
}
