// The dance replay's companions: the pets and pet children of a pet-mode game dancing their own
// routines beside their players, and the monster of a monster-hunting room with its staged
// entrance, its routine, its reactions to the hunt and its red blinking.
#include <string>

#include "DanceRoutine.h"
#include "2DControl/CtlBase.h"
#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "state/replay/StateReplay.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"

namespace {

constexpr int kHuntOpeningSegment = 3;

bool HuntMotionRuns(CAvatar* avatar) {
    CAnimPlayer* player = avatar ? avatar->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

void HuntPlayGroup(CDancer* dancer, int group) {
    if (!dancer || !dancer->avatar) return;
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* motion = port.RandomMotion(group, dancer->male)) port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
}

void HuntLink(CSceneNode* node, bool in) {
    if (!node || !g_pSceneMgr) return;
    if (in && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
    if (!in && node->m_pParent) node->m_pParent->RemoveChild(node);
}

}  // namespace

CAvatar* CStateReplay::MakeCompanion(const CPlayerInfo& player) const {
    CMotionLib* motions = CMotionLib::Instance();
    CAvatar* made = nullptr;
    if (CPetInfo* pet = player.currentPet) {
        SelectPack("Datas\\PetAvatar.bin");
        made = CreatePetAvatar(*pet, true, 0);
        SelectPack("Datas\\petmotion.bin");
        const auto id = static_cast<uint32_t>(pet->petValueA);
        if (made && pet->petByteB >= 1 && pet->petByteB <= 3)
            made->PlayPetMotion(0, id, pet->petByteB, 1, 1, player.gender);
        else if (made && motions)
            if (CMotionResource* idle = motions->GetRandomPetMotion(3, id, nullptr)) made->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
    } else if (CPetChildInfo* baby = player.petChild) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        made = CreateBabyAvatar(*baby);
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        if (made && motions)
            if (CMotionResource* idle = motions->GetRandomBabyMotion(5, static_cast<uint32_t>(baby->childId)))
                made->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
    }
    ResetPack();
    return made;
}

void CStateReplay::StepCompanion(int seat, int32_t segment, float seconds) {
    CDancer* dancer = m_dancers[static_cast<size_t>(seat)];
    const CDanceRoutine* routine = CompanionRoutine(seat);
    if (!dancer || !dancer->companion || !routine) return;
    const int32_t own = ReplayCompanionSegment(segment, routine->GetSegmentCount());
    if (own < 0) return;
    dancer->SetCompanionRoutine(routine->GetSegment(static_cast<uint32_t>(own)), seconds);
    dancer->StepCompanionRoutine();
    m_companionSteps.push_back({seat, m_nCurSegment, own, seconds});
}

// The monster is a dancer whose companion avatar is the figure on the stage; the dancer's own copy
// of the figure stays off the stage. It comes on at its entrance.
void CStateReplay::MakeHuntMonster() {
    CPetInfo& pet = m_data.gamePet;
    if (pet.petValueA == -1) return;
    SelectPack("Datas\\PetAvatar.bin");
    CAvatar* body = CreatePetAvatar(pet, true, 0);
    CAvatar* figure = body ? CreatePetAvatar(pet, true, 0) : nullptr;
    ResetPack();
    if (!figure) {
        delete body;
        return;
    }
    SelectPack("Datas\\petmotion.bin");
    if (CMotionResource* idle = DancerMotions().RandomPetMotion(3, static_cast<uint32_t>(pet.petValueA)))
        DancerMotions().Play(figure, idle, 0, 1, 0, 0, -1, -1);
    ResetPack();
    auto* monster = new CDancer(0, body, figure);
    monster->petId = pet.petValueA;
    const plat::D3DXVECTOR3 at(REPLAY_HUNT_MONSTER_AT[0], REPLAY_HUNT_MONSTER_AT[1], REPLAY_HUNT_MONSTER_AT[2]);
    monster->stageOffset = monster->restPos = at;
    body->SetPosition(at);
    figure->SetPosition(at);
    m_hunt.monster = monster;
}

void CStateReplay::HuntMonsterEnters() {
    CDancer* monster = m_hunt.monster;
    if (!monster || m_hunt.inScene) return;
    m_hunt.inScene = true;
    monster->HideSmokeCloud();
    monster->ShowSmokeCloud();
    HuntLink(monster->companion, true);
}

void CStateReplay::ShowSeat(int seat, bool shown) {
    const auto s = static_cast<size_t>(seat);
    CDancer* dancer = m_dancers[s];
    if (!dancer) return;
    if (m_tagStatics[s]) m_tagStatics[s]->Show(shown);
    if (m_tagArrows[s]) m_tagArrows[s]->Show(shown && seat == m_data.gameInfo.OwnSeat());
    HuntLink(dancer->avatar, shown);
    HuntLink(dancer->companion, shown);
    if (shown) dancer->ShowFloorDisc();
    else dancer->HideFloorDisc();
}

