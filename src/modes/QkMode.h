// The rules of one arrow-sequence play for the local player: the bar clock kept against the
// music, the stamped key presses, the judgement of each Space press through the judge script, the
// level and free-style climb, the finish move, the report of every judgement to the server, the
// judge board, the history a replay keeps, and the event lists the play state listens to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "2DControl/Delegate.h"
#include "modes/QkSeqGen.h"
#include "modes/QkSeqRecord.h"
#include "replay/ReplayTypes.h"

class CArrowSongEntry;
class CJudgeScript;
class CQkJudgeBoard;
namespace plat {
class CMsg;
class CRandState;
class ILocalTime;
}  // namespace plat

// The 136-byte history record that replay files keep.
using QkSeqSnapshot = QkStepRecord;
QkSeqSnapshot MakeQkSeqSnapshot(const QkSeqRecord& record, uint32_t musicPos);

// The game music and the sound effects of the mode: the sound player in the client, a fake with
// its own position in tests.
class IQkModeSound {
public:
    virtual ~IQkModeSound() = default;
    virtual bool OpenMusic(const std::string& path) = 0;
    virtual bool StartMusic() = 0;
    virtual uint32_t MusicPosition() = 0;
    virtual void SetMusicPosition(uint32_t ms) = 0;
    virtual uint32_t MusicLength() = 0;
    virtual void PlayEffect(int32_t index, bool loop) = 0;
};

// What the play hands the mode to deal from: its step selection and its one deal generator.
struct QkDealing {
    const QkSelectedSteps* steps = nullptr;
    plat::CRandState* rand = nullptr;
};

class CQkMode {
public:
    static constexpr int LEVEL_SEATS = 36;
    static constexpr uint16_t MSG_PLAY = 4080;
    static constexpr uint16_t MSG_SKIP = 4086;
    static constexpr uint16_t MSG_PET_PLAY = 4094;
    static constexpr uint16_t MSG_PET_SKIP = 4096;
    static constexpr int32_t EFFECT_LEVEL = 226;
    static constexpr int32_t EFFECT_COUNT_START = 224;
    static constexpr int32_t EFFECT_COUNT_NEXT = 225;

    using ByteList = Ctl2D::CListenerVector<const uint8_t*>;
    using JudgedList = Ctl2D::CListenerVector<const int32_t*, const uint8_t*, const int32_t*>;
    using FeverList = Ctl2D::CListenerVector<const uint8_t*, const int32_t*>;
    // Level, free style x 256 + finish ready, the bits of the gauge value.
    using LevelList = Ctl2D::CListenerVector<const uint8_t*, const uint16_t*, const uint32_t*>;
    using PetMarkList = Ctl2D::CListenerVector<const uint8_t*, const uint8_t*>;

    // Reads the own seat from the room and loads the judge script.
    CQkMode();
    virtual ~CQkMode();
    CQkMode(const CQkMode&) = delete;
    CQkMode& operator=(const CQkMode&) = delete;

