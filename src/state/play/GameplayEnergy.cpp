// The show-time energy gauge and the move-up gauge: the gauge's demonstration while the show-time
// intro runs, the energy levels that arm a special dance, the special's drain back, and the
// move-up gauge that follows the own power while a key is held.
#include <algorithm>
#include <cstdint>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftCircumgyrate.h"
#include "ControlLookup.h"
#include "GaugeEffect.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/UserSettings.h"

namespace {

// Turns the own dancer's power into the show-time gauge, level bars and special dance.
// StepEnergyIntro first drives the gauge by itself; once introTime is zero, StepEnergy lets it
// follow the power. StepEnergy then passes the level to GameplayStepEnergyLevel, which stamps a
// rise or fall, and GameplayStepEnergyBars runs the bar from that stamp. StartEnergySpecial begins
// a drain that GameplayDrainSpecial computes and EndEnergySpecial closes. The shared state is
// m_energy and m_keys, where a zero stamp means not running and 255 means no level.
constexpr uint32_t kEnergyIntroStepMs = 1200;
constexpr int kEnergyIntroSound = 77;
constexpr int kEnergyLevelSound = 79;
constexpr int kEnergyWarningSound = 82;
constexpr int kEnergyEndSound = 83;
constexpr int32_t kEnergyWarningMs = 3000;
constexpr int32_t kEnergyEndMs = 700;
constexpr int32_t kEnergySpecialStartEvent = 22;
constexpr int32_t kEnergySpecialEndEvent = 23;
constexpr int32_t kEnergyLevelFallMs = 500;
constexpr int kMoveUpHintShows = 5;

void EnergySound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// Levels count from 0 but the controls from 1, so level 0 is EnergyProgress1. The result is null
// when the control is missing or of another type, and callers have to test it.
Ctl2D::CCtlProgressBar* EnergyBar(int level) {
    return dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(GameplayControlName("EnergyProgress%d", level + 1)));
}

}  // namespace

// Without settings the mode is 0. The code below treats 1 as the tilted view, with a dial and
// pictures, and other values as the view with the gauge and level bars.
uint8_t GameplayViewMode() {
    const CUserSettings* settings = CUserSettings::Instance();
    return settings ? settings->GetViewMode() : 0;
}

// Tests the highest threshold first, so the thresholds must ascend. With 100, 200 and 300, a power
// of 250 gives level 1, exactly 300 gives 2, and 99 gives -1 for no level.
int32_t GameplayEnergyLevel(int32_t power, const std::array<int32_t, 3>& t) {
    for (int i = 2; i >= 0; --i)
        if (power >= t[static_cast<size_t>(i)]) return i;
    return -1;
}

// Maps the power piecewise onto a half circle whose sections span 53, 76 and 51 degrees. With
// thresholds 100, 200 and 300, a power of 50 gives 26, 150 gives 91, 250 gives 154 and 300 gives
// 180. A power below zero or above the top threshold gives 0.
int32_t GameplayLeanDialAngle(int32_t power, const std::array<int32_t, 3>& t) {
    const int64_t p = power, t0 = t[0], t1 = t[1], t2 = t[2];
    if (p < 0 || p > t2) return 0;
    // No divisor here can be zero: a power from 0 up but below t0 needs t0 above zero, and one
    // from t0 up but below t1 needs t1 above t0. The last section has no such guard, hence its own
    // test for equal thresholds.
    if (p < t0) return static_cast<int32_t>(p * 53 / t0);
    if (p < t1) return static_cast<int32_t>((p - t0) * 76 / (t1 - t0) + 53);
    return t2 > t1 ? static_cast<int32_t>((p - t1) * 51 / (t2 - t1) + 129) : 180;
}

// Picture 0 is for no power, then five pictures for each section between thresholds and 15 from
// the top on. With thresholds 100, 200 and 300, a power of 50 gives 3, 150 gives 8 and 250 gives
// 13.
int32_t GameplayLeanPicture(int32_t power, const std::array<int32_t, 3>& t) {
    const int64_t p = power, t0 = t[0], t1 = t[1], t2 = t[2];
    if (p < 1) return 0;
    if (p < t0) return static_cast<int32_t>(p * 5 / t0 + 1);
    if (p < t1) return static_cast<int32_t>((p - t0) * 5 / (t1 - t0) + 6);
    if (p < t2) return static_cast<int32_t>((p - t1) * 5 / (t2 - t1) + 11);
    return 15;
}

