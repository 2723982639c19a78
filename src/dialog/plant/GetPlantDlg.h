// The harvest sheet: the product of a harvest, with the button that claims its reward.
#pragma once

#include <cstdint>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

class CGetPlantDlg final : public CDlgBase {
public:
    // `product`: an item id, or 1 to 4 for the apple, peach, banana and cherry marks.
    CGetPlantDlg(uint32_t product, uint8_t kind, uint8_t together);
    ~CGetPlantDlg() override;
    void Create() override;

    uint32_t GetProduct() const { return m_product; }
    uint8_t GetTogether() const { return m_together; }

private:
    void OnClaim(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint32_t m_product;
    uint8_t m_kind;
    uint8_t m_together;
};
