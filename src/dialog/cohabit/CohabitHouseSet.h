// The love-house decoration: the three priced lists of "CohabitHouseSet.dat" (read once at
// start-up) and the dialog that buys a wallpaper or a house effect from them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"

namespace Ctl2D {
class CCtlElement;
}

struct HouseSetEntry {
    uint32_t reserved = 0;
    uint32_t itemId = 0;
    uint8_t currency = 0;  // 0 M coins, anything else G coins
    uint32_t price = 0;
    char name[32] = {};
};

namespace house_set {
constexpr uint32_t kFormat = 100;
constexpr int kLists = 3;
constexpr size_t kEntryBytes = 41;
using Lists = std::array<std::vector<HouseSetEntry>, kLists>;

// Reads the file's bytes into `lists` (emptied first). A wrong format or section number, a count
// past the file's end or a name without its NUL ends the reading with one log entry; what was read
// before stays. False when the reading ended early.
bool Parse(const std::vector<uint8_t>& bytes, Lists& lists);
// The lists every decoration dialog reads: 0 the first list, 1 wallpapers, 2 house effects.
const std::vector<HouseSetEntry>& List(int category);
// The price text of an entry ("%dG币" or "%dM币").
std::string PriceText(const HouseSetEntry& entry);
}  // namespace house_set

// Selects "Datas.bin" and reads "CohabitHouseSet.dat" into the shared lists; a missing file keeps
// what they hold.
void LoadCohabitHouseSet();

class CCohabitHouseSetDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitHouseSetDlg\\Cohabitation.xml";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_HOUSE_STYLE_REQ = 13052;
    static constexpr uint16_t MSG_HOUSE_STYLE_ACK = 13053;
    static constexpr int SLOTS = 4;

    CCohabitHouseSetDlg();
    ~CCohabitHouseSetDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void Update() override { m_styleBuy.Update(); }

    void OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyConfirm(int answer);
    void OnHouseStyleAck(plat::CMsg& msg);

    int Category() const { return m_nCategory; }
    int Selection() const { return m_nSelection; }

private:
    void ShowCategory(int category, int selection);
    // The selected entry of the current list; null when the selection lies past it.
    const HouseSetEntry* Selected() const;

    int m_nCategory = 1;
    int m_nSelection = 0;
    // A style bought with G or M coins: once until its answer, "singlebreed" off meanwhile.
    CPaidRequest<uint32_t> m_styleBuy{CPaidRequestBase::LockControls({"singlebreed"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
