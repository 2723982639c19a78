// The normal-mode phase machine of the dance play: loading, ready, the intro on the game clock,
// the notes, the dance segment by segment, the song's end and the hand-over to the next state.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdio>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/result/PartnerGameDlg.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteItemSlots.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/Avatar.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayControls.h"
#include "state/play/GameplayGauges.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

uint32_t NormalModeLocalTime() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

bool NormalModeAtRest(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    return !effect || effect->IsPaused();
}

void NormalModeShow(Ctl2D::CCtlBase* control, bool visible) {
    if (control) control->Show(visible);
}

// The Zantu room's life bar replaces the plain one.
bool NormalModeZantuGauge() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && room->roomKind == 2;
}

// The bars shown when the notes start (sub mode 0 only): the Zantu bar, the monster room's own
// bars, or the plain life bar with its effect and frames.
void NormalModeStartBars(const PlayModes& modes, GameplayScreen& screen, bool spectator) {
    const bool zantu = NormalModeZantuGauge();
    const bool plain = modes.playMode != 1 && modes.subMode != 1 && modes.keyType != 6 && modes.roomType != 2;
    const bool angel = modes.roomType >= 1 && modes.roomType <= 3;
    if (zantu) {
        ShowControl("VRMhp_progress", true);
        ShowControl("myVRMscore", true);
    } else {
        if (modes.roomType == 2 && !spectator)
            for (const char* name : {"WinMonsterHp", "MonsterMyhp_progress", "MonsterMyhpEft_Progress"})
                ShowControl(name, true);
        if (plain) {
            NormalModeShow(screen.myhp_progress, true);
            NormalModeShow(screen.HpEft_Progress, true);
        }
        if (!angel) NormalModeShow(screen.MyFullHp, true);
        if (modes.roomType == 2) {
            ShowControl("monster_progress1", true);
            ShowControl("monster_progress2", false);
        }
    }
    if (modes.keyType == 3) {
        NormalModeShow(screen.HpEft_Progress, false);
        NormalModeShow(screen.MyFullHp, false);
    }
    if (zantu) ShowControl("VRMFullHp", true);
    else if (modes.roomType == 1 || modes.roomType == 3) ShowControl("MyHpBack_degree", true);
    else if (plain) NormalModeShow(screen.MyHpBack, true);
}

// The panels that go with the song: the drum key, the monster's bar and the Zantu bar.
void NormalModeSongFinished(const PlayModes& modes, std::array<C3DEft, 4>& itemEffects) {
    if (modes.keyType == 4) {
        ShowControl("DrumSpace", false);
        for (C3DEft& effect : itemEffects) effect.Stop();
        GameplayDrumFlameAddressing(false);
    }
    if (modes.roomType == 2) ShowControl("WinMonsterHp", false);
    if (NormalModeZantuGauge())
        for (const char* name : {"VRMFullHp", "VRMhp_progress", "myVRMscore", "VRMHpBack"}) ShowControl(name, false);
}

// The camera looks at the own dancer, or at the leader while the own player watches or is out.
void NormalModeFollow(const CDancer* own, bool spectator, const CDancer* leader) {
    const CDancer* followed = (spectator || (own && own->life < -149)) && leader ? leader : own;
    if (g_pCameraMgr && followed && followed->avatar) g_pCameraMgr->SetFollowPoint(followed->avatar->m_vWorldPosition);
}

}  // namespace

void GameplayShrinkSmallPlayers(const std::array<CDancer*, 6>& dancers, const std::array<uint8_t, 6>& seatSlot) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (size_t seat = 0; seat < seatSlot.size(); ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        CDancer* dancer = seatSlot[seat] < dancers.size() ? dancers[seatSlot[seat]] : nullptr;
        if (dancer && dancer->avatar && player && player->halfSize) dancer->avatar->SetScale({0.5f, 0.5f, 0.5f});
    }
}

