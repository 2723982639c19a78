// The ShowTime contest: good grades gather power on the energy gauge with its three levels; Space
// releases the level reached for a stretch of the routine, during which the notes play by
// themselves and the dancer dances its ShowTime routine while the power drains back. The other
// players' releases arrive from the server and dance their dancers' ShowTime routines.
#include <array>
#include <cstdint>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "GaugeEffect.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/GameplayGauges.h"
#include "state/match/MatchTables.h"
#include "state/match/StateGameplayMatch.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kShowTimeGaugeShownMs = 800;
constexpr uint32_t kShowTimeGaugeStepMs = 1200;
constexpr uint32_t kShowTimeRoundStartMs = 6200;
constexpr int32_t kShowTimeStartEvent = 22;
constexpr int32_t kShowTimeEndEvent = 23;
constexpr int kShowTimeReleaseEffect = 45;
constexpr int kShowTimeSideEffect = 39;

bool ShowTimeViewFixed() {
    const CUserSettings* settings = CUserSettings::Instance();
    return settings && settings->GetViewFixation() != 0;
}

void ShowTimeSound(int effect, int a, int b) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect, a, b);
}

void ShowTimeLevelPictures(bool shown) {
    for (int i = 1; i <= 3; ++i) {
        ShowControl(GameplayControlName("EnergyEft%d", i), shown);
        ShowControl(GameplayControlName("EnergyLevel%d", i), shown);
    }
}

void ShowTimeRoll(const char* name, int32_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) label->RollTo(value);
}

}  // namespace

std::array<int32_t, 3> CStateGameplayMatch::OwnThresholds() const {
    if (m_pOwnDancer) return {m_pOwnDancer->powerLevels[0], m_pOwnDancer->powerLevels[1], m_pOwnDancer->powerLevels[2]};
    return m_roundThresholds[m_byCurrentRound];
}

// The ShowTime screen waits hidden until the round's gauge intro.
void CStateGameplayMatch::FindShowTimeControls() {
    for (const char* name : {"WinMyEnergy", "ShowTimeScore", "space"}) ShowControl(name, false);
    ShowTimeLevelPictures(false);
    for (int i = 1; i <= 3; ++i)
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(GameplayControlName("EnergyProgress%d", i))))
            bar->SetPos(0);
    for (const char* name : {"EnergyScore", "EnergyBonus"})
        if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) {
            number->SetRolling(true);
            number->SetHideZero(true);
        }
}

// 4028: the ShowTime banner runs again from its start with its two rotations.
void CStateGameplayMatch::StartShowTimeBanner() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        if (CUIEffect* banner = ui->FindAnimation("TransShowTime1")) banner->Restart();
        for (const char* name : {"Cirwin1", "Cirwin2"})
            if (CUIEffect* turn = ui->FindAnimation(name)) turn->Restart();
    }
    ShowTimeSound(78, 1, 0);
    m_bShowTimeIntroPending = 1;
}

// From 800 ms after the start the gauge is shown empty, climbs to the second and the third level
// 1200 ms apart and drops back; the notes start at 6200 ms. True while the round still waits.
bool CStateGameplayMatch::StepGaugeIntro(uint32_t elapsed) {
    if (elapsed < kShowTimeGaugeShownMs) return true;
    GameplayEnergyState& e = m_energy;
    const uint8_t view = GameplayViewMode();
    const std::array<int32_t, 3> t = OwnThresholds();
    if (!m_bIsSpectator && e.introTime == 0 && e.introStep == 0) {
        e.introTime = LocalTimeNow();
        if (e.introTime == 0) e.introTime = 1;
        if (m_byKeyMode == 0) {
            if (view == 1) {
                ShowControl("WinMyEnergyLean", true);
                if (CVogUIMgr* ui = CVogUIMgr::Instance())
                    if (CUIEffect* dial = ui->FindAnimation("CirShowTimeLean")) dial->Restart();
                GameplayMoveControl(FindControl("ShowTimeScore"), -250, 0);
            } else {
                delete m_pGauge;
                m_pGauge = GameplayNewEnergyGauge(t);
                m_pGauge->SetValue(0);
                ShowControl("WinMyEnergy", true);
            }
        }
        ShowControl("ShowTimeScore", true);
        ++e.introStep;
        ShowTimeSound(77, 1, 0);
    }
    if (elapsed >= kShowTimeRoundStartMs) {
        if (m_pGauge) m_pGauge->m_nMoveDuration = CGaugeEffect::MOVE_MS;
        e.introTime = 0;
        return false;
    }
    if (m_bIsSpectator || m_byKeyMode != 0) return true;
    if (view == 1) {
        e.introTime = 0;
        return true;
    }
    if (!m_pGauge) return true;
    m_pGauge->Update();
    if (m_pGauge->GetDisplayedValue() >= t[2] && e.introStep == 3) {
        m_pGauge->m_nMoveDuration = 1;
        m_pGauge->SetValue(0);
        e.introTime = 0;
    } else if (e.introTime != 0 && e.introStep < 3 && LocalIntervalPassed(&e.introTime, kShowTimeGaugeStepMs)) {
        m_pGauge->m_nMoveDuration = kShowTimeGaugeStepMs;
        m_pGauge->SetValue(t[e.introStep]);
        ++e.introStep;
    }
    return true;
}

