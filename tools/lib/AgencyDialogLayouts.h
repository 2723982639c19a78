// Generated layouts of the agency's customer, satisfaction purchase and daily grade dialogs, with
// every control the dialogs bind; used by the demo game folder and the agency tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::pair<std::string, std::string> AgencyCustomerLayout();
std::pair<std::string, std::string> AgencyApproveLayout();
std::pair<std::string, std::string> AgencyDailyGradeLayout();
std::vector<std::pair<std::string, std::string>> AgencyDialogLayouts();
