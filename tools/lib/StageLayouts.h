// Generated layout of the stage contest's statistics dialog: the round panel with its countdown
// and choices, the final table with five rows of names, rank badges and pass marks, the
// experience, the win and lose banners and the buttons.
#pragma once

#include <cstdint>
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

// The medal and puzzle-piece items of "MatchItems\": medals 1000001-1000016, puzzles 0-6 of six
// pieces from 1000100, puzzle 7 of twelve from 1000142.
constexpr int kMatchItemMedals = 16, kMatchItemPuzzles = 8;
constexpr int MatchItemPieces(int puzzle) { return puzzle == 7 ? 12 : 6; }
constexpr int32_t MatchItemPiece(int puzzle, int piece) { return puzzle == 7 ? 1000142 + piece : 1000100 + 6 * puzzle + piece; }
// Every medal and piece item with its picture name (the dress table's view picture).
std::vector<std::pair<int32_t, std::string>> MatchItemPictures();
