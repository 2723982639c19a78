// The badge exchange: the special page shows the five special grades and the one reached; the family
// page a scrolling grid of the 50 collectable badges with the number owned of each, and exchanges
// the checked one.
#pragma once

#include <cstdint>
#include <vector>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

class CBadgeExchangeDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "BadgeExchange\\BadgeExchange.xml";
    static constexpr const char* kPictures = "BadgeExchange\\";
    static constexpr uint16_t MSG_LIST_REQ = 7597, MSG_LIST_ACK = 7598;
    static constexpr uint16_t MSG_EXCHANGE_REQ = 7601, MSG_EXCHANGE_ACK = 7602;
    static constexpr int kBadges = 50;
    static constexpr int kSlots = 15;
    static constexpr int kScrollMax = 35;
    static constexpr int kGrades = 5;

    struct Entry {
        uint8_t badge = 0;
        uint16_t count = 0;
    };

    CBadgeExchangeDlg() = default;
    ~CBadgeExchangeDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    const std::vector<Entry>& Badges() const { return m_badges; }
    // The badge of grid slot 0.
    int FirstShown() const { return m_nFirst; }

private:
    void ShowGrades();
    void DrawGrid(int first);
    void OnSpecialPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnListAck(plat::CMsg& msg);
    void OnExchangeAck(plat::CMsg& msg);
    void RequestList();
    int ScrollPos() const;

    std::vector<Entry> m_badges;
    int m_nFirst = 0;
};
