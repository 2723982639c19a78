// Generated layouts of the social screens' shared parts: the four player lists with their
// columns in the hall's and the older lobbies' forms, the own player's block, and the player
// pop-up menus. Used by the demo game folder and the social tests, so both speak the same names.
#pragma once

#include <string>
#include <utility>
#include <vector>

using SocialFile = std::pair<std::string, std::string>;  // path below the UI pack, layout text

// A window "SocialLists" at (x, y) with "AllUserList", "FriendList", "FamilyList" and
// "BlackList" (the hall's six and five columns, or the lobbies' five), stacked on each other as
// tabs are.
// A player list as the shared social handlers fill it: a hidden name-key column, then `columns - 1`.
std::string SocialListElement(const std::string& name, int columns, int x, int y, int width, int height);
std::string SocialListsWindow(int x, int y, bool hallColumns);
// A window "SocialPanel" at (x, y) with the own player's labels and the "exp_progress" bar.
std::string SocialPanelWindow(int x, int y);
// "StateCommunityHall\SpreadPopMenu.xml" and "MatchLobby\SpreadPopMenu.xml".
std::vector<SocialFile> SocialPopMenuLayouts();
// Where the player menu's buttons lie inside its window (for clicks), by control name.
int SocialMenuButtonTop(const std::string& name);
