/*
 * Answers what titles exist, what unlocks them, and what text and colours a worn title id shows.
 * One table of categories, indexed by the enum value, supplies names, conditions and cards to the
 * lookups; a second table of id ranges maps a worn id to a category and colours. TitleTextOf joins
 * the two by turning an id into an index within its category's names. All data is constant and of
 * static storage, so the returned spans stay valid and no call order is needed.
 */
#include "data/TitleTables.h"

#include <algorithm>
#include <iterator>

#include "system/RuntimeLog.h"

namespace {

constexpr const char* kTitleLevelNames[] = {"不显示", "新新人类", "小试牛刀", "初露锋芒", "出人头地", "光芒四射",
                                            "威风八面", "登峰造极", "超越极限", "绝世舞神", "鬼舞圣人", "真*鬼舞圣人"};
constexpr const char* kTitlePetNames[] = {"不显示", "宠物主人", "宠物伙伴", "宠物朋友", "宠物知音", "爱宠达人", "宠爱一生"};
constexpr const char* kTitleSpiritNames[] = {"不显示",   "小神降生", "精灵使者", "小天使",   "大天使",
                                             "暗天使",   "六翼天使", "大地之神", "天空之神", "火焰之神",
                                             "海洋之神", "月亮之神", "太阳之神", "天神宙斯"};
constexpr const char* kTitleLoveNames[] = {"不显示",   "寻找知己",     "有一点动心", "心心相映", "一吻定情",
                                           "情比金坚", "恋爱达人",     "爱你一万年", "无敌魅影", "亡命鸳鸯",
                                           "月亮代表我的心", "情场杀手", "死了都要爱", "情圣"};
constexpr const char* kTitleDancerNames[] = {"不显示",   "入门舞者",   "初段舞者",   "中段舞者",
                                             "专业舞者", "区级舞员",   "市级舞员",   "公开赛冠军",
                                             "全运会冠军", "亚运会冠军", "奥运会冠军", "国际巨星"};
constexpr const char* kTitleFameNames[] = {"不显示",   "默默无闻", "崭露头角", "购物狂人", "潮流先锋",
                                           "大名鼎鼎", "名扬四海", "云梭巨星", "挥金似土", "腰缠万贯",
                                           "至尊富豪", "非诚勿扰", "天皇巨星", "齐天大圣", "云梭国王"};
constexpr const char* kTitleFestivalNames[] = {"不显示", "牛年吉祥", "红包大使", "财神降临"};
constexpr const char* kTitleCharmNames[] = {"不显示", "人见人爱 ", "车见车载", "MVP情人"};

// Each condition table runs parallel to its name table: entry i is what unlocks name i. In the
// tables with "默认" at index 1, that title needs no statistic. The numbers written here are the
// ones UnlockedTitleCount compares against, so a changed threshold has to be edited in both
// places.
constexpr const char* kTitleLevelConditions[] = {
    "无", "默认", "人物等级达到10级", "人物等级达到20级", "人物等级达到40级", "人物等级达到60级",
    "人物等级达到80级", "人物等级达到100级", "人物等级达到120级", "人物等级达到140级", "人物等级达到160级",
    "人物等级达到180级"};
constexpr const char* kTitlePetConditions[] = {"无", "默认", "伙伴等级达到10级", "伙伴等级达到20级",
                                               "伙伴等级达到30级", "伙伴等级达到40级", "伙伴等级达到50级"};
constexpr const char* kTitleSpiritConditions[] = {
    "无", "默认", "拥有MVP1颗钻石", "拥有MVP2颗钻石", "拥有MVP3颗钻石", "拥有MVP4颗钻石", "拥有MVP5颗钻石",
    "拥有MVP6颗钻石", "拥有MVP7颗钻石", "拥有MVP8颗钻石", "拥有MVP9颗钻石", "拥有MVP10颗钻石", "拥有MVP11颗钻石",
    "拥有MVP12颗钻石"};
constexpr const char* kTitleLoveConditions[] = {
    "无", "默认", "拥有魅力值1颗爱心", "拥有魅力值2颗爱心", "拥有魅力值3颗爱心", "拥有魅力值4颗爱心",
    "拥有魅力值5颗爱心", "拥有魅力值6颗爱心", "拥有魅力值7颗爱心", "拥有魅力值8颗爱心", "拥有魅力值9颗爱心",
    "拥有魅力值10颗爱心", "拥有魅力值11颗爱心", "拥有魅力值12颗爱心"};
constexpr const char* kTitleDancerConditions[] = {"无",            "默认",          "段位达到5级",  "段位达到10级",
                                                  "段位达到20级",  "段位达到30级",  "段位达到40级", "段位达到50级",
                                                  "段位达到60级",  "段位达到70级",  "段位达到80级", "段位达到90级"};
constexpr const char* kTitleFameConditions[] = {
    "无", "默认", "知名度达到5级", "知名度达到10级", "知名度达到15级", "知名度达到20级", "知名度达到25级",
    "知名度达到30级", "知名度达到35级", "知名度达到40级", "知名度达到45级", "知名度达到50级", "知名度达到60级",
    "知名度达到70级", "知名度达到80级"};
constexpr const char* kTitleFestivalConditions[] = {"无", "赠送200个红包即可开启", "赠送1000个红包即可开启",
                                                    "赠送3000个红包即可开启"};
constexpr const char* kTitleCharmConditions[] = {"无", "获得99个巧克力/玫瑰即可开启", "获得520个巧克力/玫瑰即可开启",
                                                 "获得1314个巧克力/玫瑰即可开启"};

// The spans take their length from the arrays they are built from, so adding a title needs no
// separate count.
struct TitleCategoryRow {
    std::span<const char* const> names;
    std::span<const char* const> conditions;
    int32_t card;
};

// Rows stand in the order of the TitleCategory enum, because the lookups cast the enum value to a
// row index and the row index back to the enum. The card ids need not ascend: Festival has 100959
// and Charm, after it, 100958.
const TitleCategoryRow kTitleCategories[kTitleCategoryCount] = {
    {kTitleLevelNames, kTitleLevelConditions, 100935},   {kTitlePetNames, kTitlePetConditions, 100936},
    {kTitleSpiritNames, kTitleSpiritConditions, 100937}, {kTitleLoveNames, kTitleLoveConditions, 100938},
    {kTitleDancerNames, kTitleDancerConditions, 100942}, {kTitleFameNames, kTitleFameConditions, 100943},
    {kTitleFestivalNames, kTitleFestivalConditions, 100959}, {kTitleCharmNames, kTitleCharmConditions, 100958},
};

// The seat tags' id ranges, in the order they apply (a later match overwrites an earlier one).
struct TitleRange {
    int32_t low, high;
    TitleCategory category;
    uint32_t colour, shadow;
};
// Both bounds are inclusive, so 120, 140 and 160 each fall in two ranges and the later row wins:
// 120 ends as Fame index 0, not Dancer index 20. Reordering the rows would change those ids. Ids
// 81 to 99 belong to no range.
constexpr TitleRange kTitleRanges[] = {
    {0, 19, TitleCategory::Level, 0xff9cf558, 0xff000000},
    {20, 39, TitleCategory::Pet, 0xffffc871, 0xff000000},
    {40, 59, TitleCategory::Spirit, 0xff83f3e9, 0xff000000},
    {60, 80, TitleCategory::Love, 0xffff88f5, 0xff000000},
    {100, 120, TitleCategory::Dancer, 0xff98baff, 0xff001e8c},
    {120, 140, TitleCategory::Fame, 0xffff7487, 0xff6d001a},
    {140, 160, TitleCategory::Festival, 0xffff7487, 0xff6d001a},
    {160, 180, TitleCategory::Charm, 0xffff7487, 0xff6d001a},
};

// Thresholds whose count reached, plus the base, is the unlocked count.
int32_t TitleStepsReached(int64_t value, std::span<const int64_t> steps) {
    int32_t n = 0;
    for (int64_t step : steps)
        if (value >= step) ++n;
    return n;
}

}  // namespace

