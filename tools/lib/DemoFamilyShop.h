// The demo family shop's catalogue ".\FamilyShop.dat": four check-in boards, two or three looks of
// the other furniture and eleven family props, the first of them the family mail.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "StoreFiles.h"

std::vector<std::vector<FamilyShopFileItem>> DemoFamilyShopCatalogue();
// The catalogue as the loose file the client reads beside its archive.
std::vector<std::pair<std::string, std::string>> DemoFamilyShopLooseFiles();
