// The own player's feedback during an arrow-sequence play: the judgement picture with its combo
// digits and sound, the crazy-move gauge of the crazy sub-modes with the burst it reports to the
// server (4084), and the finish banner of a sequence.
#include <algorithm>
#include <array>
#include <string>

#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "MsgHelpers.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "platform/d3dx/D3DX.h"
#include "sound/SoundPlayer.h"
#include "system/LocalClock.h"
#include "state/qk/StateGamePlayQK.h"

namespace {

// The order is the judgement kind's number, 0 to 4. ShowJudgementPicture builds its control keys
// from these words, so kind 1 gives "WinEftGreat" and "ScaleGreatIn"; a changed word no longer
// matches the screen's keys.
const char* const kQkFeedbackKinds[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
// Sound of each judgement kind other than perfect (great, cool, bad, miss).
constexpr int kQkFeedbackSounds[5] = {220, 219, 218, 217, 216};

// Without a sound player the call does nothing, so callers need no check of their own.
void QkFeedbackSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

}  // namespace

// Works from the points alone and touches no state. The bar takes one step per 220 points and
// stops at 99. At 9000 points the level is 1, the value is 40 (40.9 cut down) and the first two
// letters are lit, since 3000 and 6700 are reached and 10600 is not.
QkGaugeView CStateGamePlay_QK::CrazyGauge(int32_t points) {
    QkGaugeView v;
    v.level = points >= 19400 ? 3 : points >= 12000 ? 2 : points >= 6000 ? 1 : 0;
    v.value = points > 22200 ? 99 : std::clamp(static_cast<int32_t>(static_cast<float>(points) * 0.0045454544f), 0, 99);
    static constexpr int32_t kLetters[5] = {3000, 6700, 10600, 14500, 18100};
    for (int i = 0; i < 5; ++i) v.letters[static_cast<size_t>(i)] = points >= kLetters[i];
    return v;
}

// A kind outside 0 to 4 earns nothing, as a miss does, so the table is never read out of bounds.
int32_t CStateGamePlay_QK::CrazyPointsOf(int32_t kind) {
    static constexpr int32_t kPoints[5] = {4500, 3000, 1500, 500, 0};
    return kind >= 0 && kind < 5 ? kPoints[kind] : 0;
}

// Adds only the own seat to m_shown; ShowSeatJudgement adds the other seats and skips the own one,
// so the two do not enter the same judgement twice.
void CStateGamePlay_QK::NoteOwnShown(int32_t kind, uint8_t combo) {
    const int own = RecordOwnSeat();
    if (own >= 0 && kind >= 0 && kind <= 4) m_shown.push_back({static_cast<uint8_t>(own), static_cast<uint8_t>(kind), combo});
}

// The board word carries the row in its low byte and the number of arrows in the next one: 0x0302
// is row 2 with 3 arrows. Without a board both are 0, which leaves sparks for a miss only.
void CStateGamePlay_QK::OnJudgedEvent(const int32_t* kind, const uint8_t* combo, const int32_t* board) {
    if (kind && combo) OnJudgement(*kind, *combo, board ? static_cast<uint8_t>(*board & 0xFF) : 0, board ? static_cast<uint8_t>(*board >> 8) : 0);
}

// Shows picture, sounds and sparks like OnJudgement, but without the pet's cheer, the judgement
// count and the crazy gauge. The record gets false where OnJudgement passes true.
void CStateGamePlay_QK::OnOtherJudgedEvent(const int32_t* kind, const uint8_t* combo, const int32_t* board) {
    if (!kind || !combo || m_isSpectator) return;
    const uint8_t row = board ? static_cast<uint8_t>(*board & 0xFF) : 0;
    const uint8_t arrows = board ? static_cast<uint8_t>(*board >> 8) : 0;
    RecordOwnJudgement(false, *kind, *combo, arrows, row);
    NoteOwnShown(*kind, *combo);
    ShowJudgementPicture(*kind, *combo, false);
    PlayJudgementSparks(*kind, row, arrows);
}

// Recording and display come first and apply to every valid judgement; the part after the level
// test feeds only the crazy gauge. Spectators and kinds outside 0 to 4 leave before anything
// changes.
void CStateGamePlay_QK::OnJudgement(int32_t kind, uint8_t combo, uint8_t row, uint8_t arrows) {
    if (m_isSpectator || kind < 0 || kind > 4) return;
    RecordOwnJudgement(true, kind, combo, arrows, row);
    NoteOwnShown(kind, combo);
    ++m_ownJudgements;
    ShowJudgementPicture(kind, combo, true);
    PlayJudgementSparks(kind, row, arrows);
    const auto* crazy = dynamic_cast<const CQkModeCrazy*>(m_mode);
    // While the mode's burst stage is on, judgements are still shown but add no points, so the
    // gauge stands still.
    const bool burst = crazy && crazy->GetStage(CQkModeCrazy::BURST) != 0;
    if (!m_mode || (m_mode->GetOwnLevel() != 10 && m_mode->GetOwnLevel() != 11) || burst) return;
    const QkPlayScreen& s = m_screen;
    s.Show("WinCrazyMoveMain", true);
    s.Restart("AlphaCrazyMoveMain");
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"));
    // Sets the bar up while no points are held. A miss adds 0, so after a first miss the next
    // judgement runs this again and turns the direction back to 1. The position 99 is only
    // passing, as SetPos further down puts the real value in.
    if (m_crazyPoints == 0 && gauge) {
        gauge->SetRange(0, 99);
        gauge->SetPos(99);
        gauge->SetTarget(100);
        gauge->SetStep(3);
        gauge->SetDirection(kind == 4 ? -1 : 1);
    }
    // Added before CrazyGauge is asked, so this judgement already counts. Three perfects make
    // 13500 points: level 2, bar 61, three letters.
    m_crazyPoints += CrazyPointsOf(kind);
    if (kind <= 2) s.Restart("ScaleSmall1");
    const QkGaugeView view = CrazyGauge(m_crazyPoints);
    // A new level flashes its picture in three steps (the frame step's gauge display).
    if (view.level > m_crazyLevel) {
        // Starts the flash that StepCrazyGauge carries on. The time also serves as the running
        // flag, with 0 meaning no flash, and a further rise during a flash starts it over from
        // step 0.
        m_crazyStep = 0;
        m_crazyStepTime = LocalTimeNow();
    }
    // Stored only after the comparison above; set earlier, it would hide the rise and no flash
    // would start.
    m_crazyLevel = view.level;
    if (view.level == 3) {
        s.Show("gauge_font_level", false);
        for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), false);
        // Asks StepCrazyGauge to light the top words once the bar is full. It is set again by each
        // judgement at level 3 that gets this far.
        m_crazyTop = 1;
    } else if (view.level > 0) {
        // Only the picture with the level's own number stays on, so level 2 shows picture 2 and
        // hides 0 and 1. Level 0 does not come here and leaves the pictures as they are.
        for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), i == view.level);
    }
    if (gauge) gauge->SetPos(view.value);
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"))) number->RollTo(m_crazyPoints);
    static const char* const kLetters[5] = {"gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2"};
    for (size_t i = 0; i < 5; ++i) s.Show(kLetters[i], view.letters[i]);
}

