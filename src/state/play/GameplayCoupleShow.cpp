// The couple modes on the stage: the heart meters and the leader's place during the song, the
// couples' motions at its end and the love show that presents them one by one before the result.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "2DControl/CtlBase.h"
#include "DlgBase.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "VogGameMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/PhotoFrameDlg.h"
#include "dialog/result/ShowLoveDlg.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayPk.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"


namespace {

// Kinds for AddCoupleEvent. What the value holds depends on the kind: a heart's number in its row
// for 12, the photo choice for 17.
constexpr int32_t kShowEventHeart = 12;
constexpr int32_t kShowEventMotion = 13;
constexpr int32_t kShowEventMove = 2;
constexpr int32_t kShowEventStart = 14;
constexpr int32_t kShowEventCouple = 15;
constexpr int32_t kShowEventPath = 16;
constexpr int32_t kShowEventPhoto = 17;
constexpr int32_t kShowEventResult = 7;
constexpr uint16_t kShowBonusCountReq = 4129;

constexpr uint32_t kLovePoseLimitMs = 12000;


void ShowSpeed(CDancer* dancer) {
    if (CAnimPlayer* anim = dancer && dancer->avatar ? dancer->avatar->GetAnimPlayer() : nullptr) anim->m_fSpeed = 0.03f;
}

}  // namespace

// Writes nothing unless a replay is being recorded, so callers need no test of their own. The
// player number is not always a seat: callers also pass -1 for the whole show, 240 plus the place
// for a couple's hearts and 224 plus the place for the full meter.
void CStateGameplay::AddCoupleEvent(int player, int32_t kind, int32_t value, const plat::D3DXVECTOR3& at) {
    if (m_pReplay && m_pReplay->State() == CReplayRecord::RECORDING)
        m_pReplay->AddEvent(GetPlayTime(), player, kind, at.x, at.y, at.z, value);
}

void CStateGameplay::PlayCouplePose(CDancer* dancer, int group, uint32_t index, bool random) {
    if (!dancer || !dancer->avatar) return;
    CDancerMotionPort& port = DancerMotions();
    CMotionResource* motion = random ? port.RandomMotion(group, dancer->male) : port.Motion(group, index, dancer->male);
    port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
    ShowSpeed(dancer);
}

// A partner plays one motion of a group once at the slow speed, recorded for the replay.
void CStateGameplay::PlayCoupleMotion(uint8_t slot, int group, uint32_t index, bool random) {
    CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
    if (!dancer || !dancer->avatar) return;
    PlayCouplePose(dancer, group, index, random);
    const uint8_t seat = SeatOfDancer(dancer);
    // An index of 255 marks a random draw, so the replay gets the group but not which motion was
    // drawn.
    if (m_pReplay && m_pReplay->State() == CReplayRecord::RECORDING && seat != NONE)
        m_pReplay->AddPlayerEvent(GetPlayTime() + 1, seat, kShowEventMotion, static_cast<uint8_t>(group),
                                  random ? 255 : static_cast<uint8_t>(index));
}

// --- hearts --------------------------------------------------------------------------------------

