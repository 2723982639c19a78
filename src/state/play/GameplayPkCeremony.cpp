// The duel's closing ceremony, one step a frame on the local clock: the side totals and the best
// winner, the walk to the ceremony places, the banners, the punishment drawn by one client and
// shown on the wheel, the losers' outfits and motions while the winners cheer, then the result.
// The steps are the song's closing phase: a PK room that punishes runs 1 4 5 7 8 9 2 10 11 3 6,
// one that does not 1 4 5 6, the family badge battle 1 4 5 7 8 9 11 3 6.
#include <string>

#include "2DControl/CtlBase.h"
#include "DlgBase.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "data/RoomPkValues.h"
#include "dialog/result/StatisticDlg.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Event kinds of the replay stream. The kinds use the value fields differently: the move carries
// the target position in the first three, the outfit carries the preset in the last, and the
// motion goes through AddPlayerEvent with its group and index cut to bytes.
constexpr int32_t kCeremonyMoveEvent = 2;
constexpr int32_t kCeremonyEndEvent = 7;
constexpr int32_t kCeremonyMotionEvent = 13;
constexpr int32_t kCeremonyBanner1Event = 19;
constexpr int32_t kCeremonyBanner2Event = 20;
constexpr int32_t kCeremonyOutfitEvent = 21;
// Length of the walk, measured from ceremonyTimer, which step 4 sets just before it starts the
// walk.
constexpr uint32_t kCeremonyWalkMs = 1000;
// A wheel that never turns up, or never closes, must not hold the stage for ever.
constexpr uint32_t kCeremonyWheelTimeoutMs = 20000;
// Nor may a punishment act whose motion never runs out (a body the scene no longer moves).
constexpr uint32_t kCeremonyActTimeoutMs = 30000;

// A dancer's companion cheers: the pet plays a pet action (its level's own motion for a grown
// pet), the baby a baby action, both looped.
void PkCompanionCheer(CDancer& dancer, const CPlayerInfo* player, int petAction, int babyAction) {
    // Callers pass a null player when the dancer has no valid seat or there is no room, so both
    // pointers are tested here and not at each call.
    if (!dancer.companion || !player) return;
    CMotionLib* motions = CMotionLib::Instance();
    // A pet hides a baby: the baby branch is reached only when the player has no current pet.
    if (const CPetInfo* pet = player->currentPet) {
        // The motion lookups run between SelectPack and ResetPack. Keep early returns out of this
        // stretch, or the pet pack stays selected for whatever loads next.
        SelectPack("Datas\\petmotion.bin");
        if (pet->petByteB != 0)
            dancer.companion->PlayPetMotion(static_cast<uint8_t>(petAction), static_cast<uint32_t>(pet->petValueA), pet->petByteB, 1, 1,
                                            player->gender);
        else if (CMotionResource* m = motions ? motions->GetRandomPetMotion(petAction, static_cast<uint32_t>(pet->petValueA), nullptr) : nullptr)
            dancer.companion->PlayMotion(m, 1, 1, 0, 0, -1, -1);
        ResetPack();
    } else if (const CPetChildInfo* baby = player->petChild; baby && baby->childId != -1) {
        // A child record with id -1 counts as no baby. The pack is paired with ResetPack here as
        // in the pet branch.
        SelectPack("Datas\\Baby\\babyMotion.bin");
        if (CMotionResource* m = motions ? motions->GetRandomBabyMotion(babyAction, static_cast<uint32_t>(baby->childId)) : nullptr)
            dancer.companion->PlayMotion(m, 1, 1, 0, 0, -1, -1);
        ResetPack();
    }
}

void CeremonySpeed(CDancer* d) {
    if (CAnimPlayer* player = d && d->avatar ? d->avatar->GetAnimPlayer() : nullptr) player->m_fSpeed = 0.03f;
}

// Replaces the whole camera set and starts it. The old set is cleared before loading, so the two
// never mix. The ceremony uses kinds 7 and 8 for the two sides and 3 for the result.
void CeremonyCameras(int kind) {
    if (!g_pCameraMgr) return;
    g_pCameraMgr->ClearCameras();
    g_pCameraMgr->LoadCameras(kind);
    g_pCameraMgr->Reset();
    g_pCameraMgr->PlayCurrentCamera();
}

}  // namespace

