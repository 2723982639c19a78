// The community hall (scene 49): background buildings that light up under the mouse, a
// flickering window, flipping screens, signs and fireworks, and the square's five effects.
#include "scene/Scene.h"

#include "scene/SceneAnimState.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"

namespace {

// 255 in each of the three colour bytes, the same as 255 * 65793.
constexpr uint32_t kWhite = 16777215;
// Brightness in percent, one entry per flicker step; UpdateScene49 wraps its step at 48, the
// length of this table.
const int32_t kWindowLevels[48] = {0,  50, 80, 0,  30, 90, 0, 50, 60, 70, 80, 90, 0,  50, 80, 0,
                                   30, 90, 0,  50, 60, 70, 80, 90, 0,  50, 80, 0,  30, 90, 0,  50,
                                   60, 70, 80, 90, 0,  30, 50, 70, 90, 100, 0, 0, 20, 60, 70, 100};
const float kHallEffects[5][3] = {{-248.082f, 272.782f, 543.951f},
                                  {-108.945f, 317.135f, 543.951f},
                                  {48.091f, 373.175f, 612.525f},
                                  {267.601f, 279.957f, 543.951f},
                                  {352.532f, 256.412f, 517.363f}};

// The hall's texture tracks in order: object, list, period, and for the fireworks how many
// steps a cycle has and how many of them show frames.
struct HallTrack {
    // For a cycled track, shown must not exceed cycle, or the later frames would never come up.
    int32_t object;
    int32_t list;
    uint32_t period;
    int32_t cycle;  // 0: a plain loop over the list
    int32_t shown;
};
const HallTrack kHallTracks[11] = {
    {17, 0, 200, 0, 0}, {18, 1, 200, 0, 0},  {26, 2, 200, 0, 0},  {27, 3, 200, 0, 0},
    {28, 4, 200, 0, 0}, {29, 5, 100, 31, 11}, {30, 6, 100, 46, 13}, {31, 7, 100, 52, 12},
    {35, 8, 500, 0, 0}, {36, 9, 600, 0, 0},  {38, 10, 700, 0, 0},
};

}  // namespace

// Tints subset 0 of the object's mesh only. A missing object, mesh or subset is skipped, so
// callers need not check.
void CScene::SetObjectFactor(int32_t object, uint32_t grey) {
    const SceneObject* prop = GetObject(object);
    if (!prop || !prop->mesh) return;
    if (MeshMaterial* material = prop->mesh->GetSubset(0)) material->m_nFactorModulate = grey;
}

// Drives one building through its fade states: 0 dark, 1 brightening, 2 lit, 3 dimming. Starting
// from 0 falls through into the first fade step, and a call in state 2 or 3 changes nothing.
void CScene::FadeInBuilding(int entry) {
    int32_t& state = m_fadeStates[entry];
    uint32_t& start = m_fadeStarts[entry];
    const uint32_t now = SceneNow();
    if (state == 0) {
        start = now;
        state = 1;
    }
    if (state != 1) return;
    const int32_t elapsed = static_cast<int32_t>(now - start);
    // Multiplying by 65793 (0x010101) copies the grey byte into all three channels. Halfway
    // through, 255 / 2 gives 127, or 0x7F7F7F. The multiplication by 255 comes before the integer
    // division, which would otherwise give 0.
    if (elapsed < m_nFadeDuration)
        SetObjectFactor(8 + entry, static_cast<uint32_t>(elapsed * 255 / m_nFadeDuration) * 65793u);
    if (elapsed > m_nFadeDuration) state = 2;
}

// The reverse of FadeInBuilding: it starts only from state 2 and ends in 0, so a fade-in under way
// is never cut short.
void CScene::FadeOutBuilding(int entry) {
    int32_t& state = m_fadeStates[entry];
    uint32_t& start = m_fadeStarts[entry];
    const uint32_t now = SceneNow();
    if (state == 2) {
        state = 3;
        start = now;
    }
    if (state != 3) return;
    const int32_t elapsed = static_cast<int32_t>(now - start);
    if (elapsed < m_nFadeDuration)
        SetObjectFactor(8 + entry, static_cast<uint32_t>((m_nFadeDuration - elapsed) * 255 / m_nFadeDuration) * 65793u);
    if (elapsed > m_nFadeDuration) state = 0;
}

