// The end of a song of the normal dance modes: the outcome motions of every dancer and its
// companion, the wait until they have run, the result screen opened, and the knock-outs of
// dancers whose life ran out with the game-over picture.
#include "state/play/GameplayFinish.h"

#include <algorithm>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "GaugeEffect.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"

namespace {

// Takes a song from its last note to the result screen. UpdateNormalSongEnd and
// UpdateCoupleSongEnd set closingPhase to 1, or open the result directly after a game over.
// UpdateFinishMotions handles the normal dances: phase 4 plays the outcomes, 5 waits for them and
// 6 opens the result. For phase 4, FinishInputNow takes a snapshot and the table functions turn it
// into plans without touching the scene. Beside this, StepKnockOuts moves gameOverShow from 0
// through 1 and 2 to 3, and the song end handlers act only on 0 and 3.
constexpr int kFinishGroupLose = 4;
constexpr int kFinishGroupWin = 5;
constexpr int kFinishGroupItemWin = 35;
constexpr int kFinishGroupFinaleWin = 42;
constexpr int kFinishGroupFinaleLose = 43;
constexpr int kFinishGroupCaught = 85;
constexpr uint32_t kFinishHoldMs = 1000;
constexpr uint16_t kFinishBonusCountReq = 4129;
constexpr int32_t kFinishMotionEvent = 13;

// Gives 0 when there is no clock. A zero finishClock means no hold, so the outcome then starts
// without a delay.
uint32_t FinishNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

void FinishPlayEffect(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index, 1);
}

// A missing avatar or player counts as a motion that has ended, so StepFinishWait cannot be held
// up by it.
bool FinishMotionRuns(CAvatar* avatar) {
    CAnimPlayer* player = avatar ? avatar->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

// A pet goes before a baby. FinishInputNow fills both flags from one kind, so they are not both
// set in its input.
FinishCompanion FinishCompanionOf(const FinishDancer& d) {
    if (d.hasPet) return d.petLevel == 0 ? FINISH_PET0 : FINISH_PET;
    return d.hasBaby ? FINISH_BABY : FINISH_NO_COMPANION;
}

// The companion's part of a dancer's outcome.
void FinishSetCompanion(FinishPlan& plan, FinishCompanion kind, int pet0, bool pet0Loop, int pet, bool petLoop, int baby) {
    // With no companion the plan's action and loop keep their defaults. A baby's motion loops
    // whatever the outcome, while the pets' loops are chosen by the caller.
    plan.companion = kind;
    if (kind == FINISH_PET0) {
        plan.companionAction = pet0;
        plan.companionLoop = pet0Loop;
    } else if (kind == FINISH_PET) {
        plan.companionAction = pet;
        plan.companionLoop = petLoop;
    } else if (kind == FINISH_BABY) {
        plan.companionAction = baby;
        plan.companionLoop = true;
    }
}

}  // namespace

// --- tables ------------------------------------------------------------------------------------

int FinishLeaderSlot(const std::array<FinishDancer, 6>& dancers, int team) {
    // A negative team admits every dancer. A later dancer must have a strictly higher score to
    // replace the best, so a tie goes to the lowest slot, and -1 means nobody qualified.
    int best = -1;
    for (size_t i = 0; i < dancers.size(); ++i) {
        const FinishDancer& d = dancers[i];
        if (!d.present || (team >= 0 && d.team != team)) continue;
        if (best < 0 || d.score > dancers[static_cast<size_t>(best)].score) best = static_cast<int>(i);
    }
    return best;
}

// Prefers the leaders already known by seat and turns each into a slot. Team play compares all of
// them by score; otherwise only the first entry counts. When none of them belongs to a dancer
// present, the highest score decides instead.
int FinishWinnerSlot(const std::array<FinishDancer, 6>& dancers, const std::array<int32_t, 3>& leaderSeats, bool teamPlay) {
    auto slotOf = [&](int32_t seat) {
        for (size_t i = 0; i < dancers.size(); ++i)
            if (seat >= 0 && dancers[i].present && dancers[i].seat == seat) return static_cast<int>(i);
        return -1;
    };
    int winner = -1;
    for (size_t k = 0; k < (teamPlay ? leaderSeats.size() : 1); ++k) {
        const int slot = slotOf(leaderSeats[k]);
        if (slot >= 0 && (winner < 0 || dancers[static_cast<size_t>(slot)].score > dancers[static_cast<size_t>(winner)].score))
            winner = slot;
    }
    return winner >= 0 ? winner : FinishLeaderSlot(dancers);
}