// The replay addresses players by seat while the ceremony works by dancer slot, so this searches
// the seat table for the seat that holds the slot. A slot no seat holds, or one out of range,
// records nothing.
void CStateGameplay::RecordDancerMotion(uint32_t time, int dancer, int group, int motion) {
    if (!m_pReplay || dancer < 0 || dancer >= SEATS) return;
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        if (slot == NONE || slot != dancer) continue;
        m_pReplay->AddPlayerEvent(time, seat, kCeremonyMotionEvent, static_cast<uint8_t>(group), static_cast<uint8_t>(motion));
        return;
    }
}

// Takes ownership of the dialog. The one held is deleted first, so the argument must not be that
// same pointer; null simply drops it. Step 10 runs the adopted dialog and deletes it once it
// closes.
void CStateGameplay::AdoptWheelDialog(CDlgBase* wheel) {
    delete m_pWheelDlg;
    m_pWheelDlg = wheel;
}

// Starts the ceremony once. resultFlag turns later calls into no-ops, which would otherwise throw
// a running ceremony back to step 1.
void CStateGameplay::OnPkSongEnd() {
    if (m_pk.resultFlag) return;
    // The duel shows no centre picture: its state is always 0, so the ceremony starts.
    m_pk.resultFlag = 1;
    m_song.closingPhase = 1;
    m_pk.steps.clear();
}

// Ends the ceremony. Setting the closing phase to 0 makes UpdatePkCeremony return at once from the
// next frame on, so the dialog is opened a single time. The level task is checked before Open
// because its result is one of the arguments.
void CStateGameplay::OpenPkResult() {
    CeremonyCameras(3);
    m_song.closingPhase = 0;
    m_pk.walkState.fill(3);
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kCeremonyEndEvent, 0, 0, 0, 0);
    m_finish.taskDone = static_cast<uint8_t>(CheckLevelTask());
    m_pResultDlg = m_resultOwner.Open(static_cast<uint8_t>(m_modes.playMode), m_finish.taskDone, 0, m_pk.ownSideWon, 0, 0,
                                      m_bIsSpectator);
    m_finish.resultSeen = 0;
}

// The ceremony places: every dancer ends its walk and goes to its place over a second, then the
// banners follow.
void CStateGameplay::StepPkCeremonyWalk(bool start) {
    // Each dancer's walkState goes 1 (waiting), 2 (walking), 3 (arrived). The function runs every
    // frame of step 5 and moves the ceremony on only in a call where no dancer is still starting
    // or walking.
    GameplayPkState& pk = m_pk;
    const uint32_t now = LocalTimeNow();
    bool allThere = true;
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
        CDancer* d = m_dancers[static_cast<size_t>(slot)];
        if (!d) continue;
        int32_t& walk = pk.walkState[static_cast<size_t>(slot)];
        // On the starting call this still reads the place held before the ceremony and goes
        // unused; the branch below looks up its own target. In later frames pk.place already holds
        // the ceremony place, so this is the walk's goal.
        const PkPlace& place = PkPlaceAt(PkTableIndex(pk.place[static_cast<size_t>(slot)], m_nDancerCount));
        if (start || walk == 1) {
            const float at[3] = {d->stageOffset.x, d->stageOffset.y, d->stageOffset.z};
            d->UpdateEntrance(at);
            d->EndResultMotion();
            walk = 2;
            // Example with six dancers and best winner 2: side A is 0 to 2 with 1 in the middle,
            // so dancer 2 gets place 1, dancer 1 gets place 2 and dancer 0 stays. With four
            // dancers, place 1 then reads table row 7.
            pk.place[static_cast<size_t>(slot)] = PkCeremonyPlace(slot, pk.totals.bestWinner, m_nDancerCount);
            const PkPlace& target = PkPlaceAt(PkTableIndex(pk.place[static_cast<size_t>(slot)], m_nDancerCount));
            const uint8_t seat = SeatOfDancer(d);
            // Only the target is recorded, once per dancer; the steps in between are not.
            if (m_pReplay && seat < SEATS)
                m_pReplay->AddEvent(GetPlayTime(), seat, kCeremonyMoveEvent, target.pos.x, target.pos.y, target.pos.z, 0);
            allThere = false;
            continue;
        }
        // A dancer in any state but 2 is passed over and does not hold up the others.
        if (walk != 2) continue;
        if (now - pk.ceremonyTimer < kCeremonyWalkMs) {
            // Every frame covers a tenth of what is left: from 10 units away, 9 remain after one
            // frame and 8.1 after two. The approach never quite arrives and depends on the frame
            // rate, so the exact place is set once the second is over.
            d->stageOffset = d->stageOffset * 0.9f + place.pos * 0.1f;
            d->facingYaw = d->facingYaw * 0.9f + place.ceremonyYaw * 0.1f;
            allThere = false;
            continue;
        }
        walk = 3;
        d->stageOffset = place.pos;
        d->facingYaw = place.ceremonyYaw;
        d->StartReturnTween();
    }
    if (!allThere) return;
    const bool punishes = RoomPk().punishFlag != 0;
    // Restarts the timer, from which step 7 counts its two seconds.
    pk.ceremonyTimer = now;
    // A PK room without punishment goes straight to the result. The family battle takes the long
    // way whatever the flag says.
    if (m_modes.playMode == 1 && !punishes) {
        m_song.closingPhase = 6;
        return;
    }
    m_song.closingPhase = 7;
    // In the family battle the banner is only for a player whose own side won. Others see none,
    // but the steps keep their timing.
    const char* banner = m_modes.playMode == 7 ? (pk.ownSideWon ? "TransFamillywin1" : nullptr) : "TransPunish1";
    if (banner) {
        lobby::RestartEffect(banner);
        if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kCeremonyBanner1Event, 0, 0, 0, 0);
    }
}