void CScene::UpdateScene49() {
    SceneAnimState& s = SceneAnim();
    const uint32_t now = SceneNow();
    if (!s.windowStarted) {
        s.windowStarted = true;
        s.windowTimer = now;
    }
    if (m_nHallPhase == 0) {
        // Restarts the flicker interval on entering phase 1, so the first step waits its full
        // time.
        s.windowTimer = now;
        m_nHallPhase = 1;
    } else if (m_nHallPhase == 1) {
        for (int entry = 0; entry < 9; ++entry)
            if (m_fadeStates[entry] == 0) SetObjectFactor(8 + entry, 0);
        const int32_t hovered = m_nHovered - 8;
        // The range test must come before the array access, since hovered is outside 0 to 8 when
        // the mouse is on no building. Objects 8 to 16 are entries 0 to 8.
        if (m_nHovered >= 8 && m_nHovered <= 16 && m_fadeStates[hovered] == 0) FadeInBuilding(hovered);
        for (int entry = 0; entry < HALL_FADES; ++entry) {
            // Running fades continue wherever the mouse is; only a fully lit building waits for it
            // to leave before dimming.
            switch (m_fadeStates[entry]) {
                case 1: FadeInBuilding(entry); break;
                case 2:
                    if (hovered != entry) FadeOutBuilding(entry);
                    break;
                case 3: FadeOutBuilding(entry); break;
                default: break;
            }
        }
        if (now - s.windowTimer > 125) {
            s.windowTimer = now;
            if (++s.windowStep >= 48) s.windowStep = 0;
            // Percent to grey byte: level 50 gives 127.5, cut to 127, then spread over the three
            // channels.
            SetObjectFactor(19, static_cast<uint32_t>(static_cast<float>(kWindowLevels[s.windowStep]) * 0.01f * 255) *
                                    65793u);
        }
    } else if (m_nHallPhase == 2) {
        for (int32_t building = 8; building <= 16; ++building) SetObjectFactor(building, 0);
        SetObjectFactor(19, 0);
    }
    // Object 19 is set white on two successive updates, as phase 3 moves to 4 and then 5, where
    // this step stops.
    if (m_nHallPhase == 3 || m_nHallPhase == 4) {
        SetObjectFactor(19, kWhite);
        ++m_nHallPhase;
    }
    // Phases 7 to 9 advance one per update, and 9 then holds object 19 black.
    if (m_nHallPhase == 7) {
        m_nHallPhase = 8;
    } else if (m_nHallPhase == 8) {
        SetObjectFactor(19, 0);
        m_nHallPhase = 9;
    } else if (m_nHallPhase == 9) {
        SetObjectFactor(19, 0);
    }

    for (int t = 0; t < 11; ++t) {
        const HallTrack& track = kHallTracks[t];
        SceneAnimTrack& state = s.hall[t];
        if (!Every(state.timer, track.period)) continue;
        if (track.cycle == 0) {
            // Nothing else here advances a plain track, so state.frame itself is passed and its
            // progress is left to ShowFrame.
            ShowFrame(track.object, track.list, state.frame);
            continue;
        }
        // A firework bursts through its frames, then keeps the last one until the cycle ends.
        if (state.frame < track.shown) {
            // ShowFrame gets a copy, so it cannot disturb the cycle count advanced below. Object
            // 29 shows frames at steps 0 to 10 and holds through steps 11 to 30.
            int32_t frame = state.frame;
            ShowFrame(track.object, track.list, frame);
        }
        state.frame = (state.frame + 1) % track.cycle;
    }
    // Bounded by both the effects present and the five table rows, so a scene with fewer effects
    // is fine.
    for (size_t i = 0; i < m_effects.size() && i < 5; ++i)
        m_effects[i].SetTransform(kHallEffects[i][0], kHallEffects[i][1], kHallEffects[i][2], 0, 0, 0, 20, 20, 20);
}