// Picks the lowest scorer strictly below the winner, leaving out dancers whose life has run out
// unless it is show time. Beside a winner with 900, scores of 500 and 300 give the one with 300,
// while 500, 300 and 300 give -1 because the last place is shared.
int FinishFinaleRival(const std::array<FinishDancer, 6>& dancers, int winner, bool showTime) {
    if (winner < 0 || winner >= static_cast<int>(dancers.size()) || !dancers[static_cast<size_t>(winner)].present) return -1;
    const int32_t top = dancers[static_cast<size_t>(winner)].score;
    int rival = -1;
    for (size_t i = 0; i < dancers.size(); ++i) {
        const FinishDancer& d = dancers[i];
        if (!d.present || static_cast<int>(i) == winner || d.score >= top) continue;
        if (!showTime && d.life <= CDancer::LIFE_FLOOR) continue;
        if (rival < 0 || d.score < dancers[static_cast<size_t>(rival)].score) rival = static_cast<int>(i);
    }
    if (rival < 0) return -1;
    // The tie is checked against all dancers present, including those passed over above for their
    // life.
    for (size_t i = 0; i < dancers.size(); ++i)
        if (dancers[i].present && static_cast<int>(i) != winner && static_cast<int>(i) != rival &&
            dancers[i].score == dancers[static_cast<size_t>(rival)].score)
            return -1;
    return rival;
}

// The first number is added to x and the second is subtracted from z by FinishFinaleStep. The
// place depends on the sexes of both dancers.
std::array<float, 2> FinishFinaleOffset(uint8_t rivalMale, uint8_t winnerMale) {
    if (rivalMale && winnerMale) return {19.567f, 9.882f};
    if (rivalMale) return {22.693f, 19.14f};
    if (winnerMale) return {20.569f, 11.525f};
    return {23.695f, 20.783f};
}

// Covers a tenth of the remaining distance at each call, so the pace falls off as the place gets
// near: from 0 towards 10 it passes 1, 1.9 and 2.71. A raised rival aims 15 below the base height.
void FinishFinaleStep(plat::D3DXVECTOR3& rival, bool rivalRaised, plat::D3DXVECTOR3& winner, uint8_t& winnerRaised,
                      const plat::D3DXVECTOR3& base, const std::array<float, 2>& offset) {
    rival.x = 0.9f * rival.x + 0.1f * (base.x + offset[0]);
    rival.z = 0.9f * rival.z + 0.1f * (base.z - offset[1]);
    rival.y = 0.9f * rival.y + 0.1f * (rivalRaised ? base.y - 15.0f : base.y);
    if (winnerRaised) {
        winner.y = 0.9f * winner.y + 0.1f * base.y;
        if (winner.y == 0.0f) winnerRaised = 0;
    }
}

// When both styles apply, the first one wins.
int FinishIdleGroup(bool firstStyle, bool secondStyle) { return firstStyle ? 45 : secondStyle ? 48 : 21; }

// Matches the actions StepFinishWait gives to PlayCompanionAction: 0 for either kind of pet and 1
// for a baby. With no companion the answer is -1.
int FinishCompanionIdleAction(FinishCompanion kind) {
    switch (kind) {
        case FINISH_PET0:
        case FINISH_PET: return 0;
        case FINISH_BABY: return 1;
        default: return -1;
    }
}

