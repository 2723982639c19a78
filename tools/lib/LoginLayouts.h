// Generated layouts of the login and server selection screens with every control name the two
// states look up, for the demo game folder and the state tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

// "Login\VogLogin.xml": the account and password boxes, the buttons, the keep-account box and
// the version label.
std::pair<std::string, std::string> LoginScreenLayout();

// Where the login layout puts its controls (screen coordinates of their centres), for clicks.
struct LoginPoint {
    int x, y;
};
LoginPoint LoginControlCentre(const std::string& name);

// "LobbySel\VogLobbySel.xml": six server buttons, nine channel buttons with their crowded marks,
// occupancy bars and double-experience marks, the mode buttons, the page labels, the region
// adverts and the music title.
std::pair<std::string, std::string> LobbySelScreenLayout();
// Screen centre of "Server%d" / "Channel%d" / "EnterRoom" / "Quit" of the selection layout.
LoginPoint LobbySelControlCentre(const std::string& name);

// "logindlg\LingPaiDlg.xml" and "logindlg\JuZhenKaDlg.xml": the token code and the matrix cells.
std::pair<std::string, std::string> TokenDlgLayout();
std::pair<std::string, std::string> MatrixDlgLayout();
// The server selection's help dialog.
std::pair<std::string, std::string> LobbyselHelpLayout();
// The effects of a window around "MusicName": the track's title fades in ("tranwin52") and out
// ("AlphaTran").
std::string NowPlayingFades();
// The first avatar of a new account: preview, six rows of arrows and the confirmation.
std::pair<std::string, std::string> NewPlayerDlgLayout();

// Both screens' layouts and the two authentication dialogs'.
std::vector<std::pair<std::string, std::string>> LoginLayouts();
