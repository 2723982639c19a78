// What a player's hand does to the screen, shared by the tour player and the tests: whether a
// control can be reached now and where to aim at it, and the pointer and key moves, made at the
// input devices and the window (platform/dinput/DeviceFeed.h, platform/win32/WindowFeed.h) the way
// a real mouse and keyboard reach both.
#pragma once

#include <cstdint>
#include <string>

namespace Ctl2D {
class CCtlBase;
}

namespace hand {

enum class Reach {
    Reachable,
    NoScreen,     // no UI manager
    Missing,      // no control of that name on any layer
    Ambiguous,    // the name matches two controls on screen
    Hidden,       // it or a window around it is hidden
    Disabled,     // it or a window around it is disabled
    Opening,      // its dialog's opening effects still run
    Closing,      // its dialog's closing effects run
    Loading,      // a state is loading: its layer gets no input
    RowHidden,    // the asked row of a list is not shown
    OffScreen,    // every point of it lies outside the screen
    Unpressable,  // no point of it takes a press (a button's picture transparent throughout)
    Covered,      // another control takes the press first
};

struct ControlReach {
    Reach reach = Reach::Missing;
    Ctl2D::CCtlBase* control = nullptr;  // the control meant, whenever one was found
    int layer = -1;                      // its layer
    int x = 0, y = 0;                    // where to aim on the screen, when reachable
    std::string name;                    // as asked
    std::string detail;                  // the window that hides, disables or covers it; the matches

    bool Reachable() const { return reach == Reach::Reachable; }
    // Ends by itself while the player waits: a window opening or closing, a state loading.
    bool Passing() const { return reach == Reach::Opening || reach == Reach::Closing || reach == Reach::Loading; }
    std::string Describe() const;
};

// `name`: a control's layout name, or names joined by '/', each earlier one naming a window around
// the next ("WinShop/BtnOK"), to tell apart controls that share a name. `row`: a row of a list
// control to aim at (-1: the control itself). The aim is the control's middle, else the first
// point of a grid over it that takes the press.
ControlReach ReachControl(const std::string& name, int row = -1);

// The same for a control found otherwise (a combo box's drop list, which has no name).
ControlReach ReachThis(Ctl2D::CCtlBase& control, int row = -1);

// The path of the control that stops a press at (x, y); empty when the press goes on to the
// scene (a character there).
std::string ControlAt(int x, int y);

// The screen a press can land on (the settings' size, 800 x 600 without settings).
bool OnScreen(int x, int y);

// Device moves; each is read by the next poll of the input manager.
void MovePointer(int x, int y);
// `right`: the right button, else the left; at the pointer's place (x, y).
void PressPointer(bool right, bool down, int x, int y);
// A key pressed or let go at the keyboard and the window; false when the input thread did not
// read the keyboard's record within a few seconds.
bool ChangeKey(uint8_t scanCode, uint8_t virtualKey, bool down);
// The wheel turned by `notches` (positive away from the player) where the pointer is.
void TurnWheel(int notches);
// Text typed after the input method (GBK), as the window's character messages.
void TypeText(const std::string& gbk);

}  // namespace hand
