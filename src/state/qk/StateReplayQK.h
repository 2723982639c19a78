// State 19, the arrow-sequence replay: a recorded arrow-sequence game played back from its ".rec"
// file on the arrow-sequence play's own screen, dancers and mode object. The sub-mode, song,
// seats, teams and players come from the file, never from the room; messages are ignored and
// nothing is sent or recorded.
// QkReplayState.cpp: loading, scene, motions, leaving, keys, ranks, moves, motion starts;
// QkReplayPlayback.cpp: the frame step, the dancers, the recorded events and the crazy gauge.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "replay/ReplayReader.h"
#include "system/TextureMgr.h"
#include "state/qk/StateGamePlayQK.h"

class CReplayRecord;
class CDomTable;
class CMotionResource;

// A motion a judgement queued, started when the song reaches its beat.
struct QkReplayPendingMotion {
    uint8_t seat = 255;
    int16_t motion = 0;
    int32_t beat = 0;
    float fraction = 0.0f;
    uint8_t listFlag = 0;
    uint8_t started = 0;
    uint8_t companion = 0;
};

// A dancer move queued by a recorded position event, applied over 1000 ms.
struct QkReplayMove {
    int32_t active = 0;
    int32_t dancer = -1;
    float x = 0, y = 0, z = 0;
    uint32_t start = 0;
};

// The motion names of the replay's dancers, by step id, and the fixed motion files it loads.
struct QkReplayMotionNames {
    std::map<int32_t, std::string> first;   // "m..." names
    std::map<int32_t, std::string> second;  // the names as the table gives them
    std::array<std::map<int32_t, std::string>, 4> listMaps;
    std::array<std::map<int32_t, std::string>, 4> gameMaps;
    std::map<int32_t, std::string> fifthGameMap;
    std::vector<std::map<int32_t, std::string>> companionMaps;  // one per pet kind
    std::vector<int32_t> rotatingIndex;  // the index each row used, in row order (for the tests)
};

// One camera list load: the list number and whether it is a stage list.
struct QkReplayCameraLoad {
    int32_t list = 0;
    bool stage = false;
    bool operator==(const QkReplayCameraLoad&) const = default;
};

// How the recording player's judgement display looks at the crazy gauge (bonus, level, letters).
struct QkReplayGaugeState {
    int32_t bonus = 0;
    int32_t level = 0;
    int32_t blinkStep = 0;
    uint32_t blinkStamp = 0;
    uint32_t lightningStamp = 0;
    uint8_t fullPending = 0;
    uint8_t startPending = 0;
};

class CStateReplay_QK : public CStateGamePlay_QK {
public:
    static constexpr int STATE_ID = 19;
    static constexpr int PET_KINDS = 23;
    static constexpr int EFFECT_HANDLES = 11;

    CStateReplay_QK();
    ~CStateReplay_QK() override;

    void Prepare() override {}
    void Load2DInterface() override {}
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnMessage(CMsg&) override {}
    void Render() override;
    bool IsLoading() override;
    bool IsBusy() override { return IsLoading() || IsStartPending(); }

    // The tables of the replay (static so that the tests read them without a state).
    static std::string SubModePictureFolder(uint8_t subMode);
    // The camera lists a stage loads, in order, by sub-mode, scene and player count.
    static std::vector<QkReplayCameraLoad> CameraLoads(uint8_t subMode, int32_t scene, int32_t players);
    // Dancer indices with missing dancers first, then by score, equal scores keeping their order.
    static void SortRankTable(std::array<int32_t, SEATS>& ranks, const std::array<bool, SEATS>& present,
                              const std::array<int32_t, SEATS>& scores);
    // The trail picture and kind of a trail item; false for an item that gives no trail.
    static bool TrailOf(uint32_t itemId, std::string& picture, uint8_t& kind);
    static QkReplayMotionNames BuildReplayMotionNames(const CDomTable* steps);
    static std::vector<std::string> PetKindDanceFiles(int tier);  // 320, 160 or 80
    // The start offset of a queued motion now, or false while it must wait (no clamp).
    static bool ReplayStartOffset(int32_t beat, int32_t reference, float fraction, float barMs, int32_t startBeat,
                                  float startFraction, uint32_t& offset);
    // The x of an arrow burst of the own judgement display: one burst per arrow, eleven at most.
    static std::vector<std::pair<float, float>> BurstPositions(int32_t grade, uint8_t arrows, uint8_t row);

    void OnReplayKey(int key);
    void OnReplayExit();
    void ShowFreeStyleAnimation(uint8_t value);
    void ShowFinishAnimation(uint8_t value);

