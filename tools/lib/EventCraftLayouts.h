// Generated layouts of the event synthesis dialog ("RefineExDlg\RefineExDlg.xml") and the love
// tree ("LoveTreeSys\LoveTreeSystem.xml"), used by the demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> RefineExDlgLayout();
std::pair<std::string, std::string> LoveTreeLayout();
