/*
 * Keeps the player's refining materials and recipes, and works out what a chosen set of stones
 * does to a recipe's chance and stock. ReadList rebuilds the book from fixed tables and fills in
 * the owned counts, after which the groups are sorted and the recipe flags set. The compose panel
 * is opened on a recipe, takes its stones by stepping through what the book says is owned, and
 * derives its percentage from them. Once an answer arrives, ApplyAnswer takes the used stock out
 * of the book; the sort order and flags stay as they were until SortGroups and UpdateAllFlags run
 * again.
 */
#include "dialog/refine/RefineBook.h"

#include <algorithm>

#include "MsgHelpers.h"
#include "platform/net/Msg.h"

namespace {

// Marks a kind without a grade. It must not reach the unsigned grade field, where -1 would become
// 255; RbMakeMaterial raises it to 0.
constexpr int kRbNoGrade = -1;

// One material kind. Its position in the table is the kind number that recipes and the list
// message use, so rows cannot be reordered. The five stones lie together at 20 to 24, which lets
// the code reach them as a base plus an offset.
struct RbMaterial {
    const char* name;
    int grade;
    int group;  // 1-3, 0 for the stones
};
const RbMaterial kRbMaterials[CRefineBook::kMaterials] = {
    {"小麦", 0, 1},       {"玫瑰花蜜", 0, 1},   {"菊花蜜", 0, 1},     {"牛奶", 1, 1},       {"黑松露", 1, 1},
    {"小牛皮", 2, 1},     {"小羊皮", 2, 1},     {"玻璃", 1, 2},       {"铜片", 2, 2},       {"卡纸", 1, 2},
    {"染色剂", 0, 2},     {"万能火药", 0, 2},   {"浮云碎片", 0, 2},   {"质感绒布", 1, 2},   {"粘稠药水", 2, 3},
    {"神奇药水", 2, 3},   {"天使丝线", 1, 3},   {"黄金粉末", 0, 3},   {"轻便粉末", 0, 3},   {"幻影粉末", 0, 3},
    {"初级炼金石", 0, 0}, {"中级炼金石", kRbNoGrade, 0}, {"高级炼金石", kRbNoGrade, 0}, {"完璧石", kRbNoGrade, 0},
    {"保留石", kRbNoGrade, 0}, {"好友徽章", 2, 3}, {"精灵之翼", kRbNoGrade, 3}};

// Each stone's text names its own grade.
const RefineStone kRbStones[CRefineBook::kStones] = {
    {"合成时放入低级炼金石可提高基础合成率20%%", 100, 101183},
    {"合成时放入中级炼金石可提高基础合成率50%%", 300, 101184},
    {"合成时放入高级炼金石可提高基础合成率100%%", 500, 101185},
    {"装备完璧石后合成失败将不扣除相应等级的炼金石", 600, 101186},
    {"装备保留石后合成失败将不扣除相关素材", 600, 101199}};

// A material kind and how many of it one crafting takes.
struct RbNeed {
    uint8_t kind, count;
};
// A recipe's fixed data. The rate is a fraction, 0.1 for 10 per cent, and the two item ids are the
// same where the product does not depend on the sex.
struct RbRecipe {
    const char* name;
    uint32_t male, female;
    float rate;
    std::vector<RbNeed> needs;
};

// Shared by the first twenty recipes: 8 of kind 7, 30 of kind 2, 15 of kind 15 and 3 of kind 26.
const std::vector<RbNeed> kRbCommon = {{7, 8}, {2, 30}, {15, 15}, {26, 3}};

// Built on the first call, when kRbCommon is copied into the recipes, so that call must not come
// before this file's own globals are initialised. A recipe's position is its number and
// CountsPieces names some of them directly, so new recipes belong at the end, with kRecipes raised
// to match.
const std::vector<RbRecipe>& RbRecipes() {
    static const std::vector<RbRecipe> recipes = {
        {"暗香发型", 23304, 23300, 0.1f, kRbCommon},       {"暗香上装", 23305, 23301, 0.1f, kRbCommon},
        {"暗香下装", 23306, 23302, 0.1f, kRbCommon},       {"暗香鞋子", 23307, 23303, 0.1f, kRbCommon},
        {"圣诞情缘发型", 22908, 22912, 0.1f, kRbCommon},   {"圣诞情缘上装", 22909, 22913, 0.1f, kRbCommon},
        {"圣诞情缘下装", 22910, 22914, 0.1f, kRbCommon},   {"圣诞情缘鞋子", 22911, 22915, 0.1f, kRbCommon},
        {"蜜蜂发型", 22644, 22648, 0.1f, kRbCommon},       {"蜜蜂上装", 22645, 22649, 0.1f, kRbCommon},
        {"蜜蜂下装", 22646, 22650, 0.1f, kRbCommon},       {"蜜蜂鞋子", 22647, 22651, 0.1f, kRbCommon},
        {"樱之花嫁发型", 22586, 22582, 0.1f, kRbCommon},   {"樱之花嫁上装", 22587, 22583, 0.1f, kRbCommon},
        {"樱之花嫁下装", 22588, 22584, 0.1f, kRbCommon},   {"樱之花嫁鞋子", 22589, 22585, 0.1f, kRbCommon},
        {"茜琸发型", 22419, 22415, 0.1f, kRbCommon},       {"茜琸上装", 22420, 22416, 0.1f, kRbCommon},
        {"茜琸鞋子", 22422, 22417, 0.1f, kRbCommon},       {"茜琸手套", 22423, 22418, 0.1f, kRbCommon},
        {"华之月发型", 21939, 21943, 0.1f, {{1, 30}, {11, 15}, {19, 15}, {26, 3}}},
        {"华之月上装", 21940, 21944, 0.1f, {{2, 30}, {9, 15}, {16, 15}, {26, 3}}},
        {"华之月下装", 21941, 21945, 0.1f, {{0, 30}, {13, 15}, {16, 15}, {26, 3}}},
        {"华之月鞋子", 21942, 21946, 0.1f, {{5, 7}, {15, 3}, {8, 3}, {26, 3}}},
        {"精灵上衣", 21736, 21739, 0.1f, {{2, 30}, {7, 8}, {15, 15}, {26, 3}}},
        {"七彩筋斗云", 21744, 21743, 0.1f, {{12, 30}, {10, 15}, {18, 15}, {26, 3}}},
        {"精灵手持", 21742, 21741, 0.15f, {{0, 20}, {9, 10}, {15, 5}, {26, 2}}},
        {"精灵羽翼", 21768, 21770, 0.15f, {{4, 5}, {19, 15}, {15, 10}, {26, 2}}},
        {"世界放大镜", 101145, 101145, 0.15f, {{6, 5}, {7, 8}, {8, 3}, {14, 1}}},
        {"神秘纸袋", 17593, 17591, 0.4f, {{0, 20}, {5, 5}, {9, 10}, {10, 15}}},
        {"勇气饭团", 101148, 101148, 0.5f, {{0, 20}, {2, 20}, {19, 20}}},
        {"帅气饭团", 101149, 101149, 0.5f, {{0, 20}, {1, 20}, {19, 20}}},
        {"爱心弹头（红）", 101150, 101150, 0.45f, {{1, 20}, {7, 1}, {11, 10}, {19, 10}}},
        {"爱心弹头（黄）", 101151, 101151, 0.45f, {{2, 20}, {7, 1}, {11, 10}, {19, 10}}},
        {"筋斗云（白）", 17379, 17537, 0.2f, {{12, 30}, {3, 15}, {18, 15}, {14, 1}}},
        {"筋斗云（粉）", 17380, 17538, 0.1f, {{12, 30}, {4, 15}, {18, 15}, {14, 1}}},
        {"神行靴", 17594, 17592, 0.25f, {{2, 20}, {8, 3}, {11, 20}, {15, 10}}},
        {"拜金眼镜", 17363, 17366, 0.5f, {{1, 15}, {7, 8}, {19, 10}, {17, 20}}},
        {"竹蜻蜓", 17365, 17368, 0.15f, {{3, 15}, {8, 2}, {18, 10}, {14, 1}}},
        {"等级隐藏卡", 101173, 101173, 0.45f, {{0, 15}, {9, 10}, {10, 15}, {15, 1}}},
        {"战绩隐藏卡", 101174, 101174, 0.45f, {{0, 15}, {9, 10}, {19, 15}, {15, 1}}},
        {"炼金手杖", 17375, 17716, 0.45f, {{8, 1}, {17, 20}, {16, 20}}},
        {"炼金帽", 17359, 17355, 0.25f, {{6, 5}, {13, 8}, {18, 20}, {15, 10}}},
        {"炼金上衣", 17360, 17356, 0.3f, {{5, 5}, {6, 5}, {17, 20}, {15, 10}}},
        {"炼金长裤", 17361, 17357, 0.3f, {{13, 8}, {10, 15}, {16, 20}, {15, 10}}},
        {"炼金靴", 17362, 17358, 0.35f, {{5, 10}, {13, 8}, {17, 20}, {15, 8}}},
        {"僵尸弹头", 101198, 101198, 0.4f, {{4, 15}, {5, 6}, {7, 1}, {11, 10}}},
        {"梦幻魔镜", 18060, 18064, 0.4f, {{4, 15}, {3, 15}, {7, 3}, {8, 1}}},
        {"蘑菇滴滴", 1000203, 1000203, 1.0f, {{25, 6}}}};
    return recipes;
}

// Clamps instead of failing: -1 gives recipe 0 and a number past the end gives the last recipe.
// Callers therefore cannot tell a bad number from the answer.
const RbRecipe& RbRecipeAt(int index) {
    return RbRecipes()[static_cast<size_t>(std::clamp(index, 0, CRefineBook::kRecipes - 1))];
}

// Makes a record from the table row without setting a count, which the caller fills in. The kind
// is not checked, so it must be a valid table position.
CRefineMaterial RbMakeMaterial(int kind) {
    CRefineMaterial m;
    m.kind = static_cast<uint8_t>(kind);
    m.name = kRbMaterials[kind].name;
    // Kinds without a grade sort and colour as grade 0.
    m.grade = static_cast<uint8_t>(std::max(kRbMaterials[kind].grade, 0));
    return m;
}

}  // namespace

