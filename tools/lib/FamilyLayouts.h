// The family centre's files in the demo UI pack: the screen "FamilyCenter\FamilyCenter.xml" with
// every control its three pages look up, the member and applicant menus "FamilyCenter\PopMenu.xml"
// and the title dialog "FamilyNickNameAmend\FamilyNickNameAmend.xml". Used by the demo game folder
// and the family centre's tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> FamilyCentreLayouts();

// The picture sets "FamilyCenter\" (frame, pages, buttons, fields, the emblems 0 to 49, the level,
// badge, gender and duty pictures) and "FamilyNickNameAmend\": their tables and pictures.
std::vector<std::pair<std::string, std::string>> FamilyCentrePictureFiles();
// True for the sets FamilyCentrePictureFiles writes (any case).
bool IsFamilyCentrePictureSet(const std::string& set);