void GameplayPlaceLifeEnd(const Ctl2D::CCtlProgressBar& bar, Ctl2D::CCtlProgressBar& effect, int32_t hp) {
    const int32_t effectWidth = effect.m_rcDisplay.right - effect.m_rcDisplay.left;
    if (effectWidth <= 0) return;
    const float barWidth = static_cast<float>(bar.m_rcDisplay.right - bar.m_rcDisplay.left);
    const float x = bar.m_fX + barWidth * static_cast<float>(hp + 150) * 0.00086956524f + 14.0f - static_cast<float>(effectWidth);
    effect.m_fX = x < bar.m_fX ? bar.m_fX : x;
    effect.SetPos((effect.GetMaximum() - effect.GetMinimum()) * 14 / effectWidth + hp);
}

CLightNode* GameplayStageLights(CSceneNode* root, std::vector<std::array<float, 6>>& entries) {
    CLightNode* first = nullptr;
    for (CSceneNode* node = root ? root->m_pFirstChild : nullptr; node; node = node->m_pNextSibling) {
        if (auto* light = dynamic_cast<CLightNode*>(node)) {
            entries.push_back({light->m_cDiffuse[0], light->m_cDiffuse[1], light->m_cDiffuse[2], light->m_vDirection.x,
                               light->m_vDirection.y, light->m_vDirection.z});
            if (!first) first = light;
        }
        if (CLightNode* inner = GameplayStageLights(node, entries); inner && !first) first = inner;
    }
    return first;
}

namespace {

bool NormalModeHidden(const char* name) {
    const Ctl2D::CCtlBase* control = FindControl(name);
    return control && !control->IsShown();
}

void NormalModeSound(int32_t effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// The cameras of the intro in the new-lean room, loaded once (the hunt loads its own with its
// switch listener); other rooms keep the start notice's.
void NormalModeIntroCameras(GameplaySongState& song, const PlayModes& modes, int seated) {
    if (song.introCameraSet || !g_pCameraMgr) return;
    song.introCameraSet = 1;
    if (modes.roomType == 4) {
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->LoadCameras(seated > 3 ? 135 : 134);
        g_pCameraMgr->SetAutoSwitch(true);
        g_pCameraMgr->PlayCurrentCamera();
    }
}

// The angel room's logo, one step a frame on the intro clock `t`; its burst is drawn through a
// view of its own in front of the screen.
void NormalModeDegreeLogo(GameplaySongState& song, uint32_t t) {
    static constexpr uint32_t kAfter[] = {1000, 1025, 1075, 1125, 1175, 1225, 4000};
    int32_t& step = song.degreeIntroStep;
    if (step < 0) {
        step = 0;
        lobby::RestartEffect("TransDegreeLogo");
        return;
    }
    if (step >= 7 || t <= kAfter[step]) return;
    ++step;
    if (step == 1) {
        NormalModeSound(282);
        plat::D3DXMATRIX view, projection;
        const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
        plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        plat::D3DXMatrixPerspectiveLH(&projection, 800.0f, 600.0f, 800.0f, 1200.0f);
        song.degreeIntroEffect.Play(123, 2, 2, 1, &view, &projection);
        song.degreeIntroEffect.SetTransform(0, 0, 0, 0, 0, 0, 200, 200, 200);
    } else if (step == 4) {
        lobby::RestartEffect("TransDegreeLogo4");
    } else if (step == 7) {
        song.degreeIntroEffect.Stop();
        lobby::RestartEffect("TransDegreeLogo7");
    }
}

// The item battle's logo and stars, one action a frame during the first five seconds.
void NormalModeItemIntro(uint32_t t, bool partnerGame) {
    if (NormalModeHidden("ItemBattle1")) {
        if (partnerGame) return;
        ShowControl("ItemBattle", true);
        ShowControl("ItemBattle1", true);
        GameplayStartBanner("TransItemBattle1", {"CirItem2", "CirItem3"});
        NormalModeSound(95);
        return;
    }
    // No effect of the layouts brings the second banner: it comes at 1100 ms, as in the contest.
    if (NormalModeHidden("ItemBattle2") && t > 1099) {
        ShowControl("ItemBattle2", true);
        lobby::RestartEffect("ScaleItem1");
        return;
    }
    static constexpr struct {
        const char* shown;
        const char* scale;
        uint32_t at;
    } kSteps[] = {{"ItemBattle3", "ScaleItem2", 1400},         {"ItemStar5", "ScaleItemStar5", 1800},
                  {"ItemStar4", "ScaleItemStar4", 2000},       {"ItemStar6", "ScaleItemStar6", 2150},
                  {"ItemStar2", "ScaleItemStar2", 2200},       {"ItemStar1", "ScaleItemStar1", 2350},
                  {"ItemStar3", "ScaleItemStar3", 2600}};
    for (const auto& step : kSteps)
        if (t >= step.at && NormalModeHidden(step.shown)) {
            ShowControl(step.shown, true);
            lobby::RestartEffect(step.scale);
            return;
        }
}

// The move-up logo: shown with its sound, scale, banner and two turning discs, then from 4000 ms
// its fade once.
void NormalModeMoveUpLogo(uint32_t t) {
    const Ctl2D::CCtlBase* logo = FindControl("WinMoveUpLogo");
    if (logo && !logo->IsShown()) {
        ShowControl("WinMoveUpLogo", true);
        NormalModeSound(116);
        lobby::RestartEffect("ScaleMoveUp");
        GameplayStartBanner("MoveUpTransItemBattle1", {"MoveUpCirItem2", "MoevUpCirItem3"});
        return;
    }
    if (t < 4000) return;
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    const CUIEffect* fade = ui ? ui->FindAnimation("AlphaMoveUpLogo2") : nullptr;
    if (fade && !fade->IsRunning()) lobby::RestartEffect("AlphaMoveUpLogo2");
}

}  // namespace

void CStateGameplay::SendPlayReady() { SendToServer(CMsg(MSG_DANCE_READY_REQ), 0); }

void CStateGameplay::RequestNextState() {
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
}

uint32_t CStateGameplay::GetPlayTime() const { return NormalModeLocalTime() - m_dwInitTime; }

// The song's name, level and length from its list, once the chart is loaded.
void CStateGameplay::ShowSongLabels() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CSongEntry* song = room ? GameplayFindSong(m_modes, *room) : nullptr;
    if (!song) return;
    const int difficulty = m_modes.keyType == 3 || m_modes.keyType == 4 ? 0 : (room->difficulty < 3 ? room->difficulty : 0);
    m_song.songLevel = song->GetLevel(difficulty);
    m_song.songSeconds = static_cast<int32_t>(song->GetLength(difficulty));
    if (m_screen.musicname) m_screen.musicname->SetText(song->GetTitle());
    if (m_screen.musiclev) m_screen.musiclev->SetTextF("%d", m_song.songLevel);
    if (m_screen.musictime)
        m_screen.musictime->SetTextF("-- : --    %d : %02d", m_song.songSeconds / 60, m_song.songSeconds % 60);
}