// Drains in a straight line from after plus threshold down to after. With after 30, threshold 200
// and 10000 ms, 5000 ms left gives 130. The time left is capped at the whole length, and the
// product is taken in 64 bits so that it cannot overflow. The division rounds down, so the result
// can equal after a little before the time is up, which StepEnergy already takes as the end.
int32_t GameplaySpecialPower(int32_t after, int32_t threshold, int64_t left, uint32_t specialMs) {
    if (left <= 0 || specialMs == 0) return after;
    return static_cast<int32_t>(after + int64_t{threshold} * std::min<int64_t>(left, specialMs) / specialMs);
}

// The levels are the own dancer's thresholds (the song start gives it the play's).
std::array<int32_t, 3> CStateGameplay::EnergyThresholds() const {
    if (m_pOwnDancer) return {m_pOwnDancer->powerLevels[0], m_pOwnDancer->powerLevels[1], m_pOwnDancer->powerLevels[2]};
    return {m_nPowerLevel1, m_nPowerLevel2, m_nPowerLevelTop};
}

// Both gauges run from empty through the three power levels with the same three effects.
static CGaugeEffect* EnergyNewGauge(const int32_t rect[4], const std::array<int32_t, 3>& t, uint8_t vertical) {
    static constexpr int32_t kIds[3] = {43, 40, 42};
    auto* gauge = new CGaugeEffect(kIds, rect, 0, t[0], t[1], t[2], 100.0f, vertical);
    // The upright gauge starts hidden because StepMoveUpGauge shows it only while a key is held.
    gauge->m_bShown = vertical ? 0 : 1;
    return gauge;
}

// The caller owns the new gauge. MakeEnergyGauge keeps it in m_pGauge, which OpenResultDialog
// deletes.
CGaugeEffect* GameplayNewEnergyGauge(const std::array<int32_t, 3>& t) {
    static constexpr int32_t kRect[4] = {22, 14, 510, 29};
    return EnergyNewGauge(kRect, t, 0);
}

void CStateGameplay::MakeEnergyGauge() {
    delete m_pGauge;
    m_pGauge = GameplayNewEnergyGauge(EnergyThresholds());
}

// Shares m_pGauge with the energy gauge, so making either one deletes the other.
void CStateGameplay::MakeMoveUpGauge() {
    static constexpr int32_t kRect[4] = {494, 237, 507, 547};
    delete m_pGauge;
    m_pGauge = EnergyNewGauge(kRect, EnergyThresholds(), 1);
}

// The gauge climbs to each level in turn, then drops back to empty, while the intro counts down.
void CStateGameplay::StepEnergyIntro() {
    GameplayEnergyState& e = m_energy;
    const uint8_t view = GameplayViewMode();
    // Both values are zero only before the first call. The end of the intro clears introTime but
    // leaves introStep, which keeps the demonstration from starting over.
    if (e.introTime == 0 && e.introStep == 0) {
        e.introTime = LocalTimeNow();
        if (m_modes.keyType == 0) {
            if (view != 1) {
                MakeEnergyGauge();
                m_pGauge->SetValue(0);
                ShowControl("WinMyEnergy", true);
            } else {
                ShowControl("WinMyEnergyLean", true);
                if (CVogUIMgr* ui = CVogUIMgr::Instance())
                    if (auto* dial = dynamic_cast<CEftCircumgyrate*>(ui->FindAnimation("CirShowTimeLean"))) dial->Start();
                GameplayMoveControl(FindControl("ShowTimeScore"), -250, 0);
            }
        }
        ShowControl("ShowTimeScore", true);
        e.introStep = 1;
        EnergySound(kEnergyIntroSound);
        return;
    }
    if (m_modes.keyType != 0) return;
    if (view == 1) {
        // The tilted view has no gauge to demonstrate, so its intro is over at the second call.
        e.introTime = 0;
        return;
    }
    if (!m_pGauge) return;
    m_pGauge->Update();
    const std::array<int32_t, 3> t = EnergyThresholds();
    // introStep is 4 once all three levels have been set. The drop waits until the displayed value
    // has climbed to the top, and clearing introTime then hands the gauge to StepEnergy.
    if (e.introStep > 3) {
        if (e.introTime && m_pGauge->GetDisplayedValue() >= t[2]) {
            e.introTime = 0;
            m_pGauge->m_nMoveDuration = 0;
            m_pGauge->SetValue(0);
        }
        return;
    }
    // Steps 1, 2 and 3 aim at t[0], t[1] and t[2]. The move lasts as long as the interval between
    // steps, so one climb is due to finish as the next begins.
    if (LocalIntervalPassed(&e.introTime, kEnergyIntroStepMs)) {
        m_pGauge->m_nMoveDuration = kEnergyIntroStepMs;
        m_pGauge->SetValue(t[e.introStep - 1u]);
        ++e.introStep;
    }
}