// The index is not checked, so the category must be one of the eight enum values; the same holds
// for TitleConditions.
std::span<const char* const> TitleNames(TitleCategory category) {
    return kTitleCategories[static_cast<size_t>(category)].names;
}

std::span<const char* const> TitleConditions(TitleCategory category) {
    return kTitleCategories[static_cast<size_t>(category)].conditions;
}

// A linear search over the card ids. `category` is written only on a match, so the caller's value
// survives a false result.
bool TitleCategoryOfCard(int32_t itemId, TitleCategory& category) {
    for (size_t i = 0; i < std::size(kTitleCategories); ++i) {
        if (kTitleCategories[i].card != itemId) continue;
        category = static_cast<TitleCategory>(i);
        return true;
    }
    return false;
}

// The result is a count, not an index: titles 0 to count - 1 are open. A base of 2 covers index 0
// and the default title. Level 45 reaches 10, 20 and 40, which gives 2 + 3 = 5, and index 4 is
// indeed the title for level 40. With all ten steps reached the count is 12, the length of the
// level table.
int32_t UnlockedTitleCount(TitleCategory category, int64_t value) {
    static constexpr int64_t kLevelSteps[] = {10, 20, 40, 60, 80, 100, 120, 140, 160, 180};
    static constexpr int64_t kPetSteps[] = {10, 20, 30, 40, 50};
    static constexpr int64_t kDancerSteps[] = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    static constexpr int64_t kFameSteps[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80};
    static constexpr int64_t kCharmSteps[] = {99, 520, 1314};
    static constexpr int64_t kFestivalSteps[] = {200, 1000, 3000};
    switch (category) {
        case TitleCategory::Level: return 2 + TitleStepsReached(value, kLevelSteps);
        case TitleCategory::Pet: return 2 + TitleStepsReached(value, kPetSteps);
        case TitleCategory::Spirit:
        // Two points open one further title: 5 gives 2 + 5 / 2 = 4, and from 24 on the count stays
        // at 14, the length of both tables. The limit is applied in 64 bits, before the narrowing
        // cast, so a huge value cannot wrap.
        case TitleCategory::Love: return value < 0 ? 2 : static_cast<int32_t>(std::min<int64_t>(14, 2 + value / 2));
        case TitleCategory::Dancer: return 2 + TitleStepsReached(value, kDancerSteps);
        case TitleCategory::Fame: return 2 + TitleStepsReached(value, kFameSteps);
        // Charm and Festival have no default title, so the base is 1: below the first step only
        // index 0 is open.
        case TitleCategory::Charm: return 1 + TitleStepsReached(value, kCharmSteps);
        case TitleCategory::Festival: return 1 + TitleStepsReached(value, kFestivalSteps);
    }
    return 0;
}

