// Generated layouts of the room's song selection dialog, "RoomDlg\MusicSelDlg.xml" with its
// favourites pop-ups "RoomDlg\MusicPop.xml", and the pictures the dialog shows: the play-mode
// labels and scene pictures of the "RoomDlg\" set, and the song icons and title labels. Used by
// the demo game folder and the dialog tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DemoActors.h"

using MusicSelFile = std::pair<std::string, std::string>;  // path below the UI pack, bytes

std::vector<MusicSelFile> MusicSelLayouts();

// Screen centre of a control of the dialog, for clicks; (0, 0) for a name it does not place.
struct MusicSelPoint {
    int x, y;
};
MusicSelPoint MusicSelControlCentre(const std::string& name);

// The "RoomDlg\" set's play-mode label and scene animations, numbered from `firstPicture`.
DemoPicSetPart MusicSelPictures(uint32_t firstPicture);
// Song pictures below the game folder for the songs' icon names: "Music\Icons\<name>" and
// "Music\Labels\<name>", with the "none.png" and "random.png" pictures.
std::vector<MusicSelFile> MusicSelSongPictures(const std::vector<std::string>& iconNames);
// The arrow-sequence songs' pictures for their file names: "QKMusic\Icons\<name>.png" and
// "QKMusic\Labels\<name>.png".
std::vector<MusicSelFile> MusicSelArrowSongPictures(const std::vector<std::string>& fileNames);
// Short looping previews below the game folder, "<folder><name>", for the songs' music files.
std::vector<MusicSelFile> MusicSelPreviewFiles(const std::vector<std::string>& musicFiles,
                                               const std::string& folder = "music\\exper\\");
// The "RoomDlg\" set alone (its pictures and tables) with the song pictures, below the UI pack.
std::vector<MusicSelFile> MusicSelPictureFiles(const std::vector<std::string>& iconNames);
