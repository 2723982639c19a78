// The arrow-sequence play's 2D board: the offered key rows with their animated arrows, the judge
// bar with its ball and pulsing light, the level and free-style gauges, the finish banner, the
// key-mode and chance icons and the opening pictures. It keeps no game logic: the mode object
// feeds it candidates and input and calls its drawing steps every frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/QkSeqRecord.h"
#include "platform/d3d9/D3D9Types.h"

class CSprite2DEx;
namespace plat {
class ILocalTime;
}

// Where the board's pictures go: the sprite and the render system in the client, a recorder in
// tests. A quad stands at (x, y) at its source size (the whole picture without a rectangle),
// scaled by (sx, sy) about (px, py) measured from its top-left corner.
class IQkBoardOps {
public:
    virtual ~IQkBoardOps() = default;
    virtual void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour, float sx, float sy,
                      float px, float py) = 0;
    virtual void Additive(bool on) = 0;
    virtual void Begin2D() = 0;
    virtual void End2D() = 0;
    virtual void PictureSize(uint32_t picture, int32_t* width, int32_t* height) = 0;
};

// The bar pulse shared by the judge bar, the rows and the count-downs.
struct QkBarPulse {
    float p = 0.0f;      // fractional part of (bar fraction + 0.75)
    float pulse = 0.0f;  // 1 on each quarter boundary of p, 0 in the middle of a quarter
    int32_t quarter = 0;
    static QkBarPulse Of(float barFraction);
};

class CQkJudgeBoard {
public:
    static constexpr const char* PACK = "Datas\\QKMode.bin";
    static constexpr int DIRECTIONS = 10;

    // Loads the pictures through `loader` (name -> handle); without one from the pack through
    // the texture manager.
    using Loader = std::function<uint32_t(const std::string&)>;
    explicit CQkJudgeBoard(const Loader& loader = {});
    ~CQkJudgeBoard();
    CQkJudgeBoard(const CQkJudgeBoard&) = delete;
    CQkJudgeBoard& operator=(const CQkJudgeBoard&) = delete;

    // Every picture name the board loads, in loading order.
    static std::vector<std::string> PictureNames();

    // Tests draw into a recorder; null restores the sprite.
    void SetOps(IQkBoardOps* ops);
    // Where "now" comes from; the local-time service when none is set.
    void SetClock(const plat::ILocalTime* clock) { m_pClock = clock; }
    // The room's sub-mode: the eight-direction ones draw the eight-direction pictures.
    void SetSubMode(int32_t subMode) { m_nSubMode = subMode; }

    void SetState(const std::vector<QkSeqRecord>& candidates, const QkSeqRecord& input);
    uint8_t GetInputCount() const { return static_cast<uint8_t>(m_input.count); }
    uint8_t FindMatchingCandidate() const;

    void DrawRows(float fraction, int32_t rows, uint8_t finish);
    void DrawLongRows(int32_t level, float fraction, int32_t rows, uint8_t finish);
    void DrawJudgeBar(float fraction);
    void DrawLevel(uint8_t freeStyle, int32_t level, float freeFill, uint8_t finish, float levelFill);
    void DrawFreeLevel(int32_t level, float freeFill, uint8_t finish);
    void DrawPetRound(int32_t round, float fill);
    void DrawKeyMode(int32_t kind);
    void DrawChance(int32_t kind);
    void DrawReady(float fraction);
    void DrawStart(float fraction);
    void DrawCountdown(float fraction);
    void DrawCrazyReady(float fraction);
    void DrawCrazyStart(float fraction);
    void DrawCrazyCountdown(float fraction);
    void DrawCrazyTime(float fraction);
    void Begin2D();
    void End2D();

    uint8_t IsBright() const { return m_bBright; }
    uint8_t IsEightKeyShown() const { return m_bEightKeyShown; }
    const std::vector<QkSeqRecord>& GetCandidates() const { return m_candidates; }

private:
    template <size_t F>
    using KeyFamily = std::array<std::array<uint32_t, F>, DIRECTIONS>;
    using KeyPictures = std::array<uint32_t, DIRECTIONS>;

    void Load(const Loader& loader);
    uint32_t Now() const;
    bool EightDirections() const;
    void Pic(float x, float y, uint32_t picture, uint32_t colour);
    void PicScaled(float x, float y, uint32_t picture, uint32_t colour, float scale);
    // The picture with its source height cut to `fill` of its height.
    void PicCut(float x, float y, uint32_t picture, uint32_t colour, float fill, float scale = 1.0f);
    void RowBackground(int32_t row, bool longRow, uint32_t colour, bool light);
    void Rows(float fraction, int32_t rows, uint8_t finish, bool longRows);
    uint32_t KeyPicture(const QkSeqRecord& candidate, int32_t t, bool longRows) const;
    // Label and digit lit by the fill: three quarters for the label, the last for the digit.
    void Gauge(float x, float y, uint32_t label, float digitX, float digitY, uint32_t digit, float fill);
    void FreeStyleGauge(float fill);
    uint32_t Digit(int32_t n) const { return n >= 1 && n <= 11 ? m_pics.levelDigit[size_t(n)] : 0; }

    std::vector<QkSeqRecord> m_candidates;
    QkSeqRecord m_input;
    std::unique_ptr<CSprite2DEx> m_sprite;
    std::unique_ptr<IQkBoardOps> m_spriteOps;
    IQkBoardOps* m_ops = nullptr;
    uint8_t m_bBright = 0;
    uint8_t m_bEightKeyShown = 0;
    int32_t m_nSubMode = 0;
    const plat::ILocalTime* m_pClock = nullptr;

    struct Pictures {
        uint32_t judgeBar = 0, judgeLight = 0, judgeBall = 0;
        // [0] Normal, [1] Color, [2] Light; halves 0 and 1.
        std::array<std::array<uint32_t, 2>, 3> row{}, longRow{};
        KeyFamily<9> normal{}, normalC{}, hit{}, hit8{};  // frames 1..8
        KeyFamily<8> push{}, push8{}, pushC{}, pushC8{};  // frames 1..7
        KeyPictures petNormal{}, petHit{}, letterNormal{}, letterHit{};
        KeyFamily<7> petPush{}, letterPush{};  // frames 0..6
        uint32_t finish = 0, freeStyle = 0, level = 0, petRound = 0;
        std::array<uint32_t, 12> levelDigit{};  // 1..11
        uint32_t ready = 0, start = 0;
        std::array<uint32_t, 4> startDigit{};  // 1..3
        uint32_t crazyReady = 0, crazyStart = 0, crazyTime = 0;
        std::array<uint32_t, 4> crazyDigit{};  // 1..3
        uint32_t key4 = 0, key8 = 0, chance = 0;
    };
    static void VisitPictures(Pictures& pics, const std::function<void(const std::string&, uint32_t&)>& visit);

    Pictures m_pics;
    std::vector<uint32_t> m_loaded;  // every handle taken from the texture manager
};
