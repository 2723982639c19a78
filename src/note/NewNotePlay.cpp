// The engine's play step: the chart clock's frame walk drives the tick scheduler and the lane
// judge, so every key is judged where the chart stood at its own stamp.
#include <cstdlib>

#include "chat/ChatSysMgr.h"
#include "modes/JudgeScript.h"
#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "data/RoomInfo.h"
#include "note/NoteEftMgr.h"
#include "note/NoteGemRows.h"
#include "note/NotePlayfield.h"
#include "platform/core/Rand.h"
#include "sound/SoundPlayer.h"

// Plays the chart frame by frame and judges keys against it. StartPlay has to come first: it
// builds the lane judge, hands it callbacks into the engine and starts m_play, the chart clock.
// PlayFrame then wraps the engine in this sink and passes it to m_play.Frame, which uses it to
// walk chart ticks and judge keys. Both paths work from the position held in m_play and copy it to
// m_position. The item, judge-window and drum-special methods switch flags on the engine, effects,
// playfield and judge.
class CNewNote::PlaySink : public INotePlaySink {
public:
    explicit PlaySink(CNewNote& note) : m_note(note) {}
    void ScheduleTicks(float seconds) override {
        m_note.ScheduleTicks(seconds);
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->m_currentMeasure = m_note.Playfield().m_currentMeasure;
    }
    void JudgeKey(const NoteKeyEvent& key) override {
        // Keys pressed during the opening animations come without a tick walk, so position and
        // measure fraction are refreshed here instead of relying on the last walk.
        m_note.m_position = m_note.m_play.m_position;
        m_note.m_laneJudge->m_measureFraction = m_note.m_play.m_measureFraction;
        // The kind steers presses alone; a release goes to the lane judge whatever its kind. A
        // drum or move-up press with no callback bound is dropped.
        if (key.press && key.kind == NoteKeyEvent::DrumPad) {
            if (m_note.m_drumPress) m_note.m_drumPress(key.lane, m_note.m_play.m_position, true);
        } else if (key.press && key.kind == NoteKeyEvent::MoveUp) {
            if (m_note.m_moveUpPress) m_note.m_moveUpPress(key.lane, m_note.m_play.m_position, true);
        } else if (key.press)
            m_note.m_laneJudge->PressLane(key.lane, true, m_note.m_play.m_position, key.stamp);
        else
            m_note.m_laneJudge->ReleaseLane(key.lane, m_note.m_play.m_position, key.stamp);
    }

private:
    CNewNote& m_note;
};

