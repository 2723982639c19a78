// The star record: the own stars one at a time, dressed in 3D in what they wear, with their
// attributes, growth and the way to the next level; the four worn parts and the wardrobe eight to
// a page, filtered by part. Wearing, taking off, renewing, the level-up and the end of a contract
// start here; the star manager keeps the star data and reads the wardrobe answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MsgMapDlg.h"
#include "PaidRequest.h"
#include "store/DodozStarMgr.h"

namespace Ctl2D {
class CCtlElement;
}

class CRecordDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\RecordDlg\\RecordDlg.xml";
    static constexpr uint16_t MSG_STREET_REQ = 63076;
    static constexpr uint16_t MSG_DISMISS_REQ = 63080;
    static constexpr uint16_t MSG_DISMISS_ACK = 63081;
    static constexpr uint16_t MSG_STAR_UP_REQ = 63082;
    static constexpr uint16_t MSG_STAR_UP_ACK = 63083;
    static constexpr int BAG_SLOTS = 8;
    static constexpr int DRESS_PARTS = 4;
    static constexpr int TABS = 10;
    static constexpr int32_t KIND_ALL = CDodozStarMgr::KIND_ALL;

    CRecordDlg();
    ~CRecordDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;
    void Update() override;
    // The whole view from the star data: labels, worn parts, the wardrobe page and the 3D star.
    void Refresh();

    int32_t GetStarIndex() const { return m_nStarIndex; }
    int32_t GetStarCount() const { return m_nStarCount; }
    int32_t GetKindFilter() const { return m_nKindFilter; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPages; }
    uint32_t GetPickedItem() const { return m_nPickedItem; }
    const std::vector<CStarItem>& GetEntries() const { return m_entries; }

private:
    // What a dress or pick button stands for.
    struct ButtonItem {
        uint32_t itemId = 0;
        int32_t kind = 0;
    };

    CStarInfo* ShownStar() const;
    void ClearPage();
    void FillPage();
    void LabelPage();
    void ShowStarLabels(const CStarInfo& star);
    void ShowWornParts();
    void ShowStarFigure(const CStarInfo& star);
    void ClearViews();
    void CheckTab(int32_t kind);

    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPagePaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDress(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUpgrade(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDismiss(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStreet(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void OnStarDataChanged(plat::CMsg& msg);
    void OnDismissAck(plat::CMsg& msg);
    void OnStarUpAck(plat::CMsg& msg);

    int32_t m_nStarIndex = 0;
    int32_t m_nStarCount = 0;
    int32_t m_nKindFilter = KIND_ALL;
    int32_t m_nPages = 0;
    int32_t m_nPage = 0;
    uint32_t m_nPickedItem = 0;
    // The star whose contract end was asked for: the answer ends that one, whichever is shown then.
    // Dismissing deletes a star and all its items: the id of the star confirmed, the button locked
    // until the answer.
    CPaidRequest<uint32_t> m_dismiss{CPaidRequestBase::LockControls({"Btn_RecordJieYue"})};
    std::array<ButtonItem, DRESS_PARTS> m_dress{};
    std::array<ButtonItem, BAG_SLOTS> m_picks{};
    std::vector<CStarItem> m_entries;
    std::shared_ptr<int> m_boxOwner = std::make_shared<int>(0);
};
