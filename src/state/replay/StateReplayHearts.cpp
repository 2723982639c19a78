// The couple modes' pair hearts of the dance replay: each pair's big heart with its filled heart
// and the small hearts of the two partners' rows, lit by the recorded heart events, winking,
// moved and swapped by the pair events, the late start of a couple game's music and steps, and the
// point the cameras follow (the own pair's heart, else the own dancer).
#include "state/replay/StateReplay.h"

#include <utility>

#include "dialog/result/PhotoFrameDlg.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "GlobalRandom.h"
#include "system/UIPicMngr.h"

namespace {

constexpr float kReplayBigHeartSize[2] = {256, 256};
constexpr float kReplaySmallHeartSize[2] = {16, 16};
constexpr float kReplayMiddleHeartSize[2] = {32, 32};
constexpr float kReplayHeartPlaces[3][3] = {{0, 60, 10}, {-90, 60, 105}, {90, 60, 105}};
// The first partner's row along the left of the heart's outline; the second's mirrors it.
constexpr float kReplayHeartOutline[21][2] = {
    {0, -87},   {-11, -77}, {-24, -70}, {-34, -62}, {-44, -53}, {-53, -44}, {-62, -35},
    {-72, -24}, {-80, -13}, {-85, -1},  {-89, 11},  {-91, 24},  {-91, 37},  {-87, 49},
    {-81, 60},  {-72, 69},  {-62, 76},  {-49, 80},  {-34, 78},  {-21, 72},  {-12, 63}};

bool ReplayHeartsMode(uint8_t mode) { return mode == 2 || mode == 12; }

}  // namespace

void CStateReplay::CreatePairHearts() {
    const ReplayGameInfo& info = m_data.gameInfo;
    if (!ReplayHeartsMode(info.PlayMode())) return;
    int made = 0;
    for (int position = 0; position < REPLAY_SEATS; ++position) {
        const uint8_t seat = info.PairSeat(position);
        CDancer* dancer = seat < REPLAY_SEATS ? m_dancers[seat] : nullptr;
        if (dancer) dancer->facingYaw = position % 2 == 0 ? -90.0f : 90.0f;
    }
    for (CDancer* dancer : m_dancers) made += dancer ? 1 : 0;
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Hearts\\small_heart_wink.an", &m_winkPictures);
    const uint32_t now = Now();
    for (int pair = 0; pair < made / 2 && pair < 3; ++pair) {
        PairHearts& h = m_hearts[static_cast<size_t>(pair)];
        const float* at = kReplayHeartPlaces[pair];
        h.big = new CBillboardAnim();
        h.big->Create("Hearts\\big_heart.an", kReplayBigHeartSize, at[0], at[1], at[2], 0.3f, nullptr);
        h.big->SetLoop(true);
        h.filled = new CBillboardAnim();
        h.filled->Create("Hearts\\big_heart_f.an", kReplayBigHeartSize, 0, 0, -1, 1.0f, h.big->GetBillboardSet());
        h.filled->SetLoop(true);
        const uint8_t variant = info.PairByte(pair);
        h.wink = ReplayHeartWink{};
        h.wink.variant = variant == 255 ? static_cast<int>(GlobalRandom() % 2) : (variant == 0 ? 0 : 1);
        h.wink.stamp = {now, now};
        for (int slot = 0; slot < REPLAY_MIDDLE_HEART; ++slot) {
            const float* point = kReplayHeartOutline[slot <= 20 ? slot : slot - 20];
            const float x = slot <= 20 ? point[0] : -point[0];
            auto* heart = new CBillboardAnim();
            heart->Create("Hearts\\small_heart.an", kReplaySmallHeartSize, x, point[1], -1, 1.0f, h.filled->GetBillboardSet());
            heart->SetLoop(false);
            heart->SetVisible(false);
            h.small[static_cast<size_t>(slot)] = heart;
        }
        auto* middle = new CBillboardAnim();
        middle->Create("Hearts\\middle_heart.an", kReplayMiddleHeartSize, 0, 47, -2, 1.0f, h.small[0]->GetBillboardSet());
        middle->SetLoop(false);
        middle->SetVisible(false);
        h.small[REPLAY_MIDDLE_HEART] = middle;
    }
}