const char* CRefineBook::MaterialName(int kind) {
    return kind >= 0 && kind < kMaterials ? kRbMaterials[kind].name : "";
}
// An out-of-range number gives the nearest stone, so -1 yields the first; test for "none" before
// calling. The texts double their percent signs, which a printf-style format turns into one.
const RefineStone& CRefineBook::StoneInfo(int stone) { return kRbStones[std::clamp(stone, 0, kStones - 1)]; }
uint32_t CRefineBook::MaleItem(int recipe) { return RbRecipeAt(recipe).male; }
uint32_t CRefineBook::FemaleItem(int recipe) { return RbRecipeAt(recipe).female; }
float CRefineBook::BaseRate(int recipe) { return RbRecipeAt(recipe).rate; }
// Numbers from the recipe table: the two 饭团 (30, 31), the two 爱心弹头 (32, 33) and 僵尸弹头 (46).
bool CRefineBook::CountsPieces(int recipe) {
    return recipe == 30 || recipe == 31 || recipe == 32 || recipe == 33 || recipe == 46;
}

// Rebuilds everything from the tables and drops the owned counts, so a caller with known counts
// has to put them back and then sort and flag again. The sex decides which item id each recipe
// carries.
void CRefineBook::Reset(bool male) {
    for (int kind = 0; kind < kMaterials; ++kind) m_materials[static_cast<size_t>(kind)] = RbMakeMaterial(kind);
    for (int r = 0; r < kRecipes; ++r) {
        const RbRecipe& source = RbRecipeAt(r);
        CRefineRecipe recipe;
        recipe.name = source.name;
        recipe.item = male ? source.male : source.female;
        recipe.index = static_cast<uint8_t>(r);
        for (const RbNeed& need : source.needs) {
            CRefineMaterial requirement = RbMakeMaterial(need.kind);
            // In a requirement the count means needed, while in m_materials the same field means
            // owned.
            requirement.count = need.count;
            recipe.requirements.push_back(requirement);
        }
        m_recipes[static_cast<size_t>(r)] = std::move(recipe);
    }
    // Groups hold kind numbers, not copies, so a changed count shows through them at once and only
    // their order can go stale. The stones have group 0 and are left out.
    for (auto& group : m_groups) group.clear();
    for (int kind = 0; kind < kMaterials; ++kind)
        if (kRbMaterials[kind].group > 0) m_groups[static_cast<size_t>(kRbMaterials[kind].group - 1)].push_back(kind);
    SortGroups();
}

