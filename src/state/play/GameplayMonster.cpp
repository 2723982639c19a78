// The pets' dances and the hunted monster of the dance play; the Angle room's challenge check.
#include "state/play/GameplayMonster.h"

#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/EftTransform.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/GameplayMonsterRules.h"
#include "state/play/StateGameplay.h"
#include "store/AngelBadgeMgr.h"
#include "store/MonsterHuntMgr.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using plat::D3DXVECTOR3;

// --- tables and rules ----------------------------------------------------------------------------

int32_t GameplayStrikeLife(int32_t life, uint8_t strength) {
    // Life at or below the floor is left as it is. Above it, strength is a percentage: life 1000
    // with strength 60 gives 400, life -200 gives -320, and 0 stays 0. A strength over 100 turns a
    // positive life negative, so 200 struck with 150 becomes -100.
    if (life <= CDancer::LIFE_FLOOR) return life;
    // The product is taken in 64 bits because the strength factor can reach 355, which would
    // overflow 32 bits for a large life.
    const int64_t s = strength;
    // A strike lowers a positive life and deepens a negative one; neither stops at the floor.
    return static_cast<int32_t>(life > 0 ? (100 - s) * life / 100 : (100 + s) * life / 100);
}

bool GameplayCatchHintShown(bool monster, int32_t hp, int32_t maxHp, bool attackBlocked, int32_t balls) {
    // Half is an integer division: with maxHp 101 the limit is 50, so 49 shows the hint and 50
    // does not. A ball count of -1 passes like a positive one, while 0 hides the hint.
    return monster && hp >= 1 && hp < maxHp / 2 && !attackBlocked && (balls > 0 || balls == -1);
}

// Each camera switch advances the count by one until the last step. One seated player gives
// Monster, then End; two or more give OddInEvenOut, MonsterAndEven, then End. The count stops at
// its last value, and HoldMonsterIntro reads a count of 0 as no switch having happened.
MonsterIntroAction GameplayMonsterIntroStep(int seated, int32_t& count) {
    if (seated <= 0) return MonsterIntroAction::None;
    const int32_t last = seated == 1 ? 1 : 2;
    if (count >= last) return MonsterIntroAction::End;
    ++count;
    if (seated == 1) return MonsterIntroAction::Monster;
    return count == 1 ? MonsterIntroAction::OddInEvenOut : MonsterIntroAction::MonsterAndEven;
}

AngelChallengeValues GameplayAngelValues(uint8_t kind, int32_t shownScore, const std::array<uint32_t, 4>& counts) {
    AngelChallengeValues v;
    // Summed as doubles, so four large 32-bit counts cannot wrap around.
    const double total = static_cast<double>(counts[0]) + counts[1] + counts[2] + counts[3];
    const double good = static_cast<double>(counts[0]) + counts[1];
    // With nothing judged there is no rate: it counts as 0.
    const double rate = total > 0 ? good * 100.0 / total : 0.0;
    switch (kind) {
        case 1: v.value = static_cast<uint32_t>(shownScore); break;
        case 5:
            v.value = counts[1];
            v.second = counts[2];
            break;
        case 7: v.value = counts[3]; break;
        // The rate is passed in hundredths of a percent: counts 50, 30, 10 and 10 give a rate of
        // 80 and a value of 8000.
        case 8: v.value = static_cast<uint32_t>(rate * 100.0); break;
        // The rate is cut to a whole number first, so 199 good of 200 is 99.5, becomes 99 and
        // yields 0. Only a full 100 gives 999.
        case 9: v.value = static_cast<uint32_t>(rate) == 100 ? 999 : 0; break;
        default: break;
    }
    return v;
}

// --- the play's side -----------------------------------------------------------------------------

namespace {

void MonsterAttach(CSceneNode* node) {
    CSceneNode* root = g_pSceneMgr ? g_pSceneMgr->GetRoot() : nullptr;
    // A node already under the root is left alone, so attaching it twice does not add it twice.
    if (root && node && node->m_pParent != root) root->AttachChild(node);
}

void MonsterDetach(CSceneNode* node) {
    if (node && node->m_pParent) node->m_pParent->RemoveChild(node);
}

// A missing figure or animation player counts as not animating, so callers that wait for a motion
// to end are not held up by it.
bool MonsterAnimating(CAvatar* avatar) {
    const CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr;
    return anim && (anim->m_nFlags & ANIM_PLAYING);
}

// The monster enters in a fresh cloud of smoke.
void MonsterBringIn(CDancer* monster) {
    if (!monster) return;
    monster->HideSmokeCloud();
    MonsterAttach(monster->companion);
    monster->ShowSmokeCloud();
}

void MonsterSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index, 1);
}

}  // namespace