// Rebuilds the judging side, then starts the clock last and returns its state, which must be 2 for
// PlayFrame to act. The judge receives bare pointers and lambdas into this object, so the engine
// must outlive it and the lent arrays must stay in place.
int32_t CNewNote::StartPlay(int32_t startTick, uint32_t now) {
    // The local player's lucky pet may save passed notes and lift pressed grades.
    if (m_petItem == 0) m_petItem = m_room.petItem;
    m_play.m_luckChance = NotePetLuckChance(m_petLuck != 0, m_room.channelGroup, m_room.playMode, m_petItem,
                                            m_room.petLevel, m_play.m_luckChance);
    NoteJudgeRoom room;
    room.gameMode = m_room.playMode;
    room.keyType = m_room.keyType;
    room.roomKind = m_room.roomKind;
    room.danceMat = m_room.danceMat;
    room.itemBattle1 = m_room.featureSwitches[0];
    room.itemBattle2 = m_room.featureSwitches[1];
    room.phase = m_room.featureSwitches[2] ? 1 : 0;
    room.petItem = m_petItem;
    m_judgeBook.Reset(room);
    m_judgeBook.UseWindows(m_judgeWindows, m_looseJudge != 0);
    m_judgeBook.m_pEffects = m_pEffects.get();
    // The lambdas capture this pointer as it is now, so replacing m_pJudgeScript during play would
    // leave them with the old script. Without a script they answer grade 1.
    CJudgeScript* script = m_pJudgeScript.get();
    m_laneJudge = std::make_unique<CNoteLaneJudge>(
        m_judgeBook, [this](int32_t m, int32_t c) { return Package(m, c); },
        [script](int32_t d, uint8_t& flag, int32_t lane, bool b0, bool b1, bool pics, int32_t mode) {
            return script ? script->ChoseJudge(d, flag, lane, b0, b1, pics, mode) : 1;
        });
    m_laneJudge->m_noteRecords = &m_noteRecords;
    m_laneJudge->m_playEvent = [this](uint32_t event, int32_t channel) { PlayNoteSound(event, channel); };
    m_laneJudge->m_laneXY = m_laneXY.data();
    m_laneJudge->m_imageSet = m_imageSet != 0;
    m_laneJudge->m_reversed = [this](int32_t tick, int32_t channel) { return IsReversed(tick, channel); };
    m_reverseArmed = m_room.keyType == 2 ? 1 : 0;
    m_laneJudge->m_listeners.push_back([this](int32_t lane, int32_t grade) {
        for (auto& listener : m_laneJudgedListeners) listener(lane, grade == 3 || grade == 4);
    });
    m_laneJudge->m_holdTaken = [this](int32_t lane) {
        for (auto& listener : m_laneHitListeners) listener(lane);
    };
    m_laneJudge->m_playEffect = [](int32_t id) {
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(id, 1, 0);
    };
    m_laneJudge->m_laneRecords = [this](int32_t measure, int32_t lane) -> NotePackage* {
        // The table access below has no check of its own, so out-of-range requests end here with
        // null. The lane is zero-based, while Package takes a channel, which is lane + 2.
        if (measure < 0 || measure > m_lastMeasure || lane < 0 || lane >= CHART_LANES) return nullptr;
        return m_laneMeasureTable[size_t(measure) * CHART_LANES + size_t(lane)].get();
    };
    NotePlayStart start;
    start.startTick = startTick;
    start.bpm = m_header.Bpm();
    start.lastMeasure = GetMeasureCount();
    start.judgeLineY = m_judgeLineY;
    start.now = now;
    // GetMeasureCount is used as the index of the last measure: 9 means ten measures of ticks, and
    // a negative value gives zero ticks.
    m_laneJudge->Reset(room, (GetMeasureCount() < 0 ? 0 : GetMeasureCount() + 1) * CHART_TICKS_PER_MEASURE,
                       NoteGradePeriod(GetMeasureCount(), m_header.Bpm()));
    for (size_t i = 0; i < size_t(CHART_LANES); ++i) m_laneJudge->m_laneSound[i] = m_laneSound[i];
    // The drum and move-up judges, and the gem rows of the gem battle.
    {
        CNoteLaneJudge& judge = *m_laneJudge;
        CJudgeScript* script = m_pJudgeScript.get();
        judge.m_difficulty = m_difficulty;
        if (CRoomInfo* room = CRoomInfo::Instance()) judge.m_drumKit = room->noteValueD >= 0 && room->noteValueD <= 4 ? room->noteValueD : 0;
        judge.m_moveUpXY = m_moveUpXY.data();
        judge.m_moveUpLevel = m_moveUpLevel;
        judge.m_moveUpMissMute = m_watchOnly ? 1 : 0;
        judge.m_drumGrade = [script](int32_t d, uint8_t& luck, bool loose) { return script ? script->ChoseDrumJudge(d, luck, loose) : 1; };
        judge.m_moveUpGrade = [script](int32_t d, int32_t lane) { return script ? script->ChoseMoveupJudge(d, lane) : 1; };
        // A callback bound earlier is kept. The default looks up m_laneJudge when the press comes,
        // so it still works after another StartPlay has replaced the judge.
        if (m_room.keyType == 4 && !m_drumPress)
            m_drumPress = [this](int32_t pad, float position, bool sound) {
                m_laneJudge->PressDrum(pad, sound, position, m_play.m_curTime);
            };
        if (m_room.keyType == 3 && !m_moveUpPress)
            m_moveUpPress = [this](int32_t lane, float position, bool sound) {
                m_laneJudge->PressMoveUp(lane, sound, position, m_play.m_curTime);
            };
        if (m_room.roomClass == 4 && m_room.keyType == 7) {
            CNotePlayfield* field = m_pPlayfield.get();
            judge.m_pressAllowed = [field]() { return field->LeanAllowsPress(); };
            judge.m_leanEvent = [field]() { field->LeanTrigger(); };
            judge.m_leanShift = [field]() { return float(field->LeanShift()); };
        }
        if (m_room.playMode == 8) {
            CNoteGemRows* gems = m_pGems.get();
            judge.m_gemHook = [gems](int32_t lane, int32_t grade, int32_t colour) { gems->OnNoteJudged(lane, grade, colour); };
        }
    }
    m_state = m_play.Start(start);
    m_position = m_play.m_position;
    return m_state;
}