// Reads the whole message into locals first, so a truncated one returns false with the book
// unchanged. The format is a progress byte, a count byte, then that many pairs of kind and owned
// amount.
bool CRefineBook::ReadList(plat::CMsg& msg, bool male) {
    uint8_t progress = 0, count = 0;
    CMsgReadU8(msg, progress);
    CMsgReadU8(msg, count);
    std::array<int, kMaterials> counts{};
    // -1 marks a kind the message does not mention, which keeps its count from Reset; a mentioned
    // 0 is stored as 0.
    counts.fill(-1);
    for (int i = 0; i < count; ++i) {
        uint8_t kind = 0, owned = 0;
        CMsgReadU8(msg, kind);
        CMsgReadU8(msg, owned);
        // An unknown kind is dropped after both its bytes are read, so the following pairs stay
        // aligned. If a kind comes twice, the last amount counts.
        if (kind < kMaterials) counts[kind] = owned;
    }
    if (msg.IsBad()) return false;
    Reset(male);
    m_progress = progress;
    for (int kind = 0; kind < kMaterials; ++kind)
        if (counts[static_cast<size_t>(kind)] >= 0)
            m_materials[static_cast<size_t>(kind)].count = static_cast<uint8_t>(counts[static_cast<size_t>(kind)]);
    // Reset sorted before the counts were known, so the order has to be made again here.
    SortGroups();
    UpdateAllFlags();
    return true;
}