void CStateGameplay::TakeRoomMonster() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || m_modes.roomType != 2) return;
    // The hunt's object keeps the monster's kind as its extra value and its full hit points.
    m_monster.petId = room->monster.GetInstance() ? room->monster.GetExtra() : -1;
    m_monster.maxHp = room->monster.QueryB() > 0 ? room->monster.QueryB() : 0;
    m_monster.level = 0;
}

// After the seats: the monster's two figures, each carried by a dancer of its own.
void CStateGameplay::MakeMonsterCast() {
    if (m_modes.roomType != 2 || m_monster.petId < 0) return;
    // The figure is made from the model id and its type byte, as a hunt's monster look has them.
    CPetInfo look;
    look.petId = look.petValueA = m_monster.petId;
    look.petLevel = m_monster.level;
    look.petState = 1;
    look.petByteB = 1;
    CAvatar* figures[4] = {};
    CDancerMotionPort& port = DancerMotions();
    // Four figures are made for two dancers: 0 and 1 go to the monster's dancer, 2 and 3 to its
    // companion dancer.
    for (CAvatar*& figure : figures) {
        // Selected anew on each turn, because the motion step below switches the pack to
        // petmotion.bin.
        SelectPack("Datas\\PetAvatar.bin");
        figure = CreatePetAvatar(look, true, 1);
        if (!figure) continue;
        SelectPack("Datas\\petmotion.bin");
        // Levels 1 to 3 play their own motion; any other level, such as the 0 set by
        // TakeRoomMonster, gets a random idle motion of the pet.
        if (look.petLevel >= 1 && look.petLevel <= 3)
            figure->PlayPetMotion(0, static_cast<uint32_t>(look.petId), look.petLevel, 1, 1, 0);
        else if (CMotionResource* idle = port.RandomPetMotion(3, static_cast<uint32_t>(look.petId)))
            port.Play(figure, idle, 1, 1, 0, 0, -1, -1);
    }
    ResetPack();
    // Only the first figure of each pair is required; 1 and 3 may be null. On this way out no new
    // dancer is made, and the hunt's other methods test m_pMonsterDancer before using it.
    if (!figures[0] || !figures[2]) {
        // Without its figure the hunt goes on without a monster on the stage.
        for (CAvatar* figure : figures) delete figure;
        LOG_WARNING("CStateGameplay::MakeMonsterCast", ("the monster " + std::to_string(m_monster.petId) + " has no figure").c_str());
        return;
    }
    AdoptMonsterDancer(new CDancer(0, figures[0], figures[1]));
    delete m_monster.companion;
    m_monster.companion = new CDancer(0, figures[2], figures[3]);
    for (CDancer* d : {m_pMonsterDancer, m_monster.companion}) {
        // Both dancers start with full life. Later hit point messages reach only the one in
        // m_pMonsterDancer, which is also the one the bars follow.
        d->life = d->lifeMax = m_monster.maxHp;
        d->petId = m_monster.petId;
        d->petLevel = m_monster.level;
        d->FindBones();
        d->stageOffset = D3DXVECTOR3{30, 0, 100};
        d->Update();
    }
    m_pMonsterDancer->CreateHuntPictures();
    m_pMonsterDancer->CreateCritPicture();
    for (Ctl2D::CCtlProgressBar* bar : {m_screen.monster_progress1, m_screen.monster_progress2})
        if (bar) {
            bar->SetRange(0, m_monster.maxHp);
            bar->SetPos(m_monster.maxHp);
        }
}

void CStateGameplay::StepMonsterBars() {
    const CDancer* monster = m_pMonsterDancer;
    GameplayScreen& s = m_screen;
    if (!monster) return;
    // From the alarm on, the second bar stands in for the first. Nothing here swaps them back, so
    // a life that rises again keeps the second bar.
    if (GameplayMonsterAlarm(monster->life, m_monster.maxHp)) {
        if (s.monster_progress1) s.monster_progress1->Show(false);
        if (s.monster_progress2) s.monster_progress2->Show(true);
    }
    // Both bars are moved, the hidden one too, so the swap shows the current life at once.
    for (Ctl2D::CCtlProgressBar* bar : {s.monster_progress1, s.monster_progress2})
        if (bar) bar->SetPos(monster->life);
}

