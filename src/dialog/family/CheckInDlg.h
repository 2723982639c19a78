// The family's daily check-in board: the members in two tabs (checked in today, not yet), today's
// date, the family's popularity, the share checked in, and the check-in itself with its seal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "store/FamilyRecords.h"

namespace Ctl2D {
class CCtlElement;
}
class CUIEffect;

// A time text YYYYMMDDhhmmss as seconds of a calendar of 31-day months from the year 2000; the
// date stamp leaves the time of day out. "00000000000000" and texts without 14 digits give 0.
int64_t FamilyCheckInStamp(const std::string& time, bool withTime);

class CCheckInDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CheckInDlg\\CheckInDlg.xml";
    static constexpr uint16_t MSG_LIST_REQ = 7553, MSG_LIST_ACK = 7554, MSG_CHECK_IN_REQ = 7555, MSG_CHECK_IN_ACK = 7556;
    static constexpr uint16_t MSG_DETAIL_REQ = 7545, MSG_DETAIL_ACK = 7546;
    static constexpr int kPageRows = 5;
    static constexpr uint32_t kSealPauseMs = 1200;
    static constexpr int kSealSound = 253;
    // Far above any family: a list that grows past it is dropped.
    static constexpr size_t kMaxMembers = 1000;

    struct Row {
        CFamilyMemberInfo member;
        std::string time;  // YYYYMMDDhhmmss, at most 15 bytes
    };

    CCheckInDlg() = default;
    ~CCheckInDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape leaves the board open.
    void RequestClose() override {}

    const std::vector<Row>& Members() const { return m_all; }
    const std::vector<Row>& CheckedIn() const { return m_checked; }
    const std::vector<Row>& NotCheckedIn() const { return m_unchecked; }
    int64_t TodayStamp() const { return m_llToday; }
    int Tab() const { return m_nTab; }
    bool SealPending() const { return m_bSealPending != 0; }

private:
    void OnListAck(plat::CMsg& msg);
    void OnCheckInAck(plat::CMsg& msg);
    void OnDetailAck(plat::CMsg& msg);
    void Split();
    void FillList();
    void UpdateLabels();
    void SelectTab(int tab);
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSignIn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnEffectEnd(CUIEffect* effect);
    void RequestList();
    uint32_t Now() const;

    std::vector<Row> m_all, m_checked, m_unchecked;
    int64_t m_llToday = 0;
    std::string m_strToday;
    uint32_t m_dwTodayValue = 0;
    int m_nTab = 1;
    uint32_t m_dwSealTime = 0;
    uint8_t m_bSealPending = 0;
    bool m_bEffectsBound = false;
};
