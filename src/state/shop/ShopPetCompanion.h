// The pet that talks on the mall's pet page: two bargain pets introduce themselves once a visit,
// and every 98 s any pet says whether it is hungry or full and unhappy or happy. It runs only while
// the pet page is shown; its clock is the game clock the frame hands it.
#pragma once

#include <cstdint>
#include <string>

struct CPetInfo;

class CShopPetCompanion {
public:
    static constexpr uint32_t kCycleMs = 98000;

    // The cycle's clock starts when the screen is built.
    void StartClock(uint32_t now) { m_clock = now; }
    // One frame on the pet page: `entryTime` is when the mall was entered; `pet` the own pet.
    void Step(uint32_t now, uint32_t entryTime, const CPetInfo* pet);

    // What the bubble shows, for the tour and tests: the last expression picture and text.
    const std::string& GetExpression() const { return m_expression; }
    uint32_t GetClock() const { return m_clock; }

private:
    void ShowBubble();
    void ShowExpression(const char* picture);
    void SetText(const char* text);

    uint32_t m_clock = 0;
    uint8_t m_intro[4] = {1, 1, 1, 1};
    uint8_t m_cycle[6] = {1, 1, 1, 1, 1, 1};
    std::string m_expression;
};
