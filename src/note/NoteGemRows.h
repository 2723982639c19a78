// The gem battle's four rows, one per lane 0..3. A well-hit gem note drops its colour into the
// lane's row and clears the same-coloured gems it touches; misses and opponents' attacks pile
// garbage onto the rows, and a row of ten gems loses the battle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NoteGem {
    uint8_t colour = 0;  // 1..3, 4 a bomb
    int32_t flags = 0;   // NoteGemRows::GARBAGE ..
    int32_t position = 0;
    uint32_t clearStart = 0;  // local time its clearing began
    int32_t cleared = 0;  // on a hit gem: how many it cleared, at most 6
};

class CNoteGemRows {
public:
    static constexpr int ROWS = 4;
    static constexpr size_t ROW_LIMIT = 10;
    static constexpr int32_t GARBAGE = 1, BORDERED = 2, MARKED = 4, CLEARING = 8, HIT = 32, SPECIAL = 64,
                             BOMB = 192;
    static constexpr int32_t SHOW_1 = 128, SHOW_2 = 256, SHOW_3 = 512;
    static constexpr uint32_t MAX_RECEIVED = 10;  // gems a row of message 4113 may announce

    CNoteGemRows();
    ~CNoteGemRows();

    // One garbage gem a row (a new battle).
    void InitRows();
    void Clear();
    void AddGarbageGem(int32_t row, int32_t colour);
    void AddRandomGarbage();
    void ReceiveGarbage(int32_t count);
    // Returns how many gems the hit cleared.
    int32_t AddHitGem(int32_t row, int32_t colour);
    // A judged note of lane `row`: gems hit with grade 3 or 4 drop, plain notes missed bring garbage.
    void OnNoteJudged(int32_t row, int32_t grade, int32_t colour);
    // Message 4113: four rows, each a u32 count and the colours two bits apiece. False (and the
    // rows unchanged) when a count is above the limit or the payload is short.
    bool StoreReceivedRows(const uint8_t* data, size_t size);

    // One frame of the drawn rows at local time `now`: gems fall a pixel a millisecond since the
    // last frame, land, and burst; a landing hit gem
    // plays its rank's sound and, after a chain of two or more, the chain effect (size class,
    // score). `noteCount` is the chart's, for the score.
    struct Sink {
        std::function<void(int32_t)> playEffect;
        std::function<void(int32_t, int32_t)> chainEffect;
    };
    void Animate(uint32_t now, int32_t noteCount, const Sink& sink);
    // One picture of the rows: `picture` indexes the gem pictures (-1 the backdrop, whose top
    // and bottom alphas are given); additive pictures are drawn between a blend change and its reset.
    struct Quad {
        int32_t picture = 0;
        int32_t x = 0, y = 0;
        bool additive = false;
        uint32_t topAlpha = 255, bottomAlpha = 255;
    };
    // `boardFrame` is the board's animation frame 0..3; view 0 up, 1 tilted, 2 down.
    void Draw(uint32_t now, int32_t view, bool centred, int32_t boardFrame, const std::function<void(const Quad&)>& draw);
    // The opponent's mini board, a third of the size: where its frame stands on screen and the box
    // of the opponent's name; its gems are drawn in that frame.
    struct OpponentPlace {
        int32_t x = 0, y = 0;
        int32_t nameLeft = 0, nameTop = 0, nameRight = 0, nameBottom = 0;
    };
    static OpponentPlace PlaceOpponent(int32_t view, bool centred);
    void DrawOpponentGems(const std::function<void(const Quad&)>& draw) const;
    std::string m_opponentName;

    int32_t m_sparkleFrame = 0;  // 0..24, every 200 ms
    int32_t m_glowFrame = 0;     // 0..6, every 100 ms

    const std::vector<NoteGem*>& Row(int r) const { return m_rows[size_t(r)]; }
    const std::vector<NoteGem*>& Display(int r) const { return m_display[size_t(r)]; }
    const std::vector<uint8_t>& Received(int r) const { return m_received[size_t(r)]; }

    uint8_t m_lost = 0;  // a row overflowed, or the play screen ended the battle
    // Fired with the gems a hit cleared, -1 for garbage after a miss, -2 for an overflow.
    std::vector<std::function<void(int32_t)>> m_listeners;

private:
    void Fire(int32_t value);
    NoteGem* NewGem(uint8_t colour, int32_t flags, int32_t position);
    void MarkMatches(int32_t row, int32_t position, int32_t colour);
    int32_t RemoveMarked();

    std::array<std::vector<NoteGem*>, ROWS> m_rows;
    std::array<std::vector<NoteGem*>, ROWS> m_display;  // oldest first, from the bottom
    std::array<std::vector<uint8_t>, ROWS> m_received;
    std::vector<std::unique_ptr<NoteGem>> m_owned;  // every gem still in a row or on screen
    uint32_t m_sparkleTime = 0;
    uint32_t m_glowTime = 0;
    uint32_t m_lastFrame = 0;
    bool m_framesStarted = false;
};