    // Level 1, the generator of the sub-mode, the board and the judge script's start; null when
    // the dealing or the generator cannot be had.
    virtual CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing);
    virtual bool IsAvailable() { return true; }
    // Opens and starts the song's music; false (nothing started, with a log entry) for a song
    // that is not in the arrow song list or has no usable tempo.
    virtual bool StartMusic(int32_t songId);
    virtual void Update();
    virtual void PollInput();
    virtual void SetRestBars(int32_t n) { m_restBars = n; }
    virtual int32_t GetRestBars() { return m_restBars; }
    virtual float BarLengthMs(float bpm) { return 240000.0f / bpm; }
    virtual int32_t BarIndexAt(uint32_t t, uint32_t pos, float bpm, uint32_t start, float offset);
    virtual float BarFractionAt(uint32_t t, uint32_t raw, float bpm, uint32_t start, float offset);
    virtual void UpdateFreeStyle(int32_t& verdict);
    virtual void ReportFraction(float fraction, int32_t flag);
    virtual void ApplyPendingRest(bool spacePending, int32_t one);
    virtual void AfterJudge(int32_t) {}
    virtual void Judge(int32_t arg);
    virtual void BeforeFirstBar();
    virtual void AtFirstBar() { m_arrowKeys.clear(); }
    virtual void AfterSong();
    virtual void AtLastBar() {}
    virtual void AfterLastBar() {}
    virtual void DuringSong();
    virtual bool CheckFinishDone(int32_t verdict);
    virtual void OnPassed(int32_t& verdict);
    virtual void OnFailed(int32_t& verdict, int32_t& shown, bool finishDone);
    virtual int32_t FallBack();
    virtual int32_t PeekFallBack();
    virtual void SetFreeStyle(uint8_t on) { m_freeStyle = on; }
    virtual bool IsPlayer();
    virtual bool AcceptsInput();
    virtual void UpdateBoard(float fraction);
    virtual void UpdateCountdown(int32_t first, int32_t bar, int32_t last, float fraction);

    void RunAutoPlay(uint32_t now);
    float GaugeValue();
    void RecordHistory();
    // StartMusic with the song record found: false (nothing started) without a usable tempo or
    // with a music name that would leave the music folder.
    bool StartSong(const CArrowSongEntry& song);
    // The song values StartMusic takes from the song record, without opening the music.
    bool TakeSong(const CArrowSongEntry& song);
    // Whether StartMusic can play the song: a usable tempo and a music file inside the folder.
    static bool IsPlayableSong(const CArrowSongEntry& song);
    static bool HasUsableTempo(const CArrowSongEntry& song);
    // "<name>.ogg" of the song record; empty when the name would leave the music folder.
    static std::string MusicFileOf(const CArrowSongEntry& song);

    int32_t GetBar() const { return m_bar; }
    int32_t GetHalfBar() const { return m_halfBar; }
    float GetFraction() const { return m_fraction; }
    float GetBarMs() const { return m_barMs; }
    float GetBpm() const { return m_bpm; }
    int32_t GetOwnLevel() const { return *m_level; }
    void SetOwnLevel(int32_t level) { *m_level = level; }
    uint8_t GetOwnSeat() const { return m_ownSeat; }
    CQkSeqGen* GetGenerator() const { return m_gen.get(); }
    CQkJudgeBoard* GetBoard() const { return m_board.get(); }
    CJudgeScript* GetJudge() const { return m_judge.get(); }
    const std::vector<std::vector<QkSeqSnapshot>>& GetShownHistory() const { return m_shownHistory; }
    const std::vector<QkSeqSnapshot>& GetInputHistory() const { return m_inputHistory; }

    // Seams: where "now" of the gauge and the offers comes from, the music and effects, and the
    // way messages go out (the network handler when none is set), and how the board loads.
    void SetLocalClock(const plat::ILocalTime* clock);
    void SetSound(IQkModeSound* sound);
    void SetSender(std::function<void(const plat::CMsg&)> send) { m_send = std::move(send); }
    void SetBoardLoader(std::function<uint32_t(const std::string&)> loader) { m_boardLoader = std::move(loader); }

    // What a replay writes into the object: the recorded live sequences (a group of step
    // records), the recorded current sequence, and the generator's states and the crazy stages
    // (1 and 2 the direction and mark states, 6 to 9 the stage changes).
    void FeedReplaySequences(const std::vector<QkStepRecord>& group);
    void FeedReplayInput(const QkStepRecord& record);
    void SetReplayStage(uint8_t what, uint8_t value);
    const std::vector<QkSeqRecord>& GetCandidates() const { return m_candidates; }
    const QkSeqRecord& GetInput() const { return m_input; }
    uint8_t GetStageFlag(int i) const { return i >= 0 && i < 4 ? m_stageFlags[static_cast<size_t>(i)] : 0; }

    // The grade's weight in a report.
    static float GradeWeight(int32_t grade);

    // Owner-set and owner-read values.
    uint8_t m_replay = 0;
    uint8_t m_stopped = 0;
    uint8_t m_boardShown = 0;
    uint8_t m_finishReady = 0;
    uint8_t m_freeStyle = 0;
    int32_t m_replayValue = 0;
    uint32_t m_musicStart = 0;
    uint32_t m_musicPos = 0;

    JudgedList m_onJudged;
    ByteList m_onFreeStyleStart;
    ByteList m_onFinishDone;
    FeverList m_onFever;
    ByteList m_onSongOver;
    LevelList m_onLevel;
    ByteList m_onStage1, m_onStage2, m_onStage3, m_onStage4;
    ByteList m_onFeverCancel;
    PetMarkList m_onPetMark;
    JudgedList m_onOtherJudged;

