// The dance replay's screens in the demo UI pack: "replay\replay.xml" with the exit button and the
// key catcher, "replay\recordavi.xml" with the recording label, and the replay's picture sets.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> ReplayLayouts();
// The sets the replay loads that no other screen brings.
std::vector<std::string> ReplayPictureSets();