// Handles the opening state, then the clock or the bare keys, then copies position, state and
// flash times out. The effects update last, so a state change made there is acted on in the next
// frame.
void CNewNote::PlayFrame(uint32_t now, const std::vector<NoteKeyEvent>& keys) {
    if (m_state != 2 || !m_laneJudge) return;
    PlaySink sink(*this);
    // The two opening animations run first; the chart and its music start only after them, and
    // keys pressed meanwhile are judged where the chart stands.
    switch (m_pEffects->State()) {
    case CNoteEftMgr::STATE_IDLE:
        MarkReversedNotes();
        m_pEffects->StartIntro(400.0f, 300.0f, 100);
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(m_room.showTime ? 76 : 38);
        break;
    case CNoteEftMgr::STATE_INTRO_DONE:
        m_pEffects->StartGo(400.0f, 300.0f, 100);
        break;
    default:
        break;
    }
    if (m_pEffects->State() == CNoteEftMgr::STATE_PLAY) {
        m_play.Frame(now, keys.data(), keys.size(), sink);
    } else {
        for (const NoteKeyEvent& key : keys) sink.JudgeKey(key);
    }
    m_position = m_play.m_position;
    m_state = m_play.m_state;
    // The playfield flashes the lanes by the judge's times.
    for (size_t i = 0; i < m_laneFlashTime.size(); ++i) m_laneFlashTime[i] = int32_t(m_judgeBook.m_laneFlashTime[i]);
    // Moving the marker from 1 to 2 makes this a single notice instead of one per frame.
    if (m_musicMarker == 1) {
        for (auto& listener : m_onMusicStart) listener(0, this);
        m_musicMarker = 2;
    }
    m_pEffects->Update();
}

