// The family shop's files in the demo UI pack: the screen "FamilyShop\FamilyShop.xml" (six section
// tabs, four item slots, the preview, the pay and family mail windows, the ways out) and the
// vault dialog "FamilyFortuneDlg\FamilyFortuneDlg.xml", with every control they look up; and the
// "FamilyShop\" picture set with the items' small pictures. Used by the demo game folder and the
// tests, so both speak the same control names.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> FamilyShopLayouts();
std::vector<std::pair<std::string, std::string>> FamilyShopPictureFiles();
// True for "FamilyShop\" (any case), the set FamilyShopPictureFiles writes.
bool IsFamilyShopPictureSet(const std::string& set);
