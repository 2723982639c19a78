// The mode object's clock, input, frame step, board and history; the judgement and its rules are
// in QkModeJudge.cpp.
#include "modes/QkMode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstring>

#include "MsgHelpers.h"
#include "chat/ChatSysMgr.h"
#include "data/RoomInfo.h"
#include "modes/DomTable.h"
#include "modes/JudgeScript.h"
#include "modes/QkJudgeBoard.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "sound/SoundPlayer.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/LittleEndian.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

// PollInput compares these codes with param1 of the key-down events. Insert and Delete act at once
// on the generator's direction and mark states, while Space and the arrow codes are stored with
// their time stamps.
constexpr uint32_t kQkModeSpace = 57;
constexpr uint32_t kQkModeInsert = 210;
constexpr uint32_t kQkModeDelete = 211;

bool QkModeArrowCode(uint32_t code) {
    switch (code) {
    case 17: case 30: case 31: case 32:                                // W, A, S, D
    case 71: case 72: case 73: case 75: case 77: case 79: case 80: case 81: return true;  // keypad
    default: return false;
    }
}

// The player is looked up on every call, so this object can exist before the player does. Without
// one, opening and starting fail, position and length read 0, and the other calls do nothing.
class QkPlayerSound : public IQkModeSound {
public:
    bool OpenMusic(const std::string& path) override {
        CSoundPlayer* player = CSoundPlayer::Instance();
        return player != nullptr && player->OpenMusic(path.c_str());
    }
    bool StartMusic() override {
        CSoundPlayer* player = CSoundPlayer::Instance();
        return player != nullptr && player->StartMusic();
    }
    uint32_t MusicPosition() override {
        const CSoundPlayer* player = CSoundPlayer::Instance();
        return player != nullptr ? player->GetMusicPositionMs() : 0;
    }
    void SetMusicPosition(uint32_t ms) override {
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->SetMusicPositionMs(ms);
    }
    uint32_t MusicLength() override {
        const CSoundPlayer* player = CSoundPlayer::Instance();
        return player != nullptr ? player->GetMusicLength() : 0;
    }
    void PlayEffect(int32_t index, bool loop) override {
        if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(index, 0, loop ? 1 : 0);
    }
};

}  // namespace

// The masks and times keep their bit patterns through the signed fields, and QkModeFromSnapshot
// casts them back. The record's id is not stored. Count and keys are narrowed to one byte each.
QkSeqSnapshot MakeQkSeqSnapshot(const QkSeqRecord& record, uint32_t musicPos) {
    QkSeqSnapshot s;
    s.time = musicPos;
    s.first = static_cast<uint8_t>(record.count);
    for (int k = 0; k < QkSeqRecord::MAX_KEYS; ++k) {
        s.keys[k] = static_cast<uint8_t>(record.keys[k]);
        s.values[k] = static_cast<int32_t>(record.times[k]);
    }
    s.close1 = record.reserved;
    s.close2 = static_cast<int32_t>(record.markMask);
    s.close3 = record.matched;
    s.close4 = static_cast<int32_t>(record.wasdMask);
    s.close5 = static_cast<int32_t>(record.petMask);
    return s;
}

// A stored step record widened back to the sequence record it was taken from.
static QkSeqRecord QkModeFromSnapshot(const QkSeqSnapshot& s) {
    QkSeqRecord record;
    // Init has to come first: the snapshot has no id, and its music position is not carried back
    // either, so fields the copy below leaves out keep their initial values.
    record.Init();
    record.count = s.first;
    for (int k = 0; k < QkSeqRecord::MAX_KEYS; ++k) {
        record.keys[k] = s.keys[k];
        record.times[k] = static_cast<uint32_t>(s.values[k]);
    }
    record.reserved = s.close1;
    record.markMask = static_cast<uint32_t>(s.close2);
    record.matched = s.close3;
    record.wasdMask = static_cast<uint32_t>(s.close4);
    record.petMask = static_cast<uint32_t>(s.close5);
    return record;
}