protected:
    struct ReportFields {
        uint8_t kindB = 0, finish = 0, freeStyle = 0, points = 0;
        uint8_t levelAfter = 0;
        int16_t code = 0;
        int16_t shown = 0;
        uint8_t levelBefore = 0;
        uint8_t grade = 0;
        uint8_t dirFlag = 0;
        uint8_t markFlag = 0;
    };
    // The 26-byte report (4080) of the own seat.
    plat::CMsg MakeReport(const ReportFields& f) const;
    void Send(const plat::CMsg& msg);
    void PlayEffect(int32_t index, bool loop);
    uint32_t LocalNow() const;
    // The generator's finishesDone where it has one (the tree and free generators).
    int32_t* FinishesDone();
    int32_t BoardValue() const;
    void FireLevel(uint32_t valueBits);
    // The clock part of Update (steps 1 to 5); false before the music started. The variants
    // drop every key while a skip waits out its rest.
    bool StepClock(bool& spaceTaken, bool variant);
    // The arming and fraction bookkeeping (steps 7, 8, 10 and 11); `barStart` runs at step 9.
    void StepFraction(float f, const std::function<void()>& barStart, bool testLastBar);
    void DispatchSection(bool variant);
    // How a mode draws its board each frame.
    struct QkBoardPlan {
        bool takes = true;      // the board may take the generator's candidates this frame
        int32_t rows = -1;      // rows asked of DrawRows; -1 the candidate count (3 without)
        bool longRows = false;  // DrawLongRows in place of DrawRows
        bool keyMode = true;
        bool chance = true;
        float gauge = 0.0f;      // DrawLevel's free-style fill outside a replay
        float levelFill = 1.0f;  // DrawLevel's last value outside a replay
        std::function<void(float gauge)> level;  // replaces DrawLevel
    };
    // Countdown, candidates, states, level and judge bar between Begin2D and End2D.
    void DrawBoard(float fraction, const QkBoardPlan& plan);
    // The board of the turn-taking classes: no rows asked for, the chance icon, the level filled
    // by m_boardScale.
    QkBoardPlan TurnPlan(bool takes);
    // The variants' start: the base part, the first level and, unless a replay drives the object,
    // the generator's first sequences (code -1, or -2 for the free mode).
    CQkSeqGen* StartAt(uint8_t subMode, uint32_t seed, const QkDealing& dealing, int32_t level, int32_t code);

    // The frame step of the five variants (Normal keeps Update).
    void UpdateVariant();
    // The judgement of the variants: the shared skeleton around the class's hooks below.
    void JudgeVariant(int32_t arg);
    struct VariantBefore {
        uint8_t kindB = 0, freeStyle = 0, points = 0, level = 0, finish = 0, petTurn = 0;
        int32_t c = 0;  // the press fell in the second half of its bar
        bool skipped = false;
    };
    virtual void ClassJudge(int32_t arg) { Judge(arg); }
    virtual void CountJudgement() {}
    virtual void AfterGrade() {}
    // A relay that is not the own player's turn neither tells nor reports.
    virtual bool OwnTurn() { return true; }
    virtual bool JudgedPetSequence(const VariantBefore&) const { return false; }
    virtual bool BlocksFinishEvent() const { return false; }
    virtual void LevelRules(int32_t, int32_t, const VariantBefore&) {}
    virtual int32_t GeneratorLevel() { return *m_level; }
    virtual uint8_t ReportDirFlag();
    virtual bool FreeStyleClearsMark() const { return false; }
    virtual void SkipRule(const VariantBefore&, int32_t) {}
    virtual void FireVariantLevel();
    virtual bool KeepsArmed() const { return false; }
    virtual void BeforeRestCountdown() {}
    virtual void AfterRestCountdown() {}
    virtual void AfterDispatch(float) {}
    virtual bool ArmTestsLastBar() const { return true; }
    // Sends the skip notice of a skipped judgement.
    virtual void SendSkip(const VariantBefore&);
    // The variants' judgement without Space, once the judge script reports a miss.
    void MissWithoutSpace(bool freeRule);
    // The pieces of the rules every variant shares.
    void Gen(int32_t code, int32_t level);
    void GenMarked(int32_t code, int32_t level, bool forPet);
    void LevelEffect();

    std::unique_ptr<CJudgeScript> m_judge;
    std::array<uint8_t, 4> m_stageFlags{};
    float m_bpm = 0.0f;
    std::vector<std::vector<QkSeqSnapshot>> m_shownHistory;
    std::vector<QkSeqSnapshot> m_inputHistory;
    std::vector<QkSeqRecord> m_candidates;
    std::vector<QkSeqRecord> m_lastCandidates;
    QkSeqRecord m_input;
    QkSeqRecord m_lastInput;
    std::unique_ptr<CQkSeqGen> m_gen;
    std::unique_ptr<CQkJudgeBoard> m_board;
    int32_t m_freeStylePoints = 0;
    int32_t* m_level = nullptr;
    uint32_t m_lastCandidatePos = 0, m_lastRawPos = 0, m_rawPosSince = 0;
    int32_t m_lastGrade = 4;
    uint8_t m_armed = 0;
    uint8_t m_judgedThisBar = 0;
    float m_prevMid = 0.0f;
    float m_prevFraction = 0.0f;
    int32_t m_restBars = 0;
    float m_barOffset = 0.0f;
    std::array<int32_t, LEVEL_SEATS> m_levels{};
    int32_t m_bar = 0;
    int32_t m_halfBar = 0;
    int32_t m_lastBar = 0;
    int32_t m_firstBar = 0;
    float m_barMs = 0.0f;
    float m_beatMs = 0.0f;
    std::multimap<uint32_t, uint8_t> m_arrowKeys;
    std::set<uint32_t> m_spaceKeys;
    int32_t m_pendingRest = 0;
    uint8_t m_finishAborted = 0;
    std::array<int16_t, 6> m_lastVerdicts{};
    int32_t m_freeStyleVerdict = 0;
    std::array<int32_t, 13> m_verdictAtLevel{};
    uint8_t m_freeStyleKindB = 0;
    float m_gaugeFrom = 0.0f, m_gaugeTo = 0.0f;
    uint32_t m_gaugeSince = 0;
    uint8_t m_perfectCombo = 0;
    uint8_t m_countdownSounds = 0;
    float m_fraction = 0.0f;
    float m_boardScale = 0.0f;
    float m_prevFrameFraction = 0.0f;
    float m_fractionStep = 0.0f;
    float m_stepFraction = 0.0f;

    // Judgement state the variants share.
    int32_t m_lastJudgedHalf = 0;
    int32_t m_stepsAtLevel = 0;
    uint8_t m_judgedThisHalf = 0;
    uint8_t m_missSeen = 0;
    uint8_t m_judgedOnce = 0;
    uint8_t m_skipNext = 0;

    uint8_t m_subMode = 0;
    uint8_t m_ownSeat = 255;
    int32_t m_spareLevel = 0;  // the level of a seat outside the table
    int32_t m_noFinishes = 0;  // finishesDone of a generator without one

private:
    const plat::ILocalTime* m_pLocalClock = nullptr;
    IQkModeSound* m_pSound = nullptr;
    std::unique_ptr<IQkModeSound> m_defaultSound;
    std::function<void(const plat::CMsg&)> m_send;
    std::function<uint32_t(const std::string&)> m_boardLoader;
};