void CStateGameplay::ReleaseMonster() {
    // The intro listener holds a pointer to this state, so it must be gone before the state is, or
    // a later camera switch would call into freed memory.
    if (g_pCameraMgr) g_pCameraMgr->RemoveSwitchListeners(this);
    m_monster.attackEffect.Stop();
    delete m_monster.routine;
    // Cleared after the delete, so a second release finds nothing to free.
    m_monster.routine = nullptr;
    delete m_monster.companion;
    m_monster.companion = nullptr;
}

namespace {

CDanceRoutine* MonsterLoadRoutine(const char* pack, const std::string& file) {
    // The caller owns the result, which is never null: an empty name or a failed read still gives
    // a routine object, and the failure is only logged. That is why callers resolve motions
    // without a null check.
    auto* routine = new CDanceRoutine();
    if (file.empty()) return routine;
    SelectPack(pack);
    if (!routine->Load(file)) LOG_WARNING("CStateGameplay::SetupPetDances", ("pet dance \"" + file + "\" cannot be read").c_str());
    return routine;
}

}  // namespace

void CStateGameplay::SetupPetDances() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CMotionLib* motions = CMotionLib::Instance();
    // Without a motion library each name resolves to -1.
    auto petMotion = [motions](const std::string& name) { return motions ? motions->AddPetRoutineMotion(name) : -1; };
    if (room && m_modes.playMode == 6) {
        for (int slot = 0; slot < SEATS; ++slot) {
            // A reference to the member's pointer, so the deletes and new routines below change
            // m_petRoutines itself. Every slot gets at least an empty routine, and one left from
            // an earlier call is freed.
            CDanceRoutine*& routine = m_petRoutines[static_cast<size_t>(slot)];
            delete routine;
            routine = new CDanceRoutine();
            // Dancer slots and room seats are numbered separately, so the player is found through
            // the dancer's seat. A result of SEATS or more means no player, and the slot keeps its
            // empty routine.
            const uint8_t seat = SeatOfDancer(m_dancers[static_cast<size_t>(slot)]);
            const CPlayerInfo* player = seat < SEATS ? room->seatPlayers[seat] : nullptr;
            if (!player) continue;
            if (const CPetInfo* pet = player->currentPet) {
                // Values up to 2 take a pet dance file and 3 takes the song's routine; a higher
                // value keeps the empty routine.
                if (pet->petByteB <= 2) {
                    delete routine;
                    routine = MonsterLoadRoutine("Datas\\PetDance.bin",
                                                 PetDanceFile(pet->petByteB, pet->petValueA, m_monster.petDanceIndex));
                    routine->ResolvePetMotions(petMotion);
                } else if (pet->petByteB == 3) {
                    // The grown pet dances the song's own routine.
                    const CSongEntry* song = GameplayFindSong(m_modes, *room);
                    const std::string file = song ? song->GetRoutineFile() : "";
                    // If no song is found or its file name is refused, the empty routine made
                    // above stays in the slot.
                    if (IsSafeSongFile(file)) {
                        delete routine;
                        routine = MonsterLoadRoutine("Datas\\Dance.bin", file);
                        // The routine came from Dance.bin, so the pack is switched to Motion.bin
                        // before its motions are resolved, in the same order as in RunLoader.
                        SelectPack("Datas\\Motion.bin");
                        if (motions)
                            routine->ResolveMotions([motions](const std::string& n) { return motions->AddRoutineMotion(n); });
                    }
                }
            } else if (const CPetChildInfo* baby = player->petChild; baby && baby->childId != -1) {
                // Reached only when the player has no current pet, so a pet takes precedence over
                // a baby.
                delete routine;
                routine = MonsterLoadRoutine("Datas\\Baby\\BabyDance.bin", BabyDanceFile(baby->childId));
                routine->ResolveBabyMotions(
                    [motions](const std::string& name) { return motions ? motions->AddBabyRoutineMotion(name) : -1; });
            }
        }
    }
    // The monster's routine depends on the room type alone and is loaded in other play modes as
    // well as mode 6.
    if (m_modes.roomType == 2 && m_monster.petId >= 0) {
        delete m_monster.routine;
        m_monster.routine = MonsterLoadRoutine("Datas\\PetDance.bin", MonsterDanceFile(m_monster.petId));
        m_monster.routine->ResolvePetMotions(petMotion);
    }
}