// The group replaces all candidates. An empty group leaves none, and DrawBoard then asks for three
// rows unless its plan names a count.
void CQkMode::FeedReplaySequences(const std::vector<QkStepRecord>& group) {
    m_candidates.clear();
    for (const QkStepRecord& step : group) m_candidates.push_back(QkModeFromSnapshot(step));
}

// In a replay DrawBoard does not fetch the generator's state, so this input stays in place until
// the next record is fed.
void CQkMode::FeedReplayInput(const QkStepRecord& record) { m_input = QkModeFromSnapshot(record); }

void CQkMode::SetReplayStage(uint8_t what, uint8_t value) {
    switch (what) {
        case 1:
            if (m_gen) m_gen->SetDirState(value);
            return;
        case 2:
            if (m_gen) m_gen->SetMarkState(value);
            return;
        // Codes 6 to 9 pass one flag along: 6 raises flag 0, 7 moves it to flag 1, 8 to flag 2,
        // and 9 lowers it. The value argument matters to codes 1 and 2 alone.
        case 6: m_stageFlags[0] = 1; return;
        case 7:
            m_stageFlags[1] = 1;
            m_stageFlags[0] = 0;
            return;
        case 8:
            m_stageFlags[1] = 0;
            m_stageFlags[2] = 1;
            return;
        case 9: m_stageFlags[2] = 0; return;
        default: return;
    }
}

CQkMode::CQkMode() : m_defaultSound(std::make_unique<QkPlayerSound>()) {
    m_pSound = m_defaultSound.get();
    const CRoomInfo* room = CRoomInfo::Instance();
    // Without a room the seat is 255, which counts as a watcher both for the six playing seats and
    // for the level table.
    m_ownSeat = room != nullptr ? room->ownSeat : 255;
    // A watcher's seat may lie beyond the level table: it keeps a level of its own.
    m_level = m_ownSeat < LEVEL_SEATS ? &m_levels[m_ownSeat] : &m_spareLevel;
    m_input.Init();
    m_lastInput.Init();
    m_judge = std::make_unique<CJudgeScript>();
}

CQkMode::~CQkMode() {
    // The generator may hold the script; it goes first.
    m_gen.reset();
    m_board.reset();
    // Release runs while the script object still exists; the unique_ptr deletes it later, with the
    // other members.
    if (m_judge) m_judge->Release();
}

CQkSeqGen* CQkMode::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    *m_level = 1;
    m_subMode = subMode;
    // Several sub-modes share a generator kind: 3 and 4 both give kind 1, and 2 and 9 both give
    // kind 0. A sub-mode above 9 falls back to kind 6, like sub-mode 0.
    static const int32_t kKinds[10] = {6, 4, 0, 1, 1, 2, 3, 7, 8, 0};
    const int32_t kind = subMode <= 9 ? kKinds[subMode] : 6;
    // The level is already back at 1 here, but an earlier generator and board stay in place when
    // the dealing is refused.
    if (dealing.steps == nullptr || dealing.rand == nullptr) {
        LOG_ERROR("CQkMode::Start", "no step selection to deal from");
        return nullptr;
    }
    m_gen = CreateQkSeqGen(kind, seed, *dealing.steps, *dealing.rand);
    if (!m_gen) return nullptr;
    m_gen->SetClock(m_pLocalClock);
    m_board = std::make_unique<CQkJudgeBoard>(m_boardLoader);
    m_board->SetSubMode(subMode);
    m_board->SetClock(m_pLocalClock);
    m_gaugeSince = LocalNow();
    m_judge->InitPanjung();
    // The generator gets a bare pointer to the script, which this object goes on owning.
    m_gen->SetScript(m_judge.get());
    // The caller borrows the generator; the next Start replaces it and ends the pointer's life.
    return m_gen.get();
}

