/*
 * Holds one game's replay in memory: a game info image addressed by byte offset, score lists by
 * segment and seat, and one event list. While recording, the adders build an event and append it
 * in state NEW. In playback an update pass marks the events whose time has come as DUE, and the
 * pop methods then hand them out one per call as TAKEN. The record's own state decides what is let
 * through: adders that go through StartEvent need RECORDING, and PopEvent needs PLAYING. Run an
 * update before popping, or nothing is DUE.
 */
#include "replay/ReplayRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/timer/Timer.h"
#include "system/InstanceMgr.h"

CReplayRecord::CReplayRecord(plat::ILocalTime* clock) : m_clock(clock) {
    // The game's pet: none until a play state hands one over.
    m_pet.petValueA = -1;
}

CReplayRecord::~CReplayRecord() = default;

// Can return null when no clock was given and there is no instance manager, so every use has to
// check the result.
plat::ILocalTime* CReplayRecord::Clock() const {
    if (m_clock) return m_clock;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances ? instances->GetLocalTime() : nullptr;
}

// Without a clock nothing ever elapses, so events that wait on it stay NEW. `since` is a by-value
// copy: CheckInterval gets its address, and whatever it may write there cannot move
// m_playbackStart.
bool CReplayRecord::Elapsed(uint32_t since, uint32_t ms) const {
    plat::ILocalTime* clock = Clock();
    return clock && clock->CheckInterval(&since, ms, 0);
}

void CReplayRecord::SetVersionText(const std::string& text) {
    // Clearing all 13 bytes and copying at most 12 keeps the last one zero, which the strcmp in
    // UpdatePlayback relies on. A tag such as "REPLAY000001" fills the 12 exactly.
    std::memset(m_version, 0, sizeof m_version);
    std::memcpy(m_version, text.data(), std::min(text.size(), sizeof m_version - 1));
}

// --- recording ------------------------------------------------------------------------------

void CReplayRecord::Begin(const char* text) {
    // Wipes the whole image, so Begin has to run before any setter that writes into the game info.
    m_gameInfo.bytes.fill(0);
    for (int k = 0; k < REPLAY_SEATS; ++k) {
        m_gameInfo.SetU8(309 + static_cast<size_t>(k), REPLAY_NO_SEAT);
        // The pair seats are kept twice, here and at byte 309 of the game info. MakeFileBytes
        // copies this array over the image, so both must change together, as in SetPairSeat.
        m_pairSeats[k] = REPLAY_NO_SEAT;
    }
    // The music ids are i32 values from offset 192, so segment 2 sits at 200. -1 marks a segment
    // that has had no NextSegment.
    for (int s = 0; s < REPLAY_SEGMENTS; ++s) m_gameInfo.SetI32(192 + 4 * static_cast<size_t>(s), -1);
    m_gameInfo.SetTimeOffset(0);
    m_fromFile = 0;
    if (text) SetVersionText(text);
}

void CReplayRecord::SetPairByte(int pair, uint8_t variant) {
    if (pair >= 0 && pair < REPLAY_SEATS) m_gameInfo.SetU8(320 + static_cast<size_t>(pair), variant);
}

void CReplayRecord::StartRecording() {
    m_state = RECORDING;
    m_recordingStarted = 1;
}

void CReplayRecord::SetGameInfo(const ReplayGameInfo& head) {
    // Only the head is replaced; bytes past HEAD_SIZE keep what Begin and the setters put there.
    // Bytes 4 to 8 of the caller's head are lost to the mark and its closing zero.
    std::memcpy(m_gameInfo.bytes.data(), head.bytes.data(), ReplayGameInfo::HEAD_SIZE);
    std::memcpy(&m_gameInfo.bytes[4], "ZEMR", 4);
    m_gameInfo.SetU8(8, 0);
    // The counter starts at -1, so the first head brings it to 0.
    ++m_headCounter;
}

void CReplayRecord::NextSegment(int segment, int32_t musicId) {
    // The segment indexes the five music ids and the score lists: another value is not a segment.
    if (segment < 0 || segment >= REPLAY_SEGMENTS) return;
    m_gameInfo.SetI32(192 + 4 * static_cast<size_t>(segment), musicId);
    // Counts calls, not distinct segments: naming the same segment twice raises it twice. The
    // writer clamps the count before using it as a loop bound.
    ++m_segmentCount;
}

