// Generated layout of the puzzle pieces dialog ("PiecesDlg\PiecesDlg.xml"), used by the demo game
// folder and the dialog tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>

std::pair<std::string, std::string> PiecesDlgLayout();
