// The family room's files in the demo UI pack: the screen "FamilyRoom\FamilyRoom.xml" with its
// furniture in every look, side panels and chat, and the layouts of the room's dialogs (check-in
// board, message board, notice editor, badge exchange) with every control they look up. Used by
// the demo game folder and the family room's tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> FamilyRoomLayouts();

// The picture sets the room loads ("FamilyRoom\", "CheckInDlg\", "MessageBoardDlg\",
// "AfficheAmend\", "BadgeExchange\", "FamilyFortuneDlg\"): tables and pictures,
// the furniture looks, the seal's frames and the 50 badges.
std::vector<std::pair<std::string, std::string>> FamilyRoomPictureFiles();
// True for the sets FamilyRoomPictureFiles writes (any case).
bool IsFamilyRoomPictureSet(const std::string& set);
