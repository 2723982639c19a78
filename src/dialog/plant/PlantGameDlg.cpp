/*
 * Runs a timing game as a small state machine: Update moves the figures by the time since
 * m_phaseStart, while the key handlers and the press effect change the phase. A round goes from
 * drop to slide, then on a good landing to grow and leave, and each way out ends in NextRound,
 * which starts the next round or settles the game. The space key is not judged when it goes down
 * but when the lane's press effect finishes, in OnPressEffect. Figures are found by name plus lane
 * number, so m_lane must stay fixed within a round. SendResult closes the dialog and reports at
 * most once.
 */
#include "dialog/plant/PlantGameDlg.h"

#include <cmath>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftTransform.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/GardenStore.h"
#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

const char* const kPlantGameBoxes[3] = {"easy", "normal", "hard"};
constexpr uint32_t kPlantGameSpeeds[3] = {20, 30, 50};
const char* const kPlantGameBars[2] = {"Flower_progress", "Notfull_progress"};
const char* const kPlantGameFigures[6] = {"flowerstart", "flowergood", "perfect", "Full", "Huapen", "Bad"};

void PlantGamePlay(int sound, int a, int b) {
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(sound, a, b);
}

void PlantGameStopEffects() {
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->StopEffects(0);
}

void PlantGameMove(const std::string& name, float x, float y) {
    if (CCtlBase* c = FindControl(name)) {
        c->m_fX = x;
        c->m_fY = y;
    }
}

// One control to where another is, with `dy` added.
void PlantGameFollow(const std::string& name, const std::string& leader, float dy = 0.0f) {
    // A hidden leader still counts: hiding leaves its coordinates alone, so the bar and the sprout
    // go on carrying the others after they vanish.
    if (CCtlBase* c = FindControl(leader)) PlantGameMove(name, c->m_fX, c->m_fY + dy);
}

float PlantGameX(const std::string& name) {
    CCtlBase* c = FindControl(name);
    return c ? c->m_fX : 0.0f;
}

void PlantGameBar(const std::string& name, int32_t value) {
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) bar->SetPos(value);
}

// From the start again: a move from its start point, other kinds from their first step.
void PlantGameStart(CUIEffect* effect) {
    if (!effect) return;
    if (auto* move = dynamic_cast<CEftTransform*>(effect)) {
        move->Start();
        return;
    }
    effect->Restart();
}

}  // namespace

// The mini-game flag stays up for as long as this object lives; the destructor takes it down
// again.
CPlantGameDlg::CPlantGameDlg(uint8_t pot, uint8_t together) : m_pot(pot), m_together(together) {
    SetEffectFlags(true, true, true);
    if (CStateMgr* states = CStateMgr::Instance()) states->m_bMiniGame = 1;
}

CPlantGameDlg::~CPlantGameDlg() {
    if (CStateMgr* states = CStateMgr::Instance()) states->m_bMiniGame = 0;
    // Undoes what Create did to the sound: background music was stopped there and a loop started.
    if (CSoundPlayer* player = CSoundPlayer::Instance()) {
        player->AllowBgmAgain();
        player->StopLoopEffect();
    }
    plant_sheet::CloseScreen();
}

