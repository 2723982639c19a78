// Generated layouts of the bangle display dialog ("BangleSystem\BangleSystemShow.xml") and the
// bangle workshop, used by the demo game folder and the dialog tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

std::pair<std::string, std::string> BangleShowLayout();


// The bangle workshop ("BangleSystem\BangleSystem.xml"): the tab row and the seven page windows
// with every control the workshop binds.
std::pair<std::string, std::string> BangleSystemLayout();