// Works from the input alone, so winnerSlot, rivalSlot and finale must be filled in before the
// call. Slots without a dancer keep the default plan. The group is what the dancer performs, while
// recorded is what the replay gets, and the two can differ.
std::array<FinishPlan, 6> FinishPlanOutcomes(const FinishInput& in) {
    std::array<FinishPlan, 6> plans{};
    const int winnerTeam =
        in.winnerSlot >= 0 && in.winnerSlot < 6 ? in.dancers[static_cast<size_t>(in.winnerSlot)].team : -1;
    for (size_t i = 0; i < plans.size(); ++i) {
        const FinishDancer& d = in.dancers[i];
        FinishPlan& p = plans[i];
        if (!d.present) continue;
        const bool own = static_cast<int>(i) == in.ownSlot;
        const FinishCompanion kind = FinishCompanionOf(d);
        // In this room type only the caught flag decides the motion. Leaving here means no winner,
        // loser, sound or companion action is planned.
        if (in.roomType == 2) {
            p.group = p.recorded = d.caught ? kFinishGroupCaught : kFinishGroupLose;
            continue;
        }
        const int winSound = in.roomType == 1 ? 286 : 13;
        const int loseSound = in.roomType == 1 ? 287 : 14;
        if (static_cast<int>(i) == in.winnerSlot) {
            // The finale goes before item mode when the group is chosen, but the replay is given
            // the ordinary or item group.
            p.group = in.finale ? kFinishGroupFinaleWin : in.itemMode ? kFinishGroupItemWin : kFinishGroupWin;
            p.recorded = in.itemMode ? kFinishGroupItemWin : kFinishGroupWin;
            p.finaleMotion = in.finale;
            FinishSetCompanion(p, kind, 5, true, in.itemMode ? 0 : 20, false, 3);
            p.won = true;
        } else if (in.teamPlay && d.team == winnerTeam) {
            // The winner's team mates win too but take no part in the finale. In item mode their
            // recorded group is -1, which StepOutcomeMotions takes as nothing to record.
            p.group = in.itemMode ? kFinishGroupItemWin : kFinishGroupWin;
            p.recorded = in.itemMode ? -1 : kFinishGroupWin;
            FinishSetCompanion(p, kind, 5, false, in.itemMode ? 22 : 20, false, 3);
            p.won = true;
        } else {
            p.clearHeight = in.teamPlay && d.hasPet;
            FinishSetCompanion(p, kind, 4, true, 15, true, 4);
            // Only the rival gets the losing finale motion; the other losers dance the ordinary
            // group 4. Team play has no rival.
            const bool finaleLoser = !in.teamPlay && in.finale && static_cast<int>(i) == in.rivalSlot;
            p.group = finaleLoser ? kFinishGroupFinaleLose : kFinishGroupLose;
            p.finaleMotion = finaleLoser;
            p.recorded = kFinishGroupLose;
            p.lost = true;
        }
        // Only the own dancer's plan carries a sound, so the outcomes of the others stay silent.
        if (own) p.sound = p.won ? winSound : loseSound;
    }
    return plans;
}

// Steps the picture while gameOverShow is 2 and sets 3 at the last frame. With 8 frames the number
// runs from 1 to 8, and reaching 8 ends the show. With no frames it stays at 0, equals the count
// and ends at the first step, so the result is not held up.
void GameOverFrameStep(GameplayKnockOuts& k, int frameCount, uint32_t now) {
    if (k.gameOverShow != 2 || now - k.gameOverClock < GameplayKnockOuts::kFrameMs) return;
    k.gameOverClock = now;
    k.gameOverFrame = frameCount > 0 ? k.gameOverFrame % frameCount + 1 : 0;
    if (k.gameOverFrame == frameCount) k.gameOverShow = 3;
}

// --- the play ----------------------------------------------------------------------------------

FinishInput CStateGameplay::FinishInputNow() const {
    // Walks the seats but stores by slot, so if two seats share a slot the later seat's values
    // remain. The winner, the rival and the finale are left for StepOutcomeMotions to fill in.
    FinishInput in;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        if (slot >= SEATS) continue;
        const CDancer* dancer = m_dancers[slot];
        if (!dancer || !dancer->avatar) continue;
        FinishDancer& d = in.dancers[slot];
        const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
        d.present = true;
        d.male = dancer->male;
        d.seat = seat;
        // Without a team layout every dancer gets team -1, whatever the dancer itself holds.
        d.team = room && room->teamLayout != 0 ? dancer->team : -1;
        d.score = dancer->shownScore;
        d.life = dancer->life;
        // A companion counts only when the seat has a player record.
        const FinishCompanion kind = player ? CompanionKindOf(*dancer) : FINISH_NO_COMPANION;
        d.hasPet = kind == FINISH_PET0 || kind == FINISH_PET;
        d.petLevel = kind == FINISH_PET ? dancer->petLevel : 0;
        d.hasBaby = kind == FINISH_BABY;
        d.caught = m_replies.seatCaught[static_cast<size_t>(seat)] != 0;
    }
    in.teamPlay = room && room->teamLayout != 0;
    in.itemMode = m_modes.playMode == 5;
    in.roomType = m_modes.roomType;
    in.ownSlot = m_pOwnDancer ? m_byOwnSlot : -1;
    return in;
}

