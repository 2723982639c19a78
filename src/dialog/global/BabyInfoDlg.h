// The pet child dialog: breeding a child in the next free of two slots with the two breeding
// items, naming it once the breeding values reach 100, then looking after the adopted children
// (carry, put down, care items, clothes) with a 3D view and a speech bubble. Everything it shows
// comes from the baby data store, which the message router fills before the dialog sees a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "chat/WordFilter.h"

struct BabyRecord;
struct CBagItem;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlElement;
}  // namespace Ctl2D

class CBabyInfoDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "Baby\\BabyInfoDlg.xml";
    static constexpr uint16_t MSG_INFO_REQ = 11500;
    static constexpr uint16_t MSG_INFO_ACK = 11501;
    static constexpr uint16_t MSG_FEED_REQ = 11502;
    static constexpr uint16_t MSG_FEED_ACK = 11503;
    static constexpr uint16_t MSG_ADOPT_REQ = 11504;
    static constexpr uint16_t MSG_ADOPT_ACK = 11505;
    static constexpr uint16_t MSG_STATE_REQ = 11506;
    static constexpr uint16_t MSG_STATE_NTF = 11507;
    static constexpr uint16_t MSG_CARRY_REQ = 11508;
    static constexpr uint16_t MSG_CARRY_ACK = 11509;
    static constexpr uint16_t MSG_UNCARRY_REQ = 11510;
    static constexpr uint16_t MSG_UNCARRY_ACK = 11511;
    static constexpr uint16_t MSG_DATA_REQ = 11512;
    static constexpr uint16_t MSG_DATA_ACK = 11513;
    static constexpr uint16_t MSG_CARE_REQ = 11514;
    static constexpr uint16_t MSG_CARE_ACK = 11515;
    static constexpr uint32_t MALE_ITEM = 1120001;
    static constexpr uint32_t FEMALE_ITEM = 1120002;
    static constexpr int GRID = 8;
    static constexpr uint32_t STATE_REQUEST_MS = 300000;
    static constexpr uint32_t BUBBLE_STEP_MS = 2000;

    enum Tab { TAB_CLOTHING = 0, TAB_ITEM = 1, TAB_MOTION = 2 };

    CBabyInfoDlg();
    ~CBabyInfoDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // The experience a level's bar is measured against (0 past the table).
    static int32_t ExperienceForLevel(int32_t level);
    // The strength tooltip and the bubble's two lines (the charm line empty when it keeps the text).
    static const char* StrengthTip(int32_t strength);
    static const char* StrengthLine(int32_t strength);
    static const char* CharmLine(int32_t charm, int32_t strength);
    // The experience bar's position.
    static int32_t ExperiencePercent(int32_t experience, int32_t level);

    int32_t GetShownChild() const { return m_nShown; }
    int32_t GetBreedingSlot() const { return m_nBreeding; }
    int32_t GetAdoptedCount() const { return m_nAdopted; }
    int32_t GetGridPosition() const { return m_nGridPos; }
    int32_t GetBubbleStage() const { return m_nBubbleStage; }
    bool IsBubbleRunning() const { return m_bBubble; }
    Tab GetTab() const { return m_tab; }

    // Control events.
    void OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHaveBaby(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNameOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNameCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCarryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStepClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSlotDoubleClick(Ctl2D::CCtlElement* source, uint32_t value);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);

private:
    const BabyRecord* Shown() const;
    // Looked up each time: another dialog's screen may have replaced the layout.
    static Ctl2D::CCtlAvtShow* Viewer();
    const std::vector<CBagItem>* ActiveList() const;
    void ShowViewer();
    void ShowPage();
    void RefreshBreedButtons();
    void ClearGrid();
    void FillGrid();
    void PlayChildSound() const;
    int SlotOf(const Ctl2D::CCtlElement* source) const;
    void CheckOnlySlot(int slot);
    void AskCare(int slot);
    void StepBubble();
    void OnInfoAck(plat::CMsg& msg);
    void OnFeedAck(plat::CMsg& msg);
    void OnAdoptAck(plat::CMsg& msg);
    void OnStateNtf(plat::CMsg& msg);
    void OnCarryAck(plat::CMsg& msg, bool carried);
    void OnCareAck(plat::CMsg& msg);

    int32_t m_nShown = 0;
    int32_t m_nBreeding = 0;
    int32_t m_nAdopted = 0;
    int32_t m_nSelectedItem = -1;
    uint32_t m_nSelectedItemId = 0;
    int32_t m_nGridPos = 0;
    Tab m_tab = TAB_CLOTHING;
    bool m_bBubble = false;
    int32_t m_nBubbleStage = 1;
    uint32_t m_nBubbleTimer = 0;
    CWordFilter m_filter;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
