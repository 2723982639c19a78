// Judgement of the lane keys of the normal key types: the notes near the judgement line wait in
// per-lane queues; a press takes the nearest, the judge script grades the distance in ticks and
// the bookkeeping counts it; long notes are graded at the head and again at the tail; notes that
// leave the late window unhit are misses (or saved by the pet's luck).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "note/ChartData.h"
#include "note/NoteJudgeBook.h"


// A lane's hit position on the playfield.
struct NoteXY {
    float x = 0.0f;
    float y = 0.0f;
};

// A long note of a lane from its head to its tail (global ticks).
struct NoteLongNote {
    int32_t lane = 0;
    int32_t measure = 0;
    uint32_t headEvent = 0;
    int32_t startTick = 0;
    int32_t endTick = 0;
    int32_t state = 0;  // 0 new, 2 held, 4 head missed, 1 tail 3/4, 3 tail 0/1, 5 tail 2
    // Drum rolls: every long note of the drum key type; kind 2 for a big note, else 1.
    uint8_t roll = 0;
    uint8_t rollKind = 0;
    int32_t maxStrikes = 0;
    int32_t strikes = 0;
};

// A judged note as the play screen's listeners see it: lane, grade before the hooks, and the
// note's item and special values (0 for tails and passed notes without values).
struct NoteJudgement {
    int32_t lane = 0;
    int32_t grade = 0;
    uint32_t itemValue = 0;
    uint32_t specialA = 0;
    uint32_t extraA = 0;
    uint32_t extraB = 0;
    uint32_t specialD = 0;
    uint32_t specialB = 0;
    uint32_t specialC = 0;
};

// Auto-play: the item's bit 0, or the script's answer together with the chat's flag.
bool NoteAutoPlayOn(int32_t autoPlayItem, int32_t scriptAnswer, bool chatFlag);
// The nearest queued note to `position`: the first one on ties; a long-note end is never chosen
// unless it is first, and then it counts as none (-1).
int32_t NearestPendingNote(const std::vector<PendingNote>& queue, float position);

class CNoteLaneJudge {
public:
    // The script's grade for (distance, luck flag in/out, lane, bonus byte 0, bonus byte 1,
    // auto-play pictures, input mode).
    using GradeFn = std::function<int32_t(int32_t, uint8_t&, int32_t, bool, bool, bool, int32_t)>;
    using PackageFn = std::function<const NotePackage*(int32_t measure, int32_t channel)>;

    CNoteLaneJudge(CNoteJudgeBook& book, PackageFn packages, GradeFn grade);

    // Input mode 1 keyboard, 0 dance mat, 2 in the Zantu key mode.
    void Reset(const NoteJudgeRoom& room, int32_t endTick, int32_t gradePeriod);

    // The note `window[1]` ticks after tick `offset` of channel `channel` enters its queue.
    void EnqueueNote(int32_t offset, int32_t channel, float measureFraction);
    // The note just beyond the late edge at tick `j` leaves its queue unhit.
    void PassTick(int32_t j, int32_t channel, float measureFraction, bool luckRoll, uint32_t now);
    // `position` is the chart position of the key's own time stamp.
    void PressLane(int32_t lane, bool playSound, float position, uint32_t now);
    void ReleaseLane(int32_t lane, float position, uint32_t now);
    // Counts one judged note; `charges` are the note's values for the hooks (none: zero).
    // Returns the grade after the hooks.
    int32_t ApplyJudgement(int32_t grade, int32_t lane, uint32_t now, const NoteJudgeRecord* charges = nullptr);
    // The note of this lane at tick `j` that auto-play presses, or the hold it releases.
    void AutoPlay(int32_t j, int32_t channel, float position, uint32_t now);

