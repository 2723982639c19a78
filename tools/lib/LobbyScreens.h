// Generated layouts of the two older lobbies, "Lobby\VogLobby.xml" (state 3) and
// "MatchLobby\VogLobby.xml" (state 4), and their picture sets: the room cells, the player lists
// with their tabs, the chat panel, the own player's block and the buttons; the contest lobby's
// countdown digits, bonus and mode pictures. Used by the demo game folder and the lobby tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

using LobbyFile = std::pair<std::string, std::string>;  // path below the UI pack, bytes

LobbyFile LobbyScreenLayout();
LobbyFile MatchLobbyScreenLayout();
// "Lobby\" and "MatchLobby\" picture sets (pid.dat, ani.dat, ann.dat and the pictures).
std::vector<LobbyFile> LobbyPictureFiles();
std::vector<LobbyFile> MatchLobbyPictureFiles();
// The backdrops the background manager puts behind both lobbies: "BG\BG_Lobby\" with
// "BG_Lobby.xml" and "BG\BG_MatchLobby\" with "BG_Match.xml", each a picture set and a layout.
std::vector<LobbyFile> LobbyBackgroundFiles();

// Screen centre of a button of either layout, for clicks; (0, 0) for a name it does not place.
struct LobbyPoint {
    int x, y;
};
LobbyPoint LobbyControlCentre(const std::string& name);
