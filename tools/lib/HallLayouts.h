// Generated layout of the community hall, "StateCommunityHall\StateCommunityHall.xml": the 3D
// view's pointer surface, the hall's buttons and tips, glows and task markers, and the lobby panel
// with its six room cells, chat, player lists and own-player labels; and the hall's picture set.
// Used by the demo game folder and the hall's tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> HallScreenLayout();

// Screen centre of a control of the hall layout, for clicks; (0, 0) for a name it does not place.
struct HallPoint {
    int x, y;
};
HallPoint HallControlCentre(const std::string& name);

// The files of the "StateCommunityHall\" picture set (pid.dat, ani.dat, ann.dat and pictures),
// path below the UI pack and bytes: the panels, buttons, seats and level pictures the hall uses.
std::vector<std::pair<std::string, std::string>> HallPictureFiles();

// The UI picture folders the hall loads and unloads besides its own.
std::vector<std::string> HallExtraPictureSets();
// A picture set with one small picture, for folders whose pictures the demo does not draw.
std::vector<std::pair<std::string, std::string>> PlainPictureSetFiles(const std::string& set);