// Does one phase per call and nothing in phase 0. Phase 1 moves on to 4 at once, so its clean-up
// runs a single time for a song.
void CStateGameplay::UpdateFinishMotions() {
    GameplayFinishState& f = m_finish;
    switch (m_song.closingPhase) {
        case 1: {
            if (m_bIsSpectator)
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(-1, 1);
            m_song.closingPhase = 4;
            if (m_modes.playMode == 5) HideControl("itemtimer");
            // The hunt's four stage effects are the monster's: its smoke cloud, the catch
            // outcome's success and failure and the catch mark.
            if (m_modes.roomType == 2 && m_pMonsterDancer) {
                m_pMonsterDancer->HideSmokeCloud();
                m_pMonsterDancer->HideCaptureEffect();
                m_pMonsterDancer->HideCaptureFailEffect();
                m_pMonsterDancer->HideNewCaptureEffect();
            }
            if (m_modes.roomType == 4) {
                StopLeanEffects();
                HideControl("Key_shift");
            }
            // The server's finale notice (3049) is the room's; this song takes it.
            if (CRoomInfo* room = CRoomInfo::Instance(); room && room->gateNoticeFlag) {
                f.finaleFlag = 1;
                // Cleared as it is taken, so the same notice does not start a finale in the next
                // song as well.
                room->gateNoticeFlag = 0;
            }
            // Only a song that may have a finale gets the hold of 1000 ms, which gives the pair
            // time to glide into place. Otherwise a clock left at zero lets the outcome start at
            // once.
            if (m_modes.subMode == 1 || f.finaleFlag) f.finishClock = FinishNow();
            return;
        }
        case 4: StepOutcomeMotions(); return;
        case 5: StepFinishWait(); return;
        case 6: OpenResultDialog(); return;
        default: return;
    }
}