// The notes start: whatever the demonstration reached, the gauge follows the power from now on.
void CStateGameplay::EndEnergyIntro() { m_energy.introTime = 0; }

// The special's start, at the segment step after the server was asked: the own dancer shows its
// star and the drain begins.
void CStateGameplay::StartEnergySpecial() {
    GameplayEnergyState& e = m_energy;
    // A pending special with no start stamp has been asked for but is not yet running. The stamp
    // test makes further calls do nothing until EndEnergySpecial clears it.
    if (!m_score.specialPending || e.specialStart != 0) return;
    e.specialStart = LocalTimeNow();
    if (e.specialStart == 0) e.specialStart = 1;  // 0 means not started
    if (m_pOwnDancer) m_pOwnDancer->ShowBodyStar();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_pReplay && room)
        m_pReplay->AddEventEx(GetPlayTime(), room->ownSeat, kEnergySpecialStartEvent, m_keys.specialIndex, 0,
                              static_cast<int32_t>(m_keys.specialMs), 0, 0, 0);
}

// Puts the state back to no special and no level, so the level the power still has counts as newly
// reached at the next StepEnergy. The zero levelStamp stops any bar that was running.
void CStateGameplay::EndEnergySpecial() {
    GameplayEnergyState& e = m_energy;
    e.specialStart = 0;
    m_score.specialPending = 0;
    e.specialWarned = e.specialEndWarned = 0;
    m_keys.specialMs = 0;
    m_keys.powerAfterSpecial = 0;
    e.levelStamp = 0;
    m_keys.specialIndex = 255;
    e.shownLevel = 255;
    e.levelHeld = 1;
    // These belong to the view with the gauge. In the tilted view StepEnergy hides its own level
    // controls at every call.
    if (GameplayViewMode() != 1)
        for (int i = 1; i <= 3; ++i) {
            ShowControl(GameplayControlName("EnergyEft%d", i), false);
            ShowControl(GameplayControlName("EnergyLevel%d", i), false);
        }
    ShowControl("space", false);
    if (m_pOwnDancer) m_pOwnDancer->HideBodyStar();
    if (m_pNoteMgr) m_pNoteMgr->EndAutoPlayItem();
    // The play's own note view comes back; the special's view goes.
    if (m_pNotesShow) m_pNotesShow->Show(true);
    if (m_pNotesShow2) m_pNotesShow2->Show(false);
    StopItemEffects();
    if (GameplayViewMode() != 1) m_specialEffect.Stop();
    const CUserSettings* settings = CUserSettings::Instance();
    if (g_pCameraMgr && !(settings && settings->GetViewFixation())) g_pCameraMgr->StopShowtimeCamera();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_pReplay && room) m_pReplay->AddEvent(GetPlayTime(), room->ownSeat, kEnergySpecialEndEvent, 0, 0, 0, 0);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopEffects(1);
}