void CStateGameplay::UpdateNormalMode() {
    if (m_modes.roomType == 2) StepMonsterHousekeeping();
    StepSongInfoReveal();
    if (m_nPhase == 0) {
        StepLoadingPhase();
        return;
    }
    if (m_nPhase == 1) {
        if (m_song.peerDataReady) {
            m_nPhase = 2;
            SendPlayReady();
        }
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 7) return;
    if (StepDialogHandOver()) return;
    StepExpressions();
    if (m_pStage) m_pStage->Update();
    UpdateDancerEffects();
    if (m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING) {
        if (!m_song.closingStarted) {
            m_song.closingStarted = 1;
            m_song.closingTime = NormalModeLocalTime();
            m_song.stageLightIndex = 0;
            if (m_modes.roomType == 2) {
                GameplayMonsterTakeStage(m_pMonsterDancer, m_monster.companion, m_monster.routine);
                m_playback.replayMonsterBlink = 0;
            }
            // The record's players take the stage on their seats from the routine's start.
            ShowPlaybackCast();
            for (int seat = 0; seat < SEATS; ++seat) {
                CDancer* d = GetSeatDancer(seat);
                if (!d || !m_pReplay->Player(seat) || !m_pRoutine || m_pRoutine->GetSegmentCount() == 0) continue;
                d->SetRoutine(m_pRoutine->GetSegment(0), m_pRoutine->GetSegmentDuration(0));
                d->StepRoutine();
            }
            m_playback.state = 3;
        }
        StepPlayback();
        UpdateDancersIdle();
        if (m_nPhase == 5) m_nPhase = 6;
    }
    StepStageLights();
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 3) {
        NormalModeIntroCameras(m_song, m_modes, m_nSeatedCount);
        // Before the start only the tail runs; so does it on the frame that starts the notes.
        const uint32_t now = GameTimeNow();
        const bool before = !(now - m_song.startTime < m_song.startTime - now);
        if (m_modes.roomType == 2) StartMonsterIntroCameras();
        if (!before && !(m_modes.roomType == 2 && HoldMonsterIntro())) {
            StepIntro();
            if (m_nPhase == 3) return;
        }
        // The intro's cameras look at the own dancer from the first frame.
        StepCameraFollow();
        StepFadeHandOver();
        StepVoiceCues();
        return;
    }
    if (m_nPhase == 4 && m_song.musicBegun) StartDancing();
    if (m_nPhase == 5) {
        if (m_song.zantuStartPending) {
            m_song.zantuStartPending = 0;
            m_song.zantuStart = NormalModeLocalTime();
        }
        if (!m_bIsSpectator && m_modes.playMode != 5) {
            if (m_modes.keyType == 3) StepMoveUpGauge();
            else if (m_modes.subMode == 1) StepEnergy();
        }
        GameplayShrinkSmallPlayers(m_dancers, m_seatSlot);
        if (!m_bIsSpectator) StepLifeBars();
        // The reports run until the result opens; the finish motions hold the stage once the
        // song has ended.
        StepSegments();
        if (m_modes.roomType == 2) StepMonsterRoutine();
        if (!m_song.songEndHandled) {
            if (CRoomInfo::Instance() && CRoomInfo::Instance()->teamLayout) UpdateLeaderTeams();
            else UpdateLeaderSolo();
        }

        if (m_screen.musictime && m_song.songSeconds > 0) {
            const CSoundPlayer* sound = CSoundPlayer::Instance();
            int32_t left = sound ? sound->GetMusicRemaining() : 0;
            if (m_modes.keyType == 6) {
                left = m_song.songSeconds - static_cast<int32_t>((NormalModeLocalTime() - m_song.zantuStart) / 1000);
                if (left < 0) left = m_song.songSeconds;
            }
            m_screen.musictime->SetTextF("%d : %02d    %d : %02d", left / 60, left % 60, m_song.songSeconds / 60,
                                         m_song.songSeconds % 60);
        }
    }
    if (m_nPhase >= 4 && m_pNoteMgr) {
        m_pNoteMgr->Update(1);
        CNewNote* note = m_pNoteMgr->Note();
        m_song.noteCount = note->JudgeBook().m_judgeCounts[0] + note->JudgeBook().m_judgeCounts[1];
        m_score.noteCombo = note->JudgeBook().m_combo;
        if (note->m_state == 5) {
            NormalModeSongFinished(m_modes, m_song.itemEffects);
            UpdateSongEnd();
            if (m_modes.roomType == 3 && m_pOwnDancer) CheckAngelChallenges();
        }
        UpdateModeSteps();
    }
    StepDrumSpecial();
    StepItemEffects();
    if (m_song.closingPhase) UpdateFinishMotions();
    if (m_nPhase == 6) StepSongOver();
    StepCameraFollow();
    StepFadeHandOver();
    StepVoiceCues();
}

