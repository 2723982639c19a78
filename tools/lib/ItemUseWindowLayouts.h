// The item bag's use windows in its layout: banner, card, radar, wardrobe, growth lottery, lucky
// bag and the two vow windows, each with every control the bag looks up, hidden until used.
#pragma once

#include <string>

// The windows' elements, to be placed inside the bag's main window before its main page.
std::string ItemUseWindowLayouts();
