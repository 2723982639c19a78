// Generated layouts of the panel dialogs that the hall, the lobbies and the rooms share: the
// options, the friend notice, adding a friend and the rainbow task, with every control name the
// dialogs look up, for the demo game folder and the tests; and the key pictures of the options.
#pragma once

#include <string>
#include <utility>
#include <vector>

// (path below the UI pack, layout text) of the four dialogs.
std::vector<std::pair<std::string, std::string>> PanelDialogLayouts();
// (path below the UI pack, PNG bytes) of the key pictures the options dialog shows.
std::vector<std::pair<std::string, std::string>> OptionKeyPictureFiles();