// Until the song is over the camera follows the own dancer, or the leader (see NormalModeFollow).
void CStateGameplay::StepCameraFollow() {
    if (m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING) return;
    const int32_t lead = m_score.leaderSeat[0];
    const uint8_t leadSlot = lead >= 0 && lead < SEATS ? m_seatSlot[static_cast<size_t>(lead)] : NONE;
    NormalModeFollow(m_pOwnDancer, m_bIsSpectator != 0, leadSlot < SEATS ? m_dancers[leadSlot] : nullptr);
}

// The intro on the game clock; the notes start when the mode's intro has run.
void CStateGameplay::StepIntro() {
    const uint32_t t = GameTimeNow() - m_song.startTime;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_modes.roomType == 1 && t < 5000) {
        NormalModeDegreeLogo(m_song, t);
        return;
    }
    if (m_modes.playMode == 5 && t < 5000) {
        NormalModeItemIntro(t, m_modes.partnerGame != 0);
        return;
    }
    if (room && room->familyRoomFlag && t < 3000) return;
    if ((m_modes.subMode == 1 || m_modes.roomType == 4) && t < 800) return;
    if (m_modes.subMode == 1 && t < 6200) {
        if (!m_bIsSpectator) StepEnergyIntro();
        return;
    }
    // The move-up logo holds the notes for five seconds; then its gauge comes.
    if (m_modes.keyType == 3) {
        if (t < 5000) {
            NormalModeMoveUpLogo(t);
            return;
        }
        ShowControl("WinMoveUpLogo", false);
        if (!m_bIsSpectator && !m_pGauge) MakeMoveUpGauge();
    }
    if (m_modes.subMode == 1) EndEnergyIntro();
    if (m_modes.playMode == 5 && !m_bIsSpectator) ShowControl("winitemgame", true);
    if (m_modes.keyType == 3 && IsAngelRoom()) ShowControl("myscore_degree", true);
    NormalModeShow(m_screen.myscore, true);
    m_nPhase = 4;
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note) return;
    // The item battle keeps the items it fires with Enter in the engine's three slots.
    if (m_modes.playMode == 5)
        for (int slot = 0; slot < CNoteItemSlots::SLOTS; ++slot) note->Items().SetShown(slot, true);
    // A spectator's engine only shows the notes.
    if (m_bIsSpectator) note->SetWatchOnly(true);
    note->StartPlay(0, NormalModeLocalTime());
    BindJudgeEvents();
    RunNoteLaneEffects(true);
    if (m_modes.playMode == 8) {
        // The gem battle starts with one garbage gem a row; the board goes out at once.
        note->Gems().InitRows();
        OnBubbleBoard(-1);
    }
    if (m_modes.subMode == 0) NormalModeStartBars(m_modes, m_screen, m_bIsSpectator != 0);
    // The mode's start transition; its end arms the song information.
    CRoomInfo* mutableRoom = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (m_modes.familyBattle && ui && ui->FindAnimation("TransFamilyBattle2")) {
        m_modes.familyBattle = 0;
        if (mutableRoom) mutableRoom->familyRoomFlag = 0;
        lobby::RestartEffect("TransFamilyBattle2");
    } else if (m_modes.subMode == 1) {
        GameplayStartBanner("TransShowTime2", {"Cirwin1", "Cirwin2"});
    } else if (m_modes.roomType == 4) {
        GameplayStartBanner("TransRavAdiz2", {"RavAdizCirwin1", "RavAdizCirwin2"});
    } else if (m_modes.playMode == 5) {
        lobby::RestartEffect("TransItemBattle2");
    }
    const char* banner = m_modes.keyType == 4 ? "TransDrum2" : m_modes.keyType == 5 ? "TransSixkey2"
                         : m_modes.playMode == 8 ? "TransBubble2" : m_modes.keyType == 6 ? "TransVRMkey2" : nullptr;
    if (banner && ui) {
        const CUIEffect* effect = ui->FindAnimation(banner);
        if (effect && !effect->IsRunning()) lobby::RestartEffect(banner);
    }
}