// The hearts hang under one another: the middle heart goes first, the big heart last.
void CStateReplay::DeletePairHearts(int pair) {
    if (pair < 0 || pair > 2) return;
    PairHearts& h = m_hearts[static_cast<size_t>(pair)];
    for (size_t slot = h.small.size(); slot-- > 0;) {
        delete h.small[slot];
        h.small[slot] = nullptr;
    }
    delete h.filled;
    h.filled = nullptr;
    delete h.big;
    h.big = nullptr;
}

void CStateReplay::StepPairHearts() {
    const uint32_t now = Now();
    for (int pair = 0; pair < 3; ++pair) {
        PairHearts& h = m_hearts[static_cast<size_t>(pair)];
        if (!h.big || !h.filled) {
            m_heartViews[static_cast<size_t>(pair)] = ReplayHeartView{};
            continue;
        }
        std::array<bool, REPLAY_HEART_SLOTS> animating{};
        for (size_t slot = 0; slot < h.small.size(); ++slot) {
            const CBillboardAnim* heart = h.small[slot];
            animating[slot] = heart && heart->GetFrameCount() > 1 && heart->GetCurrentFrame() + 1 < heart->GetFrameCount();
        }
        const std::array<int, 2> counters = {m_counters[static_cast<size_t>(2 * pair)],
                                             m_counters[static_cast<size_t>(2 * pair + 1)]};
        const ReplayHeartView& view = m_heartViews[static_cast<size_t>(pair)] = ReplayStepHearts(h.wink, m_pairMarks[static_cast<size_t>(pair)],
                                                      m_groupMarks[static_cast<size_t>(pair)], counters, animating, now);
        for (size_t slot = 0; slot < h.small.size(); ++slot) {
            CBillboardAnim* heart = h.small[slot];
            if (!heart) continue;
            heart->SetVisible(view.shown[slot]);
            if (heart->GetFrameCount() == 1 && !m_winkPictures.empty()) heart->SetSingleFrame(m_winkPictures[0]);
        }
        h.big->Update(100, true, false);
        h.filled->SetRandomHold(h.big->GetCurrentFrame() == 0);
        h.filled->Update(100, false, true);
        if (m_winkPictures.size() > 1)
            for (size_t slot = 0; slot < h.small.size(); ++slot)
                if (view.winking[slot] && h.small[slot]) h.small[slot]->SetSingleFrame(m_winkPictures[1]);
        for (CBillboardAnim* heart : h.small)
            if (heart) heart->Update(100, true, false);
    }
}

void CStateReplay::StepPairMoves() {
    const uint32_t now = Now();
    for (size_t pair = 0; pair < m_pairMoves.size(); ++pair) {
        ReplayMove& move = m_pairMoves[pair];
        if (!move.active) continue;
        CBillboardAnim* big = m_hearts[pair].big;
        if (!big) {
            move.active = false;
            continue;
        }
        const plat::D3DXVECTOR3 at = big->GetPosition();
        float pos[3] = {at.x, at.y, at.z};
        ReplayStepMove(move, pos, now);
        big->SetPosition(plat::D3DXVECTOR3(pos[0], pos[1], pos[2]));
    }
}

// A pair event moves the pair's heart; the second of two swaps the two pairs.
void CStateReplay::OnPairMove(const ReplayEvent& e) {
    if (!ReplayHeartsMode(m_data.gameInfo.PlayMode())) return;
    const int pair = e.seat & 0x0F;
    if (pair > 2) return;
    ReplayMove& move = m_pairMoves[static_cast<size_t>(pair)];
    move.active = true;
    move.target[0] = e.X(), move.target[1] = e.Y(), move.target[2] = e.Z();
    move.start = Now();
    if (const auto swap = m_pairSwap.OnPairEvent(pair)) SwapPairs((*swap)[0], (*swap)[1]);
}