void CPlantGameDlg::Create() {
    // The screen has to exist before anything below, since all bindings and start positions are
    // looked up by control name.
    plant_sheet::OpenScreen(kLayout);
    BindClick("BNclose", this, &CPlantGameDlg::OnClose);
    BindClick("BNplayAgain", this, &CPlantGameDlg::OnPlayAgain);
    BindClick("start", this, &CPlantGameDlg::OnStart);
    for (const char* box : kPlantGameBoxes) BindClick(box, this, &CPlantGameDlg::OnDifficulty);
    if (CCtlBase* keys = FindControl("shortcut")) {
        keys->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CPlantGameDlg::OnSpaceDown));
        keys->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CPlantGameDlg::OnSpaceUp));
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int i = 0; i < 2; ++i) {
        // One press effect per lane, indexed by m_lane, and its finish is what triggers the
        // judging. A missing effect leaves a null, and then presses in that lane are not judged.
        m_press[i] = ui ? ui->FindAnimation(i == 0 ? "TransColor1" : "TransColor3") : nullptr;
        if (m_press[i]) m_press[i]->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CPlantGameDlg::OnPressEffect));
    }
    m_idle = ui ? ui->FindAnimation("TransColor2") : nullptr;
    if (m_idle) m_idle->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CPlantGameDlg::OnPressEffect));

    DisableControl("BNplayAgain");
    for (const char* name : {"Win", "Lose", "wingame"}) HideControl(name);
    for (const char* box : kPlantGameBoxes) plant_sheet::SetChecked(box, false);
    plant_sheet::SetChecked("easy", true);
    for (int lane = 0; lane < 2; ++lane) {
        for (const char* stem : kPlantGameBars) {
            auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(stem + std::to_string(lane)));
            if (!bar) continue;
            bar->SetRange(0, 100);
            bar->SetPos(0);
            bar->SetLabelText(" ");
            bar->Show(false);
        }
        std::vector<std::string> clipped;
        for (const char* stem : kPlantGameFigures) clipped.push_back(stem + std::to_string(lane));
        // These two labels carry no lane number, so they are added once, with the first lane.
        if (lane == 0) clipped.insert(clipped.end(), {"LabelGamestart", "LabelGamestop"});
        for (const std::string& name : clipped) {
            CCtlBase* c = FindControl(name);
            if (!c) continue;
            c->Show(false);
            // Figures slide on until x is -50, so they are clipped to the play field and vanish at
            // its left edge.
            c->m_rcClip = plat::RECT{67, 52, 705, 557};
            c->m_bClip = 1;
        }
        // The layout's own bar position is the start of the lane; NextRound puts the bar and the
        // sprout back there every round.
        if (CCtlBase* bar = FindControl(kPlantGameBars[0] + std::to_string(lane))) {
            m_startX[lane] = bar->m_fX;
            m_startY[lane] = bar->m_fY;
        }
    }
    // The mark is the middle of the label: at x 300 and 40 wide it lies at 320.
    if (CCtlBase* mark = FindControl("LabelGamestart"))
        m_targetX = mark->m_fX + static_cast<float>(mark->m_rcDisplay.right - mark->m_rcDisplay.left) / 2.0f;
    if (CSoundPlayer* player = CSoundPlayer::Instance()) {
        player->PlayLoopEffect(kSoundEasy);
        player->StopBgm();
    }
}

float CPlantGameDlg::GetLandingX() const {
    // Rounds down to whole pixels: in lane 1 a sprout at 300.6 lands at 346.6, which becomes 346.
    return std::floor(PlantGameX(Figure("flowerstart")) + m_landingOffset[m_lane]);
}

float CPlantGameDlg::GetGrowValue() const {
    // Must stay the same formula as in the kGrow phase of Update, or the bar would show another
    // value than the one judged. With factor 1 it reaches 100 after 5000 ms, with factor 2 after
    // 2500 ms.
    return static_cast<float>(plat::timeGetTime() - m_phaseStart) * static_cast<float>(m_growFactor[m_lane]) * 0.02f;
}

void CPlantGameDlg::OnDifficulty(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // The index sets everything at once: "hard" is 2, so speed 50, difficulty 3 and the loop sound
    // kSoundEasy + 2. Clearing all boxes first makes the three act as one choice.
    for (int i = 0; i < 3; ++i) {
        if (source->GetName() != kPlantGameBoxes[i]) continue;
        for (const char* box : kPlantGameBoxes) plant_sheet::SetChecked(box, false);
        plant_sheet::SetChecked(kPlantGameBoxes[i], true);
        m_speed = kPlantGameSpeeds[i];
        m_difficulty = static_cast<uint8_t>(i + 1);
        if (CSoundPlayer* player = CSoundPlayer::Instance()) {
            player->StopLoopEffect();
            player->PlayLoopEffect(kSoundEasy + i);
        }
    }
}