// Space: the level reached is released over the next segments up to the level's length; the
// server hears of it with the grades gathered so far, and the notes play by themselves.
void CStateGameplayMatch::ArmShowTimeRelease() {
    CDancer* own = m_pOwnDancer;
    const CDanceRoutine* routine = GetRoundRoutine();
    if (m_byShowTime != 1 || m_bIsSpectator || !own || m_byEnergyLevel > 2 || m_nShowTimeArmed || !routine) return;
    const uint8_t level = m_byEnergyLevel;
    const MatchRelease release = MatchPlanRelease([routine](uint32_t n) { return routine->GetSegmentValue(n); },
                                                  routine->GetSegmentCount(), m_nSegmentIndex, m_nMsPerUnit,
                                                  m_showTimeLimits[level], m_nShowTimeLength);
    m_nShowTimeLength = release.length;
    if (m_nShowTimeLength == 0) return;
    SendToServer(MatchReleaseMsg(m_nSegmentIndex, release.segments, level, m_gradeLog), 0);
    m_gradeLog.clear();
    m_nShowTimeArmed = 1;
    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->BeginAutoPlayItem();
    if (g_pCameraMgr && !ShowTimeViewFixed()) g_pCameraMgr->PlayShowtimeCamera();
    ShowTimeSound(80, 1, 0);
    ShowTimeSound(81, 0, 1);
    ShowTimeSound(78, 0, 0);
    m_nShowTimeBase = own->power - own->powerLevels[level];
    const uint8_t view = GameplayViewMode();
    // The release's light over the stage and its two side fountains.
    static constexpr float kOver[3] = {0, 120, 0};
    static constexpr float kTurn[3] = {0, 0, 0};
    static constexpr float kSize[3] = {1, 1, 1};
    static constexpr float kSides[2][2][3] = {{{-80, 0, 0}, {80, 0, 0}}, {{-40, 0, 30}, {40, 0, 30}}};
    if (view != 1) m_energy.gaugeEffect.PlayAt(kShowTimeReleaseEffect, kOver, kTurn, kSize, 2, 0);
    for (C3DEft& effect : m_releaseEffects) effect.Stop();
    if (m_byKeyMode == 0)
        for (size_t k = 0; k < 2; ++k)
            m_releaseEffects[k].PlayAt(kShowTimeSideEffect, kSides[view == 1 ? 1 : 0][k], kTurn, kSize, 2, 0);
    for (int i = 1; i <= 3; ++i)
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(GameplayControlName("EnergyProgress%d", i))))
            bar->SetPos(0);
    ShowTimeLevelPictures(false);
    ShowControl("space", false);
    ShowControl(GameplayControlName("EnergyEft%d", level + 1), true);
    ShowControl(GameplayControlName("EnergyLevel%d", level + 1), true);
    if (view == 1 || view == 2) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            if (CUIEffect* lean = ui->FindAnimation("TransShowTimeLean1")) lean->Restart();
        ShowControl("light", false);
    }
}

