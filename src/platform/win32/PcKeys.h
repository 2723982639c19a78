// Keys of the PC keyboard as the game knows them: the set-1 scan code (extended keys with 0x80
// added, so the arrows are told apart from the keypad) and the Windows virtual-key code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct PcKey {
    uint8_t scanCode = 0;    // 0: a key the game has no code for
    uint8_t virtualKey = 0;
};

// `sdlScancode` is an SDL_Scancode value.
PcKey PcKeyFromSdlScancode(int sdlScancode);
// A key by its name as SDL names keys ("Return", "Escape", "Tab", "A", "F1", "Left", any case);
// scan code 0 for a name the game has no key for.
PcKey PcKeyFromName(std::string_view name);

}  // namespace plat
