/*
 * Translates SDL scancodes, or SDL key names, into a pair of PC set-1 scan code and Windows
 * virtual key. Runs of keys that are consecutive on both sides are computed, letters go through a
 * table, and the rest are listed one by one. SDL scancodes name key positions, so the result
 * follows the US layout whatever layout the user has chosen. Keys without an entry give a default
 * PcKey.
 */
#include "platform/win32/PcKeys.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

namespace plat {
namespace {

// Set-1 codes of the letters A..Z, in alphabetical order.
constexpr uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Narrows both values to a byte; the largest used here, scan code 221 and virtual key 0xE2, still
// fit.
PcKey Key(int scanCode, int virtualKey) {
    return PcKey{static_cast<uint8_t>(scanCode), static_cast<uint8_t>(virtualKey)};
}

}  // namespace

// Scan codes above 127 are those of extended keys, which set 1 sends with an E0 prefix: the base
// code plus 128 stands for the prefix. Right Ctrl is 29 + 128 = 157, and the Up arrow is 72 + 128
// = 200, which keeps it apart from keypad 8 at 72.
PcKey PcKeyFromSdlScancode(int sdl) {
    // Set-1 codes follow the keyboard's rows, not the alphabet, hence the table. For C the index
    // is 2, giving scan code 46 and virtual key 'C'.
    if (sdl >= SDL_SCANCODE_A && sdl <= SDL_SCANCODE_Z)
        return Key(kLetterScanCodes[sdl - SDL_SCANCODE_A], 'A' + (sdl - SDL_SCANCODE_A));
    // Key 5 gives 2 + 4 = 6 and '5'. Zero is left to the switch: SDL places it after 9 and its
    // scan code is 11, but its virtual key comes before '1'.
    if (sdl >= SDL_SCANCODE_1 && sdl <= SDL_SCANCODE_9) return Key(2 + (sdl - SDL_SCANCODE_1), '1' + (sdl - SDL_SCANCODE_1));
    // F10 gives 59 + 9 = 68 and 0x79. The run must stop there, as 69 is Num Lock; F11 and F12 have
    // the separate codes 87 and 88.
    if (sdl >= SDL_SCANCODE_F1 && sdl <= SDL_SCANCODE_F10) return Key(59 + (sdl - SDL_SCANCODE_F1), 0x70 + (sdl - SDL_SCANCODE_F1));
    switch (sdl) {
    case SDL_SCANCODE_0: return Key(11, '0');
    case SDL_SCANCODE_RETURN: return Key(28, 0x0D);
    case SDL_SCANCODE_ESCAPE: return Key(1, 0x1B);
    case SDL_SCANCODE_BACKSPACE: return Key(14, 0x08);
    case SDL_SCANCODE_TAB: return Key(15, 0x09);
    case SDL_SCANCODE_SPACE: return Key(57, 0x20);
    case SDL_SCANCODE_MINUS: return Key(12, 0xBD);
    case SDL_SCANCODE_EQUALS: return Key(13, 0xBB);
    case SDL_SCANCODE_LEFTBRACKET: return Key(26, 0xDB);
    case SDL_SCANCODE_RIGHTBRACKET: return Key(27, 0xDD);
    case SDL_SCANCODE_BACKSLASH: return Key(43, 0xDC);
    // The extra key of ISO keyboards shares its code with the backslash key, so the two cannot be
    // told apart afterwards.
    case SDL_SCANCODE_NONUSHASH: return Key(43, 0xDC);
    case SDL_SCANCODE_SEMICOLON: return Key(39, 0xBA);
    case SDL_SCANCODE_APOSTROPHE: return Key(40, 0xDE);
    case SDL_SCANCODE_GRAVE: return Key(41, 0xC0);
    case SDL_SCANCODE_COMMA: return Key(51, 0xBC);
    case SDL_SCANCODE_PERIOD: return Key(52, 0xBE);
    case SDL_SCANCODE_SLASH: return Key(53, 0xBF);
    case SDL_SCANCODE_CAPSLOCK: return Key(58, 0x14);
    case SDL_SCANCODE_F11: return Key(87, 0x7A);
    case SDL_SCANCODE_F12: return Key(88, 0x7B);
    case SDL_SCANCODE_PRINTSCREEN: return Key(183, 0x2C);
    case SDL_SCANCODE_SCROLLLOCK: return Key(70, 0x91);
    case SDL_SCANCODE_PAUSE: return Key(197, 0x13);
    case SDL_SCANCODE_INSERT: return Key(210, 0x2D);
    case SDL_SCANCODE_HOME: return Key(199, 0x24);
    case SDL_SCANCODE_PAGEUP: return Key(201, 0x21);
    case SDL_SCANCODE_DELETE: return Key(211, 0x2E);
    case SDL_SCANCODE_END: return Key(207, 0x23);
    case SDL_SCANCODE_PAGEDOWN: return Key(209, 0x22);
    case SDL_SCANCODE_RIGHT: return Key(205, 0x27);
    case SDL_SCANCODE_LEFT: return Key(203, 0x25);
    case SDL_SCANCODE_DOWN: return Key(208, 0x28);
    case SDL_SCANCODE_UP: return Key(200, 0x26);
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key(69, 0x90);
    case SDL_SCANCODE_KP_DIVIDE: return Key(181, 0x6F);
    case SDL_SCANCODE_KP_MULTIPLY: return Key(55, 0x6A);
    case SDL_SCANCODE_KP_MINUS: return Key(74, 0x6D);
    case SDL_SCANCODE_KP_PLUS: return Key(78, 0x6B);
    // Shares virtual key 0x0D with Return; only the scan code, 156 against 28, separates them.
    case SDL_SCANCODE_KP_ENTER: return Key(156, 0x0D);
    // Keypad scan codes run along the rows from 7 at the top, while virtual keys are 0x60 plus the
    // digit. The digit's virtual key is given whatever the state of Num Lock.
    case SDL_SCANCODE_KP_1: return Key(79, 0x61);
    case SDL_SCANCODE_KP_2: return Key(80, 0x62);
    case SDL_SCANCODE_KP_3: return Key(81, 0x63);
    case SDL_SCANCODE_KP_4: return Key(75, 0x64);
    case SDL_SCANCODE_KP_5: return Key(76, 0x65);
    case SDL_SCANCODE_KP_6: return Key(77, 0x66);
    case SDL_SCANCODE_KP_7: return Key(71, 0x67);
    case SDL_SCANCODE_KP_8: return Key(72, 0x68);
    case SDL_SCANCODE_KP_9: return Key(73, 0x69);
    case SDL_SCANCODE_KP_0: return Key(82, 0x60);
    case SDL_SCANCODE_KP_PERIOD: return Key(83, 0x6E);
    case SDL_SCANCODE_NONUSBACKSLASH: return Key(86, 0xE2);
    case SDL_SCANCODE_APPLICATION: return Key(221, 0x5D);
    // Left and right Ctrl, Shift and Alt share the general virtual keys 0x11, 0x10 and 0x12 and
    // differ only in scan code; the two GUI keys have a virtual key each.
    case SDL_SCANCODE_LCTRL: return Key(29, 0x11);
    case SDL_SCANCODE_LSHIFT: return Key(42, 0x10);
    case SDL_SCANCODE_LALT: return Key(56, 0x12);
    case SDL_SCANCODE_LGUI: return Key(219, 0x5B);
    case SDL_SCANCODE_RCTRL: return Key(157, 0x11);
    case SDL_SCANCODE_RSHIFT: return Key(54, 0x10);
    case SDL_SCANCODE_RALT: return Key(184, 0x12);
    case SDL_SCANCODE_RGUI: return Key(220, 0x5C);
    default: return PcKey{};
    }
}

PcKey PcKeyFromName(std::string_view name) {
    // The copy supplies the terminating zero that SDL needs and a string_view does not promise.
    // "Left Shift", for example, ends up as scan code 42 and virtual key 0x10.
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    // A name unknown to SDL and a key known to SDL but absent from the table give the same default
    // PcKey.
    return code == SDL_SCANCODE_UNKNOWN ? PcKey{} : PcKeyFromSdlScancode(code);
}

}  // namespace plat