// The first start of a monster room stages the entrance on the camera lists 127 (one player) or
// 128; the replay starts once it is over, on list 129. True when the replay may start.
bool CStateReplay::StepHuntEntrance() {
    if (!m_hunt.entranceStarted) {
        m_hunt.entranceStarted = true;
        if (g_pCameraMgr) {
            g_pCameraMgr->ClearCameras();
            g_pCameraMgr->LoadCameras(m_data.gameInfo.PlayerCount() <= 1 ? 127 : 128);
        }
        if (!g_pCameraMgr || g_pCameraMgr->GetList(CL_MAIN).count == 0) {
            // Without the entrance's cameras nothing would ever end it: the monster simply comes on.
            HuntMonsterEnters();
            m_hunt.entranceDone = true;
        } else {
            g_pCameraMgr->PlayCurrentCamera();
            g_pCameraMgr->AddSwitchListener(this, [this](uint32_t camera) { OnHuntCameraSwitch(camera); });
            for (int seat = 0; seat < REPLAY_SEATS; seat += 2) HuntPlayGroup(m_dancers[static_cast<size_t>(seat)], 85);
        }
    }
    if (!m_hunt.entranceDone) {
        for (CDancer* dancer : m_dancers)
            if (dancer && !HuntMotionRuns(dancer->avatar)) HuntPlayGroup(dancer, 21);
        return false;
    }
    if (g_pCameraMgr) {
        g_pCameraMgr->RemoveSwitchListeners(this);
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->LoadCameras(129);
        g_pCameraMgr->PlayCurrentCamera();
    }
    return true;
}

void CStateReplay::OnHuntCameraSwitch(uint32_t) {
    if (!m_hunt.entranceStarted || m_hunt.entranceDone) return;
    const int switches = ++m_hunt.switches;
    if (m_data.gameInfo.PlayerCount() <= 1) {
        if (switches == 1) HuntMonsterEnters();
        else m_hunt.entranceDone = true;
        return;
    }
    if (switches == 1) {
        for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
            ShowSeat(seat, seat % 2 == 1);
            if (seat % 2 == 1) HuntPlayGroup(m_dancers[static_cast<size_t>(seat)], 85);
        }
    } else if (switches == 2) {
        HuntMonsterEnters();
        for (int seat = 0; seat < REPLAY_SEATS; seat += 2) ShowSeat(seat, true);
    } else {
        m_hunt.entranceDone = true;
    }
}

void CStateReplay::TakeHuntSegment(int segment) {
    CDancer* monster = m_hunt.monster;
    if (!monster || !m_hunt.routine || segment < 0) return;
    const DanceSegment* taken = m_hunt.routine->GetSegment(static_cast<uint32_t>(segment));
    if (!taken) return;
    monster->SetCompanionRoutine(taken, m_hunt.routine->GetSegmentDuration(static_cast<uint32_t>(segment)));
    monster->StepCompanionRoutine();
    m_hunt.segment = segment;
    m_hunt.taken.push_back(segment);
    if (monster->companion) monster->companion->ClearTint();
    m_hunt.blinking = false;
}

// Every frame: the blinking, and in the running steps the next routine segment once the last
// motion is over (a beaten monster dances no more).
void CStateReplay::StepHuntMonster() {
    CDancer* monster = m_hunt.monster;
    if (!monster) return;
    CAvatar* figure = monster->companion;
    if (m_hunt.blinking && figure) {
        if (ReplayHuntTintOn(m_hunt.blinkStart, Now())) figure->SetTint(REPLAY_HUNT_TINT);
        else figure->ClearTint();
    }
    if (m_nStepPhase != 2 || m_hunt.beaten || !m_hunt.routine || HuntMotionRuns(figure)) return;
    const int segment = m_hunt.counter;
    m_hunt.counter = ReplayNextHuntSegment(m_hunt.counter);
    TakeHuntSegment(segment);
}

// A pet motion of the monster's, played once; it blinks red until its next routine segment.
void CStateReplay::HuntMonsterAction(uint8_t action, bool red) {
    CDancer* monster = m_hunt.monster;
    if (!monster || !monster->companion) return;
    SelectPack("Datas\\petmotion.bin");
    DancerMotions().PlayPet(monster->companion, action, static_cast<uint32_t>(monster->petId), 0, 0, 1, monster->male);
    ResetPack();
    if (red) monster->companion->SetTint(REPLAY_HUNT_TINT);
    m_hunt.blinking = true;
    m_hunt.blinkStart = Now();
}

void CStateReplay::ReleaseHunt() {
    if (g_pCameraMgr) g_pCameraMgr->RemoveSwitchListeners(this);
    delete m_hunt.monster;
    delete m_hunt.routine;
    m_hunt = Hunt{};
}

// The record's clock starts: the monster opens with its routine's fourth segment.
void CStateReplay::HuntRecordStarts() { TakeHuntSegment(kHuntOpeningSegment); }
