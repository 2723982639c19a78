// The rule sets of the arrow-sequence sub-modes: each changes how the level climbs, when the
// finish comes, who takes turns and what is reported; CreateQkMode picks one by sub-mode.
#pragma once

#include <cstdint>
#include <memory>

#include "modes/QkMode.h"

class CQkModeNormal : public CQkMode {
public:
    void DuringSong() override;
    int32_t FallBack() override;
};

class CQkModeFree : public CQkMode {
public:
    CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) override;
    void Update() override { UpdateVariant(); }
    void Judge(int32_t arg) override;
    void DuringSong() override;
    void UpdateBoard(float fraction) override;

    float GetFreeGauge() const { return m_freeGauge; }

protected:
    void LevelRules(int32_t v, int32_t grade, const VariantBefore& before) override;
    bool FreeStyleClearsMark() const override { return true; }
    bool KeepsArmed() const override { return true; }
    void FireVariantLevel() override;

    float m_freeGauge = 0.0f;
};

class CQkModeSync : public CQkMode {
public:
    CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) override;
    void Update() override { UpdateVariant(); }
    void DuringSong() override;
    void UpdateBoard(float fraction) override;
    virtual void JudgeTurn(int32_t arg);
    virtual void JudgeHigh(int32_t arg);

protected:
    void ClassJudge(int32_t arg) override;
    void CountJudgement() override { ++m_stepsAtLevel; }
    void LevelRules(int32_t v, int32_t grade, const VariantBefore& before) override;
    uint8_t ReportDirFlag() override;
    void SkipRule(const VariantBefore& before, int32_t grade) override;

    bool m_high = false;  // the judgement running is JudgeHigh's
};

class CQkModeCrazy : public CQkMode {
public:
    enum Stage { STAGE1 = 0, STAGE2 = 1, STAGE3 = 2, BURST = 3 };

    CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) override;
    void Update() override { UpdateVariant(); }
    void Judge(int32_t arg) override;
    void DuringSong() override;
    void UpdateBoard(float fraction) override;

    uint8_t GetStage(int which) const { return m_stageFlags[size_t(which)]; }

protected:
    void CountJudgement() override { ++m_stepsAtLevel; }
    bool BlocksFinishEvent() const override { return m_stageFlags[BURST] != 0; }
    void LevelRules(int32_t v, int32_t grade, const VariantBefore& before) override;
    void SkipRule(const VariantBefore& before, int32_t grade) override;
    void BeforeRestCountdown() override;
    void AfterRestCountdown() override;
    void AfterDispatch(float fraction) override;

    uint8_t m_justRaised = 0;
};

class CQkModePet : public CQkMode {
public:
    CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) override;
    void Update() override { UpdateVariant(); }
    void DuringSong() override;
    void UpdateBoard(float fraction) override;
    virtual void JudgeTurn(int32_t arg);

    uint8_t IsPetTurn() const { return m_petTurn; }
    // A replay sets the turn from its recorded mode values.
    void SetPetTurn(uint8_t turn) { m_petTurn = turn; }

protected:
    void ClassJudge(int32_t arg) override { JudgeTurn(arg); }
    void CountJudgement() override;
    void AfterGrade() override;
    bool JudgedPetSequence(const VariantBefore&) const override { return m_petTurn != 0; }
    void LevelRules(int32_t v, int32_t grade, const VariantBefore& before) override;
    int32_t GeneratorLevel() override { return m_petTurn ? *m_level - 3 : *m_level; }
    void SkipRule(const VariantBefore& before, int32_t grade) override;
    void SendSkip(const VariantBefore& before) override;
    void FireVariantLevel() override;

    uint8_t m_petTurn = 0;
    uint8_t m_skipHold = 0;
};

class CQkModeFamily : public CQkMode {
public:
    CQkSeqGen* Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) override;
    void Update() override { UpdateVariant(); }
    void DuringSong() override;
    void UpdateBoard(float fraction) override;
    virtual void JudgeTurn(int32_t arg);
    virtual void JudgeHigh(int32_t arg) { JudgeTurn(arg); }

    // Read by the play state to place the relay's dancers.
    int32_t m_relayBar = -1;
    int32_t GetStepsAtLevel() const { return m_stepsAtLevel; }

protected:
    void ClassJudge(int32_t arg) override { JudgeTurn(arg); }
    void CountJudgement() override { ++m_stepsAtLevel; }
    bool OwnTurn() override;
    void LevelRules(int32_t v, int32_t grade, const VariantBefore& before) override;
    uint8_t ReportDirFlag() override { return 0; }
    void BeforeRestCountdown() override;
    bool ArmTestsLastBar() const override { return false; }
    // The own seat stands at this place of either team's relay order.
    bool OwnSeatAtPlace(int32_t place) const;

    uint8_t m_relayPending = 1;
};

// The mode object of a sub-mode: 0 Normal, 1 Free, 2..4 Sync, 5 and 6 Crazy, 7 and 8 Pet, 9
// Family, any larger value Normal.
std::unique_ptr<CQkMode> CreateQkMode(uint8_t subMode);

// The sub-mode with the hundreds of the second series folded onto 2, 3 and 4.
int32_t QkPlainSubMode(int32_t subMode);
