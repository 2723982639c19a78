// The partner team's prize table, "partner_prize.txt" in the pack "Datas.bin": which items the
// team may exchange its counters for, and what each exchange asks of the team.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct PartnerTeam;

class CPartnerPrize {
public:
    static constexpr int KIND_COUNT = 15;
    // Selectors other than the two counters name items in this range; their failure flag is the
    // item id minus FIRST_ITEM_FLAG_BASE.
    static constexpr int32_t FIRST_REQUIRED_ITEM = 100986;
    static constexpr int32_t LAST_REQUIRED_ITEM = 100998;
    static constexpr int32_t FIRST_ITEM_FLAG_BASE = 100984;

    struct Requirement {
        int32_t selector = 0;
        uint16_t amount = 0;
    };

    // Asks whether the own record marks the item as present.
    using ItemCheck = std::function<bool(int32_t itemId)>;

    // Clears the flags, then tests every requirement in file order, setting the flag of each
    // that fails. True when all hold. Without `hasItem` no item requirement holds.
    bool CheckRequirements(const PartnerTeam& team, bool (&failed)[KIND_COUNT], const ItemCheck& hasItem) const;

    int32_t prizeId = 0;
    uint16_t value = 0;
    Requirement requirements[KIND_COUNT];
    std::vector<int> kinds;  // in file order
};

class CPartnerPrizeTable {
public:
    // Reads the table from the pack; a missing file leaves it empty.
    void Load();
    // Parses the text of the file. Rows with no requirement are skipped; a row with a kind out
    // of range, a number out of range or a missing separator is dropped whole, and reading goes
    // on at the next line.
    void Parse(std::string_view text);

    const std::vector<CPartnerPrize>& GetPrizes() const { return m_prizes; }
    const CPartnerPrize* Find(int32_t prizeId) const;

private:
    std::vector<CPartnerPrize> m_prizes;
};
