// The three item slots of the item modes, shown in a box at the lower right: the server grants
// items during the song, the player spends them, and an item left unused blinks during its last
// five seconds and is gone after twenty. Also the effect sequencer's requests to the note field.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class CNoteItemSlots {
public:
    static constexpr int SLOTS = 3;
    static constexpr uint32_t OPAQUE_MS = 15000;
    static constexpr uint32_t EXPIRE_MS = 20000;
    static constexpr uint32_t BLINK_PERIOD_MS = 1020;

    // Byte b of the room's item table: slot b / 64, item b % 64. Returns b, or 0 when the slot
    // already holds an item (or is no slot).
    int32_t Grant(uint8_t b, uint32_t now);
    // The item of a slot in use, emptied; 0 otherwise.
    int32_t Take(int32_t slot);
    int32_t SetShown(int32_t slot, bool shown);
    int32_t Item(int32_t slot) const { return slot >= 0 && slot < SLOTS ? m_item[size_t(slot)] : 0; }

    // One picture of the box: (picture, x, y, source width and height, colour).
    using DrawFn = std::function<void(uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t)>;
    // The box and its items at local time `now`; expired items leave their slot here.
    void Draw(uint32_t now, const DrawFn& draw);

    // The effect sequencer's events: 0 random speed, 1 the 100-step effect, 2 smoke, 3 the
    // auto-perfect marks (through `m_layMarks`).
    void OnEffectEvent(int32_t event);
    // Ends the 100-step effect once it has run its steps.
    void EndStepEffect();
    // Clears the smoke's flag, steps and timer; the caller ends the sequencer's animations.
    void StopSmoke();

    std::array<uint32_t, 16> m_pictures{};  // "Items\Item%d.png"
    uint32_t m_backPicture = 0;             // "Items\ItemBack.png"
    int32_t m_speedItemPending = 0;
    uint32_t m_speedItemTimer = 0;
    int32_t m_speedItemActive = 0;
    int32_t m_stepEffect = 0;
    int32_t m_stepEffectCount = 0;
    uint32_t m_stepEffectTimer = 0;
    // The sequencer's smoke (item kinds 1 and 103) and clown (kind 12) animations are running.
    int32_t m_smokeActive = 0;
    int32_t m_smokeSteps = 0;
    uint32_t m_smokeTimer = 0;
    int32_t m_clownActive = 0;
    int32_t m_clownSteps = 0;
    uint32_t m_clownTimer = 0;
    std::function<void()> m_layMarks;

private:
    std::array<uint8_t, SLOTS> m_item{};
    std::array<uint32_t, SLOTS> m_time{};
    std::array<uint8_t, SLOTS> m_shown{};
};
