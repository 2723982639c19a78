// Small generated layouts of the mail, pet child and couple certificate dialogs, with every control
// name the dialogs look up, for the demo game folder and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// (path below the UI pack, layout text) of the three dialogs.
std::vector<std::pair<std::string, std::string>> ItemDialogLayouts();

// The screen centre of a control of the mail dialog, for clicks (0, 0 for a name it has not).
struct ItemDialogPoint {
    int x, y;
};
ItemDialogPoint MailControlCentre(const std::string& name);
// The screen centre of row `row` of the mailbox list.
ItemDialogPoint MailRowCentre(int row);