bool CQkMode::TakeSong(const CArrowSongEntry& song) {
    // Testing before any member is written keeps the former song's values when the new one is
    // refused.
    if (!HasUsableTempo(song)) return false;
    m_bpm = bytes::GetF32(&song.m_bytes[MusicRow::BPM]);
    m_barOffset = bytes::GetF32(&song.m_bytes[MusicRow::BAR_OFFSET]);
    m_firstBar = static_cast<int32_t>(LoadLe32(&song.m_bytes[MusicRow::FIRST_BAR]));
    m_lastBar = static_cast<int32_t>(LoadLe32(&song.m_bytes[MusicRow::LAST_BAR]));
    // BarLengthMs is virtual, so the result is tested again below even though HasUsableTempo has
    // passed. At 120 beats per minute the base version gives a bar of 2000 ms and a beat of 500
    // ms.
    m_barMs = BarLengthMs(m_bpm);
    m_beatMs = m_barMs * 0.25f;
    return std::isfinite(m_barMs) && m_barMs > 0.0f;
}

bool CQkMode::HasUsableTempo(const CArrowSongEntry& song) {
    const float bpm = bytes::GetF32(&song.m_bytes[MusicRow::BPM]);
    const float offset = bytes::GetF32(&song.m_bytes[MusicRow::BAR_OFFSET]);
    // A song without a tempo would give bars of endless length.
    if (!(bpm > 0.0f) || !std::isfinite(bpm) || !std::isfinite(offset)) return false;
    // A bar is four beats of 60000 / bpm milliseconds. A positive but extremely small tempo can
    // still overflow the division to infinity, which the next line refuses.
    const float barMs = 240000.0f / bpm;
    return std::isfinite(barMs) && barMs > 0.0f;
}

std::string CQkMode::MusicFileOf(const CArrowSongEntry& song) {
    const char* text = reinterpret_cast<const char*>(&song.m_bytes[MusicRow::NAME]);
    // The length is bounded by the end of the record, so a name without a terminating zero does
    // not read beyond it.
    const std::string file = std::string(text, strnlen(text, CArrowSongEntry::SIZE - MusicRow::NAME)) + ".ogg";
    return IsPlainPackName(file) ? file : std::string();
}

bool CQkMode::IsPlayableSong(const CArrowSongEntry& song) { return HasUsableTempo(song) && !MusicFileOf(song).empty(); }

bool CQkMode::StartMusic(int32_t songId) {
    const CServerConfig* config = CServerConfig::Instance();
    const CArrowSongEntry* song =
        config != nullptr ? CServerConfig::FindSong(static_cast<uint32_t>(songId), config->GetArrowLists().playable) : nullptr;
    if (song == nullptr) {
        LOG_ERROR("CQkMode::StartMusic", "the song is not in the arrow song list");
        return false;
    }
    return StartSong(*song);
}

bool CQkMode::StartSong(const CArrowSongEntry& song) {
    // The song's timing is taken over first, so a song refused below for its file name has already
    // replaced the bar values.
    if (!TakeSong(song)) {
        LOG_ERROR("CQkMode::StartMusic", "the song has no tempo");
        return false;
    }
    const std::string file = MusicFileOf(song);
    if (file.empty()) {
        LOG_ERROR("CQkMode::StartMusic", "the song's music name leaves the music folder");
        return false;
    }
    m_pSound->OpenMusic("QKMusic\\" + file);
    m_pSound->StartMusic();
    // This stamp is the zero point of the whole bar clock. StepClock reads 0 here as music not
    // started and skips the frame.
    m_musicStart = plat::timeGetTime();
    return true;
}

// The clock is borrowed and must outlive its use here. Start hands the same pointer to generators
// and boards made later.
void CQkMode::SetLocalClock(const plat::ILocalTime* clock) {
    m_pLocalClock = clock;
    if (m_gen) m_gen->SetClock(clock);
    if (m_board) m_board->SetClock(clock);
}

