// Generated layouts of the web and ranking screen ("StateWeb\StateWeb.xml": the page panels and
// the ranking window with its nine boards), its row menu ("StateWeb\PopMenu.xml") and the ranking
// reward dialog ("StateWeb\RankReward.xml"), used by the demo game folder and the tests; and the
// pictures of the "StateWeb\" set the boards draw.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DemoActors.h"

std::vector<std::pair<std::string, std::string>> WebStateLayouts();
std::pair<std::string, std::string> RankRewardLayout();
// The "StateWeb\" picture set of the demo folder: the board cells' pictures (gender heads, top
// ranks, level icons), the screen's backdrop, panels and buttons; numbered from `firstPicture`.
DemoPicSetPart WebPictures(uint32_t firstPicture);