    // The drum and move-up key types (NoteModeJudge.cpp). Drum notes wait in the queue of their
    // pad (0 left, 1 right, 2 both); lane 6 of the move-up type is the step key.
    void PressDrum(int32_t pad, bool playSound, float position, uint32_t now);
    void DrumJudged(int32_t grade, int32_t lane, int32_t pad, int32_t noteTick, float position, uint32_t now,
                    const NoteJudgeRecord* charges = nullptr);
    void ActivateRoll(int32_t j, int32_t channel);
    void PressMoveUp(int32_t lane, bool playSound, float position, uint32_t now);
    void MoveUpJudged(int32_t grade, int32_t lane, int32_t noteTick, float position, uint32_t now);
    // The drum's grade (distance, luck flag in/out, loose windows) and the move-up's (distance, lane).
    std::function<int32_t(int32_t, uint8_t&, bool)> m_drumGrade;
    std::function<int32_t(int32_t, int32_t)> m_moveUpGrade;
    std::vector<std::function<void(int32_t)>> m_stepListeners;  // the step key's grades
    // The gem battle's rows: (lane, grade, the note's gem colour) of every judged lane note.
    std::function<void(int32_t, int32_t, int32_t)> m_gemHook;
    float m_measureFraction = 0.0f;  // of the measure the chart stands in
    int32_t m_difficulty = 0;
    int32_t m_drumKit = 0;    // the room's drum sounds 0..4
    uint8_t m_drumMute = 0;   // set by the play state's special phase
    int32_t m_moveUpFailed = 0;
    int32_t m_moveUpMissMute = 0;
    int32_t m_moveUpLevel = 0;  // the room's level flag: passed move-up notes count as misses
    int32_t m_levelLock = 0;
    int32_t m_engineState = 0;  // 4: the song is over, passed notes consult no hooks
    const NoteXY* m_moveUpXY = nullptr;  // the six step-key effect positions

    std::array<std::vector<PendingNote>, CHART_LANES> m_laneQueues;
    std::vector<NoteLongNote> m_longNotes;
    std::vector<NoteRecord>* m_noteRecords = nullptr;
    std::array<int32_t, CHART_LANES> m_laneSound{};
    uint8_t m_luckFlag = 0;
    bool m_imageSet = false;
    // Plays an event's keysound on a channel (the engine's keysound bank).
    std::function<void(uint32_t event, int32_t channel)> m_playEvent;
    // A long note of a lane taken on its head (held from now on).
    std::function<void(int32_t)> m_holdTaken;
    // The play screen's judgement listeners (lane, grade), and those that read the note's values.
    std::vector<std::function<void(int32_t, int32_t)>> m_listeners;
    std::vector<std::function<void(const NoteJudgement&)>> m_judgementListeners;
    // The engine's seven active lane positions (hit, hold and sparkle effects); null: the origin.
    const NoteXY* m_laneXY = nullptr;
    // True when the note of `channel` at global tick `tick` is played on the mirrored key.
    std::function<bool(int32_t tick, int32_t channel)> m_reversed;
    // Plays a sound effect by number (the pet's luck sounds).
    std::function<void(int32_t)> m_playEffect;
    // The per-lane judgement record of (measure, lane), where results are stamped; null: none.
    std::function<NotePackage*(int32_t measure, int32_t lane)> m_laneRecords;
    // The lean board of the lean room: presses count only while it allows them, a passing lean
    // event (501) starts its next turn, and the lane effects follow its shift. Unset elsewhere.
    std::function<bool()> m_pressAllowed;
    std::function<void()> m_leanEvent;
    std::function<float()> m_leanShift;
    // The last grade given to each lane by the judge, before the hooks; -1 after a reset.
    std::array<int32_t, CHART_LANES> m_laneResult{};

private:
    // Listeners and hooks of one judged note; the grade after the hooks.
    int32_t RunHooks(int32_t grade, int32_t lane, const NoteJudgeRecord* charges);
    // The queue a note of `channel` at tick `t` waits in: its drum pad, or the (mirrored) lane;
    // -1 when it has none.
    int32_t QueueOf(int32_t t, int32_t channel, const NotePackage& p, int32_t place) const;
    void PassDrumNote(const PendingNote& note, int32_t pad, uint32_t kind, int32_t k, bool luckRoll, uint32_t now);
    void PassMoveUpNote(const PendingNote& note, uint32_t event, int32_t k, uint32_t now);
    int32_t FractionDistance(int32_t delta, float position, int32_t target) const;
    // The non-zero event of `channel` at global tick `t`, with its package and place.
    bool EventAt(int32_t t, int32_t channel, uint32_t* event, const NotePackage** package, int32_t* place) const;
    int32_t EndOfLongNote(int32_t channel, int32_t headTick) const;
    NoteRecord* RecordOf(const PendingNote& note) const;
    NoteXY LaneXY(int32_t lane) const;
    void StampResult(int32_t lane, int32_t measure, int32_t tick);
    void PlayPetSound();
    int32_t m_keyType = 0;
    uint32_t m_petItem = 0;

    CNoteJudgeBook& m_book;
    PackageFn m_packages;
    GradeFn m_grade;
    // The script's input mode: 1 keyboard, 0 dance mat, 2 the Zantu key mode on either.
    int32_t m_inputMode = 1;
    // Keysounds per press and graded tails follow the device, in every room.
    bool m_keyboard = true;
    int32_t m_roomKind = 0;
    int32_t m_endTick = 0;
    int32_t m_gradePeriod = 0;
};