void CStateGameplay::OnMonsterHpNtf(int32_t hp) {
    CDancer* monster = m_pMonsterDancer;
    if (!monster) return;
    monster->life = hp;
    GameplayReplyState& r = m_replies;
    // Replay events are stamped in time since the play began, not in clock time.
    const uint32_t at = LocalTimeNow() - m_dwInitTime;
    if (hp >= 1) {
        // A defeated monster is not brought back by a later positive value: state 2 stays and the
        // hit action is skipped, though the life is still stored.
        if (r.monsterState != 2) PlayMonsterPetAction(25);
        r.monsterBlink = 1;
        // Here 1 means the tint is due next, not that it is on, so the first blink step colours
        // the figure.
        m_monster.tinted = 1;
        if (m_pReplay) m_pReplay->AddEvent(at, -1, 37, 0, 0, 0, 0);
        MonsterSound(323);
        return;
    }
    // State 2 marks the defeat. It keeps StepMonsterRoutine from starting another segment over
    // action 27, and ReactMonsterHunt from sending more attacks.
    r.monsterState = 2;
    PlayMonsterPetAction(27);
    if (monster->companion) monster->companion->ClearTint();
    r.monsterBlink = 0;
    if (m_pReplay) m_pReplay->AddEvent(at, -1, 39, 0, 0, 0, 0);
}

void CStateGameplay::OnMonsterStrikeNtf(uint8_t strength) {
    CDancer* monster = m_pMonsterDancer;
    if (monster && strength >= 60) monster->ShowCritPicture();
    // The strength acts as a percentage of the own life, so 60 leaves 40 percent of a positive
    // one.
    if (m_pOwnDancer) m_pOwnDancer->life = GameplayStrikeLife(m_pOwnDancer->life, strength);
    if (m_replies.monsterState != 2) PlayMonsterPetAction(26);
    m_monster.attackEffect.Stop();
    // Blinking may have stopped with the tint on, so the colour is removed together with the flag.
    if (monster && monster->companion) monster->companion->ClearTint();
    m_replies.monsterBlink = 0;
    // The strike flies at the screen from the camera of the note view.
    const CUserSettings* settings = CUserSettings::Instance();
    // Without user settings the front camera and its placement are used.
    const bool low = settings && settings->GetViewMode() == 1;
    if (g_pCameraMgr) {
        CCamera* camera = low ? CCameraMgr::GetLowFrontCamera() : CCameraMgr::GetFrontCamera();
        const D3DXVECTOR3 eye = camera->GetEye(), at = camera->GetAt(), up = camera->GetUp();
        plat::D3DXMATRIX view;
        plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        const plat::D3DXMATRIX projection = low ? g_pCameraMgr->GetNearPlaneProjection42() : g_pCameraMgr->GetNearPlaneProjection();
        m_monster.attackEffect.Play(154, 2, 2, 1, &view, &projection);
    } else {
        m_monster.attackEffect.Play(154, 2, 2);
    }
    if (low) m_monster.attackEffect.SetTransform(20, -1000, 0, 16, 0, -2, 220, 40, 50);
    else m_monster.attackEffect.SetTransform(-260, -610, 0, 0, 0, 0, 76, 40, 50);
    if (m_pReplay) m_pReplay->AddEvent(LocalTimeNow() - m_dwInitTime, -1, 38, 0, 0, 0, 0);
    MonsterSound(322);
}

