// The mall's fixed tables: category tabs, section pages and the ways out.
#pragma once

#include <cstdint>
#include <string_view>

struct ShopCategoryTab {
    const char* name;
    uint32_t category;
};

inline constexpr ShopCategoryTab kShopCategoryTabs[] = {
    {"yiyuan", 11000},    {"hot", 12000},         {"discount", 13000},    {"package", 14000},
    {"merry", 15000},     {"suit", 10000},        {"upper", 2000},        {"under", 3000},
    {"shoe", 5000},       {"hand", 4000},         {"glasses", 7000},      {"mask", 8000},
    {"hair", 1000},       {"expr", 6000},         {"starface", 9000},     {"lingdang", 17000},
    {"wing", 18000},      {"tail", 19000},        {"pate", 81000},        {"shoulder", 82000},
    {"waist", 83000},     {"knee", 84000},        {"ring", 85000},        {"ram", 86000},
    {"uparm", 87000},     {"funcprop", 21000},    {"pill", 22000},        {"effectplayer", 24000},
    {"actioncard", 25000}, {"RecentSet", 31000},  {"RecentCloth", 32000}, {"RecentHead", 33000},
    {"RecentOther", 34000}, {"Petavt", 41000},    {"Petclo", 43000},      {"Pethead", 42000},
    {"Petface", 45000},   {"Petpro", 44000},      {"Shop_6", 61000},
};

// The category of a tab name; 0 for a name that is no category tab.
inline uint32_t ShopTabCategory(std::string_view name) {
    for (const ShopCategoryTab& tab : kShopCategoryTabs)
        if (name == tab.name) return tab.category;
    return 0;
}

struct ShopSectionPage {
    const char* page;        // null: sections 7 and 8 show no page
    const char* defaultTab;  // the tab the switch opens
};

inline constexpr ShopSectionPage kShopSectionPages[9] = {
    {"Exclusive", "hot"},    {"Clothing", "upper"},  {"Cosmetology", "hair"},
    {"Property", "funcprop"}, {"Recent", "RecentCloth"}, {"Shoppet", "Petavt"},
    {"Elaboratewin", "Shop_6"}, {nullptr, "Shop_7"}, {nullptr, "Shop_8"},
};

inline constexpr const char* kShopPages[] = {"Exclusive", "Clothing", "Cosmetology", "Property",
                                             "Recent",    "Shoppet",  "Elaboratewin"};

// The fixed ways out of the mall: arrival spot in the hall (-1 none) and the next state.
struct ShopExit {
    const char* operation;
    int spot;
    int state;
};

inline constexpr ShopExit kShopExits[] = {
    {"shopexit", 9, 16},      {"family", 18, 23}, {"house", 16, 15}, {"apply0", 17, 16},
    {"formal2", 20, 16},      {"formal3", 19, 16}, {"fill", -1, 17},
};

inline const ShopExit& ShopExitOf(std::string_view operation) {
    for (const ShopExit& exit : kShopExits)
        if (operation == exit.operation) return exit;
    return kShopExits[0];
}