// Once a frame of the show-time dance: the special's drain, the level reached, the gauge, the
// tilted view's dial and the level bars that arm the next special.
void CStateGameplay::StepEnergy() {
    CDancer* own = m_pOwnDancer;
    if (!own) return;
    GameplayEnergyState& e = m_energy;
    const std::array<int32_t, 3> t = EnergyThresholds();
    const uint8_t view = GameplayViewMode();
    const uint32_t now = LocalTimeNow();
    // The level is left alone while a special is pending or draining. GameplayStepEnergyLevel
    // would overwrite specialIndex, and the drain reads its threshold through that index.
    bool display = true;
    if (m_score.specialPending && e.specialStart != 0) {
        const uint8_t index = m_keys.specialIndex;
        const int32_t after = m_keys.powerAfterSpecial;
        // An index of 255 gives a threshold of 0, so the drain returns after at once and the
        // special ends in this call.
        const int32_t power = GameplayDrainSpecial(e, m_pNoteMgr, after, index <= 2 ? t[index] : 0, m_keys.specialMs, now);
        // EndEnergySpecial clears powerAfterSpecial, so the remaining power has to be read before
        // it and stored after it.
        if (power <= after) EndEnergySpecial();
        own->power = power;
        display = false;
    } else if (m_score.specialPending) {
        display = false;
    }
    const int32_t i = GameplayEnergyLevel(own->power, t);
    // All three are hidden first and StepEnergyLevel shows the current one again, so the picture
    // of a level just left does not stay on.
    if (view == 1)
        for (int k = 1; k <= 3; ++k) {
            ShowControl(GameplayControlName("X%d", k), false);
            ShowControl(GameplayControlName("EnergyLevel%dlean", k), false);
        }
    if (display && m_modes.keyType == 0) StepEnergyLevel(i, view, now);
    // While introTime is set the intro moves the gauge itself, and following the power here would
    // pull it away from the demonstration.
    if (e.introTime == 0 && m_pGauge) {
        m_pGauge->Update();
        m_pGauge->SetValue(own->power);
    }
    if (view == 1 && m_modes.keyType == 0) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance())
            if (auto* dial = dynamic_cast<CEftCircumgyrate*>(ui->FindAnimation("CirShowTimeLean")))
                dial->RotateTo(static_cast<float>(GameplayLeanDialAngle(own->power, t)), 100.0f, 10000.0f, 1);
        ShowEnergyLeanPicture(GameplayLeanPicture(own->power, t));
    }
    StepEnergyBars(now);
}

// Returns the power for this moment and gives two warnings on the way, each once, guarded by flags
// that EndEnergySpecial resets. With a start at 1000 and a length of 10000, a call at 8500 has
// 2500 ms left and gives the first, and one at 10400 has 600 left and gives the second.
int32_t GameplayDrainSpecial(GameplayEnergyState& e, CNoteMgr* notes, int32_t after, int32_t threshold,
                             uint32_t specialMs, uint32_t now) {
    const uint32_t end = e.specialStart + specialMs;
    // The unsigned difference read as signed goes negative once the end has passed, and it stays
    // right when the millisecond clock wraps.
    const int64_t left = static_cast<int32_t>(end - now);
    if (left <= kEnergyWarningMs && !e.specialWarned) {
        e.specialWarned = 1;
        if (notes) notes->SwapNoteImages();
        EnergySound(kEnergyWarningSound);
    }
    if (left <= kEnergyEndMs && !e.specialEndWarned) {
        e.specialEndWarned = 1;
        EnergySound(kEnergyEndSound);
    }
    return GameplaySpecialPower(after, threshold, left, specialMs);
}

void CStateGameplay::StepEnergyLevel(int32_t i, uint8_t view, uint32_t now) {
    GameplayStepEnergyLevel(m_energy, m_keys.specialIndex, m_pGauge, EnergyThresholds(), i, view, now);
}

// The armed argument goes in as the level of the last call and comes out as the level of this one,
// with 255 for none. A rise stamps a bar that fills, and a fall stamps one that runs out.
void GameplayStepEnergyLevel(GameplayEnergyState& e, uint8_t& armed, const CGaugeEffect* gauge,
                             const std::array<int32_t, 3>& t, int32_t i, uint8_t view, uint32_t now) {
    if (i < 0) {
        armed = 255;
        if (view == 1) {
            ShowControl("light", false);
        } else if (e.shownLevel != 255) {
            // Dropping below the first level counts as a fall, stamped once because shownLevel
            // becomes 255.
            e.levelStamp = now;
            e.shownLevel = 255;
            e.levelHeld = 0;
        }
        return;
    }
    const uint8_t level = static_cast<uint8_t>(i);
    // Has to be worked out before armed is overwritten at the end.
    const bool rose = armed == 255 || level > armed;
    // An unchanged level comes through here too: the power may reach a level while the gauge is
    // still climbing to it, and by a later call armed already equals the level. The bar and the
    // sound wait for the displayed value.
    if (armed == 255 || level >= armed) {
        const int32_t reached = t[level];
        if (view != 1 && gauge && gauge->GetDisplayedValue() >= reached && (e.shownLevel == 255 || e.shownLevel < level)) {
            e.levelStamp = now;
            for (int k = 0; k < 3; ++k)
                if (Ctl2D::CCtlProgressBar* bar = EnergyBar(k)) bar->SetPos(0);
            e.shownLevel = level;
            e.levelHeld = 1;
            EnergySound(kEnergyLevelSound);
        }
    } else if (view != 1) {
        e.levelStamp = now;
        e.shownLevel = level;
        e.levelHeld = 0;
    }
    if (view == 1) {
        ShowControl(GameplayControlName("EnergyLevel%dlean", level + 1), true);
        ShowControl(GameplayControlName("X%d", level + 1), true);
        ShowControl("light", true);
        // The tilted view has no gauge to wait for, so the sound plays as soon as the level rises.
        if (rose) EnergySound(kEnergyLevelSound);
    }
    armed = level;
}

