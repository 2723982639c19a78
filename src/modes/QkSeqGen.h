// The arrow-sequence generators: which key sequences a play offers (the candidates), the keys
// typed so far (the input), whether they still lead into a candidate and which one they complete,
// and the finishing sequences of a round. Every draw comes from the game seed: the generators'
// own MT19937 objects and the play's one deal generator, so every client of a room deals alike.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "2DControl/Delegate.h"
#include "modes/QkSeqRecord.h"
#include "modes/QkStepSelection.h"
#include "modes/QkStepTable.h"
#include "platform/core/Rand.h"

class CJudgeScript;
namespace plat {
class ILocalTime;
}

// Key-down events of one frame: press time (ms) to DirectInput key code, in time order.
using QkKeyEvents = std::map<uint32_t, uint32_t>;
// Told of every change of a state byte, with a pointer to the new value.
using QkStateListeners = Ctl2D::CListenerVector<const uint8_t*>;

class CQkSeqGen {
public:
    enum Kind : int32_t {
        KIND_SYNC4 = 0,
        KIND_SYNC8 = 1,
        KIND_CRAZY4 = 2,
        KIND_CRAZY8 = 3,
        KIND_FREE = 4,
        KIND_PREVIEW = 5,
        KIND_TREE = 6,
        KIND_PET = 7,
        KIND_PET_HARD = 8,
    };
    // The direction and the mark state: a request takes effect with the next sequences.
    enum StateValue : uint8_t { STATE_OFF = 0, STATE_ON_REQUESTED = 1, STATE_ON = 2, STATE_OFF_REQUESTED = 3 };
    // Generate codes besides a completed step id (or 0).
    static constexpr int32_t CODE_FINISH = -3;
    static constexpr int32_t CODE_SPECIAL = -2;
    static constexpr int32_t CODE_FIRST = -1;
    static constexpr int32_t MIN_LEVEL = 1;
    static constexpr int32_t MAX_LEVEL = 11;

    virtual ~CQkSeqGen();
    CQkSeqGen(const CQkSeqGen&) = delete;
    CQkSeqGen& operator=(const CQkSeqGen&) = delete;

    virtual bool Prepare(uint32_t seed) = 0;
    // Key count of the step with that id; 0 when absent.
    virtual int32_t GetStepLength(int32_t id) const;
    virtual int32_t GetCompletedId() = 0;
    virtual bool GetState(std::vector<QkSeqRecord>& candidates, QkSeqRecord& input) const;
    virtual bool FeedKeys(const QkKeyEvents& events) = 0;
    virtual bool IsUpperSpecial() const { return false; }
    virtual void SetUpperSpecial(bool) {}
    virtual bool IsSpecialLength(int32_t) const { return false; }
    virtual bool IsFinishId(int32_t id) const { return id >= -5 && id <= -3; }
    virtual bool GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) = 0;
    virtual bool MakeFinish(int32_t level) = 0;
    virtual bool MakeSpecial(int32_t level) = 0;
    virtual bool MakeFirst(int32_t level) = 0;
    virtual bool MakeNext(int32_t completedId, int32_t level) = 0;
    virtual bool MakeFinishMarked(int32_t, bool) { return false; }
    virtual bool MakeFirstMarked(int32_t, bool) { return false; }
    virtual bool MakeNextMarked(int32_t, int32_t, bool) { return false; }
    virtual void MarkPetKeys(QkSeqRecord&, uint32_t, int32_t, bool, bool) {}

    void SetLevel(int32_t n) {
        if (IsValidLength(n)) m_nLevel = n;
    }
    int32_t GetLevel() const { return m_nLevel; }
    static bool IsValidLength(int32_t n) { return n >= MIN_LEVEL && n <= MAX_LEVEL; }
    void ClearInput() {
        m_input.count = 0;
        m_input.matched = 0;
    }
    uint8_t GetDirState() const { return m_dirState; }
    uint8_t GetMarkState() const { return m_markState; }
    void SetDirState(uint8_t value);
    void SetMarkState(uint8_t value);
    // Insert and Delete: 0 <-> 1, 2 <-> 3.
    static uint8_t ToggleRequest(uint8_t value);
    bool Generate(int32_t code, int32_t level);
    bool GenerateMarked(int32_t code, int32_t level, bool countGiven);
    bool ResetUsedSteps(int32_t kind) { return m_pTable != nullptr && m_pTable->ResetUsed(kind); }
    // Marks n more positions (at most the unmarked ones), drawn from seed; false when the record
    // holds fewer than n keys.
    static bool MarkRandomKeys(QkSeqRecord& record, uint32_t seed, int32_t n);
    // The record's keys read as decimal digits (32-bit wrap-around).
    static uint32_t DigitValue(const QkSeqRecord& record);
    // The direction of a DirectInput key code, 0 for none; W, A, S, D only with `wasd`.
    static int32_t DirectionOfKey(uint32_t code, bool wasd);

    int32_t GetKind() const { return m_nKind; }
    uint32_t GetSeed() const { return m_nSeed; }
    CQkStepTable* GetTable() const { return m_pTable.get(); }
    const std::vector<QkSeqRecord>& GetCandidates() const { return m_candidates; }
    const QkSeqRecord& GetInput() const { return m_input; }
    void SetScript(CJudgeScript* script) { m_pScript = script; }
    // Where "now" comes from; the local-time service when none is set.
    void SetClock(const plat::ILocalTime* clock) { m_pClock = clock; }
    QkStateListeners& GetDirListeners() { return m_dirListeners; }
    QkStateListeners& GetMarkListeners() { return m_markListeners; }