// The first beat: every dancer takes the current segment of the routine.
void CStateGameplay::StartDancing() {
    m_nPhase = 5;
    m_dwSegmentStart = NormalModeLocalTime();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->ownSeat < SEATS) PlayKeySevenOpening();
    if (m_modes.roomType == 2) StartMonsterDance();
    if (m_modes.keyType == 3) m_song.moveUpSegmentStart = m_dwSegmentStart;
    if (!m_pRoutine) return;
    const DanceSegment* segment = m_pRoutine->GetSegment(m_nSegmentIndex);
    const float seconds = m_pRoutine->GetSegmentDuration(m_nSegmentIndex);
    for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot)
        if (CDancer* dancer = m_dancers[static_cast<size_t>(slot)]) {
            dancer->SetRoutine(segment, seconds);
            dancer->StepRoutine();
            // The pet dance: the pet takes its own routine's segment from the first beat on.
            const CDanceRoutine* petRoutine = m_petRoutines[static_cast<size_t>(slot)];
            if (m_modes.playMode == 6 && dancer->companion && petRoutine) {
                dancer->SetCompanionRoutine(petRoutine->GetSegment(m_score.petSegment[static_cast<size_t>(slot)]), seconds);
                dancer->StepCompanionRoutine();
            }
        }
}

