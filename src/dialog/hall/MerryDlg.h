// The couple dialog of the hall's wedding place: applying for a couple with a vow and a ring pair,
// breaking it, and changing the pair's ring.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/hall/PairDlgBase.h"

class CMerryDlg final : public CPairDlgBase {
public:
    static constexpr const char* kLayout = "MerryDlg\\MerryDlg.xml";
    static constexpr uint16_t MSG_COUPLE_INFO_NTF = 6513;
    static constexpr int kRings = 15;
    static constexpr int PAGE_RING_CHANGE = 6;

    CMerryDlg();

    // The ring number of an item of either ring pair; 0 for any other item.
    static uint8_t RingNumberOf(uint32_t itemId);
    // Empty for the ring numbers without a fixed name (0 and 11 to 15).
    static std::string RingName(uint8_t ring);
    static std::string RingChangeAnswerText(int32_t code);
    uint8_t GetChosenRing() const { return m_nChosenRing; }

private:
    bool HasRelation(const CPlayerInfo& own) const override;
    std::string PartnerOf(const CPlayerInfo& own) const override;
    uint8_t OwnRing(const CPlayerInfo& own) const override;
    std::string FixedRingName(uint8_t ring) const override { return RingName(ring); }
    uint8_t RingOfItem(uint32_t itemId) const override { return RingNumberOf(itemId); }
    void BindPickers() override;
    uint8_t ChosenRing() const override { return m_nChosenRing; }
    void SendRingChange() override;
    void OnRingChangeAck(plat::CMsg& msg) override;
    bool OnOtherMessage(plat::CMsg& msg) override;

    void OnPickerToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnRingPicked(Ctl2D::CCtlElement* source, uint32_t index);

    uint8_t m_nChosenRing = 0;
};