protected:
    CQkSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand);

    uint32_t Now() const;
    // One draw of the play's deal generator.
    uint32_t DrawRand() { return static_cast<uint32_t>(m_rand.Next()); }
    bool CompareHead(const QkSeqRecord& candidate, const QkSeqRecord& input) const;
    bool CompareAll(const QkSeqRecord& candidate, const QkSeqRecord& input) const;
    // The walk of FeedKeys: the accepted keys join the input. `eightActive` accepts diagonals,
    // `wasd` the W, A, S, D keys; the walk stops once count reaches stopAt.
    void TakeKeys(const QkKeyEvents& events, bool eightActive, bool wasd, int32_t stopAt);
    // A candidate of a step, stamped now; marked with three keys when marking is on above level 5.
    bool StepCandidate(int32_t id, int32_t level, QkSeqRecord& out);
    void MarkIfOn(QkSeqRecord& record, int32_t level);
    // Free and Normal: the matched flags of every candidate; false (input cleared) when none leads
    // on, false with the input kept when there is no candidate.
    bool CheckCandidateHeads();
    // Free and Normal special mode: up to three unused steps of the lengths whose heads match.
    bool CheckSpecialHeads(std::span<const int32_t> lengths, bool eightRows);
    // The first candidate the input completes, -1 for none.
    int32_t FirstCompletedCandidate() const;
    // The first unused step of the lengths that equals the input exactly, marked used.
    int32_t CompleteSpecial(std::span<const int32_t> lengths, bool eightRows);
    // The first unused step of the lengths, or null.
    const QkStepEntry* FirstUnused(std::span<const int32_t> lengths, bool eightRows) const;
    // Free and Normal: 3 - finishesDone random nine-key sequences from the evolving seed.
    bool MakeRandomFinish(uint32_t& evolvingSeed, int32_t finishesDone, int32_t level);
    bool EightActive() const { return m_dirState == STATE_ON || m_dirState == STATE_OFF_REQUESTED; }

    std::unique_ptr<CQkStepTable> m_pTable;
    std::vector<QkSeqRecord> m_candidates;
    QkSeqRecord m_input;
    int32_t m_nLevel = 0;
    int32_t m_nKind = 0;
    uint32_t m_nSeed = 0;
    uint8_t m_dirState = STATE_OFF;
    uint8_t m_markState = STATE_OFF;
    QkStateListeners m_dirListeners;
    QkStateListeners m_markListeners;
    CJudgeScript* m_pScript = nullptr;

private:
    void SettleRequests();

    plat::CRandState& m_rand;
    const plat::ILocalTime* m_pClock = nullptr;
};

// Free play: no dealt steps; special mode matches any unused step of the asked length.
class CQkFreeSeqGen : public CQkSeqGen {
public:
    CQkFreeSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand);

    bool Prepare(uint32_t) override { return true; }
    int32_t GetCompletedId() override;
    bool FeedKeys(const QkKeyEvents& events) override;
    bool GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) override;
    bool MakeFinish(int32_t level) override;
    bool MakeSpecial(int32_t level) override;
    bool MakeFirst(int32_t) override { return false; }
    bool MakeNext(int32_t, int32_t) override { return false; }

    int32_t finishesDone = 0;  // read and advanced by the mode object
    uint8_t IsSpecial() const { return m_bSpecial; }
    int32_t GetSpecialLength() const { return m_nSpecialLength; }

private:
    uint8_t m_bSpecial = 0;
    int32_t m_nSpecialLength = 0;
    uint32_t m_nSeedF;
};

// Normal play: the step tree, successors of a step one key longer.
class CQkTreeSeqGen : public CQkSeqGen {
public:
    CQkTreeSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand);

    bool Prepare(uint32_t) override { return true; }
    int32_t GetCompletedId() override;
    bool FeedKeys(const QkKeyEvents& events) override;
    bool IsUpperSpecial() const override { return m_bUpperSpecial != 0; }
    void SetUpperSpecial(bool flag) override { m_bUpperSpecial = flag ? 1 : 0; }
    bool IsSpecialLength(int32_t length) const override;
    bool GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) override;
    bool MakeFinish(int32_t level) override;
    bool MakeSpecial(int32_t level) override;
    bool MakeFirst(int32_t level) override;
    bool MakeNext(int32_t completedId, int32_t level) override;

    int32_t finishesDone = -1;  // read and advanced by the mode object
    uint8_t IsSpecial() const { return m_bSpecial; }

