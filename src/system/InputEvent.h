// The 16-byte input record the input manager queues each frame and the UI and play logic read.
#pragma once

#include <cstdint>

enum InputEventType : uint32_t {
    INPUT_LBUTTON_DOWN = 1,
    INPUT_RBUTTON_DOWN = 2,
    INPUT_MBUTTON_DOWN = 3,
    INPUT_LBUTTON_UP = 4,
    INPUT_RBUTTON_UP = 5,
    INPUT_MBUTTON_UP = 6,
    INPUT_MOUSE_MOVE = 7,
    INPUT_LBUTTON_DBLCLK = 8,
    INPUT_RBUTTON_DBLCLK = 9,
    INPUT_MBUTTON_DBLCLK = 10,
    INPUT_WHEEL = 11,
    INPUT_KEY_DOWN = 12,
    INPUT_KEY_UP = 13,
};

// Modifier flags: mouse buttons (pointer events only), then Ctrl, Alt, Shift.
enum InputFlag : uint32_t {
    INPUT_FLAG_LBUTTON = 0x1,
    INPUT_FLAG_RBUTTON = 0x2,
    INPUT_FLAG_CTRL = 0x8,
    INPUT_FLAG_ALT = 0x10,
    INPUT_FLAG_SHIFT = 0x20,
};

// Dance-mat buttons arrive as key codes 0x8000 + n.
constexpr uint32_t INPUT_MAT_KEY_BASE = 0x8000;

// Word meanings by type:
//  keys (12, 13):         param1 key code, param2 modifier flags, param3 time in ms;
//  buttons, moves (1-10): param1 modifier flags, param2 x | y << 16, param3 0;
//  wheel (11):            param1 modifier flags, param2 wheel movement (120 per notch), param3 0.
struct InputEvent {
    uint32_t type = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t param3 = 0;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

static_assert(sizeof(InputEvent) == 16);
