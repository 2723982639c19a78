// The in-memory replay of one game. Every play state owns one and records into it from the song
// start to the end event; the replay states rebuild one from a file and play it back. The record
// only stores, orders and times: what an event means on the screen is the taking state's business.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "replay/ReplayTypes.h"

namespace plat {
class ILocalTime;
}

// The arrow-sequence play state's per-seat step lists, written in place of the score lists.
using QkStepLists = std::vector<std::vector<QkStepRecord>>;

class CReplayRecord {
public:
    enum RecordState : int32_t { IDLE = 0, RECORDING = 2, ENDED = 3, PLAYING = 4, STOPPED = 7 };

    // `clock` is the local clock of playback; null takes the instance manager's at each use.
    explicit CReplayRecord(plat::ILocalTime* clock = nullptr);
    CReplayRecord(const CReplayRecord&) = delete;
    CReplayRecord& operator=(const CReplayRecord&) = delete;
    ~CReplayRecord();

    // Recording, in the order the play states call it.
    void Begin(const char* text = nullptr);
    void SetPairByte(int pair, uint8_t variant);
    void StartRecording();
    void SetGameInfo(const ReplayGameInfo& head);
    void NextSegment(int segment, int32_t musicId);
    void AddPlayer(const CPlayerInfo& player, int seat, const CPetInfo* petRecord);
    void SetPlayerValues(int seat, float x, float y, float z);
    void SetPairSeat(int position, uint8_t seat);
    void SetFirstValue(uint32_t time);
    void AddScoreRecord(const ScoreRecord& record);

    void AddEvent(uint32_t time, int seat, int32_t kind, float x, float y, float z, int32_t value, int32_t ignored = 0);
    void AddEventEx(uint32_t time, int seat, int32_t kind, uint8_t a, uint8_t b, int32_t value, float x, float y,
                    float z, int32_t ignored = 0);
    void AddRoutineEvent(uint32_t time, int seat, int32_t kind, int32_t value, float x, int32_t y);
    void AddMoveEvent(uint32_t time, int seat, int32_t kind, uint8_t a, float x, float y, float z);
    void AddPlayerEvent(uint32_t time, int seat, int32_t kind, uint8_t b, uint8_t c);
    void AddValueEvent(uint32_t time, int ignored, int32_t kind, uint8_t a);
    void AddQkEvent(uint32_t time, int seat, uint8_t a, uint8_t b);
    void AddEvent29(uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a, uint8_t b, int32_t value3,
                    int32_t x, uint8_t c);
    void AddEvent30(uint32_t time, int seat, int32_t value, uint8_t a, uint8_t b, uint8_t c);
    void AddEvent31(uint32_t time, int seat, uint8_t a, uint8_t b, uint8_t c, int32_t x);
    void AddEvent32(uint32_t time, int seat, uint8_t a, uint8_t b);
    void AddEvent33(uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a, uint8_t b, int32_t value3,
                    int32_t x);
    void AddEvent34(uint32_t time, int seat, int32_t value, uint8_t a, uint8_t b, uint8_t c);
    void AddEvent35(uint32_t time, int seat);
    void AddEvent36(uint32_t time, int seat);

    // Writes "record\" + the recording's date and time + ".rec" (version 13) and returns 0. The
    // arrow-sequence play state passes its step lists and its extra list; the others pass none.
    int WriteFile(const QkStepLists* qkStepLists = nullptr, const std::vector<QkStepRecord>* qkExtraList = nullptr);
    // The bytes WriteFile writes.
    std::string MakeFileBytes(const QkStepLists* qkStepLists = nullptr,
                              const std::vector<QkStepRecord>* qkExtraList = nullptr);
    // The room's pet-mode byte, written after each current pet in the pet mode.
    void SetPetModeByte(uint8_t value) { m_petModeByte = value; }
    // The name the last WriteFile used ("record\..."), empty before.
    const std::string& WrittenPath() const { return m_writtenPath; }