void CStateReplay::SwapPairs(int p, int q) {
    if (p == q || p < 0 || q < 0 || p > 2 || q > 2) return;
    for (int member = 0; member < 2; ++member) {
        const size_t a = 309 + static_cast<size_t>(2 * p + member), b = 309 + static_cast<size_t>(2 * q + member);
        std::swap(m_data.gameInfo.bytes[a], m_data.gameInfo.bytes[b]);
        std::swap(m_counters[static_cast<size_t>(2 * p + member)], m_counters[static_cast<size_t>(2 * q + member)]);
    }
    std::swap(m_hearts[static_cast<size_t>(p)], m_hearts[static_cast<size_t>(q)]);
    std::swap(m_pairMarks[static_cast<size_t>(p)], m_pairMarks[static_cast<size_t>(q)]);
    std::swap(m_groupMarks[static_cast<size_t>(p)], m_groupMarks[static_cast<size_t>(q)]);
}

// A seat that leaves the game leaves its pair; a pair left empty loses its hearts.
void CStateReplay::LeavePair(int seat) {
    if (!ReplayHeartsMode(m_data.gameInfo.PlayMode())) return;
    const int position = PairPosition(seat);
    if (position < 0) return;
    m_data.gameInfo.SetU8(309 + static_cast<size_t>(position), 255);
    const int pair = position / 2;
    if (pair < 3 && m_data.gameInfo.PairSeat(2 * pair) == 255 && m_data.gameInfo.PairSeat(2 * pair + 1) == 255)
        DeletePairHearts(pair);
}

// The couple games started their music and steps after the recorded offset: the replay does the
// same from its start.
void CStateReplay::StepCoupleStart() {
    if (!ReplayHeartsMode(m_data.gameInfo.PlayMode()) || m_data.version == 1) return;
    const uint32_t elapsed = Now() - m_dwStartStamp;
    const uint32_t offset = m_data.gameInfo.TimeOffset();
    const uint32_t musicAt = offset > m_dwLeadIn ? offset - m_dwLeadIn : 0;
    if (m_bMusicPending && elapsed >= musicAt) {
        m_bMusicPending = false;
        const std::string path = MusicPath(m_nCurSegment);
        if (CSoundPlayer* sound = CSoundPlayer::Instance())
            if (!path.empty() && sound->OpenMusic(path.c_str())) sound->StartMusic();
        StartSound(path);
    }
    if (m_bCoupleStepsPending && elapsed >= offset) {
        m_bCoupleStepsPending = false;
        m_nStepPhase = 1;
    }
}

// Before a couple game's late music has started the F2 cameras stay off.
bool CStateReplay::CoupleMusicWaits() const {
    return ReplayHeartsMode(m_data.gameInfo.PlayMode()) && m_data.version != 1 && (!m_bCouplePendingSet || m_bMusicPending);
}

void CStateReplay::ClosePhotoFrame() {
    delete m_pPhotoDlg;
    m_pPhotoDlg = nullptr;
}

// The offset cameras follow the own pair's heart (a little below it) in the couple modes, stay
// put in the duels, and follow the own dancer otherwise (the middle while it has none or walks a
// second kind of move).
void CStateReplay::StepCameraFocus() {
    if (!g_pCameraMgr) return;
    const uint8_t mode = m_data.gameInfo.PlayMode();
    const uint8_t own = m_data.gameInfo.OwnSeat();
    if (ReplayHeartsMode(mode)) {
        const int position = PairPosition(own);
        const CBillboardAnim* big = position >= 0 && position / 2 < 3 ? m_hearts[static_cast<size_t>(position / 2)].big : nullptr;
        if (!big) return;
        const plat::D3DXVECTOR3 at = big->GetPosition();
        g_pCameraMgr->SetFollowPoint(plat::D3DXVECTOR3(at.x, at.y - 60.0f, at.z));
        return;
    }
    if (mode == 1 || mode == 7) return;
    const CDancer* dancer = Dancer(own);
    const bool walking = own < REPLAY_SEATS && m_moves[own].active && m_moves[own].second;
    g_pCameraMgr->SetFollowPoint(dancer && !walking ? dancer->stageOffset : plat::D3DXVECTOR3(0, 0, 0));
}
