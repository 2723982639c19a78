// The agency rankings, ten rows a page: the level ranking and the sales ranking, each with the own
// agency below the list when it is not among the listed. Pages are asked for one at a time and
// kept in the data manager, so paging back asks nothing.
#pragma once

#include <cstdint>

#include "MsgMapDlg.h"

namespace Ctl2D {
class CCtlElement;
}

class CRankDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\RankDlg\\RankDlg.xml";
    static constexpr uint16_t MSG_LEVEL_RANK_REQ = 63084;
    static constexpr uint16_t MSG_LEVEL_RANK_ACK = 63085;
    static constexpr uint16_t MSG_SALES_RANK_REQ = 63086;
    static constexpr uint16_t MSG_SALES_RANK_ACK = 63087;
    static constexpr int32_t LIST_SALES = 1;
    static constexpr int32_t LIST_LEVEL = 2;
    static constexpr int32_t LINES = 10;

    ~CRankDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void OnMessage(plat::CMsg& msg) override;

    int32_t GetList() const { return m_nList; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPageCount; }

private:
    void OnRankAck(plat::CMsg& msg, int32_t list);
    void RefreshPageControls();
    void ShowPage();
    void Ask(int32_t page);
    void OnLevelTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSalesTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefresh(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrevious(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SelectTab(int32_t list);

    int32_t m_nList = 1;
    int32_t m_nPage = 0;
    int32_t m_nPageCount = 0;
};