// A new routine segment every segment interval; the first change stamps the replay's music start.
void CStateGameplay::StepSegments() {
    const uint32_t now = NormalModeLocalTime();
    // The first segment's change stamps the music's start for the replay.
    auto stampFirstBeat = [&] {
        if (!m_nFirstBeatPending || m_bIsSpectator) return;
        m_song.firstSegmentTime = now;
        if (m_pReplay) m_pReplay->SetFirstValue(now - m_dwInitTime);
        m_nFirstBeatPending = 0;
    };
    // The move-up play has no segment reports: every beat puts each dancer where the routine is
    // at that beat, and the recorder keeps the seek.
    if (m_modes.keyType == 3) {
        if (m_nSegmentInterval != 0 && now - m_dwSegmentStart >= m_nSegmentInterval) {
            m_dwSegmentStart = now;
            stampFirstBeat();
        }
        if (!m_pRoutine || m_nSegmentUnitMs == 0 || now - m_song.moveUpSegmentStart < m_nSegmentUnitMs) return;
        m_song.moveUpSegmentStart = now;
        ++m_nSegmentIndex;
        const MoveUpBeat beat = GameplayMoveUpBeat(*m_pRoutine, m_nSegmentIndex, m_nSegmentUnitMs);
        if (beat.segment < 0) return;
        const DanceSegment* segment = m_pRoutine->GetSegment(static_cast<uint32_t>(beat.segment));
        for (int slot = 0; slot < m_nDancerCount && slot < SEATS; ++slot) {
            CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
            if (!dancer) continue;
            dancer->SetRoutine(segment, beat.seconds);
            dancer->SeekRoutine(beat.offset);
            // The show after the song moves seat dancers: the event names the dancer's seat.
            const uint8_t seat = SeatOfDancer(dancer);
            if (m_pReplay && seat != NONE)
                m_pReplay->AddRoutineEvent(GetPlayTime(), seat, 24, beat.segment, beat.offset,
                                           static_cast<int32_t>(beat.seconds * 1000.0f));
        }
        return;
    }
    if (m_nSegmentInterval == 0 || now - m_dwSegmentStart < m_nSegmentInterval) return;
    // After the song no segment past the routine's end is reported.
    if (m_song.songEndHandled && (!m_pRoutine || m_nSegmentIndex >= m_pRoutine->GetSegmentCount())) return;
    m_dwSegmentStart = now;
    stampFirstBeat();
    m_song.segmentBonus = 0;
    StepSegment();
}

void CStateGameplay::StepLifeBars() {
    if (!m_pOwnDancer || m_modes.playMode == 5 || m_modes.keyType == 3 || m_modes.subMode == 1 || m_modes.keyType == 4) return;
    const int32_t hp = m_pOwnDancer->life;
    if (m_modes.keyType == 6) {
        if (auto* zantu = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("VRMhp_progress"))) zantu->SetPos(hp);
        ShowControl("VRMHpBack", hp >= 1000);
        return;
    }
    if (m_modes.roomType == 2) {
        if (auto* own = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MonsterMyhp_progress"))) own->SetPos(hp);
    } else if (m_modes.playMode != 1 && m_screen.myhp_progress) {
        m_screen.myhp_progress->SetPos(hp);
    }
    // The end effect rides on the end of the fill; knocked out, it goes.
    const bool monster = m_modes.roomType == 2;
    auto* bar = monster ? dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MonsterMyhp_progress")) : m_screen.myhp_progress;
    auto* effect = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(monster ? "MonsterMyhpEft_Progress" : "HpEft_Progress"));
    if (hp < -149) NormalModeShow(effect, false);
    else if (bar && effect) GameplayPlaceLifeEnd(*bar, *effect, hp);
    if (m_modes.roomType < 1 || m_modes.roomType > 3) NormalModeShow(m_screen.MyFullHp, hp > 999);
}