// Lowest grade first, then the smallest owned count. With kinds 0, 1 and 2 all of grade 0 and
// owned 5, 0 and 5, the order becomes 1, 0, 2; the stable sort leaves equal ones as they stood.
void CRefineBook::SortGroups() {
    for (auto& group : m_groups)
        std::stable_sort(group.begin(), group.end(), [this](int a, int b) {
            const CRefineMaterial& x = Material(a);
            const CRefineMaterial& y = Material(b);
            return x.grade != y.grade ? x.grade < y.grade : x.count < y.count;
        });
}

// Compares each requirement with the owned count. Recipe 48 needs 6 of kind 25: owning 4 sets
// someOwned but leaves allEnough at 0, and owning 6 sets both. A recipe without requirements would
// count as enough.
void CRefineBook::UpdateRecipeFlags(int index) {
    if (index < 0 || index >= kRecipes) return;
    CRefineRecipe& recipe = m_recipes[static_cast<size_t>(index)];
    size_t met = 0;
    for (const CRefineMaterial& need : recipe.requirements) {
        const CRefineMaterial& owned = Material(need.kind);
        if (owned.count != 0) recipe.someOwned = 1;
        if (need.count <= owned.count) ++met;
    }
    recipe.allEnough = met >= recipe.requirements.size() ? 1 : 0;
}

void CRefineBook::UpdateAllFlags() {
    for (int r = 0; r < kRecipes; ++r) UpdateRecipeFlags(r);
}

// Reads the stored flags, not the counts, so it is only as fresh as the last flag update.
int CRefineBook::CraftableCount() const {
    return static_cast<int>(std::count_if(m_recipes.begin(), m_recipes.end(),
                                          [](const CRefineRecipe& recipe) { return recipe.allEnough != 0; }));
}