void CStateGameplay::UpdateHearts() {
    // Reads both partners' shares, relights the meters from them, records what is new and then
    // looks for a new leader. While a swap is running it does only the walk, so hearts and leader
    // stay as they were until the couples have arrived.
    GameplayCoupleState& c = m_couple;
    if (c.swapping) {
        StepCoupleSwap();
        return;
    }
    std::array<float, couple::COUPLES> sums{};
    for (int i = 0; i < c.coupleCount && i < couple::COUPLES; ++i) {
        float value[2] = {};
        for (int p = 0; p < 2; ++p) {
            const CouplePartner partner = CouplePartnerOf(c.couples[static_cast<size_t>(2 * i + p)]);
            value[p] = couple::HeartValue(partner, c.noteTotal);
        }
        // Summed before the test for a meter, so a couple without one still takes part in the
        // choice of leader.
        sums[static_cast<size_t>(i)] = value[0] + value[1];
        CoupleHeartTrack& track = c.hearts[static_cast<size_t>(i)];
        if (!track.big) continue;
        // The slots go dark first, so a value that has fallen since the last call lights fewer
        // hearts.
        for (CBillboardAnim* slot : track.slots)
            if (slot) slot->SetVisible(false);
        const float sum = sums[static_cast<size_t>(i)];
        if (sum > 0 && track.slots[0]) {
            track.slots[0]->SetVisible(true);
            if (!track.baseRecorded) AddCoupleEvent(240 + i, kShowEventHeart, 0);
            track.baseRecorded = 1;
        }
        // A sum of 1.9 is an average of 0.95 for the two, about where HeartRow reaches 20 hearts.
        if (sum >= 1.9f && track.slots[41]) {
            track.slots[41]->SetVisible(true);
            if (!track.fullRecorded) AddCoupleEvent(224 + i, kShowEventHeart, 0);
            track.fullRecorded = 1;
        }
        if (!c.wink.empty())
            for (size_t s = 1; s < track.slots.size(); ++s)
                if (track.slots[s] && track.slots[s]->GetFrameCount() == 1) track.slots[s]->SetSingleFrame(c.wink[0]);
        for (int p = 0; p < 2; ++p) {
            const int lit = couple::HeartRow(value[p]);
            const size_t base = p == 0 ? 1 : 21;
            for (int h = 0; h < lit; ++h)
                if (CBillboardAnim* heart = track.slots[base + static_cast<size_t>(h)]) heart->SetVisible(true);
            int32_t& row = track.rows[static_cast<size_t>(p)];
            // The row remembers the highest count recorded: going from 3 to 5 lit hearts records 4
            // and 5, and a fall to 4 and back to 5 records nothing more.
            for (; row < lit; ++row) AddCoupleEvent(2 * i + p, kShowEventHeart, row + 1);
            // The first lit heart with frames still to play sets how far the light of
            // StepHeartAnimations runs in this row. If none is found, the old limit stays.
            for (int h = 0; h < lit; ++h) {
                const CBillboardAnim* heart = track.slots[base + static_cast<size_t>(h)];
                if (heart && heart->GetFrameCount() > 1 && heart->GetCurrentFrame() < heart->GetFrameCount()) {
                    track.limit[static_cast<size_t>(p)] = static_cast<uint32_t>(h + 1);
                    break;
                }
            }
        }
    }
    const int leader = couple::Leader(sums, c.coupleCount);
    // Leader 0 already stands in front and -1 means no couple, so neither needs a swap.
    if (leader > 0) StartCoupleSwap(leader);
    StepDancersIdle();
}

// The leader takes the front place: both couples' data change places and the partners and
// hearts walk over within the swap time.
void CStateGameplay::StartCoupleSwap(int leader) {
    // The data is swapped before the events are built, so the loop below finds the new couple of a
    // place and records where its partners and hearts are going. The heart track moves whole, so
    // its recorded flags stay with the couple they belong to.
    GameplayCoupleState& c = m_couple;
    std::swap(c.couples[0], c.couples[static_cast<size_t>(2 * leader)]);
    std::swap(c.couples[1], c.couples[static_cast<size_t>(2 * leader + 1)]);
    std::swap(c.hearts[0], c.hearts[static_cast<size_t>(leader)]);
    c.swapping = 1;
    c.swapStart = LocalTimeNow();
    c.swapPlaces = {0, leader};
    for (int place : c.swapPlaces) {
        for (int p = 0; p < 2; ++p) {
            const uint8_t seat = SeatOfDancer(GetDancer(c.couples[static_cast<size_t>(2 * place + p)]));
            if (seat != NONE) AddCoupleEvent(seat, kShowEventMove, 0, couple::PartnerPlace(place, p));
        }
        AddCoupleEvent(240 + place, kShowEventMove, 0, couple::HeartPlace(place));
    }
}