// Walks the whole ticks between the last position and the current one. Within a tick, channels 0
// and 1 come first, so measure length and tempo are settled before the lanes are handled.
void CNewNote::ScheduleTicks(float seconds) {
    // The chat's flag may be typed on and off during the song.
    const CChatSysMgr* chat = CChatSysMgr::Instance();
    const bool autoPlay = NoteAutoPlayOn(m_autoPlayItem, m_pJudgeScript ? m_pJudgeScript->GetAutoPlay() : 0,
                                         m_chatAutoPlay || (chat && chat->IsAutoPlay()));
    for (bool restart = true; restart;) {
        restart = false;
        // The roll stays for the keys judged until the next pass; the script may spend it.
        m_laneJudge->m_luckFlag = plat::rand() % 100 <= m_play.m_luckChance ? 1 : 0;
        // With a last position of 10.7 and a position of 13.2 this covers 11, 12 and 13; a later
        // walk from 13.2 begins at 14, so ticks are not handled twice.
        const int32_t first = int32_t(m_play.m_lastPosition) + 1;
        const int32_t last = int32_t(m_play.m_position);
        for (int32_t j = first; j <= last && !restart; ++j) {
            // Code called during this tick sees the tick's own position; the frame's position is
            // put back after the walk.
            m_position = float(j);
            const int32_t m = j / CHART_TICKS_PER_MEASURE;
            const int32_t t = j % CHART_TICKS_PER_MEASURE;
            for (int32_t c = 0; c <= int32_t(m_maxChannel) && c < CHART_CHANNELS; ++c) {
                if (c <= 1) {
                    // Ticks before zero can have a negative remainder, which could not index a
                    // package's events.
                    if (j < 0) continue;
                    const float fraction = m_play.m_measureFraction;
                    if (c == 0 && fraction != 0.0f && float(t) > fraction * CHART_TICKS_PER_MEASURE) {
                        // The short measure is over: jump its missing part and walk again.
                        m_play.m_measureFraction = 0.0f;
                        // Both positions move by the same amount, so the span of the frame is
                        // kept. With 48 ticks missing and a frame worth 2, they advance by 46.
                        const float s = (1.0f - fraction) * CHART_TICKS_PER_MEASURE - seconds * m_play.TicksPerSecond();
                        m_play.m_position += s;
                        m_play.m_lastPosition += s;
                        restart = true;
                        break;
                    }
                    const NotePackage* p = Package(m, c);
                    // Events sit Spacing() ticks apart: with a spacing of 12, tick 36 is place 3,
                    // while tick 40 falls between places and is skipped.
                    if (!p || p->count == 0 || t % p->Spacing() != 0) continue;
                    const float value = NoteEventFloat(p->events[size_t(t / p->Spacing())]);
                    if (value == 0.0f) continue;
                    if (c == 0) {
                        // Values above 1 are ignored, so a measure can be shortened but not
                        // lengthened.
                        if (value > 0.0f && value <= 1.0f) m_play.m_measureFraction = value;
                    } else {
                        m_play.SetBpm(value);
                    }
                } else if (c > m_laneLimit) {
                    PlayChannelEvent(m, c, j);
                } else {
                    // Auto-play sounds the note, then presses (or lets go of a held note) for the player.
                    if (autoPlay && PlayChannelEvent(m, c, j)) {
                        if (m_room.keyType == 3 || m_room.keyType == 4) AutoPlayOwnJudge(m, c, j);
                        else m_laneJudge->AutoPlay(j, c, float(j), m_play.m_curTime);
                    }
                    // A mat gives no keysound per press: the lane's sound plays at the note's time.
                    if (m_room.danceMat) PlayChannelEvent(m, c, j);
                    // Refreshed before the judge's calls for this tick, because a channel 0 event
                    // may have changed the fraction just now.
                    m_laneJudge->m_measureFraction = m_play.m_measureFraction;
                    m_laneJudge->m_engineState = m_play.m_state;
                    if (m_room.keyType == 4) m_laneJudge->ActivateRoll(j, c);
                    m_laneJudge->PassTick(j, c, m_play.m_measureFraction, m_laneJudge->m_luckFlag != 0,
                                          m_play.m_curTime);
                    m_laneJudge->EnqueueNote(j, c, m_play.m_measureFraction);
                    if ((m_tickHookFlags & 1) && m_tickHook) m_tickHook(j, c);
                }
            }
        }
    }
    m_position = m_play.m_position;
}

// Auto-play for key types 3 and 4. ScheduleTicks has already sounded the note, hence the false
// passed to both press callbacks. Empty places and ticks off the package's grid are ignored.
void CNewNote::AutoPlayOwnJudge(int32_t m, int32_t c, int32_t j) {
    const NotePackage* p = Package(m, c);
    const int32_t t = j % CHART_TICKS_PER_MEASURE;
    if (j < 0 || !p || p->count == 0 || t % p->Spacing() != 0) return;
    const size_t place = size_t(t / p->Spacing());
    if (place >= p->events.size() || p->events[place] == 0) return;
    if (m_room.keyType == 4) {
        // The pad comes from the DrumPad values that AdaptPackage stored for channel 2.
        if (c == 2 && m_drumPress) m_drumPress(p->Value(NoteValue::DrumPad, place), float(j), false);
        return;
    }
    // A hold in state 2 on this lane is let go, and the return keeps the same event from also
    // pressing the lane.
    for (const NoteLongNote& hold : m_laneJudge->m_longNotes)
        if (hold.lane == c - 2 && hold.state == 2) return m_laneJudge->ReleaseLane(c - 2, float(j), m_play.m_curTime);
    if (m_moveUpPress) m_moveUpPress(c - 2, float(j), false);
}