// Null brings back the built-in player sound, so m_pSound always points at something. A sound
// passed in stays the caller's property.
void CQkMode::SetSound(IQkModeSound* sound) { m_pSound = sound != nullptr ? sound : m_defaultSound.get(); }

// A clock set through SetLocalClock goes before the instance manager's; with neither, time stands
// at 0.
uint32_t CQkMode::LocalNow() const {
    if (m_pLocalClock != nullptr) return m_pLocalClock->GetTime();
    const CInstanceMgr* instance = CInstanceMgr::Instance();
    const plat::ILocalTime* local = instance != nullptr ? instance->GetLocalTime() : nullptr;
    return local != nullptr ? local->GetTime() : 0;
}

void CQkMode::PlayEffect(int32_t index, bool loop) { m_pSound->PlayEffect(index, loop); }

void CQkMode::Send(const plat::CMsg& msg) {
    // A sender set through SetSender replaces the network path entirely; the message is not sent
    // twice.
    if (m_send)
        m_send(msg);
    else
        SendToServer(msg, 0);
}

// Turns the coarse channel position into a smooth one, returns the place within the bar, and seeks
// the music when it strays from the clock. It also leaves the smoothed position in m_musicPos,
// which StepClock passes to BarIndexAt.
float CQkMode::BarFractionAt(uint32_t t, uint32_t raw, float, uint32_t start, float offset) {
    uint32_t pos = raw;
    // During the first two bars, below 4000 ms at 120 beats per minute, the raw position is used
    // as it is and the smoothing starts afresh.
    if (float(raw) < 2.0f * m_barMs) {
        m_lastCandidatePos = m_lastRawPos = m_rawPosSince = 0;
    } else {
        uint32_t candidate = raw;
        if (raw == m_lastRawPos) {
            // The channel reports coarse positions: the time since it last moved is added.
            candidate = raw + (t - start - m_rawPosSince);
        } else {
            m_lastRawPos = raw;
            m_rawPosSince = t - start;
        }
        // The position must not run backwards, since StepFraction reads a falling fraction as a
        // new bar. If the last result was 5016 and the channel now gives 5010, the position
        // becomes 5017.
        pos = m_lastCandidatePos > candidate ? m_lastCandidatePos + 1 : candidate;
        m_lastCandidatePos = pos;
    }
    m_musicPos = pos;
    // The offset moves the bar line: with a 2000 ms bar, offset 0.25 and position 4700, 1500 +
    // 4700 leaves 200 after whole bars, a fraction of 0.1. BarIndexAt divides the same sum and
    // gives bar 3.
    const float fraction = std::fmod((1.0f - offset) * m_barMs + float(pos), m_barMs) / m_barMs;
    const int64_t drift = int64_t(uint32_t(t - start)) - int64_t(raw);
    // The raw channel position, not the smoothed one, is held against the clock. More than one
    // beat of difference moves the music to the clock's time.
    if (float(drift < 0 ? -drift : drift) > m_beatMs) {
        m_pSound->SetMusicPosition(t - start);
        // After the seek the remembered positions belong to the old place in the music and would
        // distort the next smoothing, so they are dropped.
        m_lastCandidatePos = m_lastRawPos = m_rawPosSince = 0;
    }
    return fraction;
}

