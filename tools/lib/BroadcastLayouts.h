// Generated pictures and layouts of the server's announcements: the banner strips and ornaments
// of the eleven banner kinds (animations of the "Item2D_Pack\" set) and the call window's layout
// with its picture set. Used by the demo game folder and the tests, so both speak the same names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PicSetWriter.h"

using BroadcastFile = std::pair<std::string, std::string>;  // path below the UI pack, bytes

struct BannerPictures {
    std::vector<BroadcastFile> files;          // the pictures' files
    std::vector<std::string> pictures;         // their paths, in the order the frames index them
    std::vector<PicSetAnimation> animations;   // "item2d_pack\bannerback1.an" ... "bannerscroll11.an"
};
// The pictures of the eleven kinds; frames index the pictures from `firstPicture` on, so they can
// join a set that has pictures of its own.
BannerPictures BannerPictureSet(uint32_t firstPicture);

// "DodozCallDlg\DodozCallDlg.xml" with every control the call window looks up, and its picture
// set "DodozCallDlg\" (pictures, pid.dat, ani.dat, ann.dat).
std::vector<BroadcastFile> CallCardFiles();
BroadcastFile CallCardLayout();