// Hides all five pictures first, so that a judgement following quickly does not overlap the last
// one. The animation is restarted before its window is shown.
void CStateGamePlay_QK::ShowJudgementPicture(int32_t kind, uint8_t combo, bool cheers) {
    if (kind < 0 || kind > 4) return;
    const QkPlayScreen& s = m_screen;
    const std::string k = kQkFeedbackKinds[kind];
    for (const char* other : kQkFeedbackKinds) s.Show(std::string("WinEft") + other, false);
    s.Restart("Scale" + k + "In");
    s.Show("WinEft" + k, true);
    // Only a perfect changes the combo window. The number shown is one less than the combo: 2
    // shows 1 and 10 shows 9 in the single digit, 11 shows 1 and 0, 100 shows 9 and 9. Above 100
    // the window is shown and the digits are not touched.
    if (kind == 0) {
        if (combo <= 1) {
            s.Show("WinCombo", false);
        } else if (combo <= 10) {
            s.Show("WinCombo", true);
            s.SetNumber("NumCombo1", combo - 1);
            s.Show("NumCombo1", true);
            s.Show("NumCombo2", false);
            s.Show("NumCombo3", false);
        } else if (combo <= 100) {
            s.Show("WinCombo", true);
            s.SetNumber("NumCombo2", (combo - 1) / 10);
            s.SetNumber("NumCombo3", (combo - 1) % 10);
            s.Show("NumCombo1", false);
            s.Show("NumCombo2", true);
            s.Show("NumCombo3", true);
        } else {
            s.Show("WinCombo", true);
        }
    }
    if (cheers) PetCheer(kind, combo);
    for (int32_t sound : JudgementSounds(kind, combo)) QkFeedbackSound(sound);
}