// Runs again at each call during the hold, picking the pair afresh and moving it. Past the hold it
// sets phase 5 in the same call, so the motions, sounds and replay events below happen once.
void CStateGameplay::StepOutcomeMotions() {
    GameplayFinishState& f = m_finish;
    FinishInput in = FinishInputNow();
    in.winnerSlot = FinishWinnerSlot(in.dancers, m_score.leaderSeat, in.teamPlay);
    uint8_t finale = f.finaleFlag;
    // Play mode 6 and team play have no finale, even when the notice asked for one.
    if (m_modes.playMode == 6 || in.teamPlay) finale = 0;
    int rival = -1;
    if (finale) {
        int present = 0;
        for (const FinishDancer& d : in.dancers) present += d.present ? 1 : 0;
        rival = present < 2 ? -1 : FinishFinaleRival(in.dancers, in.winnerSlot, m_modes.subMode == 1);
        if (rival < 0) finale = 0;
    }
    // Written back, so a finale that fails these tests stays off in the later calls of the hold.
    f.finaleFlag = finale;
    if (finale) {
        // The rival walks a tenth of the way to its place beside the winner every frame.
        CDancer* w = m_dancers[static_cast<size_t>(in.winnerSlot)];
        // Neither pointer can be null: the winner and the rival come from slots marked present,
        // and those have a dancer with an avatar.
        CDancer* r = m_dancers[static_cast<size_t>(rival)];
        const CRoomInfo* room = CRoomInfo::Instance();
        const plat::D3DXVECTOR3 base =
            FormationFrontPlace(m_modes.subMode == 1 ? 1 : room ? room->stageLayout : 0, m_nDancerCount);
        FinishFinaleStep(r->stageOffset, r->heightFlag != 0, w->stageOffset, w->heightFlag, base,
                         FinishFinaleOffset(r->male, w->male));
    }
    if (f.finishClock != 0 && FinishNow() - f.finishClock < kFinishHoldMs) return;
    if (finale) {
        // The pair dances its outcome on the floor.
        for (CDancer* d : {m_dancers[static_cast<size_t>(in.winnerSlot)], m_dancers[static_cast<size_t>(rival)]}) {
            // The glide only comes closer to its height at each call, so the final height is set
            // outright.
            d->stageOffset.y = 0;
            d->heightFlag = 0;
        }
    }
    const CUserSettings* settings = CUserSettings::Instance();
    const bool fixed = settings && settings->GetViewFixation();
    if (g_pCameraMgr && !fixed) {
        if (finale) g_pCameraMgr->PlayCairenCamera();
        else if (m_modes.playMode == 5) g_pCameraMgr->PlayShowtimeCamera();
    }
    m_song.closingPhase = 5;
    // Kept for later steps, as OpenResultDialog reads the finale flag to know which camera to
    // stop.
    f.finale = finale;
    f.rivalSlot = rival;
    f.winnerSlot = in.winnerSlot;
    in.finale = finale != 0;
    in.rivalSlot = rival;
    // The hunted monster shows how the hunt ended: it gets away, or it is caught.
    if (m_modes.roomType == 2 && m_replies.monsterState <= 1) PlayMonsterAction(m_replies.monsterState == 0 ? 24 : 23);
    const std::array<FinishPlan, 6> plans = FinishPlanOutcomes(in);
    CDancerMotionPort& port = DancerMotions();
    bool ownSound = false;
    for (size_t slot = 0; slot < plans.size(); ++slot) {
        CDancer* dancer = m_dancers[slot];
        const FinishPlan& p = plans[slot];
        // A negative group marks a plan with nothing to perform.
        if (!dancer || !dancer->avatar || p.group < 0) continue;
        if (CAnimPlayer* anim = dancer->avatar->GetAnimPlayer()) anim->m_fSpeed = 0.03f;
        if (p.clearHeight) dancer->heightFlag = 0;
        if (p.finaleMotion) {
            // The finale pair dances at its own size, whatever the song made of it.
            f.finalePlaying = 1;
            dancer->avatar->SetScale(plat::D3DXVECTOR3(1, 1, 1));
        }
        if (p.companion != FINISH_NO_COMPANION && dancer->companion) {
            if (p.companion == FINISH_BABY) {
                // The pack chosen here serves the companion's motion only. It is reset before the
                // dancer's own motion is fetched below.
                SelectPack("Datas\\Baby\\BabyMotion.bin");
                port.Play(dancer->companion, port.RandomBabyMotion(p.companionAction, static_cast<uint32_t>(dancer->babyId)),
                          p.companionLoop, 1, 0, 0, -1, -1);
            } else {
                SelectPack("Datas\\petmotion.bin");
                if (p.companion == FINISH_PET0)
                    port.Play(dancer->companion, port.RandomPetMotion(p.companionAction, static_cast<uint32_t>(dancer->petId)),
                              p.companionLoop, 1, 0, 0, -1, -1);
                else
                    port.PlayPet(dancer->companion, static_cast<uint8_t>(p.companionAction), static_cast<uint32_t>(dancer->petId),
                                 dancer->petLevel, p.companionLoop, 1, dancer->male);
            }
            ResetPack();
        }
        if (CMotionResource* motion = port.RandomMotion(p.group, dancer->male)) {
            // Played without looping, so it comes to an end and StepFinishWait can count the
            // dancer.
            port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
        } else if (CAnimPlayer* anim = dancer->avatar->GetAnimPlayer()) {
            // Without its motion the dancer is done at once rather than dancing on.
            anim->m_nFlags &= ~ANIM_PLAYING;
        }
        // Done for a missing motion too, so the replay gets the outcome even if it could not be
        // played here.
        if (p.recorded >= 0) RecordFinishMotion(static_cast<int>(slot), p.recorded);
        if (p.won || p.lost) dancer->stepIndex = 0;
        if (p.sound >= 0) {
            FinishPlayEffect(p.sound);
            ownSound = true;
        }
        if (p.won) dancer->ShowFinishedEffect();
        if (dancer->companion && m_modes.playMode != 6) {
            // The companion leaves its dancer's side for the stage while it reacts.
            dancer->HideSmoke();
            // The companion moves to the scene root only when it is not there already.
            if (g_pSceneMgr && g_pSceneMgr->GetRoot() && dancer->companion->m_pParent != g_pSceneMgr->GetRoot())
                g_pSceneMgr->GetRoot()->AttachChild(dancer->companion);
            dancer->ShowSmoke();
        }
        if (dancer->companion) dancer->entranceSmoke = 0;
    }
    StepPetCheer();
    // Applies when the own dancer had no win or lose sound, as in the hunt. A spectator's music
    // was already switched in phase 1.
    if (!ownSound && !m_bIsSpectator)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(-1, 1);
}

// Needs a live companion object whatever ids the dancer carries. A baby goes before a pet except
// in room type 2, where the pet test decides alone. A pet level of 255 counts as no pet.
FinishCompanion CStateGameplay::CompanionKindOf(const CDancer& dancer) const {
    if (!dancer.companion) return FINISH_NO_COMPANION;
    if (dancer.babyId != 0 && m_modes.roomType != 2) return FINISH_BABY;
    if (dancer.petId == 0 || dancer.petLevel == 255) return FINISH_NO_COMPANION;
    return dancer.petLevel == 0 ? FINISH_PET0 : FINISH_PET;
}

