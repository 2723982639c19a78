// The growth sheets after a plant care: the growth the own plant gained, and the growth given to
// another player's plant.
#pragma once

#include <cstdint>

#include "DlgBase.h"
#include "dialog/plant/PlantTables.h"

class CMyCheckoutDlg final : public CDlgBase {
public:
    static constexpr uint32_t kTextColour = 0xFF815105;

    CMyCheckoutDlg(uint32_t points, uint8_t together, uint8_t potIndex, uint32_t growth, uint8_t doubled);
    ~CMyCheckoutDlg() override;
    void Create() override;

private:
    uint32_t m_points;
    uint8_t m_together;
    uint8_t m_potIndex;
    uint32_t m_growth;
    uint8_t m_double;
    int32_t m_needed[plant_tables::kMappedKinds] = {};
};

class COtherCheckoutDlg final : public CDlgBase {
public:
    explicit COtherCheckoutDlg(uint32_t points);
    ~COtherCheckoutDlg() override;
    void Create() override;

private:
    uint32_t m_points;
};
