// The hall's side of the shared social replies: the lists, own panel and menus live in the hall's
// layout, and the hall says which of its places is showing.
#pragma once

#include <cstdint>
#include <string>

#include "state/social/SocialHost.h"

class CStateCommunityHall;

class CHallSocialHost : public ISocialHost {
public:
    explicit CHallSocialHost(CStateCommunityHall& hall) : m_hall(hall) {}

    SocialForm Form() const override { return SocialForm::Hall; }
    // The list whose tab is selected in the lobby panel.
    int SelectedListTab() const override;
    int SubScreen() const override;
    void OpenBossDialog() override;
    bool AnyDialogOpen() const override;
    bool InfoDialogOpen() const override;
    bool NoticesWait() const override;
    void SetSpeakerTip(const std::string& text) override;
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) override;
    void OpenPlayerInfo(const std::string& name, uint8_t gender) override;
    bool MailDialogOpen() const override;
    bool ItemDialogOpen() const override;
    void OpenMail(const std::string& receiver) override;
    void OpenBabyInfo() override;
    bool OpenCertificate(const std::string& name, int32_t gender) override;
    bool OpenVip() override;
    bool OpenBangleShow() override;
    bool OpenSynthesis() override;
    bool OpenLoveHouseInfo(const std::string& name) override;
    void ShowFamilyShopBubble() override;
    void RebuildAvatar() override;
    void LeaveForLoveHouse(bool asked) override;
    void OnMoveInRefused() override;

private:
    CStateCommunityHall& m_hall;
};