// Gives one spot per arrow, 34 units apart and centred on x = 4 whatever their number: 3 arrows
// stand at -30, 4 and 38. Each row lies 52 units lower, so row 2 is at y = -256. A miss has a
// single fixed spot and ignores row and arrows.
std::vector<std::array<float, 2>> CStateGamePlay_QK::SparkPositions(int32_t kind, uint8_t row, uint8_t arrows) {
    if (kind == 4) return {{-128.0f, -152.0f}};
    // The limit is applied before the spots are centred, so a capped row is still centred on its
    // own spots.
    const int n = std::min<int>(arrows, HIT_EFFECTS);
    std::vector<std::array<float, 2>> at;
    for (int k = 0; k < n; ++k)
        at.push_back({static_cast<float>(21 - 17 * n + 34 * k), static_cast<float>(-152 - 52 * static_cast<int>(row))});
    return at;
}

void CStateGamePlay_QK::PlayJudgementSparks(int32_t kind, uint8_t row, uint8_t arrows) {
    PlaySparksAt(SparkPositions(kind, row, arrows));
}

// Stops every effect first, because a judgement with fewer arrows than the last one would
// otherwise leave old sparks running.
void CStateGamePlay_QK::PlaySparksAt(const std::vector<std::array<float, 2>>& spots) {
    for (C3DEft& effect : m_hitEffects) effect.Stop();
    // The board's overlay: a flat view in front of the screen, in screen units.
    plat::D3DXMATRIX view, projection;
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // An 800 by 600 view without perspective, so a spot's x and y are screen units measured from
    // the centre with y upwards. The eye stands 1000 in front of z = 0, which lies between the
    // near plane 100 and the far plane 10000.
    plat::D3DXMatrixOrthoLH(&projection, 800.0f, 600.0f, 100.0f, 10000.0f);
    const float rotation[3] = {0, 0, 0};
    const float scale[3] = {60.0f, 60.0f, 60.0f};
    for (size_t k = 0; k < spots.size() && k < m_hitEffects.size(); ++k) {
        const float position[3] = {spots[k][0], spots[k][1], 0.0f};
        m_hitEffects[k].PlayAt(SPARK_EFFECT, position, rotation, scale, 0, 2, 1, &view, &projection);
    }
}

// A perfect from the second in a row on gives two sounds; the first one (combo 0 or 1) falls
// through to its single entry in the table. An invalid kind gives an empty list, so the caller's
// loop plays nothing.
std::vector<int32_t> CStateGamePlay_QK::JudgementSounds(int32_t kind, uint8_t combo) {
    if (kind < 0 || kind > 4) return {};
    if (kind == 0 && combo > 1) return {223, 222};
    return {kQkFeedbackSounds[kind]};
}