// Runs in place of the heart update until the swap time is over. Until then a call covers a tenth
// of the way left: from x -20 to -105 the first step is 8.5, the next 7.65. That alone would not
// arrive, so the last call puts everything exactly on its place and then clears swapping.
void CStateGameplay::StepCoupleSwap() {
    GameplayCoupleState& c = m_couple;
    const bool done = LocalTimeNow() - c.swapStart >= couple::SWAP_MS;
    auto step = [done](plat::D3DXVECTOR3 from, const plat::D3DXVECTOR3& to) {
        return done ? to : from + (to - from) * 0.1f;
    };
    for (int place : c.swapPlaces) {
        for (int p = 0; p < 2; ++p) {
            const uint8_t slot = c.couples[static_cast<size_t>(2 * place + p)];
            if (CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr)
                dancer->stageOffset = step(dancer->stageOffset, couple::PartnerPlace(place, p));
        }
        CoupleHeartTrack& track = c.hearts[static_cast<size_t>(place)];
        for (CBillboardAnim* heart : {track.big, track.overlay})
            if (heart) heart->SetPosition(step(heart->GetPosition(), couple::HeartPlace(place)));
    }
    if (done) c.swapping = 0;
}

// The big heart and the overlay run first, then the mode picks which small hearts wink: one
// running light per row in mode 0, every second heart by turns in mode 1. Other modes add no wink.
// A track without its big heart or overlay is skipped whole.
void CStateGameplay::StepHeartAnimations() {
    GameplayCoupleState& c = m_couple;
    const uint32_t now = LocalTimeNow();
    for (CoupleHeartTrack& track : c.hearts) {
        if (!track.big || !track.overlay) continue;
        track.big->Update(100, true, false);
        track.overlay->SetRandomHold(track.big->GetCurrentFrame() == 0);
        track.overlay->Update(100, false, true);
        auto wink = [&](size_t slot) {
            if (!c.wink.empty() && slot < track.slots.size() && track.slots[slot]) track.slots[slot]->SetSingleFrame(c.wink[0]);
        };
        auto tick = [&](size_t row) {
            if (now - track.stepTime[row] < couple::HEART_STEP_MS) return false;
            track.stepTime[row] = now;
            return true;
        };
        if (track.mode == 0) {
            for (size_t row = 0; row < 2; ++row) {
                uint32_t& counter = track.counter[row];
                // Row 0 starts after slot 0 and row 1 after slot 20, so counter 3 in row 1 means
                // slot 23. Counter 0 is a pause with no wink, and slot 41 is left out because it
                // belongs to neither row.
                const size_t slot = row * 20 + counter;
                if (counter != 0 && slot != 41) wink(slot);
                // The counter moves only when the row's own timer has run out: a limit of 5 runs 1
                // to 5, then 0, and starts again.
                if (tick(row) && ++counter > track.limit[row]) counter = 0;
            }
        } else if (track.mode == 1) {
            // Both rows follow row 0's counter and timer, so they blink in step: odd hearts on one
            // beat, even ones on the next.
            const uint32_t parity = track.counter[0] % 2;
            for (size_t row = 0; row < 2; ++row)
                for (uint32_t i = 1; i <= track.limit[row]; ++i)
                    if (i % 2 == parity) wink(row * 20 + i);
            if (tick(0)) ++track.counter[0];
        }
        for (CBillboardAnim* slot : track.slots)
            if (slot) slot->Update(100, true, false);
    }
}

// --- the end of the song ------------------------------------------------------------------------