// At the segment boundary after Space: the own dancer dances its ShowTime routine of the level.
void CStateGameplayMatch::StartShowTimeRelease() {
    CDancer* own = m_pOwnDancer;
    if (!own || !m_nShowTimeArmed || m_energy.specialStart != 0) return;
    m_energy.specialStart = LocalTimeNow();
    if (m_energy.specialStart == 0) m_energy.specialStart = 1;
    const uint8_t level = m_byEnergyLevel;
    // Without a ShowTime routine the dancer dances on what it dances.
    const CDanceRoutine* routine = own->GetRoutine(level);
    if (routine && routine->GetSegment(0)) {
        own->SetRoutine(routine->GetSegment(0), static_cast<float>(m_nShowTimeLength / 1000));
        own->StepRoutine();
    }
    own->ShowBodyStar();
    if (m_pReplay)
        m_pReplay->AddEventEx(GetPlayTime(), m_byOwnSeat, kShowTimeStartEvent, level, own->lastPick, m_nShowTimeLength, 0, 0, 0);
}

void CStateGameplayMatch::EndShowTimeRelease() {
    GameplayEnergyState& e = m_energy;
    m_nShowTimeArmed = 0;
    m_nShowTimeLength = 0;
    m_nShowTimeBase = 0;
    e.specialStart = 0;
    e.specialWarned = e.specialEndWarned = 0;
    m_byEnergyLevel = NONE;
    e.shownLevel = NONE;
    e.levelHeld = 1;
    const uint8_t view = GameplayViewMode();
    ShowControl("space", false);
    if (view != 1) ShowTimeLevelPictures(false);
    if (m_pOwnDancer) m_pOwnDancer->HideBodyStar();
    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->EndAutoPlayItem();
    for (C3DEft& effect : m_releaseEffects) effect.Stop();
    if (view != 1) e.gaugeEffect.Stop();
    if (g_pCameraMgr && !ShowTimeViewFixed()) g_pCameraMgr->StopShowtimeCamera();
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), m_byOwnSeat, kShowTimeEndEvent, 0, 0, 0, -1);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopEffects(1);
}

// Once a frame of a ShowTime round: the other players' releases; for a player also the own
// release's drain, the level reached, the gauge and the level bars.
void CStateGameplayMatch::StepShowTime() {
    if (m_byShowTime != 1) return;
    StepOtherReleases();
    CDancer* own = m_pOwnDancer;
    if (m_bIsSpectator || !own) return;
    GameplayEnergyState& e = m_energy;
    const std::array<int32_t, 3> t = OwnThresholds();
    const uint8_t view = GameplayViewMode();
    const uint32_t now = LocalTimeNow();
    if (m_nShowTimeArmed) {
        if (e.specialStart != 0) {
            const uint8_t level = m_byEnergyLevel;
            own->power = GameplayDrainSpecial(e, GetRoundNoteMgr(), m_nShowTimeBase, level <= 2 ? t[level] : 0,
                                              static_cast<uint32_t>(m_nShowTimeLength), now);
            if (own->power <= m_nShowTimeBase) EndShowTimeRelease();
        }
    } else {
        if (view == 1)
            for (int k = 1; k <= 3; ++k) {
                ShowControl(GameplayControlName("X%d", k), false);
                ShowControl(GameplayControlName("EnergyLevel%dlean", k), false);
            }
        const int32_t level = GameplayEnergyLevel(own->power, t);
        if (m_byKeyMode == 0) GameplayStepEnergyLevel(e, m_byEnergyLevel, m_pGauge, t, level, view, now);
        else m_byEnergyLevel = level < 0 ? NONE : static_cast<uint8_t>(level);
    }
    if (e.introTime == 0 && m_pGauge) {
        m_pGauge->Update();
        m_pGauge->SetValue(own->power);
    }
    if (view == 1 && m_byKeyMode == 0)
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            if (auto* dial = dynamic_cast<CEftCircumgyrate*>(ui->FindAnimation("CirShowTimeLean")))
                dial->RotateTo(static_cast<float>(GameplayLeanDialAngle(own->power, t)), 100.0f, 10000.0f, 1);
    GameplayStepEnergyBars(e, m_nShowTimeArmed != 0, now);
}

