// The generated layout of the activities dialog ("ActDlg\ActDlg.xml"): the selection window, the
// activity window with its prize list, prize result, letters and sports windows. Used by the
// demo game folder and the dialog tests alike.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> ActDialogLayout();