void CStateGameplay::UpdateCoupleEnd() {
    // Walks the closing phases 1, 4, 5 and 6, at most one per call: trails off, the end motions,
    // the wait until the dancers have finished, then 0 and the hand-over to the love show through
    // loveStep. Phase 0 means there is nothing to do.
    GameplayCoupleState& c = m_couple;
    int& phase = m_song.closingPhase;
    if (phase == 0) return;
    // The couples end the song at their own size.
    c.noShrink = 1;
    for (CDancer* dancer : m_dancers)
        if (dancer && dancer->avatar) dancer->avatar->SetScale(plat::D3DXVECTOR3(1, 1, 1));
    CDancerMotionPort& port = DancerMotions();
    switch (phase) {
        case 1:
            phase = 4;
            c.trailsOff = 1;
            break;
        case 4: {
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayLoopEffect(25);
            phase = 5;
            for (int i = 0; i < c.coupleCount && i < couple::COUPLES; ++i) {
                const uint8_t a = c.couples[static_cast<size_t>(2 * i)];
                const uint8_t b = c.couples[static_cast<size_t>(2 * i + 1)];
                // The pair shares one value and so one motion group, but each partner draws its
                // own motion from it.
                const float v = GetLoveValue(a, b);
                const int group = couple::EndGroup(v);
                for (uint8_t slot : {a, b}) {
                    CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
                    if (!dancer) continue;
                    if (group == 11) dancer->HideFloorDisc();
                    PlayCoupleMotion(slot, group, 0, true);
                    // A grown pet sulks in its own motion; the others by the action.
                    if (group == 10) PlayCompanionAction(*dancer, 5, 5, 3, 0);
                    else PlayCompanionAction(*dancer, 4, 15, 4, 0);
                    dancer->trailsHidden = 0;
                    // The companion comes back beside its partner in a puff of smoke.
                    if (dancer->companion) {
                        dancer->companionApproaching = dancer->companionRetreating = 0;
                        dancer->HideSmoke();
                        dancer->ShowSmoke();
                    }
                }
            }
            c.endFinished = 0;
            c.endDone = {};
            StepPetCheer();
            break;
        }
        case 5: {
            int present = 0;
            for (size_t slot = 0; slot < m_dancers.size(); ++slot) {
                CDancer* dancer = m_dancers[slot];
                if (!dancer) continue;
                ++present;
                // The flag lets a dancer finish once; without it a later call could draw a new
                // idle motion and raise the count again.
                if (c.endDone[slot] || DancerActing(dancer)) continue;
                c.endDone[slot] = 1;
                ++c.endFinished;
                PlayCompanionAction(*dancer, 0, 0, 1, 1);
                const int group = FinishIdleGroup(dancer->heightFlag != 0, dancer->altPose != 0);
                if (dancer->avatar) port.Play(dancer->avatar, port.RandomMotion(group, dancer->male), 1, 1, 0, 0, -1, -1);
                ShowSpeed(dancer);
                dancer->trailsHidden = 0;
            }
            // The present dancers are counted anew in each call, so one who leaves does not hold
            // the phase. With none left, 0 >= 0 goes on at once.
            if (c.endFinished >= static_cast<uint32_t>(present)) phase = 6;
            break;
        }
        case 6:
            phase = 0;
            // Step 9 goes straight to the result and skips the poses and photos.
            c.loveStep = m_modes.partnerGame ? 9 : 1;
            // The love show poses every partner on the floor.
            for (CDancer* dancer : m_dancers)
                if (dancer) dancer->heightFlag = dancer->altPose = 0;
            break;
        default:
            break;
    }
}

// --- the love show ------------------------------------------------------------------------------

void CStateGameplay::PlaceCouplePartner(CDancer* dancer) {
    // Overwrites the whole offset, which also removes the shift of an earlier pose or of
    // HideDancer.
    if (!dancer) return;
    dancer->stageOffset = {dancer->male == 1 ? 20.0f : -20.0f, 0, 0};
    dancer->routinePos = {0, 0, 0};
    dancer->facingYaw = 0;
}

void CStateGameplay::PlaceCouple(uint8_t a, uint8_t b) {
    for (uint8_t slot : {a, b}) {
        CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
        if (!dancer) continue;
        PlaceCouplePartner(dancer);
        if (Ctl2D::CCtlBase* tag = GetNameTag(slot)) tag->Show(true);
    }
}

// Moves the dancer out of the way instead of removing it, so it stays in m_dancers and PlaceCouple
// can bring it back, name tag included, for its own turn.
void CStateGameplay::HideDancer(uint8_t slot) {
    CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
    if (!dancer) return;
    dancer->stageOffset = {0, -500, -1500};
    if (Ctl2D::CCtlBase* tag = GetNameTag(slot)) tag->Show(false);
}