void CPlantGameDlg::OnStart(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("winnormal");
    ShowControl("wingame", true);
    ShowControl("LabelGamestop", true);
    for (const char* name : {"LabelGamestart", "Win", "Lose"}) HideControl(name);
    m_lives = kLives;
    NextRound();
}

void CPlantGameDlg::OnPlayAgain(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    DisableControl("BNplayAgain");
    ShowControl("winnormal", true);
    for (const char* name : {"wingame", "LabelGamestop", "LabelGamestart", "Win", "Lose"}) HideControl(name);
    // Successes and rounds are zeroed here and not in OnStart, which refills only the lives, so a
    // further game must pass through here first.
    m_successes[0] = m_successes[1] = 0;
    m_rounds = 0;
    m_pending = 0;
}

// The twelfth round decides by the successes, even when its miss took the last life: seven
// successes in twelve rounds always win.
void CPlantGameDlg::NextRound() {
    // Drawn before the new round takes its life, so the row still includes the one about to be
    // staked.
    for (uint32_t i = 0; i < kLives; ++i) ShowControl("life" + std::to_string(i), i < m_lives);
    if (m_rounds >= kRounds) {
        if (m_successes[0] + m_successes[1] >= kTarget) {
            m_result = 1;
            ShowControl("Win", true);
            m_pending = 1;
            m_endTime = plat::timeGetTime();
            DisableControl("BNplayAgain");
        } else {
            m_result = 0;
            ShowControl("Lose", true);
            EnableControl("BNplayAgain", true);
        }
        // Update keeps running after the end, but in this phase it does nothing except wait out
        // the pause after a win.
        m_phase = kOver;
        return;
    }
    if (m_lives == 0) {
        m_result = 0;
        ShowControl("Lose", true);
        m_phase = kOver;
        EnableControl("BNplayAgain", true);
        return;
    }
    m_lane = (plat::rand() & 1) ? 1 : 0;
    m_running = 1;
    m_phaseStart = plat::timeGetTime();
    const std::string bar = Figure("Flower_progress");
    PlantGameMove(bar, m_startX[m_lane], m_startY[m_lane]);
    HideControl(bar);
    PlantGameBar(bar, 0);
    PlantGameBar(Figure("Notfull_progress"), 0);
    PlantGameMove(Figure("flowerstart"), m_startX[m_lane], m_startY[m_lane]);
    ShowControl(Figure("flowerstart"), true);
    ShowControl(Figure("Huapen"), true);
    ++m_rounds;
    m_phase = kDrop;
    m_keyHeld = m_judged = m_perfect = 0;
    m_hitX = 0.0f;
    PlantGameStart(m_idle);
    m_pending = 0;
    // The life is paid in advance and a success returns it. Starting from 5, a miss leaves 4 for
    // the next call; five misses in a row leave 0, and the sixth call ends the game.
    --m_lives;
}

void CPlantGameDlg::ResetLanes() {
    for (int lane = 0; lane < 2; ++lane) {
        const std::string n = std::to_string(lane);
        PlantGameBar("Flower_progress" + n, 0);
        for (const char* stem : {"Flower_progress", "flowergood", "perfect", "Full", "Bad", "Huapen", "Notfull_progress"})
            HideControl(stem + n);
    }
}