TitleText TitleTextOf(int32_t titleId, const char* badgeText) {
    TitleText out;
    // The loop does not stop at a match, which is what lets a later range overwrite an earlier
    // one.
    for (const TitleRange& range : kTitleRanges) {
        if (titleId < range.low || titleId > range.high) continue;
        const std::span<const char* const> names = TitleNames(range.category);
        const size_t index = static_cast<size_t>(titleId - range.low);
        // Ranges are wider than their tables: id 15 is Level index 15, but there are only 12
        // names. The text is cleared, while the range's colours are still set below.
        if (index >= names.size()) {
            LOG_WARNING("TitleTextOf", "title " + std::to_string(titleId) + " is past its table");
            out.text.clear();
        } else {
            out.text = names[index];
        }
        out.colour = range.colour;
        out.shadowColour = range.shadow;
        out.coloured = true;
    }
    // Runs after the ranges, so at id 180, which is also the last Charm id, a badge text replaces
    // the range's result.
    if (titleId >= 180 && badgeText != nullptr) {
        out.text = badgeText;
        out.colour = 0xffff7487;
        out.shadowColour = 0xff6d001a;
        out.coloured = true;
    }
    // Comes last so that it overrides the ranges and the badge. Only the text is emptied; colours
    // already set remain.
    if (titleId == 0 || titleId == 255) out.text.clear();
    return out;
}
