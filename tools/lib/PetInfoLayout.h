// The generated layout of the pet dialog ("PetInfoDlg\PetInfoDlg.xml") with every control name
// the dialog looks up, for the demo game folder and the tests.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> PetInfoLayout();
