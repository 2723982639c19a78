// The gem battle's four rows, one per lane 0..3. A well-hit gem note drops its colour into the
// lane's row and clears the same-coloured gems it touches; misses and opponents' attacks pile
// garbage onto the rows, and a row of ten gems loses the battle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct NoteGem {
    uint8_t colour = 0;  // 1..3, 4 a bomb
    int32_t flags = 0;   // NoteGemRows::GARBAGE ..
    int32_t position = 0;
    int32_t frame = 0;   // the row renderer's
    int32_t cleared = 0;  // on a hit gem: how many it cleared, at most 6
};

class CNoteGemRows {
public:
    static constexpr int ROWS = 4;
    static constexpr size_t ROW_LIMIT = 10;
    static constexpr int32_t GARBAGE = 1, BORDERED = 2, MARKED = 4, HIT = 32, BOMB = 192;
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
    std::array<std::vector<NoteGem*>, ROWS> m_display;
    std::array<std::vector<uint8_t>, ROWS> m_received;
    std::vector<std::unique_ptr<NoteGem>> m_owned;  // every gem made since the last Clear
};
