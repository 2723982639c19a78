/*
 * Turns result codes, item ids and reward kinds into the Chinese notices that the bag's answer
 * handlers show. Fixed tables hold most of the texts and one linear search serves those keyed by a
 * single number; texts with a value in them are formatted on each call. Nothing here keeps state,
 * so the calls may come in any order. What a lookup returns for an unknown key matters to its
 * callers: an empty text, a null or a default name, depending on the function.
 */
#include "dialog/bag/ItemUseTexts.h"

#include <cstdio>

namespace item_use_texts {

namespace {

// The key is a result code in the first two tables and an item id in the others; it is signed
// because refusals are negative.
struct UseTextRow {
    int32_t key;
    const char* text;
};

// -21 has no row because its text depends on the roommate's pot and comes from RoommatePotRefusal.
// A code without a row gives an empty text.
constexpr UseTextRow kUseRefusals[] = {
    {-2, "尚未达到物品装备等级"},
    {-3, "没有该物品的信息"},
    {-4, "物品栏位已满"},
    {-5, "不能装备异性服装"},
    {-6, "日卡只能在凌晨5:00-晚上17:00之间使用"},
    {-7, "夜卡只能在晚上17:00-凌晨5:00之间使用"},
    {-9, "您不是族长，不能使用家族扩展卡"},
    {-10, "您的家族人口已足够多，无法再用此扩充卡扩充"},
    {-11, "数据库错误"},
    {-12, "衣柜容量未满足使用衣柜扩充卡的条件，请先使用G币扩充您的衣柜至96格"},
    {-13, "衣柜容量已达扩充上限"},
    {-14, "10秒以内不能再装备"},
    {-15, "没有同居屋"},
    {-16, "请先将您的爱的小屋升级至中级同居屋后，再使用该卡片"},
    {-17, "您的中级同居屋不能使用该卡片，请购买高级同居屋卡升级吧"},
    {-18, "您的同居屋已是最高级，不能使用该卡片"},
    {-19, "对不起，道具栏已满！"},
    {-20, "只能在同居屋或同居屋等待房间才能装配爱心花盆或皇家花盆"},
    {-22, "道具栏已满，该卡无法使用！"},
    {-23, "情侣登记证装备后就不能再卸下"},
    {-25, "男生不能装备"},
    {-26, "没有情侣不能装备"},
    {-27, "魅力任务卡接了不能取消"},
    {-28, "魅力等级不足不能接任务"},
    {-29, "任务进行中"},
    {-30, "任务已完成"},
    {-31, "有低级魅力任务没做"},
    {-32, "有魅力徽章没领"},
    {-33, "没有通过任务，魅力值不能增加"},
    {-34, "该变身卡男生不能装备"},
    {-35, "该变身卡女生不能装备"},
    {-36, "变身卡已装备"},
    {-37, "已经装备了其他的个人背景卡,该背景卡无法装备"},
    {-40, "当前已经是VIP了,不能使用该卡"},
    {-41, "已经举办过婚礼无法继续举办"},
    {-42, "已经使用过道具卡"},
    {-43, "结婚道具只能情侣男方使用"},
    {-100, "目前未开放装备功能"},
};

// Positive results that report a gain. A row here also makes OnActionAck ask for the bag list
// again.
constexpr UseTextRow kUseMailNotices[] = {
    {11, "恭喜您获得小喇叭，请查收邮件"},
    {12, "恭喜您获得红包，请查收邮件"},
    {13, "恭喜您的活动点数增加1点"},
};

// Shown before the in-use panel changes, while the rows of kUseAfter are shown after it. An id in
// both tables would show two notices.
constexpr UseTextRow kUseBefore[] = {
    {102037, "恭喜您成为VIP"},
    {101218, "恭喜您已获得了1把“钥匙”和1个“宝箱”,请去邮件查收"},
    {101219, "恭喜您已获得了10把“钥匙”和5个“宝箱”,请去邮件查收"},
    {101193, "恭喜您同居屋已升级至中级同居屋，请去您的爱的小屋查看吧"},
    {101194, "恭喜您同居屋已升级至高级同居屋，请去您的爱的小屋查看吧"},
};

constexpr UseTextRow kUseAfter[] = {
    {100741, "家族人数上限已扩充至30人"},
    {100743, "家族人数上限已扩充至50人"},
    {100745, "家族人数上限已扩充至100人"},
    {100797, "家族人数上限已扩充至120人"},
    {100798, "家族人数上限已扩充至150人"},
    {100869, "在线时间已清零"},
    {100882, "拆开了鼓鼓的红包，得到了5000G币"},
    {100883, "拆开了喜红包，得到2000G币"},
    {100884, "拆开了小红包，得到1000G币"},
    {100957, "使用成功，以往的战绩一笔勾销了"},
};

// A row here does more than name a drink: OnActionAck reads an extra i32 from the answer for these
// ids, so adding an id the server sends no value for would make its answers count as damaged.
constexpr UseTextRow kUseDrinks[] = {{101000, "苹果汁"}, {101001, "橘子汁"}, {101002, "桃子汁"}};

constexpr UseTextRow kUseMaterials[] = {
    {101162, "小麦"},     {101116, "玫瑰花蜜"}, {101117, "菊花蜜"},   {101118, "牛奶"},     {101119, "黑松露"},
    {101120, "小牛皮"},   {101121, "小羊皮"},   {101122, "玻璃"},     {101123, "铜片"},     {101124, "卡纸"},
    {101125, "染色剂"},   {101126, "万能火药"}, {101127, "浮云碎片"}, {101133, "质感绒布"}, {101135, "粘稠药水"},
    {101136, "神奇药水"}, {101137, "天使丝线"}, {101138, "黄金粉末"}, {101139, "轻便粉末"}, {101142, "幻影粉末"},
    {101183, "初级炼金石"}, {101184, "中级炼金石"}, {101185, "高级炼金石"}, {101186, "完璧石"},
};

// Two reward codes that share one name; 5179 and 5416, for example, both give the same text.
struct UseRewardPair {
    uint32_t first, second;
    const char* name;
};

constexpr UseRewardPair kUseRewards[] = {
    {5130, 5132, "逍遥扇"},         {5179, 5416, "蓝翼恶魔/红翼恶魔"}, {11102, 11103, "银质长笛"},
    {11106, 11107, "溜冰鞋"},       {14447, 14451, "卡通喇叭"},        {14448, 14452, "樱花飞舞扇"},
    {15319, 15325, "圣天使法杖"},   {15321, 15327, "小天使法杖"},      {15352, 15353, "狗仔队口罩"},
    {16095, 16096, "彩色棒棒糖项链"}, {16097, 16098, "彩色果味棒棒糖"},
};

// The key is 64 bits wide so that signed codes and unsigned ids compare by value: id 4294967295
// stays that number and does not match a key of -1. The first matching row wins, and the pointer
// returned is to a literal, so callers need not free or copy it.
template <size_t N>
const char* UseTextOf(const UseTextRow (&rows)[N], int64_t key, const char* none = "") {
    for (const UseTextRow& row : rows)
        if (row.key == key) return row.text;
    return none;
}

}  // namespace

const char* ActionRefusal(int32_t result) { return UseTextOf(kUseRefusals, result); }
// Kinds other than 1 and 2 give an empty text.
const char* RoommatePotRefusal(uint8_t potKind) {
    if (potKind == 1) return "您的室友已装备了爱心花盆,请先卸下才可更换花盆";
    if (potKind == 2) return "您的室友已装备了皇家花盆,请先卸下才可更换花盆";
    return "";
}

const char* ActionMailNotice(int32_t result) { return UseTextOf(kUseMailNotices, result); }
const char* UseNoticeBefore(uint32_t itemId) { return UseTextOf(kUseBefore, itemId); }
const char* UseNoticeAfter(uint32_t itemId) { return UseTextOf(kUseAfter, itemId); }
const char* DrinkName(uint32_t itemId) { return UseTextOf(kUseDrinks, itemId); }

// Empty for an item that is not a drink. 101002 reports charm points and the other drinks
// experience points, so a new drink gets the experience wording unless it is added to the test.
std::string DrinkNotice(uint32_t itemId, int32_t value) {
    const char* name = DrinkName(itemId);
    if (*name == '\0') return std::string();
    char text[160];
    if (itemId == 101002)
        std::snprintf(text, sizeof text, "您喝下了清爽解渴的%s，\n获得了%d点意想不到的魅力值！", name, value);
    else
        std::snprintf(text, sizeof text, "您喝下了清爽解渴的%s，\n获得了%d点意想不到的经验值！", name, value);
    return text;
}

const char* AlchemyMaterialName(uint32_t itemId) { return UseTextOf(kUseMaterials, itemId, "精灵之翼"); }

// Either code of a pair finds the name. Null, not an empty text, marks an unknown code, and the
// caller must test for it before building a string.
const char* RewardItemName(uint32_t code) {
    for (const UseRewardPair& pair : kUseRewards)
        if (pair.first == code || pair.second == code) return pair.name;
    return nullptr;
}

// Kinds 0 and 4, 1 and 5, and 2 and 6 share their wording. Kind 3 ignores the value, and an
// unknown kind gives an empty string.
std::string RewardValueNotice(uint8_t kind, uint32_t value) {
    // The value is shown as signed, so a loss sent as 4294967295 reads -1.
    const auto shown = static_cast<int32_t>(value);
    char text[64];
    switch (kind) {
    case 0:
    case 4: std::snprintf(text, sizeof text, "恭喜您获得魅力值%d", shown); break;
    case 1:
    case 5: std::snprintf(text, sizeof text, "恭喜您获得知名度%d", shown); break;
    case 2:
    case 6: std::snprintf(text, sizeof text, "恭喜您获得幸运值%d", shown); break;
    case 3: return "金刚罩使用成功，24小时内不会被抓";
    case 7: std::snprintf(text, sizeof text, "恭喜您获得MVP值%d", shown); break;
    default: return std::string();
    }
    return text;
}

// Null for an unlisted kind, which the chest handler takes as a reason to show no notice. These
// numbers are separate from the kinds of RewardValueNotice: 5 is charm here but fame there.
const char* ChestValueWord(uint8_t kind) {
    switch (kind) {
    case 4: return "经验值";
    case 5: return "魅力值";
    case 6: return "MVP值";
    case 7: return "段位值";
    default: return nullptr;
    }
}

}  // namespace item_use_texts