private:
    // 9 then 8 with upperSpecial, 7 then 6 otherwise.
    std::array<int32_t, 2> SpecialLengths() const;

    uint8_t m_bUpperSpecial = 0;
    uint8_t m_bSpecial = 0;
    uint32_t m_nSeedT;
};

// The dealt lists: per length a seed-ordered walk over the steps, and prepared finish sequences.
class CQkListSeqGen : public CQkSeqGen {
public:
    bool Prepare(uint32_t seed) override;
    int32_t GetCompletedId() override;
    bool FeedKeys(const QkKeyEvents& events) override;
    bool GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) override;
    bool MakeFinish(int32_t level) override;
    bool MakeSpecial(int32_t) override { return false; }
    bool MakeFirst(int32_t level) override { return Deal(level, false, false); }
    bool MakeNext(int32_t, int32_t level) override { return Deal(level, false, false); }

    const std::vector<int32_t>& GetList(int32_t length) const;
    const std::vector<QkSeqRecord>& GetFinishList() const { return m_finishList; }
    const std::vector<QkSeqRecord>& GetLongList() const { return m_longList; }

protected:
    struct Traits {
        bool eightDirections;  // lists and finish keys over both direction sets
        bool acceptDiagonals;
        bool wasd;
        bool longList;  // prepares the eleven-key list
    };
    CQkListSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand, Traits traits);

    // The next step of lists[level] as the only candidate; `pet` marks for the pet instead of
    // the random marks.
    bool Deal(int32_t level, bool pet, bool countGiven);
    // The next record of a prepared list as the only candidate; false when it is empty.
    bool DealPrepared(const std::vector<QkSeqRecord>& list, size_t& cursor, bool mark, int32_t petLevel, bool pet,
                      bool countGiven);

    Traits m_traits;
    std::vector<size_t> m_cursors;           // [0] deals the finish list
    std::vector<std::vector<int32_t>> m_lists;  // step ids by length 1..11
    std::vector<QkSeqRecord> m_finishList;
    std::vector<QkSeqRecord> m_longList;
    size_t m_nLongCursor = 0;
};

class CQkSyncSeqGen4 : public CQkListSeqGen {
public:
    CQkSyncSeqGen4(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(KIND_SYNC4, seed, steps, rand, {false, false, false, false}) {}
};

class CQkSyncSeqGen8 : public CQkListSeqGen {
public:
    CQkSyncSeqGen8(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(KIND_SYNC8, seed, steps, rand, {true, true, false, false}) {}
};

// The crazy modes deal the eleven-key list at level 11.
class CQkCrazySeqGen4 : public CQkListSeqGen {
public:
    CQkCrazySeqGen4(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(KIND_CRAZY4, seed, steps, rand, {false, false, false, true}) {}
    bool MakeFinish(int32_t level) override;
};

class CQkCrazySeqGen8 : public CQkListSeqGen {
public:
    CQkCrazySeqGen8(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(KIND_CRAZY8, seed, steps, rand, {true, true, false, true}) {}
    bool MakeFinish(int32_t level) override;
};

// Shows the eleven-key list without taking keys.
class CQkPreviewSeqGen : public CQkListSeqGen {
public:
    CQkPreviewSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(KIND_PREVIEW, seed, steps, rand, {true, true, false, true}) {}
    int32_t GetCompletedId() override;
    bool GetState(std::vector<QkSeqRecord>&, QkSeqRecord&) const override { return false; }
    bool FeedKeys(const QkKeyEvents&) override { return false; }
    bool GetAutoPlayTarget(QkSeqRecord&, QkSeqRecord&) override { return false; }
    bool MakeFinish(int32_t level) override;
};

// The pet modes mark keys for the pet: petMask (PET) or keys to be typed with W, A, S, D
// (PET_HARD, wasdMask).
class CQkPetSeqGen : public CQkListSeqGen {
public:
    CQkPetSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkPetSeqGen(KIND_PET, seed, steps, rand) {}
    bool MakeFinishMarked(int32_t level, bool countGiven) override;
    bool MakeFirstMarked(int32_t level, bool countGiven) override { return Deal(level, true, countGiven); }
    bool MakeNextMarked(int32_t, int32_t level, bool countGiven) override { return Deal(level, true, countGiven); }
    void MarkPetKeys(QkSeqRecord& record, uint32_t seed, int32_t level, bool countGiven, bool avoidMarked) override;
    // How many keys the level marks when the count is not given.
    static int32_t PetMarkCount(int32_t level);

protected:
    CQkPetSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkListSeqGen(kind, seed, steps, rand, {false, true, true, false}) {}
};

class CQkPetHardSeqGen : public CQkPetSeqGen {
public:
    CQkPetHardSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
        : CQkPetSeqGen(KIND_PET_HARD, seed, steps, rand) {}
};

// The generator of a kind (0..8), built on the play's selection; none for another kind.
std::unique_ptr<CQkSeqGen> CreateQkSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps,
                                          plat::CRandState& rand);