void CStateGameplay::OnSeatCatchNtf(uint8_t seat, uint8_t value) {
    // The seat comes from a message and indexes the arrays below, so an out-of-range one is
    // dropped first.
    if (seat >= SEATS) return;
    m_replies.seatCaught[seat] = value;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        if (CUIEffect* flash = ui->FindAnimation(GameplayControlName("Transwinplayer0%d", seat))) {
            // Only stopped here; StepMonsterHousekeeping restarts it once kMonsterFlashDelayMs has
            // passed since the time noted below.
            flash->Stop();
        }
        if (auto* move = dynamic_cast<CEftTransform*>(ui->FindAnimation(GameplayControlName("Transwinplayer1%d", seat))))
            move->Start();
    }
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(GameplayControlName("playeravt%d", seat))))
        if (CAvatar* model = view->GetAvatar())
            if (CMotionResource* cheer = DancerMotions().RandomMotion(84, view->GetGender()))
                DancerMotions().Play(model, cheer, 0, 1, 0, 0, -1, -1);
    m_monster.hunterWinPending[seat] = 1;
    m_monster.hunterWinTime[seat] = LocalTimeNow();
    const CRoomInfo* room = CRoomInfo::Instance();
    // The front seat gets no capture mark. Without a room that seat is unknown, so the mark is
    // shown for any seat.
    if (m_pMonsterDancer && (!room || seat != room->frontSeat)) {
        // The mark functions take a pointer to a 32-bit value, so the one-byte seat is copied into
        // one first.
        const int32_t mark = seat;
        m_pMonsterDancer->HideCaptureMark(&mark);
        m_pMonsterDancer->ShowCaptureMark(&mark);
    }
}

void GameplayMonsterPet(CDancer* monster, uint8_t action, int32_t loop) {
    if (!monster || !monster->companion) return;
    SelectPack("Datas\\petmotion.bin");
    // A level of 255 is passed on as 0.
    DancerMotions().PlayPet(monster->companion, action, static_cast<uint32_t>(monster->petId),
                            monster->petLevel == 255 ? 0 : monster->petLevel, loop, 1, monster->male);
    ResetPack();
}

void GameplayMonsterBlink(CAvatar* figure, uint8_t& tinted, uint32_t& timer, uint32_t now) {
    // The unsigned difference stays right when the clock wraps around. Blinking thus changes at
    // most once every 100 ms.
    if (!figure || now - timer < 100) return;
    timer = now;
    if (tinted) {
        figure->SetTint(kMonsterBlinkTint);
        tinted = 0;
    } else {
        figure->ClearTint();
        tinted = 1;
    }
}

bool GameplayMonsterNextStep(CDancer* monster, const CDanceRoutine* routine, int32_t& segment) {
    // False while the current motion still runs, so a segment is never cut short and the segment
    // number stays as it was.
    if (!monster || !monster->companion || !routine || MonsterAnimating(monster->companion)) return false;
    const auto step = static_cast<uint32_t>(segment);
    monster->SetCompanionRoutine(routine->GetSegment(step), routine->GetSegmentDuration(step));
    monster->StepCompanionRoutine();
    // Advanced only after the current segment has started, so the number always names the one to
    // play next.
    segment = GameplayNextMonsterSegment(segment);
    monster->companion->ClearTint();
    return true;
}

void GameplayMonsterTakeStage(CDancer* leaving, CDancer* coming, const CDanceRoutine* routine) {
    if (!coming || !coming->companion) return;
    // Taken off the stage but not deleted; the leaving dancer keeps its figure.
    if (leaving && leaving->companion && leaving->companion->m_pParent) leaving->companion->m_pParent->RemoveChild(leaving->companion);
    MonsterBringIn(coming);
    // Segment 4 is the fifth, so the routine needs at least five. Without them the figure still
    // enters, but starts no dance.
    if (routine && routine->GetSegmentCount() > 4) {
        coming->SetCompanionRoutine(routine->GetSegment(4), routine->GetSegmentDuration(4));
        coming->StepCompanionRoutine();
    }
    coming->companion->ClearTint();
}

// The monster's figure plays a pet action once; its tint is left alone.
void CStateGameplay::PlayMonsterPetAction(uint8_t action) { GameplayMonsterPet(m_pMonsterDancer, action, 0); }

