// The 3D note lane's pack "Datas\3DNotes.bin" of the demo folder: note, long-note, judge-line,
// special-note and board models of both note sets, their one-bone hierarchies, the press and
// special motions and the pictures the lane puts on them, made with the model writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Entry names start with "3DNotes\".
std::vector<std::pair<std::string, std::string>> DemoNoteLaneFiles();