    // For the tests.
    const ReplayFileData& GetFileData() const { return m_file; }
    CReplayRecord* GetRecord() const { return m_record.get(); }
    uint8_t GetSubMode() const { return m_subMode; }
    uint8_t GetRecordingSeat() const { return m_recordingSeat; }
    const QkReplayMotionNames& GetReplayMotions() const { return m_replayMotions; }
    const std::vector<QkReplayPendingMotion>& GetPendingMotions() const { return m_pending; }
    const std::array<QkReplayMove, SEATS>& GetMoves() const { return m_moves; }
    const QkReplayGaugeState& GetGauge() const { return m_gauge; }
    const std::array<uint8_t, SEATS>& GetTrailKinds() const { return m_trailKinds; }
    const std::vector<QkReplayCameraLoad>& GetCameraLoads() const { return m_cameraLoads; }
    const std::vector<std::string>& GetLoadedFolders() const { return m_loadedFolders; }
    const std::vector<int32_t>& GetPlayedSounds() const { return m_playedSounds; }
    const std::vector<std::pair<float, float>>& GetLastBursts() const { return m_lastBursts; }
    int32_t GetTeamTotal(int side) const { return side == 0 ? m_teamScoreA : m_teamScoreB; }
    size_t GetFedGroups() const { return m_fedGroups; }
    size_t GetFedSingles() const { return m_fedSingles; }
    int32_t GetExpressionFrame(int seat) const { return m_exprFrame[static_cast<size_t>(seat) % SEATS]; }
    size_t GetExpressionFrames(int seat) const { return m_exprFrames[static_cast<size_t>(seat) % SEATS].size(); }
    bool IsDiscQueued() const { return m_discQueue != 0; }
    const std::string& GetReadFailure() const { return m_readFailure; }
    void ShowOwnJudgement(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row);
    void ShowOwnJudgement2(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row);
    void AddCrazyBonus(int32_t grade);
    void UpdateCrazyGauge();
    void OnCrazyEvent(uint8_t b);
    void ResetReplayGauge();
    void OnReplayEffectStarted(CUIEffect* effect);

protected:
    void LoadPlayData() override;
    void OnReplayExitClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) override { OnReplayExit(); }
    void OnReplayKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) override { OnReplayKey(static_cast<int>(key)); }

private:
    void BuildScreen();
    void SetupScene();
    void LoadMotions();
    void CreateDancers();
    void UpdateDancerPlacement();
    void SortRanks();
    void DispatchMotionStarts();
    void StartDancerMotion(uint8_t dancer, int16_t motion, uint8_t listFlag, uint32_t startMs, uint8_t companion);
    void PlayFamilyReaction();
    void StepPlayback();
    void PlayEvent(const ReplayEvent& e);
    void OnModeEvent(uint8_t sub, uint8_t b);
    void OnPlayerJudgement(const ReplayEvent& e);
    void OnCompanionJudgement(const ReplayEvent& e);
    void OnPetGameMotion(const ReplayEvent& e);
    void ShowSeatGrade(uint8_t seat, uint8_t grade, uint8_t combo);
    void ShowExpression(const ReplayEvent& e, int32_t value, int32_t value2, uint8_t a);
    void ShowOwnGrade(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row);
    void StartReplayPlay();
    void EndReplay();
    void FeedSequences();
    void StepExpressions();
    void StepLeave();
    std::array<uint8_t, 3> TeamSeats(int side) const;
    int TeamOfSeat(uint8_t seat) const;
    CQKDancer* SeatDancer(uint8_t seat) const;
    // The dancer whose judgements still show: none once its player has left, as in the live play.
    CQKDancer* JudgedDancer(uint8_t seat) const;
    float Speed() const;
    void PlaySound(int32_t index);
    uint32_t Now() const;

    ReplayFileData m_file;
    std::unique_ptr<CReplayRecord> m_record;
    QkStepLists m_groups;
    std::vector<QkStepRecord> m_singles;
    std::array<QkReplayMove, SEATS> m_moves{};
    std::array<bool, SEATS> m_seatLeft{};
    std::vector<QkReplayPendingMotion> m_pending;
    uint8_t m_discQueue = 0;
    std::vector<uint8_t> m_discSeats;
    uint32_t m_discStamp = 0;
    uint8_t m_recordingSeat = NONE;
    int32_t m_songIdOfFile = 0;
    uint32_t m_startStamp = 0;
    QkReplayMotionNames m_replayMotions;
    std::array<std::vector<CMotionResource*>, 2> m_fixedLists;
    std::vector<CMotionResource*> m_otherLists;
    std::array<uint8_t, SEATS> m_trailKinds{};
    std::vector<QkReplayCameraLoad> m_cameraLoads;
    std::vector<std::string> m_loadedFolders;
    std::vector<int32_t> m_playedSounds;
    std::vector<std::pair<float, float>> m_lastBursts;
    std::array<std::vector<PicRecord>, SEATS> m_exprFrames;
    std::array<int32_t, SEATS> m_exprFrame{};
    uint32_t m_exprStart = 0, m_exprTick = 0;
    QkReplayGaugeState m_gauge;
    size_t m_fedGroups = 0, m_fedSingles = 0;
    bool m_exitRequested = false;
    // Why the file was refused: shown to the player, who then goes back.
    std::string m_readFailure;
    bool m_failureShown = false;
};
