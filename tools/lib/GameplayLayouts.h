// Generated layouts of the dance play screen, one per sub-mode (the plain one is
// "gameplay\PlayNormal\GamePlayNormal.xml"): the chat panel, the song labels and the named
// controls the play looks up. Used by the demo game folder and the play's tests, so both speak
// the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Every layout the play can choose, path below the UI pack and text (seventeen files: the plain
// layout serves two of the choices).
std::vector<std::pair<std::string, std::string>> GameplayScreenLayouts();

// The layout of one path, or an empty text for a path that is not a play layout.
std::string GameplayScreenLayout(const std::string& path);

// Every picture folder the play loads or gives back: the sub-modes' folders, the shared ones and
// the room dialog folders it puts aside.
std::vector<std::string> GameplayPictureSets();

// The loading pictures "Loading_2.png" to "Loading_18.png", named as in the archive
// ("Loading\Loading_2.png"), and their bytes.
std::vector<std::pair<std::string, std::string>> GameplayLoadingPictures();

// The play's chat panel "winchat" at the bottom left, with its lists, mode buttons, edit box,
// emote and horn buttons (the arrow play's screen has the same one).
std::string GameplayChatPanel();