// The caller gives one action for each kind and the dancer's own companion picks among them. With
// no companion it returns before a pack is selected, so there is none to reset.
void CStateGameplay::PlayCompanionAction(CDancer& dancer, int plainAction, int grownAction, int babyAction, int32_t loop) {
    CDancerMotionPort& port = DancerMotions();
    switch (CompanionKindOf(dancer)) {
        case FINISH_BABY:
            SelectPack("Datas\\Baby\\BabyMotion.bin");
            port.Play(dancer.companion, port.RandomBabyMotion(babyAction, static_cast<uint32_t>(dancer.babyId)), loop, 1, 0, 0, -1, -1);
            break;
        case FINISH_PET0:
            SelectPack("Datas\\petmotion.bin");
            port.Play(dancer.companion, port.RandomPetMotion(plainAction, static_cast<uint32_t>(dancer.petId)), loop, 1, 0, 0, -1, -1);
            break;
        case FINISH_PET:
            SelectPack("Datas\\petmotion.bin");
            port.PlayPet(dancer.companion, static_cast<uint8_t>(grownAction), static_cast<uint32_t>(dancer.petId), dancer.petLevel,
                         loop, 1, dancer.male);
            break;
        default: return;
    }
    ResetPack();
}

// Takes ownership of the monster and deletes the one held before. Passing the current one again
// keeps it, and passing null deletes it and leaves none.
void CStateGameplay::AdoptMonsterDancer(CDancer* monster) {
    if (monster != m_pMonsterDancer) delete m_pMonsterDancer;
    m_pMonsterDancer = monster;
}

// Clears the tint together with the blink counter, so a monster struck just before the new action
// is not left coloured.
void CStateGameplay::PlayMonsterAction(uint8_t action) {
    CDancer* monster = m_pMonsterDancer;
    if (!monster || !monster->companion) return;
    GameplayMonsterPet(monster, action, 1);
    monster->companion->ClearTint();
    m_replies.monsterBlink = 0;
}

// A motion event of the replay for the first seat the slot dances for.
void CStateGameplay::RecordFinishMotion(int slot, int group) {
    if (!m_pReplay || m_pReplay->State() != CReplayRecord::RECORDING) return;
    for (int seat = 0; seat < SEATS; ++seat)
        if (m_seatSlot[static_cast<size_t>(seat)] == slot) {
            m_pReplay->AddPlayerEvent(GetPlayTime(), seat, kFinishMotionEvent, static_cast<uint8_t>(group), 255);
            return;
        }
}

// Once a song, the own pet's cheer when the dance is over.
void CStateGameplay::StepPetCheer() {
    // Called from the outcome step and from each step of the wait after it; petSoundPlayed keeps
    // the sound to one.
    if (m_screen.PetShow) m_screen.PetShow->Show(false);
    if (m_song.petSoundPlayed) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
    if (own && own->currentPet && !m_bIsSpectator) {
        FinishPlayEffect(142);
        m_song.petSoundPlayed = 1;
    }
}

void CStateGameplay::StepFinishWait() {
    // Waits for each outcome motion to end, then puts that dancer and its companion on looping
    // idle motions. The finished flag matters because the idle motion runs as well, and without
    // the flag its end or absence would count the dancer again.
    GameplayFinishState& f = m_finish;
    CDancerMotionPort& port = DancerMotions();
    const CRoomInfo* room = CRoomInfo::Instance();
    // The first idle style is the record's angel look (the stage cast starts such dancers on 45).
    auto angelLook = [&](const CDancer* d) {
        const uint8_t seat = SeatOfDancer(d);
        const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
        return player && player->angelFlag;
    };
    for (size_t slot = 0; slot < m_dancers.size(); ++slot) {
        CDancer* dancer = m_dancers[slot];
        if (!dancer || !dancer->avatar || f.finished[slot] || FinishMotionRuns(dancer->avatar)) continue;
        // Each dancer counts once, even when its idle motion is missing.
        f.finished[slot] = 1;
        ++f.finishedCount;
        PlayCompanionAction(*dancer, 0, 0, 1, 1);
        port.Play(dancer->avatar, port.RandomMotion(FinishIdleGroup(angelLook(dancer), dancer->altPose), dancer->male), 1,
                  1, 0, 0, -1, -1);
        dancer->stepIndex = 0;
    }
    StepPetCheer();
    int present = 0;
    for (CDancer* dancer : m_dancers) present += dancer && dancer->avatar ? 1 : 0;
    // The dancers present are counted anew at each call and compared with at least, so a departure
    // cannot stall the wait. With six dancers and five finished, the loss of the sixth gives 5
    // against 5 and moves on. An empty stage passes at once.
    if (f.finishedCount >= static_cast<uint32_t>(present)) m_song.closingPhase = 6;
}

