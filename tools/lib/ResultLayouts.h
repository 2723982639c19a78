// Generated layouts of the result screen, one per variant, with every control name the result
// dialog looks up, for the demo game folder and the result tests. Pictures are named relative to
// each layout's folder ("num.an" digits, "panel.an", "button.an", "Level.an" grades, "star.an").
#pragma once

#include <string>
#include <utility>
#include <vector>

using ResultLayoutFile = std::pair<std::string, std::string>;  // path below the UI pack, text

// The layout of variant 1 to 11 (the result dialog's layout table).
ResultLayoutFile ResultLayout(int variant);
// The arrow-sequence result's layout (plain or pet).
ResultLayoutFile QkResultLayout(bool pet);
// All eleven and the two arrow-sequence ones.
std::vector<ResultLayoutFile> ResultLayouts();

// Where row 1-6 of the generated layouts lies on the screen (its top).
int ResultRowTop(int row);
