// The plant care sheet over a growing plant: its model, name and growth, the marks of what it
// needs, four cares done alone or together, destroying it, and in the own house the kettle, the
// fertiliser and the harvester for the four flowers. It only sends requests; the house state
// handles the answers, deletes the sheet and opens what follows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "dialog/plant/PlantTables.h"

namespace Ctl2D {
class CCtlElement;
}

class CPlantDoDlg final : public CDlgBase {
public:
    static constexpr uint32_t kBarShadow = 0xFF99042B;

    explicit CPlantDoDlg(uint8_t pot);
    ~CPlantDoDlg() override;

    void Create() override;

    uint8_t GetCare() const { return m_care; }
    // The care code on the wire of a care box (1 to 4).
    static uint8_t CareCode(uint8_t box) { return static_cast<uint8_t>(5 - box); }
    // The need texts of a pot (from 0) in the order insects, unhappy, fertiliser, water.
    const std::vector<std::string>& GetNeedTexts(int potIndex) const { return m_needTexts.at(static_cast<size_t>(potIndex)); }
    // The wetness a kind needs before it can be fertilised and harvested (255: no need).
    static uint8_t WetnessNeeded(uint8_t kind);

private:
    // Growth points, points needed and mapped kind of the sheet's pot.
    struct Growth {
        uint32_t points;
        int32_t needed;
        int mapped;
    };
    Growth FillTexts();
    void ShowPlantModel(uint8_t kind, uint8_t stage, int potIndex);
    void FitModelView(uint8_t stage, int potIndex);
    void SetUpTools();
    void SendCare(uint8_t code, uint8_t marker, uint8_t kettle, uint8_t fertiliser);

    void OnCarePlan(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSolo(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTogether(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelPlant(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDestroyConfirmed(int answer);
    void OnWaterTool(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFertiliseTool(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHarvestTool(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t m_care = 1;
    uint8_t m_pot;
    uint8_t m_own;
    int32_t m_needed[plant_tables::kMappedKinds] = {};
    std::array<std::vector<std::string>, 6> m_needTexts;
    // The destroy question answers only while the sheet lives.
    std::shared_ptr<int> m_guard = std::make_shared<int>(0);
};
