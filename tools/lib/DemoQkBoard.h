// The pictures of the arrow-sequence judge board in the demo's pack "Datas\QKMode.bin", under
// every name the board loads: direction arrows for the key families, panels for the rows, the
// judge bar, the gauges, the icons and the opening pictures, all drawn in code.
#pragma once

#include <string>
#include <utility>
#include <vector>

// (name below "Datas\", bytes): "QKMode\JudgeBar.dds" and the rest.
std::vector<std::pair<std::string, std::string>> DemoQkBoardFiles();