// The song is over (the engine says so): a song danced to its end hands the stage to the finish
// motions; after a knock-out the game-over picture runs first and the result opens once it has
// been shown, with no finish motions.
void CStateGameplay::UpdateNormalSongEnd() {
    if (m_song.songEndHandled) return;
    // At 1 or 2 the game-over picture is still to be shown, so nothing is marked as handled and
    // the next call looks again.
    const int32_t show = m_finish.knock.gameOverShow;
    if (show == 0) {
        m_song.songEndHandled = 1;
        m_song.closingPhase = 1;
        RunNoteLaneEffects(false);
        if (m_modes.subMode == 1) {
            // Show time banks the song's energy bonus into the score.
            if (GameplayBankEnergyBonus() != 0) FinishPlayEffect(84);
        }
        return;
    }
    if (show != 3) return;
    m_song.songEndHandled = 1;
    OpenResultDialog();
    CloseRoomGateAfterGameOver();
}

// A result opened by the game over (not by the finish motions) closes the room's gate: the
// room's notices wait until the play is left (Leave opens it again), a leave answer only marks
// the room as left, and a ceremony that follows ends in the hall.
void CStateGameplay::CloseRoomGateAfterGameOver() {
    if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 0;
}

// The couples' song end: a song danced to its end goes to the couples' end motions, a game over
// to the result at once.
void CStateGameplay::UpdateCoupleSongEnd() {
    if (m_song.songEndHandled) return;
    const int32_t show = m_finish.knock.gameOverShow;
    if (show == 0) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
        // Done before the closing phase starts, and only if the test has not been made already
        // during the song.
        if (!m_couple.loveChecked) CheckLoveTest();
        m_song.songEndHandled = 1;
        m_song.closingPhase = 1;
        RunNoteLaneEffects(false);
        return;
    }
    if (show != 3) return;
    m_song.songEndHandled = 1;
    OpenResultDialog();
    CloseRoomGateAfterGameOver();
}

// Reached from phase 6 or directly after a game over, so it cannot rely on the finish motions
// having run. The judgements still waiting are reported before the result is built.
void CStateGameplay::OpenResultDialog() {
    ReportPendingJudgements();
    GameplayFinishState& f = m_finish;
    CRoomInfo* room = CRoomInfo::Instance();
    const CUserSettings* settings = CUserSettings::Instance();
    const bool fixed = settings && settings->GetViewFixation();
    if (g_pCameraMgr) {
        if (f.finale) g_pCameraMgr->StopCairenCamera();
        else if (m_modes.playMode == 5 && !fixed) g_pCameraMgr->StopShowtimeCamera();
    }
    // Back to 0, so UpdateFinishMotions does not open a second result at its next call.
    m_song.closingPhase = 0;
    f.taskDone = static_cast<uint8_t>(CheckLevelTask());
    uint8_t percent = 0;
    // The highlight percentage applies only to this narrow set of plain modes; elsewhere the
    // dialog gets 0.
    if (m_modes.keyType == 0 && m_modes.subMode == 0 && (m_modes.playMode == 0 || m_modes.playMode == 11) &&
        m_modes.roomType == 0 && !m_modes.familyBattle)
        percent = GameplayHighlightPercent(m_song.highlightCounts);
    // The bonus count goes to the server here and to the dialog below, so it may be cleared only
    // after both.
    if (room && room->GetPhase() != 3) {
        CMsg bonus(kFinishBonusCountReq);
        CMsgWriteU32(bonus, f.bonusCount);
        SendToServer(bonus, 0);
    }
    StopItemEffects();
    CStatisticDlg* dialog = m_resultOwner.Open(static_cast<uint8_t>(m_modes.playMode), f.taskDone, m_song.petDanceValue, 0,
                                               static_cast<uint8_t>(f.bonusCount), percent, m_bIsSpectator);
    f.bonusCount = 0;
    // While this is set, StepExpressions leaves the dancers' bubbles alone.
    m_pResultDlg = dialog;
    if (m_screen.win2) m_screen.win2->Show(false);
    delete m_pGauge;
    // The gauge steps test this pointer, so it must not keep the address of the deleted gauge.
    m_pGauge = nullptr;
    f.finalePlaying = 0;
}