void CPlantGameDlg::Update() {
    if (!m_running) return;
    const uint32_t now = plat::timeGetTime();
    const float elapsed = static_cast<float>(now - m_phaseStart);
    const std::string sprout = Figure("flowerstart"), bar = Figure("Flower_progress"), pot = Figure("Huapen");
    const float potOffset = m_potOffset[m_lane];
    switch (m_phase) {
    case kDrop: {
        float y = m_startY[m_lane] + elapsed * 0.5f;
        // A late frame could overshoot, so the end is pinned to 300, exactly what 600 ms at 0.5
        // pixels per ms gives. The slide is then timed from this frame.
        if (now - m_phaseStart >= kDropMs) {
            y = m_startY[m_lane] + 300.0f;
            m_phase = kSlide;
            m_phaseStart = now;
        }
        PlantGameMove(sprout, m_startX[m_lane], y);
        PlantGameFollow(bar, sprout);
        PlantGameFollow(pot, sprout, potOffset);
        break;
    }
    case kSlide: {
        // Speed 20 gives about 133 pixels a second, 30 gives 200 and 50 about 333.
        const float x = m_startX[m_lane] - elapsed * static_cast<float>(m_speed) * 0.006666667f;
        if (CCtlBase* s = FindControl(sprout)) s->m_fX = x;
        PlantGameFollow(Figure("flowergood"), bar);
        PlantGameFollow(Figure("perfect"), bar);
        PlantGameFollow(bar, sprout);
        PlantGameFollow(pot, sprout, potOffset);
        PlantGameFollow(Figure("Bad"), bar);
        // Reached by a round without a good landing, pressed or not. ResetLanes leaves the sprout
        // alone, so it is hidden here.
        if (x <= kExitX) {
            ResetLanes();
            HideControl(sprout);
            NextRound();  // the round's life is lost
        }
        break;
    }
    case kGrow: {
        const int32_t value = static_cast<int32_t>(elapsed * static_cast<float>(m_growFactor[m_lane]) * 0.02f);
        PlantGameBar(bar, value);
        PlantGameBar(Figure("Notfull_progress"), value);
        // Held too long: 105 comes after 5250 ms in lane 0 and 2625 ms in lane 1.
        if (value >= 105) {
            PlantGameStopEffects();
            HideControl(bar);
            PlantGameFollow(Figure("Full"), bar);
            ShowControl(Figure("Full"), true);
            ShowControl("LabelGamestop", true);
            HideControl("LabelGamestart");
            PlantGameStart(m_idle);
            PlantGamePlay(kSoundFail, 1, 0);
            m_phase = kLeave;
            m_phaseStart = now;
            // Makes the later release of the key return early in OnSpaceUp, so the round is not
            // judged twice.
            m_keyHeld = 0;
        }
        break;
    }
    case kLeave: {
        // Same pace as the slide, since dividing by 150 equals the factor used there, but counted
        // from where the sprout landed.
        const float x = m_hitX - elapsed * static_cast<float>(m_speed) / 150.0f;
        if (CCtlBase* b = FindControl(bar)) b->m_fX = x;
        // The bar leads now and drags the hidden sprout along. The pot takes its place from the
        // sprout, so it must be moved after this loop.
        for (const char* stem : {"flowerstart", "flowergood", "perfect", "Full", "Bad", "Notfull_progress"})
            PlantGameFollow(Figure(stem), bar);
        PlantGameFollow(pot, sprout, potOffset);
        if (x <= kExitX) {
            m_phase = kOver;
            ResetLanes();
            NextRound();
        }
        break;
    }
    default:
        if (m_pending && now - m_endTime > kWinPauseMs) SendResult();
        break;
    }
}

void CPlantGameDlg::OnSpaceDown(uint32_t key, uint32_t, CCtlElement*) {
    if (key != kSpaceKey) return;
    m_keyHeld = 1;
    if (m_idle) m_idle->Stop();
    // Finishing this effect calls OnPressEffect, so the landing is measured where the sprout is
    // then, not where it was when the key went down.
    PlantGameStart(m_press[m_lane]);
}

