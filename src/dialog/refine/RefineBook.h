// The alchemy book: the fixed material, stone and recipe tables, the owned counts the server
// sends, which recipes the player can make, and the compose panel's stone slots and success
// percentage. The refine dialog shows it; the server decides every outcome.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class CMsg;
}

struct CRefineMaterial {
    uint8_t count = 0;  // owned, or required in a requirement
    uint8_t kind = 0;
    std::string name;
    uint8_t grade = 0;
};

struct CRefineRecipe {
    std::vector<CRefineMaterial> requirements;
    uint8_t someOwned = 0;   // set once any requirement is owned; kept until the records are rebuilt
    uint8_t allEnough = 0;
    uint32_t item = 0;       // for the player's gender when built
    uint8_t index = 0;
    std::string name;
};

struct RefineStone {
    const char* description;
    int32_t price;  // M coins
    uint32_t shopItem;
};

class CRefineBook {
public:
    static constexpr int kMaterials = 27;
    static constexpr int kRecipes = 49;
    static constexpr int kStones = 5;
    static constexpr int kStoneKindBase = 20;
    static constexpr int kSlots = 5;
    static constexpr uint8_t kNoKind = 255;
    enum Stone { STONE_LOW = 0, STONE_MIDDLE = 1, STONE_HIGH = 2, STONE_PERFECT = 3, STONE_KEEP = 4 };

    static const char* MaterialName(int kind);
    static const RefineStone& StoneInfo(int stone);
    static uint32_t MaleItem(int recipe);
    static uint32_t FemaleItem(int recipe);
    static float BaseRate(int recipe);
    // Recipes whose items come in pieces rather than for a period.
    static bool CountsPieces(int recipe);

    // Reads the refine list (2140): progress, then kind and count pairs. A short list changes
    // nothing; kind 255 and kinds past the table are skipped.
    bool ReadList(plat::CMsg& msg, bool male);
    // Rebuilds the records with every count 0.
    void Reset(bool male);

    uint8_t GetProgress() const { return m_progress; }
    void SetProgress(uint8_t progress) { m_progress = progress; }
    CRefineMaterial& Material(int kind) { return m_materials[static_cast<size_t>(kind)]; }
    const CRefineMaterial& Material(int kind) const { return m_materials[static_cast<size_t>(kind)]; }
    CRefineMaterial& StoneRecord(int stone) { return Material(kStoneKindBase + stone); }
    const CRefineMaterial& StoneRecord(int stone) const { return Material(kStoneKindBase + stone); }
    const CRefineRecipe& Recipe(int index) const { return m_recipes[static_cast<size_t>(index)]; }
    // Kinds of group 1-3 in shown order: by grade, then by owned count.
    const std::vector<int>& Group(int group) const { return m_groups[static_cast<size_t>(group - 1)]; }

    void UpdateRecipeFlags(int recipe);
    void UpdateAllFlags();
    // Recipes whose every material the player holds enough of (after UpdateAllFlags).
    int CraftableCount() const;
    bool EnoughForMultiple(int recipe, int factor) const;
    void SortGroups();

private:
    uint8_t m_progress = 0;
    std::array<CRefineMaterial, kMaterials> m_materials{};
    std::array<CRefineRecipe, kRecipes> m_recipes{};
    std::array<std::vector<int>, 3> m_groups{};
};

// The compose panel's state for one recipe.
class CRefineCompose {
public:
    enum StepResult { STEP_SET, STEP_NO_STONE };

    // Opens the panel: every slot empty, single materials, no protection.
    void Open(int recipe);
    // One arrow on slot 1-5; STEP_NO_STONE when no stone can go into an empty slot (the text
    // for that slot from NoStoneText).
    StepResult StepSlot(int slot, bool right, const CRefineBook& book);
    static const char* NoStoneText(int slot);
    // The protection arrow; false with `refusal` set when the stone is missing.
    bool StepProtection(bool right, const CRefineBook& book, std::string& refusal);
    void SetMultiplier(uint8_t multiplier) { m_multiplier = multiplier; }

    // Success percentage, uncapped; `bonus` when the player wears a bonus item.
    int32_t Percentage(float baseRate, bool bonus) const;
    static int32_t OpeningPercentage(float baseRate, bool bonus);

    // The counts after an alchemy answer of result 0 (success) or 5 (failure).
    void ApplyAnswer(int32_t result, int recipe, CRefineBook& book) const;
    // A stone the slots hold more of than the player owns, or -1; then the perfect stone.
    int MissingStone(const CRefineBook& book) const;

    int Recipe() const { return m_recipe; }
    int SlotKind(int slot) const { return m_slots[static_cast<size_t>(slot - 1)]; }
    uint8_t StoneCount(int stone) const { return m_counts[static_cast<size_t>(stone)]; }
    uint8_t Protection() const { return m_protection; }
    uint8_t Multiplier() const { return m_multiplier; }

private:
    void Recount();

    int m_recipe = 0;
    std::array<int, CRefineBook::kSlots> m_slots{};
    std::array<uint8_t, 3> m_counts{};
    uint8_t m_protection = 0;
    uint8_t m_multiplier = 0;
};

// Whether the worn items include one that adds 5 to the success percentage.
bool RefineBonusWorn(const int32_t* wornItems, int count);
