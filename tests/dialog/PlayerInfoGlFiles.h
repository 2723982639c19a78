// The profile layouts with the "PlayerInformationDlg\" pictures as the UI pack holds them, for the
// profile's tests on the GL back end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DemoDialogPictures.h"
#include "PicSetWriter.h"
#include "PlayerInfoLayouts.h"

inline std::vector<std::pair<std::string, std::string>> PlayerInfoGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = PlayerInfoLayouts();
    DemoPicSetPart part = DemoDialogPictures("playerinformationdlg\\", 0);
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"PlayerInformationDlg\\pid.dat", tables.pid});
    files.push_back({"PlayerInformationDlg\\ani.dat", tables.ani});
    files.push_back({"PlayerInformationDlg\\ann.dat", tables.ann});
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});  // below "UI\"
    return files;
}
