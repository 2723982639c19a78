/*
 * Holds an item and its grant time for each slot, and the switches of the running effects. Grant
 * fills an empty slot and Take empties a shown one; item 0 stands for empty. Items age only in
 * Draw, so one past its time can still be taken until the next Draw. OnEffectEvent just arms flags
 * and counters, except for the marks, which it hands to a callback.
 */
#include "note/NoteItemSlots.h"

int32_t CNoteItemSlots::Grant(uint8_t b, uint32_t now) {
    // 130 is slot 2, item 2; bytes from 192 up give slot 3 and are refused.
    const int32_t slot = b / 64;
    if (slot >= SLOTS || m_item[size_t(slot)] != 0) return 0;
    m_item[size_t(slot)] = uint8_t(b % 64);
    m_time[size_t(slot)] = now;
    return b;
}

int32_t CNoteItemSlots::Take(int32_t slot) {
    if (slot < 0 || slot >= SLOTS || !m_shown[size_t(slot)]) return 0;
    const int32_t item = m_item[size_t(slot)];
    m_item[size_t(slot)] = 0;
    m_time[size_t(slot)] = 0;
    return item;
}

int32_t CNoteItemSlots::SetShown(int32_t slot, bool shown) {
    if (slot >= 0 && slot < SLOTS) m_shown[size_t(slot)] = shown ? 1 : 0;
    return slot;
}

void CNoteItemSlots::Draw(uint32_t now, const DrawFn& draw) {
    draw(m_backPicture, 596, 476, 200, 200, 0xFFFFFFFFu);
    for (int32_t i = 0; i < SLOTS; ++i) {
        const size_t s = size_t(i);
        // A hidden slot is skipped before the time test, so its item doesn't expire until the slot
        // is shown again.
        if (!m_shown[s] || !m_item[s]) continue;
        const uint32_t elapsed = now - m_time[s];
        if (elapsed >= EXPIRE_MS) {
            m_item[s] = 0;
            m_time[s] = 0;
            continue;
        }
        uint32_t alpha = 255;
        if (elapsed >= OPAQUE_MS) {
            // A triangle wave: at 15000 ms the remainder is 720, half of it 360, folded back to
            // 150.
            alpha = (elapsed % BLINK_PERIOD_MS) / 2;
            if (alpha > 255) alpha = 510 - alpha;
        }
        const uint32_t picture = m_item[s] < m_pictures.size() ? m_pictures[m_item[s]] : 0;
        draw(picture, 610 + 47 * i, 488, 50, 50, alpha << 24 | 0xFFFFFFu);
    }
}

void CNoteItemSlots::OnEffectEvent(int32_t event) {
    switch (event) {
    case 0:
        m_speedItemPending = 1;
        m_speedItemTimer = 0;
        break;
    case 1:
        m_stepEffect = 1;
        m_stepEffectCount = 0;
        m_stepEffectTimer = 0;
        break;
    case 2:
        m_smokeActive = 1;
        m_smokeSteps = 0;
        m_smokeTimer = 0;
        break;
    case 3:
        if (m_layMarks) m_layMarks();
        break;
    default: break;
    }
}

void CNoteItemSlots::EndStepEffect() {
    if (m_stepEffectCount < 100) return;
    m_stepEffect = 0;
    m_stepEffectCount = 0;
}

void CNoteItemSlots::StopSmoke() {
    m_smokeActive = 0;
    m_smokeSteps = 0;
    m_smokeTimer = 0;
}
