// The show after the song, a step a frame: the record's due events act on the seat dancers, and
// each player's score records give its seat dancer the routine steps it danced. The duels show the
// two contestants of each recorded bout and start their segments again with every song.
#include <algorithm>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "DanceRoutine.h"
#include "data/PlayerInfo.h"
#include "dialog/result/PhotoFrameDlg.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayMonster.h"
#include "state/play/StateGameplay.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"

namespace {

bool PlaybackPkMode(int mode) { return mode == 1 || mode == 7; }

// The love show's best band: its pose comes with the hearts effect.
constexpr uint8_t kLoveEffectGroup = 16;

void PlaybackDetach(CSceneNode* node) {
    if (node && node->m_pParent) node->m_pParent->RemoveChild(node);
}

void PlaybackAttach(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

float GameplayPlaybackRate(uint32_t a, uint32_t b) { return b == 0 ? 0.0f : static_cast<float>(a) / static_cast<float>(b); }

// The duel's closing show: the bout dancers leave the stage to the seat dancers of the recorded
// players, and the first recorded bout's pair dances again.
void CStateGameplay::StartPkClosingShow() {
    GameplayPkState& pk = m_pk;
    pk.closingShown = 1;
    ShowPlaybackCast();
    pk.contestantA = pk.contestantB = -1;
    const int players = m_pReplay ? m_pReplay->GameInfo().PlayerCount() : 0;
    m_playback.replayPair = ReplayDuelPair(players, 0);
    m_playback.replayPairIndex = 0;
    // Every recorded bout began with a dance-start event, the first one too: it raises this to 0.
    m_playback.replayBout = -1;
    const std::array<int, 2> places{PkTableIndex(0, players), PkTableIndex(players / 2, players)};
    for (size_t i = 0; i < 2; ++i)
        if (CDancer* d = GetSeatDancer(m_playback.replayPair[i])) d->facingYaw = PkPlaceAt(places[i]).startYaw;
    // Idle until the first bout's recorded start brings its song (and each later one its own).
    m_playback.state = 0;
}

// The couples' show after the song: the hearts start dark at their places, the recorded players'
// seat dancers dance the routine from its first segment and the pairs are those the record began.
void CStateGameplay::StartCoupleClosingShow() {
    m_song.closingStarted = 1;
    m_song.closingTime = LocalTimeNow();
    m_song.stageLightIndex = 0;
    for (CoupleHeartTrack& track : m_couple.hearts) {
        for (CBillboardAnim* heart : {track.big, track.overlay})
            if (heart) heart->SetVisible(true);
        for (CBillboardAnim* slot : track.slots)
            if (slot) slot->SetVisible(false);
        track.rows = {0, 0};
        track.baseRecorded = track.fullRecorded = 0;
    }
    ShowPlaybackCast();
    GameplayPlaybackState& p = m_playback;
    for (int seat = 0; seat < SEATS; ++seat) {
        CDancer* d = m_seatDancers[static_cast<size_t>(seat)];
        if (!d || !m_pReplay || !m_pReplay->Player(seat)) continue;
        if (m_pRoutine && m_pRoutine->GetSegmentCount() > 0) {
            d->SetRoutine(m_pRoutine->GetSegment(0), m_pRoutine->GetSegmentDuration(0));
            d->StepRoutine();
        }
    }
    for (size_t position = 0; position < p.pairSeats.size(); ++position)
        p.pairSeats[position] = m_pReplay ? m_pReplay->GameInfo().PairSeat(static_cast<int>(position)) : NONE;
    p.pairSwap = ReplayPairSwap{};
    p.heartMoves = {};
    p.state = 3;
}

// The play's dancers leave the stage to the seat dancers of the players the record lists.
void CStateGameplay::ShowPlaybackCast() {
    const GameplayPkState& pk = m_pk;
    for (int slot = 0; slot < SEATS; ++slot) {
        CDancer* d = m_dancers[static_cast<size_t>(slot)];
        if (!d) continue;
        if (Ctl2D::CCtlBase* tag = GetNameTag(slot)) tag->Show(false);
        if (Ctl2D::CCtlBase* marker = GetArrow(slot)) marker->Show(false);
        d->HideFloorDisc();
        d->HideBodyStar();
        PlaybackDetach(d->avatar);
        PlaybackDetach(d->companion);
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        CDancer* d = m_seatDancers[static_cast<size_t>(seat)];
        if (!d || !m_pReplay || !m_pReplay->Player(seat)) continue;
        d->ShowFloorDisc();
        PlaybackAttach(d->avatar);
        PlaybackAttach(d->companion);
        if (d->companion && pk.companionSmoke) d->ShowSmoke();
        // While the record plays, the tag of a seat's index follows that seat's dancer.
        if (const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr)
            ShowSeatTag(seat, player->name, player->team, seat == room->ownSeat);
    }
}

void CStateGameplay::StepPlayback() {
    if (!m_pReplay) return;
    GameplayPlaybackState& p = m_playback;
    const uint32_t now = LocalTimeNow();
    m_pReplay->UpdatePlayback();
    const ReplayGameInfo& info = m_pReplay->GameInfo();
    const int mode = info.PlayMode();
    const bool pk = PlaybackPkMode(mode);
    if (p.state == 1) {
        const size_t bout = static_cast<size_t>(std::clamp(p.replayBout, 0, 5));
        p.rate = pk ? GameplayPlaybackRate(p.boutSongTimes[bout], p.boutMeasureCounts[bout])
                    : GameplayPlaybackRate(static_cast<uint32_t>(info.I32(32)), static_cast<uint32_t>(info.I32(36)));
        p.state = 3;
    }
    const bool couples = IsCoupleMode(m_modes.playMode);
    if (couples) StepHeartAnimations();
    if (p.state == 3) {
        p.state = 2;
        p.segment = 0;
        p.phase = 0;
        if (!pk && mode != 2 && mode != 12) m_pReplay->RewindPlayback(false);
    }
    if (p.state == 2) {
        if (p.phase == 0) {
            PlaybackSegmentStep();
            ++p.segment;
            p.time = now;
        }
        if (m_modes.roomType == 2) StepPlaybackMonster(now);
        if ((p.phase == 1 || p.phase == 2) && static_cast<float>(now - p.time) >= p.interval) {
            PlaybackSegmentStep();
            ++p.segment;
            // The record's last segment: the longest score list of its players.
            size_t longest = 0;
            for (int seat = 0; seat < SEATS; ++seat) longest = std::max(longest, m_pReplay->ScoreList(p.replayPairIndex, seat).size());
            p.phase = !PlaybackPkMode(m_modes.playMode) && static_cast<size_t>(p.segment) >= longest ? 3 : 2;
            p.time = now;
        }
    }
    ReplayEvent e;
    if (m_pReplay->PopEvent(e)) TakePlaybackEvent(e);
    for (int seat = 0; seat < SEATS; ++seat) {
        ReplayMove& move = p.moves[static_cast<size_t>(seat)];
        CDancer* d = m_seatDancers[static_cast<size_t>(seat)];
        if (!move.active) continue;
        if (!d) {
            move.active = false;
            continue;
        }
        float pos[3] = {d->stageOffset.x, d->stageOffset.y, d->stageOffset.z};
        const bool ended = ReplayStepMove(move, pos, now);
        d->stageOffset = plat::D3DXVECTOR3(pos[0], pos[1], pos[2]);
        if (ended && pk) d->StartReturnTween();
    }
    if (couples) StepPlaybackHearts(now);
    if (p.pkSongRestart && now - m_dwSegmentStart >= m_nSegmentInterval) {
        p.pkSongRestart = 0;
        p.state = 1;
    }
}

// The monster room's show: the monster blinks after a recorded hit and dances its routine's
// steps between the recorded blows.
CDancer* CStateGameplay::PlaybackMonster() const { return m_monster.companion ? m_monster.companion : m_pMonsterDancer; }

void CStateGameplay::StepPlaybackMonster(uint32_t now) {
    CDancer* monster = PlaybackMonster();
    if (!monster) return;
    GameplayPlaybackState& p = m_playback;
    if (p.replayMonsterBlink) GameplayMonsterBlink(monster->companion, m_monster.tinted, m_monster.blinkTimer, now);
    if (GameplayMonsterNextStep(monster, m_monster.routine, m_monster.segment)) p.replayMonsterBlink = 0;
}

void CStateGameplay::PlaybackSegmentStep() {
    GameplayPlaybackState& p = m_playback;
    const ReplayGameInfo& info = m_pReplay->GameInfo();
    const bool pk = PlaybackPkMode(info.PlayMode());
    const CDanceRoutine* routine = m_pRoutine;
    if (pk) routine = p.replayBout >= 0 && static_cast<size_t>(p.replayBout) < m_pk.replayRoutines.size()
                          ? m_pk.replayRoutines[static_cast<size_t>(p.replayBout)]
                          : nullptr;
    if (!routine) return;
    const int players = std::clamp<int32_t>(info.PlayerCount(), 0, SEATS);
    for (int i = 0; i < players; ++i) {
        const int seat = info.SeatOrder(i);
        if (seat < 0 || seat >= SEATS) continue;
        if (pk && seat != p.replayPair[0] && seat != p.replayPair[1]) continue;
        CDancer* d = m_seatDancers[static_cast<size_t>(seat)];
        const int32_t status = m_pReplay->SeatStatus(seat);
        if (!d || status == 2 || status == 4) continue;
        const std::vector<ScoreRecord>& list = m_pReplay->ScoreList(pk ? p.replayPairIndex : 0, seat);
        if (p.segment < 0 || static_cast<size_t>(p.segment) >= list.size()) continue;
        const ScoreRecord& r = list[static_cast<size_t>(p.segment)];
        // A record naming no step of the routine moves nobody.
        if (r.routineSegment < 0 || static_cast<uint32_t>(r.routineSegment) >= routine->GetSegmentCount()) continue;
        const auto n = static_cast<uint32_t>(r.routineSegment);
        d->SetRoutine(routine->GetSegment(n), r.length);
        d->StepRoutine();
        p.steps.push_back({seat, r.routineSegment});
        p.interval = static_cast<float>(routine->GetSegmentValue(n) * m_nSegmentUnitMs);
        if (p.phase == 0) p.phase = 1;
    }
}

void CStateGameplay::TakePlaybackEvent(const ReplayEvent& e) {
    GameplayPlaybackState& p = m_playback;
    const ReplayGameInfo& info = m_pReplay->GameInfo();
    const bool pk = PlaybackPkMode(info.PlayMode());
    CDancer* d = e.seat < SEATS ? m_seatDancers[e.seat] : nullptr;
    p.kinds.push_back(e.kind);
    switch (e.kind) {
        case 1:
            if (d) {
                PlaybackDetach(d->avatar);
                PlaybackDetach(d->companion);
                d->HideFloorDisc();
            }
            if (e.seat < SEATS) {
                m_pReplay->FinishPlayerEvents(e.seat);
                if (Ctl2D::CCtlBase* tag = GetNameTag(SeatToSlot(e.seat))) tag->Show(false);
            }
            if (e.seat < SEATS && IsCoupleMode(m_modes.playMode)) PlaybackCoupleLeave(e.seat);
            if (pk && e.seat < SEATS) {
                p.goneSeats.push_back(e.seat);
                for (int& seat : p.replayPair)
                    if (seat == e.seat) seat = -1;
            }
            break;
        case 2:
        case 3:
            if (e.kind == 2 && e.seat >= 240 && IsCoupleMode(m_modes.playMode)) {
                PlaybackHeartMove(e);
                break;
            }
            if (e.seat < SEATS && d) {
                ReplayMove& move = p.moves[e.seat];
                move.active = true;
                move.target[0] = e.X(), move.target[1] = e.Y(), move.target[2] = e.Z();
                move.start = LocalTimeNow();
            }
            break;
        case 4: {
            if (!pk) break;
            ++p.replayBout;
            const int bout = p.replayBout;
            const CServerConfig* config = CServerConfig::Instance();
            const CSongEntry* song = config ? CServerConfig::FindSongByNumber(static_cast<uint32_t>(info.SegmentMusicId(bout)),
                                                                             config->GetLists(SONG_MODE_DANCE).playable)
                                            : nullptr;
            CSoundPlayer* sound = CSoundPlayer::Instance();
            if (song && sound && IsSafeSongFile(song->GetMusicFile())) {
                std::string name = song->GetMusicFile();
                name.resize(name.size() - 4);
                sound->OpenMusic(("music\\" + name + ".ogg").c_str());
                sound->StartMusic();
            }
            p.pkSongRestart = 1;
            m_dwSegmentStart = LocalTimeNow();
            const size_t b = static_cast<size_t>(std::clamp(bout, 0, 5));
            const CDanceRoutine* routine = b < m_pk.replayRoutines.size() ? m_pk.replayRoutines[b] : nullptr;
            if (!routine) break;
            m_nSegmentUnitMs = static_cast<uint32_t>(ReplayStepUnit(static_cast<int32_t>(p.boutMeasureCounts[b]),
                                                                    static_cast<int32_t>(p.boutSongTimes[b]),
                                                                    static_cast<int32_t>(routine->GetRoutineValue()),
                                                                    static_cast<int32_t>(m_nSegmentUnitMs)));
            m_nSegmentInterval = routine->GetSegmentValue(0) * m_nSegmentUnitMs;
            for (int seat : p.replayPair)
                if (CDancer* c = GetSeatDancer(seat)) {
                    c->SetRoutine(routine->GetSegment(0), routine->GetSegmentDuration(0));
                    c->StepRoutine();
                }
            break;
        }
        case 5:
            if (d) d->PlayResultMotion(e.b);
            break;
        case 6:
            if (d && e.value >= 0) d->ShowComboEffect(e.value);
            break;
        case 7:
            if (m_modes.roomType == 2)
                if (CDancer* monster = PlaybackMonster(); monster && monster->companion) {
                    GameplayMonsterPet(monster, 0, 1);
                    monster->companion->ClearTint();
                    p.replayMonsterBlink = 0;
                }
            p.state = 4;
            break;
        case 8:
            if (d) {
                d->stageOffset = plat::D3DXVECTOR3(e.X(), e.Y(), e.Z());
                d->StartWalk(e.a);
            }
            break;
        case 9:
            if (d) {
                d->SetFacing(e.a);
                const float target[3] = {e.X(), e.Y(), e.Z()};
                d->UpdateEntrance(target);
            }
            break;
        case 10: {
            if (!pk) break;
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
            p.state = 0;
            const int players = info.PlayerCount();
            // The old pair goes back to its places, the next bout's pair faces off.
            const int round = p.replayPairIndex;
            const int offset = players >= 6 ? 3 : 2;
            if (CDancer* a = GetSeatDancer(p.replayPair[0])) a->facingYaw = static_cast<float>(ReplayDuelFacing(players, round));
            if (CDancer* b = GetSeatDancer(p.replayPair[1])) b->facingYaw = static_cast<float>(ReplayDuelFacing(players, round + offset));
            ++p.replayPairIndex;
            p.replayPair = ReplayDuelPair(players, p.replayPairIndex);
            for (int& seat : p.replayPair)
                if (std::find(p.goneSeats.begin(), p.goneSeats.end(), seat) != p.goneSeats.end()) seat = -1;
            if (CDancer* a = GetSeatDancer(p.replayPair[0])) a->facingYaw = 270;
            if (CDancer* b = GetSeatDancer(p.replayPair[1])) b->facingYaw = 90;
            break;
        }
        case 23:
            if (d) d->StopDance();
            break;
        case 24:
            if (d && m_pRoutine) {
                const auto step = static_cast<uint32_t>(e.value);
                if (step < m_pRoutine->GetSegmentCount()) {
                    d->SetRoutine(m_pRoutine->GetSegment(step), m_pRoutine->GetSegmentDuration(step));
                    // The record keeps the offset into the step in x; the event's own time is
                    // the play's, far past any step.
                    d->SeekRoutine(e.X());
                }
            }
            break;
        case 12: {
            // A heart the play lit: 240 + c the base heart of couple c, 224 + c its full heart,
            // 2c + p the next heart of partner p's row (at most 20 a row).
            if (!IsCoupleMode(m_modes.playMode)) break;
            const int code = e.seat;
            const size_t couple = code >= 224 ? static_cast<size_t>((code & 0x0F) % couple::COUPLES) : static_cast<size_t>(code / 2);
            if (couple >= couple::COUPLES || (code < 224 && code >= SEATS)) break;
            CoupleHeartTrack& track = m_couple.hearts[couple];
            size_t slot = 0;
            if (code >= 240) slot = 0;
            else if (code >= 224) slot = couple::HEART_SLOTS - 1;
            else {
                int32_t& row = track.rows[static_cast<size_t>(code % 2)];
                if (row >= 20) break;
                ++row;
                slot = (code % 2 == 0 ? 1 : 21) + static_cast<size_t>(row - 1);
            }
            if (CBillboardAnim* heart = track.slots[slot]) heart->SetVisible(true);
            break;
        }
        case 13:
            PlaybackPartnerAction(e);
            break;
        case 14:
            if (IsCoupleMode(m_modes.playMode)) PlaybackCoupleEnd();
            break;
        case 15:
            if (IsCoupleMode(m_modes.playMode)) PlaybackCouplePhoto(e.seat);
            break;
        case 16:
            // The photo path the love show flew for this couple flies again.
            if (IsCoupleMode(m_modes.playMode)) {
                GameplayCoupleState& c = m_couple;
                CCamera* path = c.lovePath ? c.loveCamera : c.photoCamera;
                if (path && g_pCameraMgr) {
                    path->Restart();
                    g_pCameraMgr->ChangeCamera(path);
                }
            }
            break;
        case 17: {
            // The wedding shows its vows, not a frame; a frame the dialog lacks opens nothing.
            const CRoomInfo* room = CRoomInfo::Instance();
            if (!IsCoupleMode(m_modes.playMode) || (room && room->roomKind == 4) || e.value < 0 || e.value > 2) break;
            delete m_couple.photoDlg;
            m_couple.photoDlg = new CPhotoFrameDlg(e.value);
            break;
        }
        case 22:
            // A recorded motion of the group in b (c names one, 255 any), from the play time
            // the record gives.
            if (d && d->avatar) {
                CDancerMotionPort& port = DancerMotions();
                CMotionResource* motion = e.c == 255 ? port.RandomMotion(e.b, d->male) : port.Motion(e.b, e.c, d->male);
                if (motion) port.Play(d->avatar, motion, 0, 1, static_cast<float>(e.time) / 1000.0f, 0, -1, -1);
            }
            break;
        case 37:
            if (CDancer* monster = PlaybackMonster(); monster && monster->companion) {
                GameplayMonsterPet(monster, 25, 0);
                p.replayMonsterBlink = 1;
                m_monster.tinted = 1;
                monster->companion->SetTint(kMonsterBlinkTint);
                m_monster.blinkTimer = LocalTimeNow();
            }
            break;
        case 38:
            GameplayMonsterPet(PlaybackMonster(), 26, 0);
            break;
        default:
            break;
    }
}

// --- the couples ---------------------------------------------------------------------------------

// A pair both of whose partners have left loses its hearts.
void CStateGameplay::PlaybackCoupleLeave(int seat) {
    std::array<uint8_t, 6>& pairs = m_playback.pairSeats;
    const auto it = std::find(pairs.begin(), pairs.end(), static_cast<uint8_t>(seat));
    if (it == pairs.end()) return;
    *it = NONE;
    const size_t couple = static_cast<size_t>(it - pairs.begin()) / 2;
    if (pairs[2 * couple] == NONE && pairs[2 * couple + 1] == NONE) FreeHeartTrack(m_couple.hearts[couple]);
}

// A place change of the hearts: each of the two pairs' hearts moves to its new place, and the
// second event exchanges the pairs, so that each place keeps its couple's hearts and partners.
void CStateGameplay::PlaybackHeartMove(const ReplayEvent& e) {
    GameplayPlaybackState& p = m_playback;
    const int place = e.seat - 240;
    if (place < 0 || place >= couple::COUPLES) return;
    ReplayMove& move = p.heartMoves[static_cast<size_t>(place)];
    move.active = true;
    move.target[0] = e.X(), move.target[1] = e.Y(), move.target[2] = e.Z();
    move.start = LocalTimeNow();
    const auto swap = p.pairSwap.OnPairEvent(place);
    if (!swap || (*swap)[0] == (*swap)[1]) return;
    const size_t a = static_cast<size_t>((*swap)[0]), b = static_cast<size_t>((*swap)[1]);
    std::swap(m_couple.hearts[a], m_couple.hearts[b]);
    std::swap(p.pairSeats[2 * a], p.pairSeats[2 * b]);
    std::swap(p.pairSeats[2 * a + 1], p.pairSeats[2 * b + 1]);
}

void CStateGameplay::StepPlaybackHearts(uint32_t now) {
    for (size_t place = 0; place < m_playback.heartMoves.size(); ++place) {
        ReplayMove& move = m_playback.heartMoves[place];
        if (!move.active) continue;
        CoupleHeartTrack& track = m_couple.hearts[place];
        if (!track.big) {
            move.active = false;
            continue;
        }
        const plat::D3DXVECTOR3 at = track.big->GetPosition();
        float pos[3] = {at.x, at.y, at.z};
        ReplayStepMove(move, pos, now);
        for (CBillboardAnim* heart : {track.big, track.overlay})
            if (heart) heart->SetPosition(plat::D3DXVECTOR3(pos[0], pos[1], pos[2]));
    }
}

// A partner's motion of the love show (or of the song's poses and its end): the same motion at
// the same speed, the pose's step from the couple's place, and the best couples' hearts effect.
void CStateGameplay::PlaybackPartnerAction(const ReplayEvent& e) {
    if (!IsCoupleMode(m_modes.playMode) || e.seat >= SEATS) return;
    CDancer* d = m_seatDancers[e.seat];
    if (!d) return;
    const bool random = e.c == 255;
    PlayCouplePose(d, e.b, e.c, random);
    const std::array<uint8_t, 6>& pairs = m_playback.pairSeats;
    const auto it = std::find(pairs.begin(), pairs.end(), e.seat);
    if (it == pairs.end()) return;
    const bool first = (it - pairs.begin()) % 2 == 0;
    if (!random) couple::PoseOffset(e.b, e.c, first, d->stageOffset, d->facingYaw);
    // The love effect belongs to the best band's group, once a couple.
    if (e.b == kLoveEffectGroup && first) ShowLoveEffect();
}

// The love show begins: no keys, the camera back on its lists and the hearts out of sight.
void CStateGameplay::PlaybackCoupleEnd() {
    m_keys.shortcutsEnabled = 0;
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    HideHeartTracks();
}

// A couple's turn in the love show: the still camera, no photo, everybody out of sight but the
// couple's partners side by side in the middle.
void CStateGameplay::PlaybackCouplePhoto(int couple) {
    GameplayCoupleState& c = m_couple;
    if (c.fixedCamera && g_pCameraMgr) {
        c.fixedCamera->Restart();
        g_pCameraMgr->ChangeCamera(c.fixedCamera);
    }
    CoupleCloseLoveDialogs();
    for (CDancer* d : m_seatDancers)
        if (d) d->stageOffset = plat::D3DXVECTOR3(0, -50, -150);
    if (couple < 0 || couple >= couple::COUPLES) return;
    for (size_t p = 0; p < 2; ++p) {
        const uint8_t seat = m_playback.pairSeats[2 * static_cast<size_t>(couple) + p];
        if (seat < SEATS) PlaceCouplePartner(m_seatDancers[seat]);
    }
}