void CStateGameplay::StepMonsterHousekeeping() {
    CDancer* monster = m_pMonsterDancer;
    if (monster) monster->UpdateEffects();
    const uint32_t now = LocalTimeNow();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        const size_t s = static_cast<size_t>(seat);
        // The subtraction is unsigned and the flash waits until strictly more than the delay has
        // passed. The flag is then cleared even if the effect is missing, so the search is not
        // repeated each step.
        if (!m_monster.hunterWinPending[s] || now - m_monster.hunterWinTime[s] <= kMonsterFlashDelayMs) continue;
        if (CUIEffect* flash = ui ? ui->FindAnimation(GameplayControlName("Transwinplayer0%d", seat)) : nullptr)
            flash->Restart();
        m_monster.hunterWinPending[s] = 0;
    }
    GameplayReplyState& r = m_replies;
    if (r.monsterBlink && monster) GameplayMonsterBlink(monster->companion, m_monster.tinted, m_monster.blinkTimer, now);
    if (r.catchPending && now - r.catchTimer >= kMonsterCatchShowMs) {
        if (monster) {
            // Both outcomes are hidden first, so the picture of an earlier attempt cannot stand
            // beside the new one.
            monster->HideCaptureEffect();
            monster->HideCaptureFailEffect();
            const int32_t picture = r.catchSucceeded ? 0 : 1;
            if (r.catchSucceeded) monster->ShowCaptureEffect();
            else monster->ShowCaptureFailEffect();
            monster->ShowHuntResult(&picture);
        }
        MonsterSound(r.catchSucceeded ? 324 : 325);
        r.catchPending = 0;
    }
    const CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    // A missing monster counts as life 0 and a missing hunt manager as no balls; either one hides
    // the key hint.
    const bool hint = GameplayCatchHintShown(monster != nullptr, monster ? monster->life : 0, m_monster.maxHp,
                                             r.attackBlocked != 0, hunt ? hunt->GetBallCount() : 0);
    if (Ctl2D::CCtlBase* key = FindControl("Key_Ctrl")) key->Show(hint);
}

// Brings a dancer slot onto the stage, or takes it off, during the hunt's intro.
void CStateGameplay::MonsterIntroSlot(int slot, bool in) {
    CDancer* dancer = GetDancer(slot);
    if (!dancer) return;
    Ctl2D::CCtlLabel* arrow = GetArrow(slot);
    Ctl2D::CCtlBase* tag = GetNameTag(slot);
    if (in) {
        // Only the own dancer gets its arrow back, while on leaving any slot's arrow is hidden.
        if (dancer == m_pOwnDancer && arrow) arrow->Show(true);
        if (tag) tag->Show(true);
        // The attach helper accepts a null figure, so a dancer without a companion needs no test
        // here.
        MonsterAttach(dancer->avatar);
        MonsterAttach(dancer->companion);
        dancer->ShowFloorDisc();
        return;
    }
    if (arrow) arrow->Show(false);
    if (tag) tag->Show(false);
    MonsterDetach(dancer->companion);
    MonsterDetach(dancer->avatar);
    dancer->HideFloorDisc();
}

void CStateGameplay::OnIntroCameraSwitch() {
    CDancer* monster = m_pMonsterDancer;
    auto monsterIn = [monster] { MonsterBringIn(monster); };
    switch (GameplayMonsterIntroStep(m_nSeatedCount, m_monster.introCameraCount)) {
        case MonsterIntroAction::None: return;
        // Lets HoldMonsterIntro through to the fight on its next call; the listener itself stays
        // until then.
        case MonsterIntroAction::End: m_keys.monsterCamerasOn = 1; return;
        case MonsterIntroAction::Monster: monsterIn(); return;
        case MonsterIntroAction::OddInEvenOut:
            // Slots 1, 3 and 5 come in with a cheer while 0, 2 and 4 leave; the next switch brings
            // the even slots back together with the monster.
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
                CDancer* dancer = GetDancer(slot);
                if (!dancer) continue;
                const bool odd = slot % 2 == 1;
                MonsterIntroSlot(slot, odd);
                if (odd)
                    if (CMotionResource* cheer = DancerMotions().RandomMotion(85, dancer->male))
                        DancerMotions().Play(dancer->avatar, cheer, 0, 1, 0, 0, -1, -1);
            }
            return;
        case MonsterIntroAction::MonsterAndEven:
            monsterIn();
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; slot += 2) MonsterIntroSlot(slot, true);
            return;
    }
}

// Once a play, before the intro's start: the hunt's intro cameras with their listener.
void CStateGameplay::StartMonsterIntroCameras() {
    if (m_monster.introCameraSet || !g_pCameraMgr) return;
    m_monster.introCameraSet = 1;
    g_pCameraMgr->ClearCameras();
    const int32_t kind = m_nSeatedCount == 1 ? 127 : 128;
    if (m_nSeatedCount > 0) g_pCameraMgr->LoadCameras(kind);
    // With nobody seated no camera file is loaded and this way is taken as well. The switch count
    // is then still 0, so HoldMonsterIntro brings the whole cast in at once.
    if (m_nSeatedCount <= 0 || g_pCameraMgr->GetList(CameraListOfKind(kind)).count == 0) {
        // Without intro cameras nothing would ever switch: the fight starts at once.
        LOG_WARNING("CStateGameplay::StartMonsterIntroCameras", "no hunt intro cameras");
        m_keys.monsterCamerasOn = 1;
        return;
    }
    g_pCameraMgr->PlayCurrentCamera();
    // Added after the first camera has started, so that start is not counted as a switch.
    g_pCameraMgr->AddSwitchListener(this, [this](uint32_t) { OnIntroCameraSwitch(); });
}

