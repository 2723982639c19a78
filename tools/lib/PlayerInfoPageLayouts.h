// Generated controls of the profile's achievement, honour and zodiac pages, shared by the demo
// game folder and the dialog tests so both speak the same control names.
#pragma once

#include <string>

// The achievement rows and slots ("EffortStat") and the button that opens the honour window.
std::string PlayerInfoAchievePage();
// The honour window "playerHonour", a window of its own over the pages.
std::string PlayerInfoHonourWindow();
// The zodiac tab page: sign tabs, spirit count, angel buttons and help.
std::string PlayerInfoZodiacPage();
// The star window "ZoStar" and the trial window "ZoTask", over the pages.
std::string PlayerInfoZodiacWindows();
// The medal tab page: medals, family emblems and the fragment puzzles.
std::string PlayerInfoMedalPage();
// The promoter entry buttons, and the promoter, student, application and exchange windows.
std::string PlayerInfoPromoterButtons();
std::string PlayerInfoPromoterWindows();
// The monster codex window "win_ec" with its four cards and the naming window.
std::string PlayerInfoCodexWindow();
// Stars of each of the twelve signs.
int PlayerInfoSignStars(int sign);