// A banner may still be running when the next sequence ends, so the window is hidden and all its
// animations, in and out, are stopped before the entry animation starts again.
void CStateGamePlay_QK::OnFinishDoneEvent(const uint8_t* finish) {
    RecordModeNotice(3, finish ? *finish : 0);
    const QkPlayScreen& s = m_screen;
    s.Show("WinEftFinish", false);
    s.Stop("ScaleFinishIn");
    for (int i = 0; i < 10; ++i) s.Stop("TransFinish" + std::to_string(i));
    for (const char* name : {"TransFinishOut", "ScaleFinishOut", "AlphaFinishOut"}) s.Stop(name);
    s.Restart("ScaleFinishIn");
    s.Show("WinEftFinish", true);
    QkFeedbackSound(226);
}

// Kind 4 only clears the gauge. Any other kind, or none at all, reports the points and starts the
// burst, which StepCrazyGauge finishes over the following frames.
void CStateGamePlay_QK::OnFeverEvent(const uint8_t*, const int32_t* kind) {
    RecordModeNotice(5, kind ? static_cast<uint8_t>(*kind) : 0);
    if (kind && *kind == 4) {
        ResetCrazyGauge();
        return;
    }
    plat::CMsg msg(MSG_QK_SCORE);
    // The points are sent but not cleared here: StepCrazyGauge still needs them for the large
    // bonus number and the bar.
    CMsgWriteU32(msg, static_cast<uint32_t>(m_crazyPoints));
    SendToServer(msg, 0);
    const QkPlayScreen& s = m_screen;
    for (const char* name : {"bonus_large", "bouns_large_add", "gauge_bar_light"}) s.Show(name, true);
    s.Restart("TransLargeMove");
    if (auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"))) {
        // The target is one below the bar's range of 0 to 99, just as the 100 set in OnJudgement
        // is one above it.
        gauge->SetTarget(-1);
        gauge->SetStep(4);
    }
    m_crazyBurstShown = 1;
    // The roll to 0 is also the burst's timer, since StepCrazyGauge waits until this label is
    // idle.
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"))) number->RollTo(0);
    QkFeedbackSound(226);
}

// Finds the effect's key first, and an effect the screen does not know is ignored. The start of
// "TransLargeMove" puts out the light that OnFeverEvent turned on.
void CStateGamePlay_QK::OnCrazyAnimStart(CUIEffect* effect) {
    const std::string* key = m_screen.KeyOf(effect);
    if (key == nullptr) return;
    if (*key == "AlphaCrazyMoveMain") m_crazyAnimStart = LocalTimeNow();
    else if (*key == "TransLargeMove") m_screen.Show("gauge_bar_light", false);
}

// Clears the gauge like kind 4 of OnFeverEvent; the points are not sent.
void CStateGamePlay_QK::OnFeverCancelEvent(const uint8_t* value) {
    RecordModeNotice(10, value ? *value : 0);
    ResetCrazyGauge();
}