void CPlantGameDlg::OnPressEffect(CUIEffect* effect) {
    // The idle effect shares this listener, and its finish must not count as a press.
    if (!m_running || !effect || effect == m_idle) return;
    const std::string sprout = Figure("flowerstart");
    const float x = GetLandingX();
    const float d = std::fabs(x - m_targetX);
    // A press far from the mark, or a second landing in the round, judges nothing.
    if (d >= 80.0f || m_judged) return;
    HideControl("LabelGamestop");
    ShowControl("LabelGamestart", true);
    m_judged = 1;
    // The key must still be down: 10 pixels off and held grows the flower, 10 off and already
    // released is a bad landing. Within 5 the landing is also perfect. A bad one leaves the phase
    // alone, so the figure slides on to the exit.
    if (d <= 15.0f && m_keyHeld) {
        m_phase = kGrow;
        PlantGamePlay(kSoundLand, 0, 1);
        m_hitX = PlantGameX(sprout);
        PlantGameFollow(Figure("Flower_progress"), sprout);
        ShowControl(Figure("Flower_progress"), true);
        HideControl(sprout);
        m_phaseStart = plat::timeGetTime();
        if (d <= 5.0f) m_perfect = 1;
        return;
    }
    PlantGamePlay(kSoundFail, 1, 0);
    for (const char* stem : {"Flower_progress", "flowerstart", "flowergood", "perfect"}) HideControl(Figure(stem));
    PlantGameFollow(Figure("Bad"), sprout);
    ShowControl(Figure("Bad"), true);
}

void CPlantGameDlg::OnSpaceUp(uint32_t key, uint32_t, CCtlElement*) {
    if (key != kSpaceKey || !m_keyHeld) return;
    m_keyHeld = 0;
    PlantGameStart(m_idle);
    ShowControl("LabelGamestop", true);
    HideControl("LabelGamestart");
    if (m_phase != kGrow) return;
    PlantGameStopEffects();
    m_phase = kLeave;
    // Read before m_phaseStart is set anew below, because the value is measured from the start of
    // the growth.
    const float v = GetGrowValue();
    const std::string bar = Figure("Flower_progress");
    // In lane 0 this window runs from about 4850 to 5250 ms, in lane 1 from 2425 to 2625. The
    // perfect figure needs 99 to 101 and a perfect landing too, but counts as one success like the
    // other.
    if (v >= 97.0f && v < 105.0f) {
        ++m_successes[m_lane];
        PlantGamePlay(kSoundGood, 1, 0);
        HideControl(bar);
        const std::string figure = Figure(v >= 99.0f && v < 101.0f && m_perfect ? "perfect" : "flowergood");
        PlantGameFollow(figure, bar);
        ShowControl(figure, true);
        if (auto* bubble = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(figure))) bubble->RestartAnimation();
        ++m_lives;
    } else {
        PlantGameFollow(Figure("Notfull_progress"), bar);
        ShowControl(Figure("Notfull_progress"), true);
        HideControl(bar);
        PlantGamePlay(kSoundFail, 1, 0);
    }
    m_phaseStart = plat::timeGetTime();
}

void CPlantGameDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    // Leaving a lone game before it is won sends nothing. During the pause after a win it sends
    // the result at once.
    if (IsPress(code)) SendResult();
}

// Alone only a win is reported; together the partner hears of every end.
void CPlantGameDlg::SendResult() {
    // Both the close button and the pause in Update lead here, and the first to come sends.
    if (m_sent) return;
    m_sent = 1;
    m_pending = 0;
    CGardenStore* garden = CGardenStore::Instance();
    if (m_together == 1 || m_result == 1) {
        plant_sheet::SendBytes(plant_sheet::MSG_PLANT_RAISE_REQ,
                               {m_pot, 2, m_together, m_result, m_difficulty, plant_sheet::HouseFlag(),
                                static_cast<uint8_t>(garden ? garden->togetherMarker : 0)},
                               1);
    }
    // Cleared only after the message has read it, and also when nothing was sent.
    if (garden) garden->togetherMarker = 0;
    Close();
}
