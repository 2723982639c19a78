// Generated layouts of the arrow-sequence play screen: the main layout of each sub-mode and its
// six player windows ("WinPlayer%d.xml"), with every control and timed effect the play looks up.
// Used by the demo game folder and the play's tests, so both speak the same names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The main layout path of a sub-mode ("GamePlay_QK\QK_Normal\GamePlay_QK_Normal.xml" for 0);
// empty above 9.
std::string QkPlayMainLayoutPath(uint8_t subMode);

// Every layout of the play, path below the UI pack and text: nine main layouts (sub-modes 3 and
// 4 share one) and six player windows for each.
std::vector<std::pair<std::string, std::string>> QkPlayLayouts();

// The main layout of a sub-mode without the named control or effect (a damaged game folder).
std::string QkPlayMainLayoutWithout(uint8_t subMode, const std::string& name);

// A seat's gift window of a gift event (the raised gifts, their counts and the crow), the same
// for the arrow-sequence and the dance play.
std::string GiftWindowText(int seat);