// Advances three things that run side by side: the flash after a new level, the lightning after a
// burst, and the burst itself. Each has its own time or flag in the state, so a call with nothing
// pending changes little.
void CStateGamePlay_QK::StepCrazyGauge() {
    if (m_subMode != 5 && m_subMode != 6) return;
    const QkPlayScreen& s = m_screen;
    const uint32_t now = LocalTimeNow();
    const int32_t level = m_crazyLevel;
    const bool top = level == 3;
    auto levelPicture = [&](int i) { return "gauge_font_level_" + std::to_string(i); };
    // The top level has no picture of its own number here and uses picture 1; the lower levels use
    // their own.
    const std::string own = levelPicture(top ? 1 : std::clamp(level, 0, 2));
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"));
    const int32_t bar = static_cast<int32_t>(static_cast<float>(m_crazyPoints) * 0.0045454544f);
    auto showTopWords = [&](bool on) {
        for (const char* name : {"gauge_bar_light", "gauge_font_crazy", "gauge_font_crazy_3"}) s.Show(name, on);
    };
    // The flash runs through steps 0, 1 and 2, and the else-if chain allows one step per call.
    // From the rise it waits more than 650 clock units, then more than 50, then more than 50
    // again. This last step sets the time to 0, which ends the flash.
    if (m_crazyStepTime != 0 && m_crazyStep == 2 && now - m_crazyStepTime > 50) {
        s.Show(own, true);
        if (top) s.Show(levelPicture(2), false);
        s.Show("gauge_font_crazy", false);
        s.Show("gauge_font_crazy_3", false);
        s.Show("gauge_font_level", true);
        s.Show("gauge_bar_light", false);
        if (gauge) gauge->SetPos(0);
        m_crazyStepTime = 0;
        m_crazyStep = 0;
    } else if (m_crazyStepTime != 0 && m_crazyStep == 1 && now - m_crazyStepTime > 50) {
        s.Show(levelPicture(2), false);
        s.Show(levelPicture(1), false);
        if (top) {
            s.Show("gauge_font_crazy", true);
            s.Show("gauge_font_crazy_3", true);
            s.Show("gauge_font_level", false);
            s.Show("gauge_bar_light", true);
        }
        if (gauge) gauge->SetPos(bar);
        m_crazyStep = 2;
        m_crazyStepTime = now;
    } else if (m_crazyStepTime != 0 && m_crazyStep == 0 && now - m_crazyStepTime > 650) {
        for (int i = 2; i >= 0; --i) s.Show(levelPicture(i), false);
        s.Show(own, true);
        m_crazyStep = 1;
        m_crazyStepTime = now;
    }
    // The time is set at the end of a burst. More than 30 units later the level pictures come
    // back, the top words go out and the time returns to 0, so this runs once per burst.
    if (m_crazyLightningTime != 0 && now - m_crazyLightningTime > 30) {
        s.Show("gauge_lightning_y1", false);
        s.Show("gauge_lightning_y0", false);
        if (top) {
            s.Show("gauge_lightning_y0", true);
            s.Show(levelPicture(2), true);
            s.Show("gauge_font_level", true);
        } else {
            s.Show(own, true);
        }
        showTopWords(false);
        if (gauge) gauge->SetPos(0);
        m_crazyLightningTime = 0;
    }
    // The lightning picture is hidden only when its animation has stopped; one without an
    // animation is left alone.
    if (auto* lightning = dynamic_cast<Ctl2D::CCtlStatic*>(s.Control("gauge_lightning_b1")))
        if (lightning->GetAnimation() && !lightning->GetAnimation()->IsRunning()) lightning->Show(false);
    // The bar full with the top level reached: the top words light up once.
    if (gauge && gauge->GetPos() >= 99 && m_crazyTop) {
        showTopWords(true);
        s.Show("gauge_lightning_y0", true);
        s.Show("gauge_lightning_y1", true);
        // Cleared so that the words are not lit again on each call while the bar stays full.
        m_crazyTop = 0;
    }
    if (!m_crazyBurstShown) return;
    showTopWords(false);
    s.Show("gauge_lightning_y1", false);
    s.Show(levelPicture(2), false);
    s.Show(levelPicture(0), false);
    s.Show("gauge_font_level", true);
    s.Show(top ? levelPicture(2) : own, true);
    const auto* small = dynamic_cast<const Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"));
    // Until the small number has rolled down, each call only sets the pictures above and leaves
    // here. If the label is not found there is nothing to wait for and the burst ends at once.
    if (small && !small->IsRollIdle()) return;
    if (top) {
        showTopWords(true);
        s.Show("gauge_lightning_y1", true);
        s.Show("gauge_font_level", false);
        for (int i = 0; i < 3; ++i) s.Show(levelPicture(i), false);
    } else {
        s.Show(own, true);
    }
    // Still the points that were sent to the server, so the large number matches the report.
    s.SetNumber("bonus_large", m_crazyPoints);
    s.Show("bonus_large", true);
    s.Show("bouns_large_add", true);
    s.Restart("TransLargeMove");
    // Starts the lightning's short time, which a later call of this method ends.
    m_crazyLightningTime = now;
    s.Restart("ScaleSmall1");
    if (gauge) {
        gauge->SetStep(0);
        gauge->SetPos(bar);
    }
    // Ends the burst; without it the large bonus would restart on every call.
    m_crazyBurstShown = 0;
}