// The hunt's intro holds the dancers idling until its cameras have run; then the fight cameras.
bool CStateGameplay::HoldMonsterIntro() {
    CDancerMotionPort& port = DancerMotions();
    auto idle = [&port](CDancer* d) {
        // The height flag wins when both flags are set.
        const int group = d->heightFlag ? 45 : d->altPose ? 46 : 21;
        if (CMotionResource* m = port.RandomMotion(group, d->male)) port.Play(d->avatar, m, 1, 1, 0, 0, -1, -1);
    };
    if (!m_keys.monsterCamerasOn) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (CUIEffect* banner = ui ? ui->FindAnimation("TransHunter2") : nullptr; banner && !banner->IsRunning())
            banner->Restart();
        // A dancer still in a motion, such as the intro cheer, is left to finish it before idling
        // again.
        for (CDancer* d : m_dancers)
            if (d && !MonsterAnimating(d->avatar)) idle(d);
        return true;
    }
    // The count doubles as a marker: 0 or more means the fight is not yet set up, and the -1 below
    // makes this block run once. Later calls just return false.
    if (m_monster.introCameraCount >= 0) {
        if (m_monster.introCameraCount == 0) {
            // No intro camera ever switched: everybody comes in together.
            MonsterBringIn(m_pMonsterDancer);
            for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) MonsterIntroSlot(slot, true);
        }
        m_monster.introCameraCount = -1;  // the fight cameras once
        if (g_pCameraMgr) {
            g_pCameraMgr->ClearCameras();
            // Without this the fight cameras' switches would run the intro steps again, starting
            // from a count of -1.
            g_pCameraMgr->RemoveSwitchListeners(this);
            g_pCameraMgr->LoadCameras(129);
            g_pCameraMgr->PlayCurrentCamera();
        }
        for (CDancer* d : m_dancers)
            if (d) idle(d);
        // Spectators do not get the hit point controls, but the monster's own bars below are shown
        // to everybody.
        if (!m_bIsSpectator)
            for (const char* name : {"WinMonsterHp", "MonsterMyhp_progress", "MonsterMyhpEft_Progress"})
                if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(true);
        if (m_screen.monster_progress1) m_screen.monster_progress1->Show(true);
        if (m_screen.monster_progress2) m_screen.monster_progress2->Show(false);
    }
    return false;
}

void CStateGameplay::StartMonsterDance() {
    CDancer* monster = m_pMonsterDancer;
    // Set even without a monster or routine, so the segment number never keeps a value from before
    // the dance.
    m_monster.segment = 4;
    if (!monster || !m_monster.routine) return;
    monster->SetCompanionRoutine(m_monster.routine->GetSegment(4), m_monster.routine->GetSegmentDuration(4));
    monster->StepCompanionRoutine();
}

void CStateGameplay::StepMonsterRoutine() {
    if (m_replies.monsterState == 2 || !GameplayMonsterNextStep(m_pMonsterDancer, m_monster.routine, m_monster.segment))
        return;
    // The new segment has just cleared the tint, so blinking ends here too. A struck monster
    // therefore blinks until its hit motion is over.
    m_replies.monsterBlink = 0;
    m_monster.tinted = 0;
}

namespace {

constexpr uint16_t kMonsterAttackReq = 12300;

// A challenge reached: the chime, the reached mark and its light, the pass mark shown.
void AngelReach(CAngelCondition& condition, int index) {
    MonsterSound(284);
    // A done condition is skipped by both checks, so the chime and effect come once for each
    // challenge.
    condition.SetDone(1);
    condition.PlayEffect(index);
}

void AngelPassMark(int index, bool shown) {
    if (Ctl2D::CCtlBase* pass = FindControl(GameplayControlName("DApass%d", index))) pass->Show(shown);
}

}  // namespace