void CReplayRecord::AddPlayer(const CPlayerInfo& player, int seat, const CPetInfo* petRecord) {
    if (seat < 0 || seat >= REPLAY_SEATS) return;
    const auto s = static_cast<size_t>(seat);
    // The record owns a copy, so later changes to the caller's player do not reach the replay. A
    // second call for a seat replaces the copy.
    m_players[s] = std::make_unique<CPlayerInfo>(player);
    // Seats are listed in joining order, not by seat number: if seat 3 joins first and seat 0
    // second, offset 212 holds 3 and offset 216 holds 0.
    if (m_playerCount >= 0 && m_playerCount < REPLAY_SEATS)
        m_gameInfo.SetI32(212 + 4 * static_cast<size_t>(m_playerCount), seat);
    m_seatStatus[s] = 1;
    m_joined[s] = 1;
    ++m_playerCount;
    // A null pet leaves the earlier one in place, so the last player added with a pet decides it.
    if (petRecord) {
        m_pet.petValueA = petRecord->petValueA;
        m_pet.petByteB = petRecord->petByteB;
    }
}

void CReplayRecord::SetPlayerValues(int seat, float x, float y, float z) {
    if (seat < 0 || seat >= REPLAY_SEATS) return;
    // Three floats take 12 bytes per seat; seat 2 starts at 236 + 24 = 260.
    uint8_t* p = &m_gameInfo.bytes[236 + 12 * static_cast<size_t>(seat)];
    bytes::SetF32(p, x);
    bytes::SetF32(p + 4, y);
    bytes::SetF32(p + 8, z);
}

void CReplayRecord::SetPairSeat(int position, uint8_t seat) {
    if (position < 0 || position >= REPLAY_SEATS) return;
    m_gameInfo.SetU8(309 + static_cast<size_t>(position), seat);
    m_pairSeats[position] = seat;
}

void CReplayRecord::SetFirstValue(uint32_t time) {
    // Zero means not set yet, so the first nonzero time wins and later calls change nothing until
    // the offset is zeroed again.
    if (time != 0 && m_gameInfo.TimeOffset() == 0) m_gameInfo.SetTimeOffset(time);
}

void CReplayRecord::AddScoreRecord(const ScoreRecord& record) {
    // Score records need RECORDING as well, so they must arrive before the event of kind 7 closes
    // the recording.
    if (!Recording()) return;
    if (record.seat >= REPLAY_SEATS || record.segment < 0 || record.segment >= REPLAY_SEGMENTS) return;
    m_scoreLists[static_cast<size_t>(record.segment * REPLAY_SEATS + record.seat)].push_back(record);
}

void CReplayRecord::Append(ReplayEvent event) {
    // Overwrites any state the event came with, so playback considers it from the start.
    event.state = ReplayEvent::NEW;
    m_events.push_back(event);
    m_gameInfo.SetI32(188, m_gameInfo.EventCount() + 1);
}

bool CReplayRecord::StartEvent(ReplayEvent& e, uint32_t time, int seat, int32_t kind) const {
    // Accepts seats 0 to 5, 224 to 255 and -1; seat 6, for example, is refused. On refusal the
    // event is left untouched and the adder must not append it.
    if (!Recording() || !EventSeatOk(seat)) return false;
    e.time = time;
    e.seat = static_cast<uint8_t>(seat == -1 ? REPLAY_NO_SEAT : seat);
    e.kind = kind;
    return true;
}

void CReplayRecord::AddEvent(uint32_t time, int seat, int32_t kind, float x, float y, float z, int32_t value,
                             int32_t) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, kind)) return;
    // Coordinates are stored as the float's bit pattern, because the same 32-bit fields carry
    // plain integers in other kinds, such as y in kind 24.
    e.x = ReplayEvent::Bits(x);
    e.y = ReplayEvent::Bits(y);
    e.z = ReplayEvent::Bits(z);
    e.value = value;
    // Kind 7 closes the recording. The event itself is still kept, since StartEvent has already
    // passed and Append does not look at the state; later calls through StartEvent are refused.
    if (kind == 7) m_state = ENDED;
    Append(e);
}

void CReplayRecord::AddEventEx(uint32_t time, int seat, int32_t kind, uint8_t a, uint8_t b, int32_t value, float x,
                               float y, float z, int32_t) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, kind)) return;
    // Only kind 22 keeps a, b and value; for other kinds the arguments are dropped and the event's
    // defaults stay. The coordinates are stored for every kind.
    if (kind == 22) {
        e.a = a;
        e.b = b;
        e.value = value;
    }
    e.x = ReplayEvent::Bits(x);
    e.y = ReplayEvent::Bits(y);
    e.z = ReplayEvent::Bits(z);
    Append(e);
}

void CReplayRecord::AddRoutineEvent(uint32_t time, int seat, int32_t kind, int32_t value, float x, int32_t y) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, kind)) return;
    // A kind other than 24 is still appended, but with just its time, seat and kind.
    if (kind == 24) {
        e.value = value;
        e.x = ReplayEvent::Bits(x);
        e.y = static_cast<uint32_t>(y);
    }
    Append(e);
}

