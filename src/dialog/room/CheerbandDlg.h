// The dialog that picks the seated player a room item is used on: one row per occupied seat,
// following players who come and go while it is open; "OK" sends the use for the chosen row.
#pragma once

#include <array>
#include <cstdint>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

class CCheerbandDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "Cheerbanddlg\\Cheerbanddlg.xml";
    static constexpr uint16_t MSG_USE_ITEM_ON_PLAYER_REQ = 3044;
    static constexpr int SEATS = 6;

    CCheerbandDlg();
    ~CCheerbandDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    void OnRowSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    int32_t GetRowCount() const { return m_nRows; }
    int32_t GetSelectedRow() const { return m_nSelected; }
    int32_t GetRowSeat(int32_t row) const { return row >= 0 && row < m_nRows ? m_seats[static_cast<size_t>(row)] : -1; }

private:
    void FillList();
    void AddSeatRow(int32_t seat);
    void OnPlayerEntered(plat::CMsg& msg);
    void OnPlayerLeft(plat::CMsg& msg);

    Ctl2D::CCtlReportList* m_pList = nullptr;
    std::array<int32_t, SEATS> m_seats{};
    int32_t m_nRows = 0;
    int32_t m_nSelected = 0;
};