void CStateGameplay::PunishPkSide(bool sideAWon) {
    GameplayPkState& pk = m_pk;
    const int half = m_nDancerCount / 2;
    // The opposite choice to step 4, which loads 7 when side A has won and 8 when side B has.
    CeremonyCameras(sideAWon ? 8 : 7);
    CDancerMotionPort& port = DancerMotions();
    const bool family = m_modes.playMode == 7;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
        CDancer* d = m_dancers[static_cast<size_t>(slot)];
        if (!d) continue;
        // True when the slot lies on the winning side. With six dancers and side B the winner,
        // slot 4 gives false == false, a winner, and slot 1 gives true == false, a loser.
        const bool winner = (slot < half) == sideAWon;
        const uint8_t dancerSeat = SeatOfDancer(d);
        const CPlayerInfo* player = room && dancerSeat < SEATS ? room->seatPlayers[dancerSeat] : nullptr;
        if (winner) {
            if (slot == pk.totals.bestWinner) PkCompanionCheer(*d, player, 5, 3);
            const int group = family ? 57 : 8;
            // Motion 0 goes to the best winner and to every family winner; the other PK winners
            // get motion 1 of the same group.
            const uint32_t index = family || slot == pk.totals.bestWinner ? 0 : 1;
            if (d->avatar)
                if (CMotionResource* motion = port.Motion(group, index, d->male)) port.Play(d->avatar, motion, 0, 1, 0, 0, -1, -1);
            CeremonySpeed(d);
            RecordDancerMotion(GetPlayTime(), slot, group, static_cast<int>(index));
            d->trailsHidden = 0;
            continue;
        }
        const uint8_t seat = SeatOfDancer(d);
        const uint8_t action = seat < SEATS ? PkActionOrNone(m_replies.actionBytes[seat]) : kPkNone;
        // In PK a loser whose action is 255 is left as it stands. The family battle goes on
        // regardless, since its motion does not depend on the action.
        if (!d->avatar || (!family && action == kPkNone)) continue;
        d->avatar->SetPresetOutfit(action, d->male);
        d->avatar->SetBodyHeight(1.0f, 1.0f);
        // The replay reads the preset from the event's value.
        if (m_pReplay && seat < SEATS) m_pReplay->AddEvent(GetPlayTime(), seat, kCeremonyOutfitEvent, 0, 0, 0, action);
        CeremonySpeed(d);
        // The loser's companion comes anew for the punishment.
        if (d->companion && player)
            if (CAvatar* fresh = PkCompanion(*player, 6, 1)) {
                // The parent is read from the old companion before that is deleted, and the old
                // node is detached first so that the scene keeps no pointer to it. When no fresh
                // companion could be made, the old one stays and plays the motion below.
                CSceneNode* parent = d->companion->m_pParent;
                if (parent) parent->RemoveChild(d->companion);
                delete d->companion;
                d->companion = fresh;
                d->FindBones();
                if (parent) parent->AttachChild(fresh);
            }
        PkCompanionCheer(*d, player, 4, 4);
        if (family) {
            if (CMotionResource* motion = port.RandomMotion(4, d->male)) port.Play(d->avatar, motion, 0, 1, 0, 0, -1, -1);
        } else {
            const int group = PkPunishGroup(action);
            int32_t index = 0;
            CMotionResource* motion = nullptr;
            // The library is asked first because it also reports the index it picked, which the
            // replay needs to show the same motion. The fallback through the port reports none.
            if (CMotionLib* motions = CMotionLib::Instance()) motion = motions->GetRandomMotion(group, d->male, &index);
            if (!motion) motion = port.RandomMotion(group, d->male);
            if (motion) port.Play(d->avatar, motion, 0, 1, 0, 0, -1, -1);
            RecordDancerMotion(GetPlayTime(), slot, group, index);
        }
        d->trailsHidden = 0;
        // Replaces the ceremony yaw the walk ended with; winners keep theirs.
        d->facingYaw = 0;
    }
    if (m_replies.punishment != -1)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(59);
}