// A release the server announced starts once this client's segment count reaches its first
// segment, and ends at its end segment.
void CStateGameplayMatch::StepOtherReleases() {
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t p = m_seatToPlayer[seat];
        if (p >= SEATS || seat == m_byOwnSeat) continue;
        MatchOtherRelease& r = m_otherReleases[p];
        CDancer* dancer = m_dancers[p];
        if (!r.active && r.level != NONE && m_nSegmentIndex >= r.first && m_nSegmentIndex < r.end) {
            if (dancer) {
                const CDanceRoutine* routine = dancer->GetRoutine(r.level);
                if (routine && routine->GetSegment(0)) {
                    dancer->SetRoutine(routine->GetSegment(0), static_cast<float>(r.length / 1000));
                    dancer->StepRoutine();
                }
                dancer->ShowBodyStar();
            }
            if (m_pReplay)
                m_pReplay->AddEventEx(GetPlayTime(), seat, kShowTimeStartEvent, r.level, dancer ? dancer->lastPick : 0,
                                      r.length, 0, 0, 0);
            r.active = 1;
            r.level = NONE;
            r.first = 0;
            r.length = 0;
        } else if (r.active && m_nSegmentIndex >= r.end) {
            if (dancer) dancer->HideBodyStar();
            r.active = 0;
            r.end = 0;
            if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), seat, kShowTimeEndEvent, 0, 0, 0, -1);
        }
    }
}

// The own segment result: the ShowTime score and bonus roll until the song's end banks the bonus.
void CStateGameplayMatch::RollShowTimeScore(int32_t score, int32_t bonus) {
    if (m_nFinishStage != 0 || m_nSongEndHandled) return;
    ShowTimeRoll("EnergyScore", score);
    ShowTimeRoll("EnergyBonus", bonus);
}

// 4022: a new round starts with no release, no level and an empty gauge over the round's levels.
void CStateGameplayMatch::ResetShowTime(bool beforeNextRound) {
    GameplayEnergyState& e = m_energy;
    const uint8_t view = GameplayViewMode();
    if (beforeNextRound) {
        m_byEnergyLevel = NONE;
        e.shownLevel = NONE;
        m_nShowTimeArmed = 0;
        e.specialStart = 0;
        m_nShowTimeLength = m_nShowTimeBase = 0;
        e.specialWarned = e.specialEndWarned = 0;
        e.levelStamp = 0;
        e.levelHeld = 1;
        ShowControl("space", false);
        if (m_pGauge) m_pGauge->SetValue(0);
        if (m_pOwnDancer) m_pOwnDancer->HideBodyStar();
        if (CNoteMgr* notes = GetRoundNoteMgr()) notes->EndAutoPlayItem();
        for (C3DEft& effect : m_releaseEffects) effect.Stop();
        if (view != 1) e.gaugeEffect.Stop();
        if (g_pCameraMgr && !ShowTimeViewFixed()) g_pCameraMgr->StopShowtimeCamera();
        ShowTimeLevelPictures(false);
        if (m_pOwnDancer) m_pOwnDancer->power = 0;
        return;
    }
    if (m_pOwnDancer)
        for (size_t i = 0; i < 3; ++i) m_pOwnDancer->powerLevels[i] = m_roundThresholds[m_byCurrentRound][i];
    // The gauge shows the own power: an onlooker, or a key mode without the gauge, has none.
    if (m_bIsSpectator || m_byKeyMode != 0) return;
    delete m_pGauge;
    m_pGauge = GameplayNewEnergyGauge(OwnThresholds());
    m_pGauge->SetValue(0);
    ShowControl("WinMyEnergy", view != 1);
    if (view == 1) m_pGauge->m_bShown = 0;
}

// The song's end moves the bonus into the score.
void CStateGameplayMatch::BankShowTimeBonus() {
    if (GameplayBankEnergyBonus() != 0) ShowTimeSound(84, 1, 0);
}

// The result dialog takes the screen: the gauge goes.
void CStateGameplayMatch::ReleaseEnergyGauge() {
    if (!m_pGauge) return;
    m_pGauge->m_bShown = 0;
    m_pGauge->ResetEffect();
    delete m_pGauge;
    m_pGauge = nullptr;
}