    // Playback.
    void StartPlayback();
    // Playback ends for good: nothing more is popped.
    void StopPlayback() { m_state = STOPPED; }
    void RewindPlayback(bool keepStart);
    void UpdatePlayback();
    int PopEvent(ReplayEvent& out);
    void FinishPlayerEvents(int seat);
    void UpdatePlaybackAt(uint32_t stamp, uint32_t musicTime);
    int PopEventAny(ReplayEvent& out);

    // What the rebuilding reader sets besides the adders.
    void SetTimeOffset(uint32_t offset) { m_gameInfo.SetTimeOffset(offset); }
    void SetFromFile(uint8_t flag) { m_fromFile = flag; }
    void SetVersionText(const std::string& text);
    // Room for `count` more events before a rebuild adds them one by one.
    void ReserveEvents(size_t count) { m_events.reserve(m_events.size() + count); }

    const ReplayGameInfo& GameInfo() const { return m_gameInfo; }
    const std::vector<ReplayEvent>& Events() const { return m_events; }
    const std::vector<ScoreRecord>& ScoreList(int segment, int seat) const {
        return m_scoreLists[static_cast<size_t>(segment * REPLAY_SEATS + seat)];
    }
    const char* VersionText() const { return m_version; }
    int32_t State() const { return m_state; }
    uint32_t PlaybackStart() const { return m_playbackStart; }
    int32_t RecordingStarted() const { return m_recordingStarted; }
    const CPetInfo& Pet() const { return m_pet; }
    const CPlayerInfo* Player(int seat) const {
        return seat >= 0 && seat < REPLAY_SEATS ? m_players[static_cast<size_t>(seat)].get() : nullptr;
    }
    int32_t SeatStatus(int seat) const { return m_seatStatus[static_cast<size_t>(seat)]; }
    int32_t Joined(int seat) const { return m_joined[static_cast<size_t>(seat)]; }
    int32_t PlayerCount() const { return m_playerCount; }
    int32_t HeadCounter() const { return m_headCounter; }
    int32_t SegmentCount() const { return m_segmentCount; }
    uint8_t FromFile() const { return m_fromFile; }

private:
    bool Recording() const { return m_state == RECORDING; }
    static bool EventSeatOk(int seat) { return (seat >= 0 && seat <= 5) || (seat >= 224 && seat <= 255) || seat == -1; }
    // Appends the event as new and counts it in the game info.
    void Append(ReplayEvent event);
    // A recording adder's common guard; fills the event's seat, kind and time.
    bool StartEvent(ReplayEvent& e, uint32_t time, int seat, int32_t kind) const;
    void AddValuesEvent(int32_t kind, uint32_t time, int seat, int32_t value, int32_t value2, uint8_t a, uint8_t b,
                        int32_t value3, int32_t x, uint8_t c);
    bool Elapsed(uint32_t since, uint32_t ms) const;
    plat::ILocalTime* Clock() const;

    std::array<std::vector<ScoreRecord>, REPLAY_SEGMENTS * REPLAY_SEATS> m_scoreLists;
    std::vector<ReplayEvent> m_events;
    ReplayGameInfo m_gameInfo;
    char m_version[13] = {};
    int32_t m_state = IDLE;
    uint32_t m_playbackStart = 0;
    int32_t m_recordingStarted = 0;
    CPetInfo m_pet;
    std::array<std::unique_ptr<CPlayerInfo>, REPLAY_SEATS> m_players;
    int32_t m_seatStatus[REPLAY_SEATS] = {};
    int32_t m_playerCount = 0;
    int32_t m_joined[REPLAY_SEATS] = {};
    int32_t m_headCounter = -1;
    int32_t m_segmentCount = 0;
    uint8_t m_fromFile = 0;
    uint8_t m_pairSeats[REPLAY_SEATS] = {};

    uint8_t m_petModeByte = 0;
    std::string m_writtenPath;
    plat::ILocalTime* m_clock = nullptr;
};
