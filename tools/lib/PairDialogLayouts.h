// The generated layouts of the hall's couple and close-friend dialogs ("MerryDlg\MerryDlg.xml",
// "IntimateFriend\IntimateFriend.xml") and their places menu ("MerryDlg\PopMenu.xml"), for the
// demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> PairDialogLayouts();