// Works from the current counts rather than the flags. Recipe 48 at factor 3 needs 18 of kind 25.
// A factor of 0 passes for a valid recipe, as nothing is then needed.
bool CRefineBook::EnoughForMultiple(int index, int factor) const {
    if (index < 0 || index >= kRecipes) return false;
    for (const CRefineMaterial& need : Recipe(index).requirements)
        if (static_cast<int32_t>(Material(need.kind).count) < static_cast<int32_t>(need.count) * factor) return false;
    return true;
}

// --- compose panel -------------------------------------------------------------------------

void CRefineCompose::Open(int recipe) {
    m_recipe = recipe;
    m_slots.fill(0);
    m_counts.fill(0);
    m_protection = 0;
    m_multiplier = 0;
}

// Names the lowest stone the slot takes, matching the slot ranges in StepSlot; the slot number
// starts at 1.
const char* CRefineCompose::NoStoneText(int slot) {
    if (slot <= 2) return "您的低级炼金石不够，请到炼金手册购买";
    if (slot <= 4) return "您的中级炼金石不够，请到炼金手册购买";
    return "您的高级炼金石不够，请到炼金手册购买";
}

// Moves a slot to the next stone the player can still spare, skipping those already used up by the
// slots. Say slot 1 is empty, one low stone is owned but sits in slot 2, no middle and two high:
// the right arrow skips 1 and 2 and sets 3. A slot number out of range changes nothing and still
// returns STEP_SET.
CRefineCompose::StepResult CRefineCompose::StepSlot(int slot, bool right, const CRefineBook& book) {
    if (slot < 1 || slot > CRefineBook::kSlots) return STEP_SET;
    // Stones in use by kind, with index 0 counting the empty slots.
    std::array<int, 4> held{};
    for (int kind : m_slots) ++held[static_cast<size_t>(kind)];
    // The kinds each slot takes, in the right arrow's order after "empty".
    static const std::vector<int> kAny = {1, 2, 3}, kMiddleUp = {2, 3}, kHigh = {3};
    const std::vector<int>& kinds = slot <= 2 ? kAny : slot <= 4 ? kMiddleUp : kHigh;
    std::vector<int> cycle = {0};
    cycle.insert(cycle.end(), kinds.begin(), kinds.end());
    // Empty stays in front and only the stones turn round, so the left arrow goes from empty to
    // the highest stone first.
    if (!right) std::reverse(cycle.begin() + 1, cycle.end());
    const int k0 = m_slots[static_cast<size_t>(slot - 1)];
    auto at = std::find(cycle.begin(), cycle.end(), k0);
    size_t position = at == cycle.end() ? 0 : static_cast<size_t>(at - cycle.begin());
    // Ends because the cycle contains 0. A filled slot meets 0 before it comes back to its own
    // stone and is emptied; an empty slot that gets back to 0 found no stone to spare and stays as
    // it was.
    for (;;) {
        position = (position + 1) % cycle.size();
        const int k = cycle[position];
        if (k == 0) {
            if (k0 == 0) return STEP_NO_STONE;
            break;
        }
        // The stone wanted here comes on top of those already placed, hence the + 1.
        if (book.Material(CRefineBook::kStoneKindBase + k - 1).count >= held[static_cast<size_t>(k)] + 1) break;
    }
    m_slots[static_cast<size_t>(slot - 1)] = cycle[position];
    Recount();
    return STEP_SET;
}

// Must follow a change of the slots, since the percentage, the stock check and the deduction read
// m_counts and not the slots. Stone kind 1 is counted at index 0.
void CRefineCompose::Recount() {
    m_counts.fill(0);
    for (int kind : m_slots)
        if (kind > 0) ++m_counts[static_cast<size_t>(kind - 1)];
}

// Cycles 0 none, 1 完璧石, 2 保留石. A stone that is not owned refuses the step instead of being
// skipped, leaving the protection unchanged; refusal is written only then.
bool CRefineCompose::StepProtection(bool right, const CRefineBook& book, std::string& refusal) {
    // Adding 2 steps back by one without going negative: from 0 it gives 2.
    const int next = right ? (m_protection + 1) % 3 : (m_protection + 2) % 3;
    if (next == 1 && book.Material(CRefineBook::kStoneKindBase + CRefineBook::STONE_PERFECT).count == 0) {
        refusal = "您没有完璧石，请到炼金手册购买";
        return false;
    }
    if (next == 2 && book.Material(CRefineBook::kStoneKindBase + CRefineBook::STONE_KEEP).count == 0) {
        refusal = "您没有保留石，请到炼金手册购买";
        return false;
    }
    m_protection = static_cast<uint8_t>(next);
    return true;
}

