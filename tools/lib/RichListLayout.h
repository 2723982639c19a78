// Generated layout of the rich list dialog ("PlutocratSystem\PlutocratSystem.xml") and its
// "VipTex.txt", used by the demo game folder and the dialog tests.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> RichListLayout();
// The VIP texts the player card shows, in the "row column word" lines of the data pack.
std::string RichListVipTexts();
