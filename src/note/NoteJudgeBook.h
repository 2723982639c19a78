// The bookkeeping every judged lane note ends in: the play state's hooks and the item charges
// they spend, the shields of the Zantu key mode, the grade counters, streak and combo, the
// per-lane flash times, the combo voices, and the judgement windows in ticks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CNoteEftMgr;

// Handed to the hooks: the grade, then the charges of the listener lists A to G.
struct NoteJudgeRecord {
    uint8_t grade = 0;
    std::array<uint32_t, 7> charges{};
};

// What the bookkeeping reads of the room.
struct NoteJudgeRoom {
    int32_t gameMode = 0;
    int32_t keyType = 0;
    int32_t roomKind = 0;
    bool danceMat = false;
    bool itemBattle1 = false;
    bool itemBattle2 = false;
    int32_t phase = 0;
    uint32_t petItem = 0;  // the local player's pet: its sound marks a lucky save
};

class CNoteJudgeBook {
public:
    using Hook = std::function<void(NoteJudgeRecord*)>;
    using ChargeListener = std::function<void(uint32_t*)>;

    // Windows of a new engine by the room; SetNormalJudge / SetLooseJudge replace them.
    void Reset(const NoteJudgeRoom& room);
    void SetNormalJudge();
    void SetLooseJudge();
    // The engine's current set, taken when its play starts.
    void UseWindows(const std::array<int32_t, 5>& windows, bool loose);
    const std::array<int32_t, 5>& Windows() const { return m_judgeWindows; }
    bool Loose() const { return m_looseJudge != 0; }

    // Runs the hooks on the record and spends its charges (A to G in one order on every path);
    // stores and returns the grade after the hooks.
    int32_t ApplyHooks(int32_t lane, NoteJudgeRecord& record);
    // Zantu key mode: a grade 2 spends a shield and becomes 4; runs of 16 grade 4 earn one.
    void UpdateShields(int32_t* grade);
    // Counters, streak, combo, flash time and the effect player's grade and combo for one judged
    // note of `lane` at local time `now`. `fxPeriod` is the frame period of the grade pictures.
    void Count(int32_t grade, int32_t lane, uint32_t now, int32_t fxPeriod, float hitX, float hitY);
    void PlayComboVoice();
    // A hit that only builds the combo (drum-roll strikes, move-up steps).
    void CountStrike(int32_t fxPeriod);
    // Hits and combo back to 0, the combo digits cleared.
    void ResetCombo();

    CNoteEftMgr* m_pEffects = nullptr;
    std::vector<Hook> m_judgeHooks;
    std::array<std::vector<ChargeListener>, 7> m_chargeLists;
    std::function<void(int32_t)> m_playVoice;  // voice 0..4 for combo 100..500

    std::array<int32_t, 4> m_judgeCounts{};  // grade 4, 3, 2, misses
    int32_t m_combo = 0;
    int32_t m_streak = 0;
    std::array<uint16_t, 7> m_laneLastGrade{};
    std::array<uint32_t, 8> m_laneFlashTime{};  // [7]: the last miss
    uint8_t m_shields = 0;
    uint8_t m_shieldRun = 0;

private:
    NoteJudgeRoom m_room;
    std::array<int32_t, 5> m_judgeWindows{};
    uint8_t m_looseJudge = 0;
};

// The windows an engine starts with: a dance mat, the Zantu key mode, the drum, the others.
std::array<int32_t, 5> NoteDefaultWindows(bool danceMat, int32_t roomKind, int32_t keyType);
// The play's sets: normal from the song start on, loose during the drum's special phase.
constexpr std::array<int32_t, 5> NOTE_NORMAL_WINDOWS = {0, 23, 19, 13, 5};
constexpr std::array<int32_t, 5> NOTE_LOOSE_WINDOWS = {0, 23, 19, 19, 19};

// The grade picture of the effect player for a grade (9 for a miss).
int32_t NoteGradePicture(int32_t grade);
// Frame period of the grade pictures: the song's length in seconds over 9; 0 without a tempo.
int32_t NoteGradePeriod(int32_t lastMeasure, float bpm);