// Draws the pose motion for the first partner; the second keeps that index within one couple.
void CStateGameplay::PoseCouple(uint8_t slot, int group, uint32_t& index, bool first, uint8_t key) {
    // The index is handed from the first partner to the second, so both use the same number in the
    // group. The key stands for the couple: the first partner stores it, and a second one with a
    // different key draws for itself.
    CDancer* dancer = slot < SEATS ? m_dancers[slot] : nullptr;
    GameplayCoupleState& c = m_couple;
    const uint32_t count = g_pMotionLib && dancer ? g_pMotionLib->GetGroupSize(group, dancer->male) : 0;
    if (first || c.poseKey != key) {
        // An empty group or a missing library gives index 0, which also avoids a remainder by
        // zero.
        index = count ? (GlobalRandom() >> 17) % count : 0;
        if (first) c.poseKey = key;
    }
    if (!dancer) return;
    couple::PoseOffset(group, static_cast<int>(index), first, dancer->stageOffset, dancer->facingYaw);
}

// Hands the love value, the team's record item and the wedding to ChooseLove, then poses both
// partners and moves on to step 3. A couple that is not shown leaves loveStep at 2, so the next
// update tries the couple after it.
void CStateGameplay::ShowLoveMotion() {
    GameplayCoupleState& c = m_couple;
    const CRoomInfo* room = CRoomInfo::Instance();
    const bool wedding = room && room->roomKind == 4;
    const size_t i = static_cast<size_t>(c.currentCouple);
    const uint8_t a = c.couples[2 * i];
    const uint8_t b = c.couples[2 * i + 1];
    // The full value in a wedding also carries step 3 past its 0.8 test to the photo.
    c.loveValue = wedding ? 1.0f : GetLoveValue(a, b);
    const CDancer* first = a < SEATS ? m_dancers[a] : nullptr;
    const int team = first ? first->team : -1;
    const int32_t record = team >= 0 && team < 4 ? c.teamRecords[static_cast<size_t>(team)] : 0;
    const CoupleLoveChoice choice = couple::ChooseLove(c.loveValue, c.songClass, record, wedding);
    if (!choice.shown) {
        ++c.currentCouple;
        return;
    }
    if (choice.lovePath) c.lovePath = 1;
    if (choice.effect) ShowLoveEffect();
    // Set before the walking test, so a couple with a walking partner skips the pose but still
    // goes through step 3.
    c.loveStep = 3;
    if (choice.needsRest) {
        const CouplePartner pa = CouplePartnerOf(a), pb = CouplePartnerOf(b);
        if (pa.walking != 0 || pb.walking != 0) return;
    }
    const uint8_t key = static_cast<uint8_t>(c.currentCouple);
    uint32_t index = 0;
    for (int p = 0; p < 2; ++p) {
        const uint8_t slot = p == 0 ? a : b;
        // PoseCouple draws the index that PlayCoupleMotion then plays, so it comes first. A fixed
        // motion uses number 0 and keeps the plain places.
        if (!choice.fixedMotion) PoseCouple(slot, choice.group, index, p == 0, key);
        PlayCoupleMotion(slot, choice.group, choice.fixedMotion ? 0 : index, false);
    }
}

// The best couples' hearts over the pair, with its sound.
void CStateGameplay::ShowLoveEffect() {
    // The effect belongs to m_couple until CoupleCloseLoveDialogs deletes it; an older one is
    // deleted here first so that it does not leak.
    GameplayCoupleState& c = m_couple;
    delete c.loveEffect;
    c.loveEffect = new C3DEft();
    const float at[3] = {0, 45, 10}, rotation[3] = {0, 0, 0}, scale[3] = {30, 30, 30};
    c.loveEffect->PlayAt(19, at, rotation, scale, 0, 0);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(19);
}

void CStateGameplay::HideHeartTracks() {
    for (CoupleHeartTrack& track : m_couple.hearts) {
        if (track.big) track.big->SetVisible(false);
        if (track.overlay) track.overlay->SetVisible(false);
        for (CBillboardAnim* slot : track.slots)
            if (slot) slot->SetVisible(false);
    }
}

// Steps 3, 7 and 8 leave a couple this way; step 2 then tests whether another one is left.
void CStateGameplay::NextLoveCouple() {
    ++m_couple.currentCouple;
    m_couple.loveStep = 2;
}