// The level bar fills while a level is held (or runs out after a fall); a bar that has run its
// length arms the special of the level shown.
void CStateGameplay::StepEnergyBars(uint32_t now) { GameplayStepEnergyBars(m_energy, m_score.specialPending != 0, now); }

// Moves the bar by the time since the stamp and, once that exceeds the bar's length, shows the
// controls of the level reached.
void GameplayStepEnergyBars(GameplayEnergyState& e, bool special, uint32_t now) {
    if (e.levelStamp == 0) return;
    // After a fall below the first level no level is shown, and the first bar is the one that runs
    // out.
    const int shown = e.shownLevel == 255 ? 0 : e.shownLevel;
    // A held level shows the elapsed time; a fall counts down from 500, so 120 ms after the stamp
    // the bar stands at 380.
    if (Ctl2D::CCtlProgressBar* bar = EnergyBar(shown))
        bar->SetPos(e.levelHeld ? static_cast<int32_t>(now - e.levelStamp) : static_cast<int32_t>(e.levelStamp - now) + kEnergyLevelFallMs);
    const Ctl2D::CCtlProgressBar* first = EnergyBar(0);
    // The first bar's maximum sets the length for all three levels. Without that bar nothing gets
    // armed.
    const int32_t length = first ? first->GetMaximum() : 0;
    if (special || length <= 0 || now - e.levelStamp <= static_cast<uint32_t>(length)) return;
    // Clearing the stamp makes the switch below happen once for each stamped rise or fall.
    e.levelStamp = 0;
    for (int k = 1; k <= 3; ++k) {
        ShowControl(GameplayControlName("EnergyEft%d", k), false);
        ShowControl(GameplayControlName("EnergyLevel%d", k), false);
    }
    ShowControl("space", false);
    if (e.shownLevel == 255) return;
    ShowControl(GameplayControlName("EnergyEft%d", e.shownLevel + 1), true);
    ShowControl(GameplayControlName("EnergyLevel%d", e.shownLevel + 1), true);
    ShowControl("space", true);
}

// Returns the amount moved, so that UpdateNormalSongEnd plays its sound only when there was a
// bonus. A score of 12000 with a bonus of 500 rolls to 12500 while the bonus rolls to 0.
int32_t GameplayBankEnergyBonus() {
    auto* score = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("EnergyScore"));
    auto* bonus = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("EnergyBonus"));
    const int32_t extra = bonus ? bonus->GetValue() : 0;
    if (score) score->RollTo(score->GetValue() + extra);
    if (bonus) bonus->RollTo(0);
    return extra;
}

// The move-up gauge shows while a key is held and follows the own power.
void CStateGameplay::StepMoveUpGauge() {
    if (!m_pGauge || !m_pOwnDancer) return;
    const CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    const bool held = note && std::any_of(std::begin(note->m_heldLanes), std::end(note->m_heldLanes), [](uint8_t lane) { return lane != 0; });
    GameplayEnergyState& e = m_energy;
    // A hold that ends counts towards the hint's last showing.
    if (!held && m_pGauge->m_bShown && e.moveUpHint < kMoveUpHintShows) ++e.moveUpHint;
    // Updated after the count above, which needs the value of the previous call to notice that a
    // hold has ended. The hint therefore shows for the first five holds.
    m_pGauge->m_bShown = held ? 1 : 0;
    ShowControl("WinHpNormal", held && e.moveUpHint < kMoveUpHintShows);
    m_pGauge->Update();
    m_pGauge->SetValue(m_pOwnDancer->power);
}
