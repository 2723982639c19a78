// The agency's production dialog: the own stars with their state and the products they have on
// the shelves; an idle star starts a record, a film or a magazine from the settings window, a
// producing one shows its time left, progress and output so far and may be sped up for M coins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MsgMapDlg.h"
#include "PaidRequest.h"
#include "dialog/agency/SpeedUpPanel.h"

struct CStarInfo;
namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

class CManufactureDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\ManufactureDlg\\ManufactureDlg.xml";
    static constexpr const char* kPictureFolder = "DodozStarDialog\\ManufactureDlg\\";
    static constexpr uint16_t MSG_PRODUCE_REQ = 63051;
    static constexpr uint16_t MSG_PRODUCE_ACK = 63052;
    static constexpr uint16_t MSG_SPEED_UP_REQ = 63088;
    static constexpr uint16_t MSG_SPEED_UP_ACK = 63089;
    static constexpr int32_t TIME_ROWS = 8;
    static constexpr const char* kCapacityQuestion =
        "您目前销售该商品的栏位不足以存放此次的产量。请确保生产完成后有足够的空间，否则收获后存放不下的商品会被抛弃，是否确定要生产？";
    static constexpr const char* kNoShelfQuestion =
        "您已经没有多余的货架栏位销售新的商品了。请确保生产完成后有空余的空间，否则收获后只能全部抛弃，是否确定要生产？";
    static constexpr const char* kUnharvested = "未收获";

    CManufactureDlg();
    ~CManufactureDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;

    // Units made in (row + 1) half hours at `perHalfHour` with the output technology's percent.
    static uint32_t OutputFor(int32_t timeRow, int32_t perHalfHour, int32_t technologyPercent);
    // The settings window's cost in star coins: the attribute's whole part per unit, less the
    // product's discount percent (any number a technology text gives).
    static int64_t CostFor(float attribute, uint32_t output, int32_t discountPercent);
    // Column 7 of a producing star: the time left, or "未收获" once it has run out.
    static std::string RemainingText(uint32_t seconds);
    // Column 8: the share of `output` made so far.
    static uint32_t MadeSoFar(uint32_t remaining, uint32_t minutes, uint32_t output);

    int32_t GetSettingLine() const { return m_nSettingLine; }
    int32_t GetCostKind() const { return m_nCostKind; }
    uint32_t GetSpeedUpStarId() const { return m_nSpeedUpStarId; }
    CSpeedUpPanel* GetSpeedUpPanel() const { return m_pSpeedUp.get(); }

private:
    Ctl2D::CCtlReportList* StarList() const;
    // The own star shown in a row of the list (null when the row or the star is gone).
    CStarInfo* StarOfRow(int32_t row) const;
    CStarInfo* StarOfLine(int32_t line) const;
    void FillStarList();
    void UpdateLine(int32_t line);
    void OnPrevious(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecord(Ctl2D::CCtlElement* source, uint32_t line);
    void OnFilm(Ctl2D::CCtlElement* source, uint32_t line);
    void OnMagazine(Ctl2D::CCtlElement* source, uint32_t line);
    void OnSpeedUpLine(Ctl2D::CCtlElement* source, uint32_t line);
    bool SubButtonShown(const char* combo, uint32_t line) const;
    void OpenSettings(int32_t line, int32_t kind);
    void OnDropdown(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTimeChosen(Ctl2D::CCtlElement* source, int32_t row);
    void OnTimeDoubleClick(Ctl2D::CCtlElement* source, int32_t row);
    void OnProduceTimeChanged(int32_t row);
    void OnSettingEnter(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSettingCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The settings window's control group on (opening) or off (closing).
    void SetSettingsGroup(bool on);
    void CloseSettings();
    void SendProduce(int answer);
    void SendSpeedUp(int32_t row);
    void OnProduceAck(plat::CMsg& msg);
    void OnStudyEnded(plat::CMsg& msg);
    void OnSpeedUpAnswered(plat::CMsg& msg);

    int32_t m_nSettingLine = 0;
    int32_t m_nCostKind = 1;
    int32_t m_nValueKind = 1;
    int32_t m_nDiscountTechnology = 0;
    std::unique_ptr<CSpeedUpPanel> m_pSpeedUp;
    uint32_t m_nSpeedUpStarId = 0;
    // The product kind whose picture each line's bar shows (0: the layout's own).
    std::vector<uint32_t> m_barKinds;
    // The questions answer only while the dialog lives.
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
    // A speed-up spends M coins: the star it was confirmed for.
    CPaidRequest<uint32_t> m_speedUp{CPaidRequestBase::LockControls({"SpeedUp", "Magazine"})};
};