// The song's name, level and tempo come up once the mode's opening transition has come to rest;
// the first mode that matches decides which transition and which arming flag count.
void CStateGameplay::StepSongInfoReveal() {
    GameplayScreen& s = m_screen;
    if (!s.s_musiclevel) return;
    const bool hidden = !s.s_musiclevel->IsShown();
    auto atRest = [](std::initializer_list<const char*> names) {
        return std::all_of(names.begin(), names.end(), [](const char* name) { return NormalModeAtRest(name); });
    };
    const CRoomInfo* room = CRoomInfo::Instance();
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    uint8_t* flag = &m_song.revealArmedAlt;
    bool reveal = false;
    if (m_modes.subMode == 1) {
        flag = &m_song.revealArmed;
        reveal = *flag && atRest({"TransShowTime2", "Cirwin1", "Cirwin2"});
    } else if (m_modes.roomType == 4) {
        flag = &m_song.revealArmed;
        reveal = *flag && atRest({"TransRavAdiz2", "RavAdizCirwin1", "RavAdizCirwin2"});
    } else if (m_modes.playMode == 5) {
        flag = &m_song.revealArmed;
        reveal = hidden && atRest({"TransItemBattle2"});
    } else if (room && room->familyRoomFlag) {
        flag = &m_song.revealArmed;
        reveal = hidden && ui && ui->FindAnimation("TransFamilyBattle2") && atRest({"TransFamilyBattle2"});
    } else if (m_modes.keyType == 3) {
        flag = &m_song.revealArmed;
        const Ctl2D::CCtlBase* logo = FindControl("WinMoveUpLogo");
        reveal = hidden && atRest({"MoveUpTransItemBattle1"}) && !(logo && logo->IsShown());
    } else if (m_modes.keyType == 4) {
        flag = &m_song.revealArmed;
        reveal = hidden && atRest({"TransDrum2"});
    } else if (m_modes.keyType == 5) {
        reveal = hidden && atRest({"TransSixkey2"});
    } else if (m_modes.playMode == 8) {
        reveal = hidden && atRest({"TransBubble2"});
    } else if (m_modes.keyType == 6) {
        reveal = hidden && atRest({"TransVRMkey2"});
    } else if (m_modes.roomType == 2) {
        reveal = hidden && atRest({"TransHunter2"});
    } else {
        reveal = hidden && *flag && (m_modes.roomType != 1 || atRest({"TransDegreeLogo7"}));
    }
    const uint32_t now = NormalModeLocalTime();
    if (reveal) {
        *flag = 0;
        NormalModeShow(s.s_musicname, true);
        NormalModeShow(s.s_musiclevel, true);
        NormalModeShow(s.s_musicbpm, true);
        lobby::RestartEffect("Start1");
        m_song.revealTime = now;
        m_song.start2Pending = 1;
    }
    if (m_song.start2Pending && NormalModeAtRest("Start1") && now - m_song.revealTime > 4000) {
        lobby::RestartEffect("Start2");
        m_song.start2Pending = 0;
    }
}

// The stage's lights take turns in its first light, ten times a second, while the own player
// dances; the first pass takes them from the stage.
void CStateGameplay::StepStageLights() {
    GameplaySongState& song = m_song;
    const uint32_t now = NormalModeLocalTime();
    if (!song.stageLightsStarted) {
        song.stageLightsStarted = 1;
        song.stageLightTimer = now;
        song.stageLights.clear();
        song.stageLightIndex = 0;
        song.stageLightTarget = m_pStage ? GameplayStageLights(m_pStage->GetRootNode(), song.stageLights) : nullptr;
        return;
    }
    if (m_bIsSpectator || m_nPhase == 6 || now - song.stageLightTimer < 100) return;
    song.stageLightTimer = now;
    if (!song.stageLightTarget || song.stageLights.empty()) return;
    song.stageLightIndex = (song.stageLightIndex + 1) % song.stageLights.size();
    const std::array<float, 6>& entry = song.stageLights[song.stageLightIndex];
    CLightNode* light = song.stageLightTarget;
    std::copy(entry.begin(), entry.begin() + 3, light->m_cDiffuse);
    light->SetDirection(entry[3], entry[4], entry[5]);
    light->m_bDirty = 1;
}