// The stones add to a factor that starts at 1, and each multiplier step adds a fifth on top. Base
// 0.1 with two low stones, one middle and multiplier 1 gives 1.9 * 0.1 * 1.2 = 0.228, so 22, or 27
// with the bonus. Fractions are cut off and the result is not capped: base 0.5 with two high
// stones gives 150.
int32_t CRefineCompose::Percentage(float baseRate, bool bonus) const {
    const float rate = (0.5f * m_counts[1] + 0.2f * m_counts[0] + m_counts[2] + 1.0f) * baseRate *
                       (0.2f * m_multiplier + 1.0f);
    const float percent = rate * 100.0f;
    return static_cast<int32_t>(percent) + (bonus ? 5 : 0);
}

int32_t CRefineCompose::OpeningPercentage(float baseRate, bool bonus) {
    // The 0.1 keeps a product that float rounding left just under a whole number, such as
    // 44.99999, from being cut to 44.
    return static_cast<int32_t>(baseRate * 100.0f + 0.1f) + (bonus ? 5 : 0);
}

// Repeats the stock check made while stepping, since the book's counts can change after a stone
// was placed. Gives the first missing stone in the order StoneInfo uses, or -1.
int CRefineCompose::MissingStone(const CRefineBook& book) const {
    for (int stone = 0; stone < 3; ++stone)
        if (book.Material(CRefineBook::kStoneKindBase + stone).count < m_counts[static_cast<size_t>(stone)]) return stone;
    if (m_protection == 1 && book.Material(CRefineBook::kStoneKindBase + CRefineBook::STONE_PERFECT).count == 0)
        return CRefineBook::STONE_PERFECT;
    return -1;
}

// Takes the used stock for answers 0 and 5 and ignores others. On 0 the stones, the protection and
// the materials all go; 5 follows the failure rules in the protection stones' texts. The panel's
// own slots are not cleared.
void CRefineCompose::ApplyAnswer(int32_t result, int recipe, CRefineBook& book) const {
    if (result != 0 && result != 5) return;
    auto take = [&book](int kind, int amount) {
        CRefineMaterial& m = book.Material(kind);
        // Counts the server did not know about cannot go below empty.
        m.count = static_cast<uint8_t>(std::max(0, m.count - amount));
    };
    // With 完璧石 placed, answer 5 leaves the refining stones in stock.
    if (result == 0 || m_protection != 1)
        for (int stone = 0; stone < 3; ++stone)
            take(CRefineBook::kStoneKindBase + stone, m_counts[static_cast<size_t>(stone)]);
    if (m_protection == 1) take(CRefineBook::kStoneKindBase + CRefineBook::STONE_PERFECT, 1);
    if (m_protection == 2) take(CRefineBook::kStoneKindBase + CRefineBook::STONE_KEEP, 1);
    // Comes after the deductions above, so 保留石 and the refining stones are used up while the
    // materials are kept.
    if (result == 5 && m_protection == 2) return;
    // Checked here because a clamped number would charge the materials of some other recipe.
    if (recipe < 0 || recipe >= CRefineBook::kRecipes) return;
    // Multiplies the materials but not the stones: multiplier 2 takes 18 of kind 25 for recipe 48.
    const int factor = m_multiplier + 1;
    for (const CRefineMaterial& need : book.Recipe(recipe).requirements) take(need.kind, need.count * factor);
}

// Looks only at position 4 of the worn items, so at least five entries are needed; null or a
// shorter list gives false.
bool RefineBonusWorn(const int32_t* wornItems, int count) {
    return wornItems != nullptr && count > 4 && (wornItems[4] == 17376 || wornItems[4] == 17717);
}