void CStateGameplay::UpdatePkCeremony() {
    GameplayPkState& pk = m_pk;
    // A reference to the song's closing phase, so assigning step changes the state itself. Every
    // case returns after its work, and a step set here runs, and is logged, in the next frame's
    // call.
    int32_t& step = m_song.closingPhase;
    if (step == 0) return;
    if (pk.steps.empty() || pk.steps.back() != step) pk.steps.push_back(step);
    const uint32_t now = LocalTimeNow();
    CRoomInfo* room = CRoomInfo::Instance();
    const bool punishes = RoomPk().punishFlag != 0;
    const int half = m_nDancerCount / 2;
    switch (step) {
        case 1:
            pk.walkAllowed = 0;
            step = 4;
            return;
        case 4: {
            CSoundPlayer* sound = CSoundPlayer::Instance();
            if (sound) sound->PlayEffect(26, 0, 1);
            if (m_screen.PetShow) m_screen.PetShow->Show(false);
            // Guards the pet sound so that it is played at most once, and only for a player in the
            // room who has a pet.
            if (!pk.petSoundDone) {
                pk.petSoundDone = 1;
                const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
                if (own && own->currentPet && !m_bIsSpectator && sound) sound->PlayEffect(142);
            }
            // The companions come back beside their owners in a puff of smoke.
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
                if (CDancer* d = m_dancers[static_cast<size_t>(slot)]; d && d->companion) {
                    const uint8_t seat = SeatOfDancer(d);
                    PkCompanionCheer(*d, room && seat < SEATS ? room->seatPlayers[seat] : nullptr, 0, 1);
                    d->companionApproaching = d->companionRetreating = 0;
                    d->ShowSmoke();
                }
            pk.companionSmoke = 0;
            // The voice is drawn like every choice of the ceremony, from the game generator.
            if (!m_bIsSpectator) {
                // Example: a draw of 655360 shifted right by 17 is 5, and 5 mod 3 picks voice 2. A
                // spectator draws nothing, so its voice is left unchanged.
                pk.voice = static_cast<int>((GlobalRandom() >> 17) % 3);
                if (sound && PkVoiceEffect(pk.voice) >= 0) sound->PlayEffect(PkVoiceEffect(pk.voice));
            }
            std::array<uint32_t, kPkSlots> scores{};
            std::array<bool, kPkSlots> present{};
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
                if (const CDancer* d = m_dancers[static_cast<size_t>(slot)]) {
                    // Empty slots keep score 0 and present false, and their walkState is not
                    // touched, so only existing dancers take part in the totals and the walk.
                    scores[static_cast<size_t>(slot)] = static_cast<uint32_t>(d->score);
                    present[static_cast<size_t>(slot)] = true;
                    pk.walkState[static_cast<size_t>(slot)] = 1;
                }
            pk.totals = PkTeamTotals(scores, present, m_nDancerCount);
            pk.ownSideWon = 0;
            if (m_modes.playMode == 7 && pk.totals.bestWinner != kPkNone && room && room->ownSeat < SEATS &&
                room->seatPlayers[room->ownSeat]) {
                const std::string own = room->seatPlayers[room->ownSeat]->name;
                // The best winner's slot tells the winning side: with six dancers, 4 is not below
                // 3, so slots 3 to 5 are searched. The own player is recognised there by name.
                // With six, a life of -149 still counts as a win and -150 does not.
                const bool sideA = pk.totals.bestWinner < half;
                for (int slot = sideA ? 0 : half; slot < (sideA ? half : m_nDancerCount); ++slot) {
                    const CDancer* d = GetDancer(slot);
                    const uint8_t seat = SeatOfDancer(d);
                    if (!d || seat >= SEATS || !room->seatPlayers[seat] || own != room->seatPlayers[seat]->name) continue;
                    // Six players: a knocked-out winner does not count; with four the totals alone
                    // decide, so a family win shows its banner there too.
                    if (m_nDancerCount != 6 || d->life > kPkKnockedOut) pk.ownSideWon = 1;
                }
            }
            // Equal totals load neither set, and the current cameras stay.
            if (pk.totals.sideA > pk.totals.sideB) CeremonyCameras(7);
            else if (pk.totals.sideB > pk.totals.sideA) CeremonyCameras(8);
            pk.ceremonyTimer = now;
            // Set before the call on purpose: with no dancers on stage the walk is over at once
            // and writes step 6 or 7 itself, which a later assignment would overwrite.
            step = 5;
            StepPkCeremonyWalk(true);
            return;
        }
        case 5: StepPkCeremonyWalk(false); return;
        case 7:
            // Steps 7, 8 and 9 wait 2000, 3000 and 700 ms, each restarting the timer, so about 5.7
            // seconds pass between the dancers' arrival and step 2 or 11.
            if (now - pk.ceremonyTimer < 2000) return;
            pk.ceremonyTimer = now;
            step = 8;
            return;
        case 8: {
            if (now - pk.ceremonyTimer < 3000) return;
            pk.ceremonyTimer = now;
            step = 9;
            const char* banner = m_modes.playMode == 7 ? (pk.ownSideWon ? "TransFamillywin2" : nullptr) : "TransPunish2";
            if (banner) {
                lobby::RestartEffect(banner);
                if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kCeremonyBanner2Event, 0, 0, 0, 0);
            }
            return;
        }
        case 9:
            if (now - pk.ceremonyTimer < 700) return;
            pk.ceremonyTimer = now;
            // The family battle skips the draw and the wheel, which are steps 2 and 10.
            step = m_modes.playMode == 7 ? 11 : 2;
            return;
        case 2:
            if (now - pk.ceremonyTimer >= 3000 && (punishes || m_modes.playMode == 7)) {
                // With equal totals there is no losing side, so nothing is drawn and the result
                // follows.
                if (pk.totals.sideA == pk.totals.sideB) {
                    step = 6;
                    return;
                }
                // One client draws for the room, the one in the draw seat; punishSent keeps it
                // from drawing again in the frames it waits for the wheel.
                if (room && room->ownSeat == RoomPk().drawSeat && !pk.punishSent) {
                    pk.punishSent = 1;
                    // Example: a draw of 655360 gives 5 after the shift, 5 mod 6 less 1 is row 4.
                    // A draw of 786432 gives 6, then 0, then 255 for no punishment. All losers
                    // share the one value.
                    const uint8_t punishment = PkPunishmentOf(GlobalRandom());
                    const bool sideALost = pk.totals.sideA < pk.totals.sideB;
                    for (int slot = sideALost ? 0 : half; slot < (sideALost ? half : m_nDancerCount); ++slot) {
                        const uint8_t seat = SeatOfDancer(GetDancer(slot));
                        if (seat < SEATS && room->seatPlayers[seat]) m_replies.actionBytes[seat] = punishment;
                    }
                    CMsg msg(GAMEPLAY_MSG_PK_PUNISH_REQ);
                    // The message always holds one byte for each seat in seat order, with 255 for
                    // a seat that is empty, has no dancer or lies beyond the dancer count.
                    for (int seat = 0; seat < SEATS; ++seat) {
                        const bool listed = seat < m_nDancerCount && room->seatPlayers[seat] && m_seatSlot[static_cast<size_t>(seat)] != NONE;
                        CMsgWriteU8(msg, listed ? m_replies.actionBytes[static_cast<size_t>(seat)] : kPkNone);
                    }
                    SendToServer(msg, 0);
                }
            }
            if (m_replies.wheelOpen) {
                pk.ceremonyTimer = now;
                step = 10;
            } else if (now - pk.ceremonyTimer >= kCeremonyWheelTimeoutMs) {
                LOG_WARNING("CStateGameplay::UpdatePkCeremony", "no punishment came: the ceremony goes on without");
                pk.ceremonyTimer = now;
                step = 11;
            }
            return;
        case 10:
            // Without a dialog the step ends at once. Otherwise it is processed every frame until
            // it closes or the time runs out, then deleted, and the pointer is cleared so that no
            // later call uses it.
            if (m_pWheelDlg) {
                m_pWheelDlg->Process();
                if (!m_pWheelDlg->IsClosed()) {
                    if (now - pk.ceremonyTimer < kCeremonyWheelTimeoutMs) return;
                    LOG_WARNING("CStateGameplay::UpdatePkCeremony", "the wheel did not close: the ceremony goes on");
                }
                delete m_pWheelDlg;
                m_pWheelDlg = nullptr;
            }
            step = 11;
            return;
        case 11:
            step = 3;
            // Step 3 measures its time limit for the motions from here.
            pk.ceremonyTimer = now;
            if (pk.totals.sideA != pk.totals.sideB) PunishPkSide(pk.totals.sideA > pk.totals.sideB);
            pk.punishedCount = 0;
            pk.punishCounted.fill(0);
            return;
        case 3: {
            // Counted anew each frame, since it covers only dancers that have an avatar now, while
            // punishedCount grows over the frames. Winners are included, so their motions are
            // waited for too.
            int seen = 0;
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
                CDancer* d = m_dancers[static_cast<size_t>(slot)];
                if (!d || !d->avatar) continue;
                ++seen;
                pk.walkState[static_cast<size_t>(slot)] = 3;
                // A dancer is counted once, in the first frame its one-time motion is over.
                // Without the flag its idle motion would restart every frame and the count would
                // run past the number of dancers.
                if (DancerActing(d) || pk.punishCounted[static_cast<size_t>(slot)]) continue;
                pk.punishCounted[static_cast<size_t>(slot)] = 1;
                ++pk.punishedCount;
                const uint8_t seat = SeatOfDancer(d);
                const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
                const bool angel = player && player->angelFlag;
                PkCompanionCheer(*d, player, 0, 1);
                const uint8_t action = seat < SEATS ? PkActionOrNone(m_replies.actionBytes[seat]) : kPkNone;
                int group = angel ? 45 : 21;
                // In PK the row's own idle group replaces the usual 21, or 45 with the angel flag.
                // The family battle keeps those two whatever the action byte holds.
                if (m_modes.playMode == 1 && action != kPkNone) group = PkPunishIdleGroup(action);
                if (CMotionResource* motion = DancerMotions().RandomMotion(group, d->male))
                    DancerMotions().Play(d->avatar, motion, 1, 1, 0, 0, -1, -1);
                d->trailsHidden = 0;
            }
            // Besides everyone having finished, the step ends when there is nothing to wait for:
            // no dancer with an avatar, equal totals, or a PK room where no punishment arrived.
            bool done = (seen > 0 && pk.punishedCount >= static_cast<uint32_t>(seen)) || seen == 0 ||
                        pk.totals.bestWinner == kPkNone || (m_modes.playMode == 1 && m_replies.punishment == -1);
            if (!done && now - pk.ceremonyTimer >= kCeremonyActTimeoutMs) {
                LOG_WARNING("CStateGameplay::UpdatePkCeremony", "a punishment act did not end: the result opens");
                done = true;
            }
            if (done) step = 6;
            return;
        }
        case 6:
            OpenPkResult();
            return;
        default:
            return;
    }
}
