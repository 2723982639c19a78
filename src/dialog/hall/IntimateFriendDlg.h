// The close-friend dialog of the hall's wedding place: applying for a close friend, breaking it,
// changing the ring and answering the partner's change, and the pair's information page with its
// honour titles and honour badges.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/hall/PairDlgBase.h"

class CIntimateFriendDlg final : public CPairDlgBase {
public:
    static constexpr const char* kLayout = "IntimateFriend\\IntimateFriend.xml";
    static constexpr uint16_t MSG_RING_CHANGE_REPLY_REQ = 6510;
    static constexpr uint16_t MSG_INFO_REQ = 6514, MSG_INFO_ACK = 6515;
    static constexpr uint16_t MSG_BADGE_REQ = 6516, MSG_BADGE_ACK = 6517;
    static constexpr uint16_t MSG_BADGE_EQUIP_REQ = 14002, MSG_BADGE_EQUIP_ACK = 14003;
    static constexpr int kRings = 11, kHonours = 5;
    static constexpr int PAGE_INFO = 6, PAGE_RING_CHANGE = 7;
    static constexpr int32_t kFirstBadge = 100163;

    CIntimateFriendDlg();

    // Ring r is item 26304 - 2 (r - 1); 0 for any other item.
    static uint8_t RingNumberOf(uint32_t itemId);
    static std::string RingName(uint8_t ring);
    // The ring's name as an incoming change request names it.
    static std::string RequestedRingName(uint8_t ring);
    static std::string HonourName(int number);  // 1 to 5; empty otherwise
    static std::string StarPicture(uint8_t starLevel);
    static std::string RingChangeAnswerText(int32_t code);
    // The equip answer's text; empty when the answer shows nothing.
    static std::string BadgeEquipText(int32_t result, uint8_t action, int32_t badge);

    int GetChosenBadge() const { return m_nChosenBadge; }
    const std::string& GetStarPicture() const { return m_strStarPicture; }

private:
    bool HasRelation(const CPlayerInfo& own) const override;
    std::string PartnerOf(const CPlayerInfo& own) const override;
    uint8_t OwnRing(const CPlayerInfo& own) const override;
    std::string FixedRingName(uint8_t ring) const override { return RingName(ring); }
    uint8_t RingOfItem(uint32_t itemId) const override { return RingNumberOf(itemId); }
    void BindPickers() override;
    void CreateExtra() override;
    void OnPageShown(int page) override;
    void SendRingChange() override;
    void OnRingChangeAck(plat::CMsg& msg) override;
    bool OnOtherMessage(plat::CMsg& msg) override;

    void ShowInfoControls(bool show);
    void OnInfoAck(plat::CMsg& msg);
    void OnBadgeAck(plat::CMsg& msg);
    void OnBadgeEquipAck(plat::CMsg& msg);
    void OnRingPickerToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnRingPicked(Ctl2D::CCtlElement*, uint32_t index);
    void OnHonourToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t);
    void OnHonourPicked(Ctl2D::CCtlElement*, uint32_t index);
    void OnBadgeWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBadgeChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnBadgeEquip(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);

    int m_nChosenEntry = -1;  // the ring picker's entry
    int m_nChosenBadge = -1;
    // The titles on offer: all five as built, then as many as the pair's star level allows.
    int m_nHonourEntries = kHonours;
    uint8_t m_nRequestFirst = 0, m_nRequestRing = 0;
    std::string m_strStarPicture;
};
