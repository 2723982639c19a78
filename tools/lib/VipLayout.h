// Generated layout of the VIP dialog ("VipSystem\VipSystem.xml") and the privilege texts of the
// data pack's "VipTex.txt" (read by the VIP dialog and the rich list's player card), used by the
// demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> VipSystemLayout();
// Every line of pages 0 to 8 as "level line VIP<level>特权<line + 1>", CR LF ended.
std::string VipTextFile();