void CReplayRecord::AddMoveEvent(uint32_t time, int seat, int32_t kind, uint8_t a, float x, float y, float z) {
    // Does not go through StartEvent, so the move is appended in any record state, and only a
    // player's seat is taken, not -1 or the high numbers.
    if (seat < 0 || seat > 5) return;
    ReplayEvent e;
    e.time = time;
    e.seat = static_cast<uint8_t>(seat);
    e.kind = kind;
    e.a = a;
    e.x = ReplayEvent::Bits(x);
    e.y = ReplayEvent::Bits(y);
    e.z = ReplayEvent::Bits(z);
    e.value = -1;
    e.b = 255;
    Append(e);
}

void CReplayRecord::AddPlayerEvent(uint32_t time, int seat, int32_t kind, uint8_t b, uint8_t c) {
    if (seat < 0 || seat > 6) return;
    ReplayEvent e;
    e.time = time;
    e.seat = static_cast<uint8_t>(seat);
    e.kind = kind;
    e.b = b;
    e.c = c;
    e.value = -1;
    e.a = 255;
    Append(e);
}

void CReplayRecord::AddValueEvent(uint32_t time, int, int32_t kind, uint8_t a) {
    ReplayEvent e;
    // The seat argument is ignored: these events are always filed under seat 0.
    if (!StartEvent(e, time, 0, kind)) return;
    e.a = a;
    Append(e);
}

void CReplayRecord::AddQkEvent(uint32_t time, int seat, uint8_t a, uint8_t b) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, 28)) return;
    e.a = a;
    e.b = b;
    Append(e);
}

// Kinds 29 and 33 carry the same values (29 one byte more), as do 30 and 34.
void CReplayRecord::AddValuesEvent(int32_t kind, uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a,
                                   uint8_t b, int32_t value3, int32_t x, uint8_t c) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, kind)) return;
    e.value = value;
    e.value2 = value2;
    e.a = a;
    e.b = b;
    e.value3 = value3;
    // A whole number here, not float bits: whoever takes the event must read x by its kind.
    e.x = static_cast<uint32_t>(x);
    e.c = c;
    Append(e);
}

void CReplayRecord::AddEvent29(uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a, uint8_t b,
                               int32_t value3, int32_t x, uint8_t c) {
    AddValuesEvent(29, time, seat, value, value2, a, b, value3, x, c);
}

void CReplayRecord::AddEvent30(uint32_t time, int seat, int32_t value, uint8_t a, uint8_t b, uint8_t c) {
    AddValuesEvent(30, time, seat, value, 0, a, b, 0, 0, c);
}

void CReplayRecord::AddEvent31(uint32_t time, int seat, uint8_t a, uint8_t b, uint8_t c, int32_t x) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, 31)) return;
    e.a = a;
    e.b = b;
    e.c = c;
    e.x = static_cast<uint32_t>(x);
    Append(e);
}

void CReplayRecord::AddEvent32(uint32_t time, int seat, uint8_t a, uint8_t b) {
    ReplayEvent e;
    if (!StartEvent(e, time, seat, 32)) return;
    e.a = a;
    e.b = b;
    Append(e);
}

void CReplayRecord::AddEvent33(uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a, uint8_t b,
                               int32_t value3, int32_t x) {
    AddValuesEvent(33, time, seat, value, value2, a, b, value3, x, 0);
}

void CReplayRecord::AddEvent34(uint32_t time, int seat, int32_t value, uint8_t a, uint8_t b, uint8_t c) {
    AddValuesEvent(34, time, seat, value, 0, a, b, 0, 0, c);
}

void CReplayRecord::AddEvent35(uint32_t time, int seat) {
    ReplayEvent e;
    if (StartEvent(e, time, seat, 35)) Append(e);
}

void CReplayRecord::AddEvent36(uint32_t time, int seat) {
    ReplayEvent e;
    if (StartEvent(e, time, seat, 36)) Append(e);
}

// --- playback -------------------------------------------------------------------------------

void CReplayRecord::StartPlayback() {
    m_state = PLAYING;
    plat::ILocalTime* clock = Clock();
    // Event times are measured from here. Event states are not reset; playing the same record
    // again takes RewindPlayback too.
    m_playbackStart = clock ? clock->GetTime() : 0;
}

void CReplayRecord::RewindPlayback(bool keepStart) {
    // With the start kept, time already passed still counts, so the next update makes every event
    // up to now due at once. The record's state is not touched: after StopPlayback a rewind alone
    // does not resume.
    if (!keepStart) {
        plat::ILocalTime* clock = Clock();
        m_playbackStart = clock ? clock->GetTime() : 0;
    }
    for (ReplayEvent& e : m_events) e.state = ReplayEvent::NEW;
    for (int s = 0; s < REPLAY_SEATS; ++s) {
        m_seatStatus[s] = 1;
        m_joined[s] = 0;
    }
    m_headCounter = 0;
}

