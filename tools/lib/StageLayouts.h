// Generated layout of the stage contest's statistics dialog: the round panel with its countdown
// and choices, the final table with five rows of names, rank badges and pass marks, the
// experience, the win and lose banners and the buttons.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DemoActors.h"

std::vector<std::pair<std::string, std::string>> StageStatisticsLayouts();

// The stage contest's and the item battle's pictures in their sets (`lowerSet` lower case, with
// the trailing backslash): the six portraits, the award frames and the walk strip of
// "gameplay\PlayMatchStage\", the two pass marks of "MatchStatisStage\", the sixteen item
// pictures of "gameplay\PlayItem\". Nothing for another set.
DemoPicSetPart StagePictures(const std::string& lowerSet, uint32_t firstPicture);