// Kind 12 is kept and sounded as 13, while EndItemEffect tests for 12, so an effect is ended with
// the kind given here. Clown and auto-play flags of an earlier effect stay set until EndItemEffect
// clears them.
void CNewNote::BeginItemEffect(int32_t kind) {
    // A new effect first ends the smoke of the last one.
    m_pItems->StopSmoke();
    m_pEffects->StopItemsA();
    int32_t kept = kind;
    if (kind == 1 || kind == 103) {
        m_pItems->m_smokeActive = 1;
    } else if (kind == 12) {
        kept = 13;
        m_pItems->m_clownActive = 1;
        m_pItems->m_clownSteps = 0;
        m_pItems->m_clownTimer = 0;
    } else if (kind == 15) {
        m_autoPlayItem = 1;
    }
    m_itemKind = kept;
    m_itemStart = NoteClockNow(m_clock);
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(kept);
}

void CNewNote::EndItemEffect(int32_t kind) {
    // A kind outside 1 to 103 returns before the reset at the end, so a running effect keeps its
    // kind and start time.
    if (kind < 1 || kind > 103) return;
    if (kind == 1 || kind == 103) {
        m_pItems->StopSmoke();
        m_pEffects->StopItemsA();
    } else if (kind == 12) {
        m_pItems->m_clownActive = 0;
        m_pItems->m_clownSteps = 0;
        m_pItems->m_clownTimer = 0;
        m_pEffects->StopItemsB();
    } else if (kind == 15) {
        m_autoPlayItem = 0;
    }
    m_itemKind = 0;
    m_itemStart = 0;
}

// The centre-screen pictures the play states show: an item's own animation with its sound, and
// the two banners in the ending slots (the first keeps its value for the caller to read back).
void CNewNote::ShowItemAnimation(int32_t n) {
    m_pEffects->StartFeature(n, 50);
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(27);
}

void CNewNote::ShowBanner(int32_t n, int32_t value) {
    m_pEffects->StartFinish(n, 100);
    m_pEffects->m_endingValue = value;
}

void CNewNote::ShowBanner2(int32_t n) { m_pEffects->StartReplayFinish(n, 100); }

// The engine's own copies serve the next StartPlay, while the call on the judge book acts on the
// current one.
void CNewNote::SetNormalJudge() {
    m_judgeWindows = NOTE_NORMAL_WINDOWS;
    m_looseJudge = 0;
    m_judgeBook.SetNormalJudge();
    // Only the drum keys have a second hit set; elsewhere the hit list stays the skin's.
    if (m_room.keyType == 4) m_pEffects->UseDrumHit();
}

// Must change the same three things as SetNormalJudge, or a restart would bring back other windows
// than those in use.
void CNewNote::SetLooseJudge() {
    m_judgeWindows = NOTE_LOOSE_WINDOWS;
    m_looseJudge = 1;
    m_judgeBook.SetLooseJudge();
    if (m_room.keyType == 4) m_pEffects->UseBigHit();
}

// Can run before a judge exists, but needs the playfield. The start time is taken from the note
// clock, as for item effects.
void CNewNote::BeginDrumSpecial() {
    SetLooseJudge();
    if (m_laneJudge) m_laneJudge->m_drumMute = 1;
    m_pPlayfield->m_looseJudge = true;
    m_pPlayfield->m_specialPhase = true;
    m_pPlayfield->m_specialPhaseStart = NoteClockNow(m_clock);
}

// Works before and during play: StartPlay reads the stored flag, and an existing judge is updated
// at once.
void CNewNote::SetWatchOnly(bool on) {
    m_watchOnly = on;
    if (m_laneJudge) m_laneJudge->m_moveUpMissMute = on ? 1 : 0;
}

// Goes back to the normal windows whatever was in use before BeginDrumSpecial, since no earlier
// choice is saved. The phase's start time is left as it was.
void CNewNote::EndDrumSpecial() {
    SetNormalJudge();
    if (m_laneJudge) m_laneJudge->m_drumMute = 0;
    m_pPlayfield->m_looseJudge = false;
    m_pPlayfield->m_specialPhase = false;
}