void CStateGameplay::StepSongOver() {
    if (m_screen.musictime)
        m_screen.musictime->SetTextF("%d : %02d    %d : %02d", m_song.songSeconds / 60, m_song.songSeconds % 60,
                                     m_song.songSeconds / 60, m_song.songSeconds % 60);
    StopItemEffects();
    if (m_modes.roomType == 4) {
        StopLeanEffects();
        HideControl("Key_shift");
    }
    if (m_modes.keyType == 4) ShowControl("DrumSpace", false);
    if (m_modes.playMode == 5) ShowControl("itemavtar", false);
    if (m_modes.subMode == 1) ShowControl("space", false);
    NormalModeShow(m_screen.PetShow, false);
    if (!m_song.petSoundPlayed) {
        m_song.petSoundPlayed = 1;
        const CRoomInfo* room = CRoomInfo::Instance();
        const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
        if (own && own->currentPet && !m_bIsSpectator)
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(142);
    }
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetStickyKeysOff(false);
    if (m_modes.keyType == 6 || RingRoomCondition()) NormalModeShow(m_screen.ZTM_RING, false);
}

void CStateGameplay::StepVoiceCues() {
    const uint32_t seconds = (NormalModeLocalTime() - m_song.songStartTime) / 1000;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (m_song.cheerTime1 > 20 && static_cast<uint32_t>(m_song.cheerTime1) < seconds) {
        if (sound) sound->PlayEffect(53);
        m_song.cheerTime1 = 0;
    }
    if (m_song.cheerTime2 > 40 && static_cast<uint32_t>(m_song.cheerTime2) < seconds) {
        if (sound) sound->PlayEffect(53);
        m_song.cheerTime2 = 0;
    }
}

// The result and partner dialogs run the end of the play; true while one of them holds the frame.
bool CStateGameplay::StepDialogHandOver() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const bool black = ui && ui->IsFading() && ui->IsFadedOut();
    if (m_pPartnerDlg) {
        m_pPartnerDlg->Process();
        if (!m_pPartnerDlg->IsClosed() || !black) return true;
        if (const auto* game = dynamic_cast<const CPartnerGameDlg*>(m_pPartnerDlg)) m_nNextState = game->GetNextState();
        if (m_nNextState < 0) m_nNextState = ROOM_STATE;
        RequestNextState();
        delete m_pPartnerDlg;
        m_pPartnerDlg = nullptr;
        m_song.songEndHandled = 1;
        return true;
    }
    if (!m_pResultDlg) return false;
    if (m_pResultDlg == m_resultOwner.Dialog()) return StepResultOwner();
    m_pResultDlg->Process();
    if (!m_pResultDlg->IsClosed() || !black) return true;
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_nNextState < 0) m_nNextState = ROOM_STATE;
    if (m_modes.roomType == 3) m_nNextState = HALL_STATE;
    if (room && !room->firstLeaveFlag) {
        room->firstLeaveFlag = 1;
        m_nNextState = HALL_STATE;
    }
    RequestNextState();
    delete m_pResultDlg;
    m_pResultDlg = nullptr;
    m_song.songEndHandled = 0;
    return true;
}

void CStateGameplay::StepFadeHandOver() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A result ceremony takes the switch over: its closing step requests the state.
    if (m_prizes.packetCeremony || m_prizes.angelCeremony) return;
    if (m_modes.partnerGame || !ui || !ui->IsFading() || !ui->IsFadedOut() || m_nNextState < 0 || m_bLeaveRequested) return;
    m_bLeaveRequested = 1;
    if (m_modes.roomType == 3) m_nNextState = HALL_STATE;
    RequestNextState();
}