void CStateGameplay::CheckAngelChallenges() {
    CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
    CAngelChallenge* challenge = badges ? badges->GetChallenge() : nullptr;
    if (!m_pOwnDancer || !challenge) return;
    const CDancer& own = *m_pOwnDancer;
    const std::array<uint32_t, 4> counts{own.bestCount, own.secondCount, own.thirdCount, own.missCount};
    const auto& list = challenge->GetConditions();
    // At most three conditions are judged, because the pass marks looked up by index are 0 to 2
    // here. Flagged conditions are not skipped as they are in CheckAngleTasks.
    for (size_t i = 0; i < list.size() && i < 3; ++i) {
        CAngelCondition& condition = *list[i];
        if (condition.IsDone()) continue;
        const AngelChallengeValues v = GameplayAngelValues(condition.GetType(), own.shownScore, counts);
        if (!badges->CheckCondition(condition.GetType(), v.value, v.second)) continue;
        AngelReach(condition, static_cast<int>(i));
        AngelPassMark(static_cast<int>(i), true);
    }
}

// During the song only the challenges that can be judged before its end are tried: a flagged
// one (misses, bad count, hit rate, a full combo) waits for the song-end check.
void CStateGameplay::CheckAngleTasks() {
    CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance();
    CAngelChallenge* challenge = badges ? badges->GetChallenge() : nullptr;
    if (m_modes.roomType != 3 || !m_pOwnDancer || !challenge) return;
    const CDancer& own = *m_pOwnDancer;
    const auto& list = challenge->GetConditions();
    for (size_t i = 0; i < list.size() && i < 3; ++i) {
        CAngelCondition& condition = *list[i];
        // A reached condition is left here before its mark is touched, so the mark stays on even
        // if the value later falls.
        if (condition.IsDone() || condition.GetFlag()) continue;
        AngelChallengeValues v;
        switch (condition.GetType()) {
            case CAngelCondition::SCORE: v.value = static_cast<uint32_t>(own.shownScore); break;
            case CAngelCondition::COOL:
                v.value = own.secondCount;
                v.second = own.thirdCount;
                break;
            // Compared with the misses of the segment counts, not with the dancer's own miss count
            // that CheckAngelChallenges uses.
            case CAngelCondition::MISS: v.value = m_score.segmentCounts[3]; break;
            case CAngelCondition::HIT_RATE: v.value = static_cast<uint32_t>(own.GetAccuracy() * 100.0f); break;
            case CAngelCondition::COMBO: v.value = own.maxCombo; break;
            default: break;
        }
        const bool reached = badges->CheckCondition(condition.GetType(), v.value, v.second);
        if (reached) AngelReach(condition, static_cast<int>(i));
        // Updated on every call, so the mark of an open condition is hidden again while it is not
        // met.
        AngelPassMark(static_cast<int>(i), reached);
    }
}

// Every 30 combo the own dancer strikes the monster (harder with the first hunt card), every 50
// once more with the second card, and the third card heals the own meter every 50.
void CStateGameplay::ReactMonsterHunt() {
    CDancer* own = m_pOwnDancer;
    // A combo of 0 must be turned away here, since 0 divides evenly by 30 and 50 and would strike
    // and heal without a hit.
    if (m_modes.roomType != 2 || !own || own->life <= CDancer::LIFE_FLOOR || m_replies.monsterState == 2 || own->combo == 0 ||
        own->stageState != 0)
        return;
    const CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    auto card = [hunt](int kind) { return hunt && hunt->IsBallSlotSet(kind); };
    const bool monsterUp = m_pMonsterDancer && m_pMonsterDancer->life > 0;
    // Only a request is sent; the monster's life changes when OnMonsterHpNtf receives the new
    // value.
    auto attack = [](uint8_t strength) {
        CMsg msg(kMonsterAttackReq);
        CMsgWriteU8(msg, strength);
        SendToServer(msg, 0);
        MonsterSound(323);
    };
    // Combo 30 strikes once; combo 150 meets both steps and with the second card strikes twice.
    // The combo last acted on is not remembered, so a second call at the same value strikes again.
    if (own->combo % 30 == 0 && monsterUp) attack(card(3) ? 2 : 0);
    if (own->combo % 50 != 0) return;
    if (card(4) && monsterUp) attack(1);
    // Healing does not ask whether the monster has life left, unlike the two strikes.
    if (card(5)) {
        own->AddMeter(300);
        own->HideHealEffect();
        own->ShowHealEffect();
        MonsterSound(321);
    }
}