// --- knock-outs --------------------------------------------------------------------------------

void CStateGameplay::UpdateKnockOuts() { StepKnockOuts(false); }

// The couples' knock-outs: a dancer out is off the dance at once, and only the plain and second
// gauge styles report it.
void CStateGameplay::UpdateCoupleKnockOuts() { StepKnockOuts(true); }

// Marks dancers whose life has run out and decides when the game-over picture starts. A player
// alone goes straight to it; with several seated, it waits until all are out. The loop sets
// knockOutPhase to 3 at the end of a call, so a player's picture starts at the next one, while a
// spectator's starts at once.
void CStateGameplay::StepKnockOuts(bool couple) {
    GameplayFinishState& f = m_finish;
    GameplayKnockOuts& k = f.knock;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t kind = room ? room->roomKind : 0;
    // For couples in other room kinds the segment counts are dropped instead of sent, so they do
    // not add up into a later report.
    auto report = [&] {
        if (!couple || kind == 0 || kind == 2) SendKnockOutReport();
        else m_score.segmentCounts = {};
    };
    // The dancer's own stage state: the segment step and the leader read it too.
    const bool ownOut = m_pOwnDancer && m_pOwnDancer->life <= CDancer::LIFE_FLOOR;
    if (!couple && m_modes.roomType == 2 && !m_bIsSpectator && ownOut) {
        // A hunter who dropped out loses the catch.
        if (room && room->ownSeat < SEATS) m_replies.seatCaught[room->ownSeat] = 0;
        HideControl("MonsterMyhpEft_Progress");
    }
    if (!m_bIsSpectator) {
        // With one seat taken there is nobody to wait for. The test for gameOverShow 0 keeps the
        // report to one.
        if (m_pOwnDancer && m_nSeatedCount == 1 && ownOut && k.gameOverShow == 0) {
            report();
            k.knockOutPhase = 1;
            k.gameOverShow = 1;
            m_pOwnDancer->stageState = 3;
        } else if (m_nSeatedCount > 1 && k.knockOutPhase == 3 && k.gameOverShow == 0) {
            k.gameOverShow = 1;
        }
    }
    if (m_nSeatedCount > 1 || m_bIsSpectator) {
        int present = 0, out = 0;
        for (CDancer* dancer : m_dancers) {
            if (!dancer) continue;
            ++present;
            // stageState is 0 only before the dancer is marked, so each knock-out is counted and
            // reported once even though the life stays at the floor.
            if (dancer->life <= CDancer::LIFE_FLOOR && dancer->stageState == 0) {
                if (dancer == m_pOwnDancer) report();
                ++k.knockOuts;
                dancer->stageState = couple ? 3 : 1;
            }
            out += dancer->stageState != 0 ? 1 : 0;
        }
        // A stage without dancers would otherwise count as one where all are out.
        if (present > 0 && out == present) {
            k.knockOutPhase = 3;
            if (m_bIsSpectator && k.gameOverShow == 0) k.gameOverShow = 1;
        }
    }
    const uint32_t now = FinishNow();
    if (k.gameOverShow == 1) {
        // State 5 tells the note code that the song is over; DrumSongOver reads it as well.
        if (m_pNoteMgr && m_pNoteMgr->Note()) m_pNoteMgr->Note()->m_state = 5;
        StartGameOverShow();
        FinishPlayEffect(44);
        // With the clock set to the time of this call, GameOverFrameStep below finds no time
        // elapsed and the first frame waits its full interval.
        k.gameOverClock = now;
        if (!couple && m_modes.roomType == 2) PlayMonsterAction(0);
    }
    GameOverFrameStep(k, m_song.gameOverFrameCount, now);
    // Applies while some but not all are out: of six dancers, from one to five knock-outs.
    if (!couple && k.knockOuts > 0 && k.knockOuts < static_cast<uint32_t>(m_nDancerCount)) SettleStageStates();
}

// Moving to 2 lets GameOverFrameStep run and keeps StepKnockOuts from starting the show again.
// Room type 4 is tidied up here because a game over skips phase 1, where that otherwise happens.
void CStateGameplay::StartGameOverShow() {
    GameplayKnockOuts& k = m_finish.knock;
    k.gameOverFrame = 0;
    k.gameOverShow = 2;
    if (m_modes.roomType == 4) {
        StopLeanEffects();
        HideControl("Key_shift");
    }
}