// Runs one step per call: 1 clears the screen, 2 picks a couple, 3 waits for the pose, 4 starts
// the camera path, 6 and 7 take the photo, 8 keeps it up and returns to 2, and 9 opens the result.
// Step 5 has no case because OnPhotoPathEnd ends it, and 0 means no show.
void CStateGameplay::UpdateLoveShow() {
    GameplayCoupleState& c = m_couple;
    const uint32_t now = LocalTimeNow();
    switch (c.loveStep) {
        case 1:
            // The whole play screen goes: the couples stand alone for their photos.
            c.interfaceHidden = 1;
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ShowMainScreen(false);
            c.walkAllowed = 0;
            if (g_pCameraMgr) g_pCameraMgr->Reset();
            HideHeartTracks();
            AddCoupleEvent(-1, kShowEventStart, 0);
            c.loveStep = 2;
            break;
        case 2: {
            if (g_pCameraMgr && c.fixedCamera) g_pCameraMgr->ChangeCamera(c.fixedCamera);
            CoupleCloseLoveDialogs();
            AddCoupleEvent(c.currentCouple, kShowEventCouple, 0);
            // This test comes before the couples are indexed, since currentCouple equals
            // coupleCount after the last one. Without lovePassed the show ends here and no couple
            // is presented.
            if (c.currentCouple >= c.coupleCount || !c.lovePassed) {
                c.loveStep = 9;
                break;
            }
            const size_t i = static_cast<size_t>(c.currentCouple);
            const uint8_t a = c.couples[2 * i], b = c.couples[2 * i + 1];
            // A couple with an empty side is not shown.
            if (a >= SEATS || b >= SEATS || !m_dancers[a] || !m_dancers[b]) {
                ++c.currentCouple;
                break;
            }
            for (uint8_t slot = 0; slot < SEATS; ++slot)
                if (slot != a && slot != b) HideDancer(slot);
            // Places first, pose second: ShowLoveMotion may shift the partners from where
            // PlaceCouple has put them.
            PlaceCouple(a, b);
            c.photoTime = now;  // the pose's start, until the photo path takes the timer
            ShowLoveMotion();
            break;
        }
        case 3: {
            const size_t i = static_cast<size_t>(c.currentCouple);
            const uint8_t a = c.couples[2 * i], b = c.couples[2 * i + 1];
            const bool posing =
                DancerActing(a < SEATS ? m_dancers[a] : nullptr) || DancerActing(b < SEATS ? m_dancers[b] : nullptr);
            // A pose that never ends (a looping or missing motion) must not hold the show and the result.
            if (posing && now - c.photoTime < kLovePoseLimitMs) break;
            // A pose does not promise a photo: a couple at 0.75 is shown and then left, one at
            // 0.85 goes on to the camera path.
            if (c.loveValue >= 0.8f) c.loveStep = 4;
            else NextLoveCouple();
            break;
        }
        case 4: {
            CCamera* path = c.lovePath ? c.loveCamera : c.photoCamera;
            AddCoupleEvent(-1, kShowEventPath, 0);
            // OnPhotoPathEnd does nothing outside step 5, so the step is set before the path can
            // end or the direct call below is made.
            c.loveStep = 5;
            c.photoPathRunning = 1;
            if (path && g_pCameraMgr) {
                // &m_couple is the key by which step 6 removes the listener again. The callback
                // holds this, so it must not outlive the state.
                path->AddListener(&m_couple, [this](CCamera*) { OnPhotoPathEnd(); });
                path->Restart();
                g_pCameraMgr->ChangeCamera(path);
            } else {
                // Without its path the photo is taken at once.
                OnPhotoPathEnd();
            }
            break;
        }
        case 6:
            for (CCamera* path : {c.photoCamera, c.loveCamera})
                if (path) path->RemoveListeners(&m_couple);
            c.photoTime = now;
            AddCoupleEvent(-1, kShowEventPhoto, c.photoChoice);
            c.loveStep = 7;
            break;
        case 7: {
            // Gives the frame opened in OnPhotoPathEnd time on the screen before the picture is
            // taken.
            if (now - c.photoTime < couple::PHOTO_WAIT_MS) break;
            const size_t i = static_cast<size_t>(c.currentCouple);
            const uint8_t a = c.couples[2 * i], b = c.couples[2 * i + 1];
            // The slots are checked again because a side may have become empty since step 2, and
            // 255 must not index m_dancers.
            if (a >= SEATS || b >= SEATS) {
                NextLoveCouple();
                break;
            }
            c.loveStep = 8;
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(18);
            // Only a couple with the player's own dancer is saved. The first test keeps an empty
            // place from matching a null own dancer.
            if (m_pOwnDancer && (m_dancers[a] == m_pOwnDancer || m_dancers[b] == m_pOwnDancer)) SaveCouplePhoto();
            c.photoTime = now;
            break;
        }
        case 8:
            if (now - c.photoTime >= couple::PHOTO_SHOW_MS) NextLoveCouple();
            break;
        case 9:
            FinishLoveShow();
            break;
        default:
            break;
    }
}