void CReplayRecord::UpdatePlayback() {
    if (m_state != PLAYING) return;
    // Decides whether event times count from the time offset or from zero. With offset 5000, an
    // event at 7000 comes due 2000 ms after the start when relative, 7000 ms after it when not.
    // Records not rebuilt from a file are always relative.
    bool relative = true;
    if (m_fromFile) {
        const uint8_t mode = m_gameInfo.PlayMode();
        const bool version1 = std::strcmp(m_version, "REPLAY000001") == 0;
        relative = !version1 && (mode == 0 || mode == 4 || mode == 6 || mode == 9);
    }
    const uint32_t offset = m_gameInfo.TimeOffset();
    for (ReplayEvent& e : m_events) {
        if (e.state != ReplayEvent::NEW) continue;
        if (!relative) {
            if (Elapsed(m_playbackStart, e.time)) e.state = ReplayEvent::DUE;
        } else if (e.time > offset) {
            // The test above keeps this unsigned subtraction from wrapping to a huge wait. An
            // event exactly at the offset takes the other branch.
            if (Elapsed(m_playbackStart, e.time - offset)) e.state = ReplayEvent::DUE;
        } else {
            // Before the music started: these would show out of place and are dropped.
            const int32_t k = e.kind;
            // Dropped events simply stay NEW, so no pop returns them.
            const bool dropped = k == 5 || k == 6 || k == 13 || (k >= 18 && k <= 21);
            if (!dropped) e.state = ReplayEvent::DUE;
        }
    }
}

int CReplayRecord::PopEvent(ReplayEvent& out) {
    if (m_state != PLAYING) return 0;
    // Hands out the first DUE event in list order, not the earliest by time. Call it until it
    // returns 0, since one update can make several events due.
    for (ReplayEvent& e : m_events) {
        if (e.state != ReplayEvent::DUE) continue;
        e.state = ReplayEvent::TAKEN;
        out = e;
        // The seat of a file's event indexes the statuses only when it is a player's.
        if (e.seat < REPLAY_SEATS) {
            // A seat's status moves when the event is taken, not when it falls due: kinds 1, 2 and
            // 3 set 2, 3 and 4.
            if (e.kind == 1) m_seatStatus[e.seat] = 2;
            if (e.kind == 2) m_seatStatus[e.seat] = 3;
            if (e.kind == 3) m_seatStatus[e.seat] = 4;
        }
        if (e.kind == 4) ++m_headCounter;
        return 1;
    }
    return 0;
}

void CReplayRecord::FinishPlayerEvents(int seat) {
    if (m_state != PLAYING) return;
    // Touches only events already handed out; the seat's NEW and DUE ones still play. The seat is
    // compared with the stored byte, so -1 matches nothing.
    for (ReplayEvent& e : m_events)
        if (e.state == ReplayEvent::TAKEN && e.seat == seat) e.state = ReplayEvent::DONE;
}

void CReplayRecord::UpdatePlaybackAt(uint32_t stamp, uint32_t musicTime) {
    const uint32_t offset = m_gameInfo.TimeOffset();
    for (ReplayEvent& e : m_events) {
        if (e.state != ReplayEvent::NEW) continue;
        const int32_t k = e.kind;
        // Kinds 25 and 26 run from the caller's stamp and come before the PLAYING test, so they
        // fall due in any record state.
        if (k == 25 || k == 26) {
            if (Elapsed(stamp, e.time)) e.state = ReplayEvent::DUE;
            continue;
        }
        if (m_state != PLAYING) continue;
        // These kinds follow the music position directly, without subtracting the offset.
        if (k == 28 || k == 30 || k == 31 || k == 32 || k == 34) {
            if (musicTime >= e.time) e.state = ReplayEvent::DUE;
        } else if (e.time > offset) {
            if (Elapsed(m_playbackStart, e.time - offset)) e.state = ReplayEvent::DUE;
        } else if (k != 13) {
            // Unlike UpdatePlayback, events up to the offset are timed from the stamp. With offset
            // 3000, one at 2000 is due 2000 ms after the stamp, one at 4500 is due 1500 ms after
            // the playback start.
            if (Elapsed(stamp, e.time)) e.state = ReplayEvent::DUE;
        }
    }
}

int CReplayRecord::PopEventAny(ReplayEvent& out) {
    if (m_state == PLAYING) return PopEvent(out);
    for (ReplayEvent& e : m_events) {
        // Outside playback only kinds 25 and 26 are handed out; other DUE events are left alone,
        // and seat statuses do not change on this path.
        if (e.state != ReplayEvent::DUE || (e.kind != 25 && e.kind != 26)) continue;
        e.state = ReplayEvent::TAKEN;
        out = e;
        return 1;
    }
    return 0;
}