int32_t CQkMode::BarIndexAt(uint32_t t, uint32_t pos, float, uint32_t start, float offset) {
    // A time before the music start would wrap in the unsigned subtraction below, so it gets a
    // fixed index of 1.
    if (t < start) return 1;
    if (!(m_barMs > 0.0f)) return 0;
    // The subtraction below is unsigned: an unknown length of 0 gives 4294966796, so an ordinary
    // position is not taken for the end of the music.
    const uint32_t length = m_pSound->MusicLength();
    // Near the end of the music and before it reports a position, the clock alone counts; the
    // clock at the evaluation time, so that a press is placed by its own stamp.
    if (pos >= length - 500u || pos == 0) pos = t - start;
    const float bar = ((1.0f - offset) * m_barMs + float(pos)) / m_barMs;
    // Song values from the table may put the bar beyond any index: it saturates.
    if (std::isnan(bar)) return 0;
    // This is the largest float below 2^31. Converting a float outside the range of int32_t is
    // undefined in C++, so both ends are caught before the cast.
    if (bar >= 2147483520.0f) return INT32_MAX;
    if (bar <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(bar);
}

void CQkMode::PollInput() {
    // Presses left over from the last frame are dropped here, before the map is looked up, so they
    // do not survive a missing map either.
    m_spaceKeys.clear();
    m_arrowKeys.clear();
    CInputActionMap* map = CInputActionMap::Instance();
    if (map == nullptr) return;
    for (const InputEvent& e : map->GetEvents()) {
        if (e.type != INPUT_KEY_DOWN) continue;
        const uint32_t code = e.param1;
        const uint32_t time = e.param3;
        if (code == kQkModeSpace) {
            // The set sorts the presses by time and merges two with the same stamp; StepClock
            // takes the earliest.
            m_spaceKeys.insert(time);
        } else if (QkModeArrowCode(code)) {
            m_arrowKeys.emplace(time, static_cast<uint8_t>(code));
        } else if (code == kQkModeInsert && m_gen) {
            m_gen->SetDirState(CQkSeqGen::ToggleRequest(m_gen->GetDirState()));
        } else if (code == kQkModeDelete && m_gen) {
            m_gen->SetMarkState(CQkSeqGen::ToggleRequest(m_gen->GetMarkState()));
        }
    }
    // Events passed over by the loop, such as other keys and key releases, are cleared along with
    // the handled ones.
    map->ClearEvents();
}

bool CQkMode::StepClock(bool& spaceTaken, bool variant) {
    spaceTaken = false;
    if (m_musicStart == 0) return false;
    const uint32_t now = plat::timeGetTime();
    // Auto play works with the bar and fraction of the previous frame, because both are computed
    // further down.
    RunAutoPlay(now);
    if (!m_replay) PollInput();
    // During the rest of a skip the variants lose Space as well; the general rest rule below drops
    // the arrows alone.
    if (variant && m_skipNext && GetRestBars() != 0) {
        m_arrowKeys.clear();
        m_spaceKeys.clear();
    }
    uint32_t raw = m_pSound->MusicPosition();
    uint32_t t = now;
    if (!m_spaceKeys.empty()) {
        // One Space is taken per frame, and the whole frame is then timed by that press instead of
        // by now. The frame's arrow keys are dropped, so they cannot extend the input.
        t = *m_spaceKeys.begin();
        m_spaceKeys.erase(m_spaceKeys.begin());
        m_arrowKeys.clear();
        spaceTaken = true;
        // The channel's position at the press: the frame that polls it comes later.
        const uint32_t late = now - t;
        // The channel position is moved back by the same delay: now 10000, press 9990 and raw 7000
        // give 6990. A press from before the music start gets no correction.
        if (late <= now - m_musicStart) raw = raw > late ? raw - late : 0;
    }
    if (GetRestBars() != 0) m_arrowKeys.clear();
    // This call must come before the two below, which read the m_musicPos it sets.
    const float f = BarFractionAt(t, raw, m_bpm, m_musicStart, m_barOffset);
    m_bar = BarIndexAt(t, m_musicPos, m_bpm, m_musicStart, m_barOffset);
    // Half a bar more offset makes this index change in the middle of a bar. In the first half of
    // bar 3 it is 2, in the second half 3.
    m_halfBar = BarIndexAt(t, m_musicPos, m_bpm, m_musicStart, m_barOffset + 0.5f);
    m_stepFraction = f;
    return true;
}

// Finds bar lines and bar middles by a falling fraction. Judging is armed at the middle of a bar,
// so one armed span runs across the next bar line to the following middle.
void CQkMode::StepFraction(float f, const std::function<void()>& barStart, bool testLastBar) {
    m_prevFrameFraction = m_fraction;
    m_fraction = f;
    // The added 1 covers the step over a bar line: from 0.95 to 0.05 gives 0.10 instead of -0.90.
    m_fractionStep = f - m_prevFrameFraction + (f < m_prevFrameFraction ? 1.0f : 0.0f);
    ReportFraction(f, 1);
    const float mid = std::fmod(f + 0.5f, 1.0f);
    // The callback comes before the arming test, so a rest bar it counts down is already gone when
    // that test reads GetRestBars.
    if (f < m_prevFraction) barStart();
    if (mid < m_prevMid) {
        if (GetRestBars() == 0 && m_ownSeat < 6 && (!testLastBar || m_bar <= m_lastBar)) {
            // Arming opens a new judgement span, so the marks of the previous one are cleared with
            // it.
            m_armed = 1;
            m_judgedThisBar = 0;
            m_judgedThisHalf = 0;
        } else {
            m_armed = 0;
        }
    }
    // Both previous values are stored last, since the two tests above compare against the frame
    // before.
    m_prevMid = mid;
    m_prevFraction = f;
}

void CQkMode::Update() {
    bool space = false;
    if (!StepClock(space, false)) return;
    const float f = m_stepFraction;
    // A replay just draws up to the last bar. Beyond it the normal path runs, so DispatchSection
    // can still reach AfterSong.
    if (m_replay && m_bar <= m_lastBar) {
        UpdateBoard(f);
        return;
    }
    StepFraction(
        f,
        [&] {
            // A rest that is still pending holds the countdown, so bars are counted off once it
            // has been applied.
            if (m_pendingRest != 0 || GetRestBars() == 0) return;
            m_arrowKeys.clear();
            SetRestBars(GetRestBars() - 1);
        },
        true);
    ApplyPendingRest(space, 1);
    // The half-bar test admits a first judgement from the middle of the bar after m_firstBar; an
    // earlier Space is taken without being judged.
    if (m_armed && IsPlayer() && space && m_bar <= m_lastBar && m_halfBar > m_firstBar && GetRestBars() == 0) {
        if (m_judge->IsMiss()) m_arrowKeys.clear();
        Judge(0);
    }
    DispatchSection(false);
    if (m_ownSeat < 6 && m_bar <= m_lastBar) UpdateBoard(f);
    m_lastGrade = m_judge->GetCurrPanjung();
    // History comes last because UpdateBoard may have just fetched new candidates and input from
    // the generator.
    RecordHistory();
}

void CQkMode::DispatchSection(bool variant) {
    // The 64-bit copies keep last + 3 from overflowing, as the last bar comes straight from the
    // song table and the bar index can saturate.
    const int64_t bar = m_bar, last = m_lastBar;
    if (m_bar < m_firstBar) {
        if (variant)
            m_armed = 0;
        else
            BeforeFirstBar();
    } else if (m_bar == m_firstBar) {
        AtFirstBar();
        if (variant) m_armed = 0;
    } else if (bar > last + 3) {
        AfterSong();
    } else if (bar == last) {
        AtLastBar();
    } else if (bar == last + 1) {
        AfterLastBar();
    } else if (m_bar < m_lastBar) {
        DuringSong();
    }
}

void CQkMode::ReportFraction(float fraction, int32_t) { m_judge->UpdatePanjung(fraction); }

// Update reaches this on each frame before the first bar, so the level is held at 1, the first
// sequence is requested again and arrow presses are dropped. It uses m_gen unchecked and needs a
// successful Start.
void CQkMode::BeforeFirstBar() {
    *m_level = 1;
    m_gen->Generate(CQkSeqGen::CODE_FIRST, 1);
    m_gen->SetLevel(1);
    m_arrowKeys.clear();
}

void CQkMode::AfterSong() {
    const uint8_t zero = 0;
    // The event is fired on every frame spent past the end, not once, so listeners have to bear
    // repeated calls.
    m_onSongOver.Fire(&zero);
}

void CQkMode::DuringSong() {
    if (AcceptsInput()) {
        QkKeyEvents events;
        // Presses of one millisecond keep the first.
        for (const auto& [time, code] : m_arrowKeys) events.emplace(time, code);
        m_gen->FeedKeys(events);
    }
    // Presses are used up in the frame that polled them, whether or not they were fed to the
    // generator.
    m_arrowKeys.clear();
}

bool CQkMode::IsPlayer() { return m_ownSeat < 6; }

// More than a query: for a seat outside the six players it also empties the arrow keys.
bool CQkMode::AcceptsInput() {
    if (m_ownSeat < 6) return true;
    m_arrowKeys.clear();
    return false;
}

void CQkMode::UpdateCountdown(int32_t first, int32_t bar, int32_t, float fraction) {
    if (bar < first) {
        m_board->DrawReady(fraction);
    } else if (bar == first) {
        m_board->DrawStart(fraction);
        // The drawing repeats every frame, so m_countdownSounds makes each sound start once. It
        // goes from 0 to 1 here and to 2 in the next bar; if this bar is missed, the second sound
        // stays silent too.
        if (m_countdownSounds == 0) {
            PlayEffect(EFFECT_COUNT_START, true);
            ++m_countdownSounds;
        }
    } else if (int64_t{bar} == int64_t{first} + 1) {
        m_board->DrawCountdown(fraction);
        if (m_countdownSounds == 1) {
            PlayEffect(EFFECT_COUNT_NEXT, false);
            ++m_countdownSounds;
        }
    }
}

void CQkMode::UpdateBoard(float fraction) {
    QkBoardPlan plan;
    if (!m_replay && m_ownSeat < 6) plan.gauge = GaugeValue();
    DrawBoard(fraction, plan);
}

// Needs the board and generator from Start. The live player's candidates are fetched here, while a
// replay shows those it was fed. Each path that calls Begin2D also reaches End2D, including the
// early return for watchers.
void CQkMode::DrawBoard(float fraction, const QkBoardPlan& plan) {
    if (!m_board || !m_gen) return;
    m_board->Begin2D();
    UpdateCountdown(m_firstBar, m_bar, m_lastBar, fraction);
    bool rows = false;
    if (m_replay) {
        rows = m_boardShown != 0;
    } else {
        // Outside a replay the flag is worked out afresh each frame; in a replay its owner sets it
        // and it decides whether rows appear.
        m_boardShown = 0;
        if (m_ownSeat >= 6) {
            m_board->End2D();
            return;
        }
        if (GetRestBars() == 0 && plan.takes) {
            // This overwrites m_candidates and m_input, the two values RecordHistory compares. In
            // a frame without this fetch they keep their last content.
            m_gen->GetState(m_candidates, m_input);
            m_boardShown = 1;
            rows = true;
        }
    }
    if (rows) {
        m_board->SetState(m_candidates, m_input);
        const int32_t n = plan.rows >= 0 ? plan.rows : (m_candidates.empty() ? 3 : int32_t(m_candidates.size()));
        if (plan.longRows)
            m_board->DrawLongRows(*m_level, fraction, n, m_finishReady);
        else
            m_board->DrawRows(fraction, n, m_finishReady);
    }
    if (plan.keyMode) m_board->DrawKeyMode(m_gen->GetDirState());
    if (plan.chance) m_board->DrawChance(m_gen->GetMarkState());
    // A replay keeps the gauge as the raw bits of a float in an integer, so the bits are
    // reinterpreted and not converted.
    const float gauge = m_replay ? std::bit_cast<float>(m_replayValue) : plan.gauge;
    if (plan.level)
        plan.level(gauge);
    else
        m_board->DrawLevel(m_freeStyle, *m_level, gauge, m_finishReady, m_replay ? 1.0f : plan.levelFill);
    m_board->DrawJudgeBar(fraction);
    m_board->End2D();
}

CQkMode::QkBoardPlan CQkMode::TurnPlan(bool takes) {
    QkBoardPlan plan;
    plan.takes = takes;
    // Zero is passed on as the row count; the default of -1 would ask for one row per candidate.
    plan.rows = 0;
    plan.keyMode = false;
    plan.levelFill = m_boardScale;
    if (!m_replay && m_ownSeat < 6) plan.gauge = GaugeValue();
    return plan;
}

CQkSeqGen* CQkMode::StartAt(uint8_t subMode, uint32_t seed, const QkDealing& dealing, int32_t level, int32_t code) {
    // The qualified call runs the base part itself. A virtual call would enter a subclass's own
    // Start instead.
    CQkSeqGen* gen = CQkMode::Start(subMode, seed, dealing);
    if (gen == nullptr) return nullptr;
    *m_level = level;
    // A replay is fed its sequences from outside, so nothing is prepared or dealt for it.
    // Otherwise Prepare must come first, because the list generators have nothing to deal before
    // it.
    if (!m_replay) {
        gen->Prepare(seed);
        gen->SetLevel(level);
        gen->Generate(code, level);
        gen->ClearInput();
    }
    return gen;
}

// Eases the gauge from m_gaugeFrom to m_gaugeTo in 170 ms, the factor being 1/170. The move starts
// fast and slows down: after 85 ms of a move from 0 to 1 the value is about 0.85.
float CQkMode::GaugeValue() {
    float t = float(LocalNow() - m_gaugeSince) * 0.005882353f;
    if (t > 1.0f) {
        // Once the time is over the target becomes the new start, so reading the gauge also
        // changes its state.
        m_gaugeFrom = m_gaugeTo;
        t = 1.0f;
    }
    const float s = std::sin((1.0f - t) * (1.0f - t) * 1.5707964f);
    return m_gaugeFrom + (1.0f - s * s) * (m_gaugeTo - m_gaugeFrom);
}

void CQkMode::RunAutoPlay(uint32_t now) {
    (void)now;
    const CChatSysMgr* chat = CChatSysMgr::Instance();
    if (chat == nullptr || !chat->IsAutoPlay() || !m_gen) return;
    // The first and last bars are both left out, and r then stays 0 for TestMode1 below.
    const bool inside = m_firstBar < m_bar && m_bar < m_lastBar;
    int32_t r = 0;
    if (inside && AcceptsInput() && GetRestBars() == 0) {
        QkSeqRecord input, target;
        // GetAutoPlayTarget leaves the records alone when it has no candidate, so they need
        // defined content beforehand.
        input.Init();
        target.Init();
        m_gen->GetAutoPlayTarget(input, target);
        r = m_judge->TestMode0(plat::timeGetTime(), m_fraction, m_barMs, m_finishReady, target, input);
    }
    if (AcceptsInput() && GetRestBars() == 0)
        m_judge->TestMode1(m_fraction, m_prevFrameFraction, m_fractionStep * 1.5f, m_bar, uint32_t(m_halfBar), 1, 1, r);
}

void CQkMode::RecordHistory() {
    // A new entry is written when the candidates differ from the last recorded ones, not per
    // frame. A change to no candidates is kept too, as an empty group.
    if (m_lastCandidates != m_candidates) {
        m_lastCandidates = m_candidates;
        std::vector<QkSeqSnapshot> shown;
        shown.reserve(m_candidates.size());
        for (const QkSeqRecord& c : m_candidates) shown.push_back(MakeQkSeqSnapshot(c, m_musicPos));
        m_shownHistory.push_back(std::move(shown));
    }
    if (!(m_lastInput == m_input)) {
        m_lastInput = m_input;
        // The snapshot has the smoothed music position of this frame as its time, which places it
        // in the song independently of the clock.
        m_inputHistory.push_back(MakeQkSeqSnapshot(m_input, m_musicPos));
    }
}
