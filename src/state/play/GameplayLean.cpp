// The new-lean room's board events: the change sound, the level's effect pair over the
// playfield and the key hint that shows which key the next turn wants.
#include <cstdint>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "system/UserSettings.h"

namespace {

constexpr int kLeanChangeSound = 327;
constexpr int32_t kLeanOpeningLevel = 4;  // the key-type-7 opening plays level 4's pair

}  // namespace

// The camera stands at z -1000 in both views. Untilted, the projection spans 800 by 600 at
// distance 800, so the plane z = 0, at distance 1000, shows 1000 by 750 units. Tilted, it looks
// 300 down over a depth of 2700, about 6 degrees.
void GameplayOverlayView(bool tilted, plat::D3DXMATRIX& view, plat::D3DXMATRIX& projection) {
    const plat::D3DXVECTOR3 eye(tilted ? -25.0f : 0.0f, 0, -1000), up(0, 1, 0);
    const plat::D3DXVECTOR3 at(tilted ? -25.0f : 0.0f, tilted ? -300.0f : 0.0f, tilted ? 1700.0f : 0.0f);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    plat::D3DXMatrixPerspectiveLH(&projection, 800.0f, 600.0f, tilted ? 1056.0f : 800.0f, tilted ? 3300.0f : 1200.0f);
}

GameplayKeyHintPlace GameplayKeyHintAt(int32_t lane, uint8_t viewMode) {
    // Columns: view mode 1, view mode 0, view mode 2.
    static constexpr int32_t kHints[7][3][2] = {
        {{10, 370}, {-190, 90}, {-190, 370}}, {{140, 370}, {-85, 90}, {-85, 370}}, {{0, 0}, {0, 0}, {0, 0}},
        {{540, 370}, {285, 90}, {285, 370}},  {{650, 370}, {380, 90}, {380, 370}}, {{117, 370}, {-100, 90}, {-110, 370}},
        {{545, 370}, {285, 90}, {285, 370}},
    };
    GameplayKeyHintPlace place;
    // A lane out of range leaves before shown is set, and OnKeyHint hides the control in that
    // case.
    if (lane < 0 || lane > 6) return place;
    const int column = viewMode == 1 ? 0 : viewMode == 0 ? 1 : 2;
    place.shown = true;
    // For lane 2 the row of zeros gives x 0, and OnKeyHint leaves the control's height as it was.
    // Other lanes use both numbers: lane 3 in view mode 0 goes to 285, 90.
    place.keepY = lane == 2;
    place.x = kHints[lane][column][0];
    place.y = kHints[lane][column][1];
    return place;
}

// Two effect numbers, one for each side of the playfield. Levels 2 and 4 share a pair; -1 tells
// PlayLeanPair there is nothing to play.
std::array<int32_t, 2> GameplayLeanPair(int32_t level) {
    switch (level) {
        case 1: return {172, 167};
        case 2: return {170, 165};
        case 3: return {171, 166};
        case 4: return {170, 165};
        default: return {-1, -1};
    }
}

void CStateGameplay::BindLeanEvents() {
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note || m_modes.roomType != 4) return;
    CNotePlayfield& board = note->Playfield();
    // The board keeps these lambdas with a bare this, so the state must live as long as the board
    // can call them. Binding twice to the same board would add them again and play the change
    // sound twice.
    board.m_leanAppliedListeners.push_back([this](int32_t) { OnLeanChange(); });
    board.m_leanListeners.push_back([this](int32_t level) { OnLeanLevel(level); });
    board.m_leanResetListeners.push_back([this](int32_t) { OnKeyHintOff(); });
    board.m_leanStateListeners.push_back([this](int32_t lane) { OnKeyHint(lane); });
    board.m_leanEndListeners.push_back([this](int32_t) { OnLeanLevelEffect(); });
}

void CStateGameplay::OnLeanChange() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kLeanChangeSound);
}

// Remembers the level and stops the old pair; the new one starts later, when the end listener
// calls OnLeanLevelEffect.
void CStateGameplay::OnLeanLevel(int32_t level) {
    m_lean.leanLevel = level;
    m_lean.effects[0].Stop();
    m_lean.effects[1].Stop();
}

void CStateGameplay::OnKeyHintOff() {
    // effects[2] is separate from the level pair in 0 and 1, which is left playing.
    m_lean.effects[2].Stop();
    HideControl("Key_shift");
}

void CStateGameplay::OnKeyHint(int32_t lane) {
    Ctl2D::CCtlBase* hint = FindControl("Key_shift");
    if (!hint) return;
    const GameplayKeyHintPlace place = GameplayKeyHintAt(lane, GameplayViewMode());
    if (!place.shown) {
        hint->Show(false);
        return;
    }
    hint->m_fX = static_cast<float>(place.x);
    if (!place.keepY) hint->m_fY = static_cast<float>(place.y);
    hint->Show(true);
}

void CStateGameplay::OnLeanLevelEffect() { PlayLeanPair(m_lean.leanLevel); }

void CStateGameplay::PlayKeySevenOpening() {
    if (m_modes.keyType != 7) return;
    // Plays the pair without touching leanLevel, so the board's level stays as last reported.
    PlayLeanPair(kLeanOpeningLevel);
}

void CStateGameplay::StopLeanEffects() {
    // Unlike OnLeanLevel, this stops effects[2] along with the pair.
    for (C3DEft& effect : m_lean.effects) effect.Stop();
}

// The pair stands on both sides of the playfield, drawn through the overlay camera; the tilted
// view lays them along its board.
void CStateGameplay::PlayLeanPair(int32_t level) {
    const std::array<int32_t, 2> pair = GameplayLeanPair(level);
    // A level without a pair returns before the Stop calls, so a pair already running goes on.
    if (pair[0] < 0) return;
    m_lean.effects[0].Stop();
    m_lean.effects[1].Stop();
    const bool tilted = GameplayViewMode() == 1;
    plat::D3DXMATRIX view, projection;
    GameplayOverlayView(tilted, view, projection);
    const float xs[2] = {tilted ? -260.0f : -213.0f, tilted ? 190.0f : 185.0f};
    for (size_t i = 0; i < 2; ++i) {
        C3DEft& effect = m_lean.effects[i];
        effect.Play(pair[i], 2, 2, 1, &view, &projection);
        if (tilted) effect.SetTransform(xs[i], -420, 0, 91, 0, 0, 100, 1700, 150);
        else effect.SetTransform(xs[i], -380, 0, 0, 0, 0, 80, 400, 70);
    }
}
