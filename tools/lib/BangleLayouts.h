// Generated layout of the bangle display dialog ("BangleSystem\BangleSystemShow.xml") and the
// pictures of the "BangleSystem\" set, used by the demo game folder and the dialog tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

std::pair<std::string, std::string> BangleShowLayout();

