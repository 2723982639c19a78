// Generated layout of the rich list dialog ("PlutocratSystem\PlutocratSystem.xml"), used by the
// demo game folder and the dialog tests (its VIP texts: VipLayout.h).
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> RichListLayout();
