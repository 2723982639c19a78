// The couple modes' files in the demo UI pack: the photo frame dialog's layout with its three
// frame windows, the wedding's love note, and the picture sets "Hearts\" (the heart meters) and "PhotoFrameDlg\" (the
// frames), drawn with pictures of their own; the partner cup game's layout and set "PartnerGameDLG\".
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> PhotoFrameLayout();
// The window that holds the three frames: shown exactly while a frame dialog is up (a tour waits
// for it before its photo shot).
inline constexpr const char* kPhotoFrameArea = "PhotoFrameArea";
// The wedding's love note: the two text boxes, the two names and the date.
std::pair<std::string, std::string> ShowLoveLayout();
// The partner team's cup game after the results: three cups, their markers and reveals, the
// countdown and the hints.
std::pair<std::string, std::string> PartnerGameLayout();
std::vector<std::pair<std::string, std::string>> CouplePictureFiles();
// True for the sets CouplePictureFiles writes (any case).
bool IsCouplePictureSet(const std::string& set);
