// Generated layout of the alchemy dialog ("RefineDlg\RefineDlg.xml"), used by the demo game
// folder and the dialog tests.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> RefineDlgLayout();