// The pointers are cleared because this runs before each couple and again at the end. The wedding
// dialog is not closed here; it stays until FinishLoveShow.
void CStateGameplay::CoupleCloseLoveDialogs() {
    GameplayCoupleState& c = m_couple;
    delete c.photoDlg;
    c.photoDlg = nullptr;
    delete c.loveEffect;
    c.loveEffect = nullptr;
}

void CStateGameplay::SaveCouplePhoto() {
    std::error_code error;
    std::filesystem::create_directory("screensave", error);
    if (IGameMgr* game = IGameMgr::Instance()) game->SaveScreenshot("screensave\\", ".bmp");
    ++m_couple.photosSaved;
}

// The photo path has ended: the photo frame (or in the wedding, the vow dialog) comes up.
void CStateGameplay::OnPhotoPathEnd() {
    // Comes from the camera listener or straight from step 4. The step test lets a second call
    // pass without effect, so the photo frame is not built twice for one path.
    GameplayCoupleState& c = m_couple;
    if (c.loveStep != 5) return;
    c.photoPathRunning = 0;
    c.loveStep = 6;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->roomKind == 4) {
        if (!c.lovePassed) return;
        if (CDancer* second = m_dancers[1]) second->stageOffset.x = -9.958f;
        if (!c.weddingDlg) {
            const CDancer* d0 = m_dancers[0];
            const CDancer* d1 = m_dancers[1];
            const std::array<std::string, 2>& vows = m_replies.weddingVows;
            auto* note = new CShowLoveDlg();
            note->SetTexts(vows[0], vows[1]);
            note->SetNames(d0 ? d0->name : "", d1 ? d1->name : "");
            note->ShowDate();
            c.weddingDlg = note;
        }
        return;
    }
    // A negative choice means none has been drawn yet. The draw of 0 to 2 is kept, so later
    // couples in the show get the same frame.
    if (c.photoChoice < 0) c.photoChoice = static_cast<int32_t>((GlobalRandom() >> 17) % 3);
    delete c.photoDlg;
    c.photoDlg = new CPhotoFrameDlg(c.photoChoice);
}

// The order matters: the task result is worked out before the dialog that takes it, and bonusCount
// goes to the message and the dialog before it is set to 0. The end brings back the main screen
// that step 1 hid and clears loveStep, so this runs once.
void CStateGameplay::FinishLoveShow() {
    GameplayCoupleState& c = m_couple;
    CoupleCloseLoveDialogs();
    delete c.weddingDlg;
    c.weddingDlg = nullptr;
    m_finish.taskDone = static_cast<uint8_t>(CheckLevelTask());
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->GetPhase() != 3) {
        CMsg bonus(kShowBonusCountReq);
        CMsgWriteU32(bonus, m_finish.bonusCount);
        SendToServer(bonus, 0);
    }
    CStatisticDlg* dialog = m_resultOwner.Open(static_cast<uint8_t>(m_modes.playMode), m_finish.taskDone, m_couple.cookieSteps, 0,
                                               static_cast<uint8_t>(m_finish.bonusCount), 0, m_bIsSpectator);
    if (dialog && room && room->roomKind == 4) dialog->SetWeddingResult(c.lovePassed);
    m_finish.bonusCount = 0;
    m_pResultDlg = dialog;
    if (m_screen.win2) m_screen.win2->Show(false);
    c.loveStep = 0;
    c.interfaceHidden = 0;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ShowMainScreen(true);
    AddCoupleEvent(-1, kShowEventResult, 0);
}
